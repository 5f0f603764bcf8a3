// The keyword search as the dialog and the command line both run it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/bbs_collection.h"
#include "search/keyword.h"
#include "search/search_engine.h"

// Whether bbs.txt can be searched.
enum class TBlurbAccess { Readable, Missing, Unreadable };

// Missing when there is no such file; Unreadable when it is there but cannot
// be opened or its first byte read (no permission, a folder, an I/O error).
TBlurbAccess CheckBlurbFile(const std::string& path);

// What the user is told before a search whose blurbs cannot be searched (it
// fits the message box); empty when they can.
std::string_view BlurbNotice(TBlurbAccess access);

// Looks for the keyword in every candidate's name, sysop and (when bbs.txt
// at blurbPath can be read) blurb. A blurb file that cannot be searched is
// told through notice before any board is tested.
// Boards the other file is for read their blurbs there; when it cannot be
// read, theirs are not searched.
TSearchEnd SearchKeyword(std::string_view keyword, const std::string& blurbPath,
                         TCandidates& candidates, std::optional<TBbsCollection>& result,
                         const std::function<void(std::string_view)>& notice,
                         TOtherBlurbs other = {});

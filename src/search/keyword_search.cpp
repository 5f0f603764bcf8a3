/*
 * Checks bbs.txt once per search by opening it without blocking and reading one byte, tells the
 * user through `notice` when it cannot be searched, and builds a TKeywordTest that gets the blurb
 * path only when the file proved readable. The other blurb file is checked the same way and its
 * path cleared when unreadable. CollectMatches then runs the test over every candidate.
 */
#include "search/keyword_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "search/keyword.h"

TBlurbAccess CheckBlurbFile(const std::string& path) {
    // O_NONBLOCK keeps a FIFO in the file's place from holding the open waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Only ENOENT counts as missing; permission or any other open failure is Unreadable.
    if (fd < 0) return errno == ENOENT ? TBlurbAccess::Missing : TBlurbAccess::Unreadable;
    struct stat st {};
    char first;
    // Read even when the size says 0: some files tell no size and still fail
    // every read.
    const bool readable =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::pread(fd, &first, 1, 0) >= 0;
    ::close(fd);
    return readable ? TBlurbAccess::Readable : TBlurbAccess::Unreadable;
}

std::string_view BlurbNotice(TBlurbAccess access) {
    switch (access) {
        case TBlurbAccess::Missing:
            return "BBS.TXT missing. Will not be searched.";
        case TBlurbAccess::Unreadable:
            return "BBS.TXT unreadable. Not searched.";
        case TBlurbAccess::Readable:
            break;
    }
    return {};
}

TSearchEnd SearchKeyword(std::string_view keyword, const std::string& blurbPath,
                         TCandidates& candidates, std::optional<TBbsCollection>& result,
                         const std::function<void(std::string_view)>& notice,
                         TOtherBlurbs other) {
    // Looked for once per search, before any board is tested.
    const TBlurbAccess access = CheckBlurbFile(blurbPath);
    if (access != TBlurbAccess::Readable) notice(BlurbNotice(access));
    // A cleared path makes the test open no other file, so those boards' blurbs match nothing.
    if (other.reads && CheckBlurbFile(other.path) != TBlurbAccess::Readable) other.path.clear();
    TKeywordTest test(keyword, access == TBlurbAccess::Readable ? blurbPath : std::string(),
                      std::move(other));
    return CollectMatches(result, candidates, TKeywordTest::kColumns, test);
}

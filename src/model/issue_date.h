// The month and year of an issue, as control.dbf gives them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/os_failure.h"
#include "model/issue.h"

// MONTH as the issue's readers read it: leading blanks skipped; anything but
// a whole decimal number gives 0.
int ParseMonth(std::string_view text);

struct TIssueDate {
    int Month = 0;     // 1-12 when it names a month
    std::string Year;  // the YEAR column as it stands
};

// The first live row of control.dbf; none when it cannot be read. A failure
// of the system on it is in *failure, when given.
std::optional<TIssueDate> ReadIssueDate(const TIssue& issue, TOsFailure* failure = nullptr);

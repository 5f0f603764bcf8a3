// The "Welcome!" box: the list's name and the month and year of the issue.
#pragma once

#include <string>
#include <string_view>

#include "base/os_failure.h"
#include "model/issue.h"
#include "model/issue_date.h"  // ParseMonth

// The month name blank-filled to 9 columns, a blank and the year; a line a
// reader understands when the month is not 1-12 or control.dbf has no live row.
// A failure of the system on control.dbf is in *failure, when given.
std::string WelcomeMonthLine(const TIssue& issue, TOsFailure* failure = nullptr);

struct TAppContext;
// The box over the context's issue; a failure of the system on control.dbf
// ends the run instead. The keys it names (Alt-A, Alt-L, F10, Alt-X) and
// Ctrl-C close it and are then handled as on the desktop.
void ShowWelcome(TAppContext& context);

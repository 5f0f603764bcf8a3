// The "Welcome!" box: the list's name and the month and year of the issue.
#pragma once

#include <string>
#include <string_view>

// MONTH as the box reads it: leading blanks skipped; anything but a whole
// decimal number gives 0.
int ParseMonth(std::string_view text);

// The month name blank-filled to 9 columns, a blank and the year; a line a
// reader understands when the month is not 1-12 or control.dbf has no live row.
std::string WelcomeMonthLine();

void ShowWelcome();

// The one-line modal boxes through which the user hears of failures and
// results; each runs on the desktop of the application it is given.
#pragma once

#include <string_view>

#include "base/os_failure.h"

namespace ui {
class Application;
}

// A box of the text (cut at 40 characters) under the title, with an "~O~k"
// button; returns once the user has closed it.
void ShowTextBox(ui::Application& host, std::string_view text, std::string_view title);
void ShowErrorBox(ui::Application& host, std::string_view text);
void ShowMessageBox(ui::Application& host, std::string_view text);

// A failure of the system on a file of the issue, which the program cannot go
// on after: no box, the application's run ends (ui::Application::EndRun) and
// main reports it once the screen is back.
void EndRunWith(ui::Application& host, const TOsFailure& failure);

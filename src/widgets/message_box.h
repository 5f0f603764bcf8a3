// The one-line modal boxes through which the user hears of failures and
// results, and the application object they run on.
#pragma once

#include <string_view>

#include "base/os_failure.h"

namespace ui {
class Application;
}

// The program's application object (set once it is built); every modal dialog
// of the program runs on its desktop.
ui::Application* TheApp();
void SetTheApp(ui::Application* app);

// A box of the text (cut at 40 characters) under the title, with an "~O~k"
// button; returns once the user has closed it.
void ShowTextBox(std::string_view text, std::string_view title);
void ShowErrorBox(std::string_view text);
void ShowMessageBox(std::string_view text);

// A failure of the system on a file of the issue, which the program cannot go
// on after: no box, the application's run ends (ui::Application::EndRun) and
// main reports it once the screen is back. Nothing without an application.
void EndRunWith(const TOsFailure& failure);

// The one-line modal boxes through which the user hears of failures and
// results, and the application object they run on.
#pragma once

#include <string_view>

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

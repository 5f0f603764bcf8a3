/*
 * Builds and runs the one-line modal boxes: a dialog at a fixed place holding the text and a
 * default Ok button, titled Error or Message; EndRunWith shows nothing and ends the application's
 * run with the failure's text.
 */
#include "widgets/message_box.h"

#include <memory>
#include <string>

#include "ui/app.h"
#include "ui/controls.h"
#include "ui/window.h"
#include "widgets/help_contexts.h"

void ShowTextBox(ui::Application& host, std::string_view text, std::string_view title) {
    text = text.substr(0, 40);
    title = title.substr(0, 40);
    const int len = static_cast<int>(text.size());
    // Always at column 10, not centred: the boxes of every length line up.
    ui::Dialog box(ui::Rect(10, 8, len + 14, 15), std::string(title));
    box.Insert(std::make_unique<ui::StaticText>(ui::Rect(2, 2, len + 3, 3), std::string(text)));
    // The 6-wide button starts at half the text length less one: for 20 characters the box spans
    // columns 10 to 34 and the button columns 9 to 15 inside it.
    const int h = len / 2;
    box.Insert(std::make_unique<ui::Button>(ui::Rect(h - 1, 4, h + 5, 6), "~O~k", ui::cmOK,
                                            ui::bfDefault));
    box.helpCtx = hcDialog;
    host.ExecView(box);
}

void ShowErrorBox(ui::Application& host, std::string_view text) {
    ShowTextBox(host, text, "Error");
}
void ShowMessageBox(ui::Application& host, std::string_view text) {
    ShowTextBox(host, text, "Message");
}

void EndRunWith(ui::Application& host, const TOsFailure& failure) {
    host.EndRun(failure.Text());
}

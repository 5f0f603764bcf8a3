#include "app/scope_rule.h"

#include "ui/app.h"
#include "widgets/cascade_window.h"
#include "widgets/message_box.h"

TScopeChoice ChooseScope(TScopeQuestion ask) {
    if (OpenWindowCount == 0) return TScopeChoice::All;
    return ask();
}

bool SendToFrontWindow(uint16_t command, intptr_t infoWord, void* infoPtr) {
    ui::Application* app = TheApp();
    if (app == nullptr) return false;
    return ui::Message(app, ui::evCommand, command, infoPtr, infoWord) != nullptr;
}

/*
 * Picks a command's scope, and delivers commands to the current modal view.
 */
#include "app/scope_rule.h"

#include "ui/app.h"

TScopeChoice ChooseScope(TAppContext& context, TScopeQuestion ask) {
    if (context.Windows.Count() == 0) return TScopeChoice::All;
    return ask(context.Host);
}

bool SendToFrontWindow(ui::Application& host, uint16_t command, intptr_t infoWord,
                       void* infoPtr) {
    // Message takes the pointer before the word, unlike this signature.
    return ui::Message(&host, ui::evCommand, command, infoPtr, infoWord) != nullptr;
}

// The one rule behind the export and the search questions: a command acts on
// the whole board table, or it goes down the focus chain to the front window.
// While no list window is open the whole table is meant and nothing is asked.
#pragma once

#include <cstdint>

#include "app/app_context.h"

// What a scope question decided.
enum class TScopeChoice {
    All,        // the whole bbs.dbf
    Selected,   // the front window's own list
    Merge,      // a whole-table result added to the front window's list
    Cancelled,  // Esc, Cancel or the close icon: nothing happens
};

// Asks the user one scope question, on the host, while a list window is open.
using TScopeQuestion = TScopeChoice (*)(ui::Application& host);

// All without a question while no list window is open; otherwise the answer.
TScopeChoice ChooseScope(TAppContext& context, TScopeQuestion ask);

// Sends a command to the current modal view (the application while no dialog
// runs), from where it travels down the focus chain to the front window.
// True when a view took it; a window that does not know the command leaves it
// without effect, and whatever infoPtr names stays the sender's to free.
bool SendToFrontWindow(ui::Application& host, uint16_t command, intptr_t infoWord,
                       void* infoPtr = nullptr);

// F1: the "Keys" window, which lists the keys and mouse actions of what is
// in front (the desktop, a board list, a special list).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {
class Application;
}

enum class TKeysTopic { Desktop, BoardList, SpecialList };

// What is in front: the kind of the desktop's current window.
TKeysTopic FrontTopic(ui::Application& app);

// The lines of the window for a topic: a key column, then what it does.
std::vector<std::string> KeysHelpLines(TKeysTopic topic);

// Shows the "Keys" window for what is in front, over it; Esc closes it.
void ShowKeysHelp(ui::Application& app);

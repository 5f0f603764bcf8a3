// The help contexts of the program's views: each selects a status line. The
// windowing layer's context 0 is in ui/commands.h; these are clear of every
// command number.
#pragma once

#include <cstdint>

constexpr uint16_t hcBbsList = 1500;  // board list views
constexpr uint16_t hcDialog = 1501;   // the message boxes and information dialogs

// The layer's own command numbers and help contexts. The application's
// commands start at 1000, well clear of these.
#pragma once

#include <cstdint>

namespace ui {

// Commands that views send each other as command events.
constexpr uint16_t cmValid = 0;
constexpr uint16_t cmQuit = 1;
constexpr uint16_t cmMenu = 3;
constexpr uint16_t cmClose = 4;
constexpr uint16_t cmZoom = 5;
constexpr uint16_t cmResize = 6;
constexpr uint16_t cmNext = 7;
constexpr uint16_t cmPrev = 8;
constexpr uint16_t cmOK = 10;
constexpr uint16_t cmCancel = 11;
constexpr uint16_t cmYes = 12;
constexpr uint16_t cmNo = 13;
constexpr uint16_t cmDefault = 14;

// Broadcasts; infoPtr names the sender.
constexpr uint16_t cmScrollBarChanged = 53;
constexpr uint16_t cmListItemSelected = 56;

constexpr uint16_t hcNoContext = 0;

}  // namespace ui

// What a dialling directory is made with: the speeds a module is told of and
// the user's own dialling code. The "Dialling Info" dialog, the command line
// and the module run all take them from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The speeds in the order of their index, the number a module is given.
inline constexpr std::array<std::string_view, 9> kBaudRates = {
    "300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
inline constexpr int16_t kDefaultBaudIndex = 4;  // 9600

// The user's own dialling code is at most this long.
inline constexpr std::size_t kDialCodeWidth = 6;

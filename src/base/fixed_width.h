// Fixed columns: a text cut to an exact width, or blank-filled up to it. Every
// fixed-column output (the lists on screen, the exports, a module's records)
// writes its columns through these.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

enum class TAlign { Left, Right };

// The text cut to w bytes (its first ones), or blank-filled up to w: on the
// right when left-aligned, on the left when right-aligned.
std::string FixWidth(std::string_view text, std::size_t w, TAlign align = TAlign::Left);

// FixWidth, left-aligned, written in place: exactly w bytes at out. Returns
// the end of what it wrote.
inline char* WriteFixed(char* out, std::string_view text, std::size_t w) {
    const std::size_t n = text.size() < w ? text.size() : w;
    // An empty view may carry a null pointer, which memcpy must not get.
    if (n != 0) std::memcpy(out, text.data(), n);
    std::memset(out + n, ' ', w - n);
    return out + w;
}

// The same for a width known at compile time and a value of `size` bytes with
// at least Readable bytes behind its data (a fixed field's whole capacity).
// Copies of a constant size compile to a few moves, where a copy of the
// value's own length would cost a string instruction's start-up per field.
template <std::size_t W, std::size_t Readable>
inline char* WriteFixed(char* out, const char* data, std::size_t size) {
    constexpr std::size_t kCopy = W < Readable ? W : Readable;
    std::memcpy(out, data, kCopy);
    if constexpr (W > kCopy) std::memset(out + kCopy, ' ', W - kCopy);
    // Bytes past the value are not part of it.
    for (std::size_t i = size; i < kCopy; ++i) out[i] = ' ';
    return out + W;
}

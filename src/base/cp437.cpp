#include "base/cp437.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "base/utf8.h"

namespace cp437 {
namespace {

// Byte by byte, 32 to a line: the screen glyphs of the control bytes (0x00 is
// blank), ASCII, and the upper half as text (0xFF is the no-break space).
// Where characters look alike, these are the page's: µ U+00B5 (micro sign),
// ß U+00DF, Ω U+03A9, ∙ U+2219 and · U+00B7.
// clang-format off
constexpr char32_t kTable[] =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"  // 00
    U" !\"#$%&'()*+,-./0123456789:;<=>?"  // 20
    U"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"  // 40
    U"`abcdefghijklmnopqrstuvwxyz{|}~⌂"  // 60
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"  // 80
    U"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"  // A0
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"  // C0
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";  // E0
// clang-format on
static_assert(std::size(kTable) == 256 + 1);

struct ReverseEntry {
    char32_t c;
    uint8_t byte;
};

// Every character beyond ASCII in the table: 0x01-0x1F, 0x7F and the upper
// half, sorted for a binary search. Built by the compiler, so that static
// initialisers anywhere may convert.
constexpr std::size_t kReverseSize = 31 + 1 + 128;

constexpr std::array<ReverseEntry, kReverseSize> BuildReverse() {
    std::array<ReverseEntry, kReverseSize> reverse{};
    std::size_t n = 0;
    for (int b = 1; b < 0x100; ++b) {
        if (b >= 0x20 && b < 0x7F) continue;
        reverse[n++] = {kTable[b], static_cast<uint8_t>(b)};
    }
    std::sort(reverse.begin(), reverse.end(),
              [](const ReverseEntry& l, const ReverseEntry& r) { return l.c < r.c; });
    return reverse;
}

constexpr std::array<ReverseEntry, kReverseSize> kReverse = BuildReverse();

}  // namespace

char32_t Char(uint8_t byte) {
    return byte < 0x80 ? byte : kTable[byte];
}

char32_t Glyph(uint8_t byte) {
    return byte == 0xFF ? U' ' : kTable[byte];
}

std::optional<uint8_t> ByteOf(char32_t c) {
    if (c < 0x80) return std::nullopt;
    auto it = std::lower_bound(kReverse.begin(), kReverse.end(), c,
                               [](const ReverseEntry& e, char32_t x) { return e.c < x; });
    if (it != kReverse.end() && it->c == c) return it->byte;
    return std::nullopt;
}

std::optional<uint8_t> TextByteOf(char32_t c) {
    if (c < 0x80) return static_cast<uint8_t>(c);
    return ByteOf(c);
}

std::string ToUtf8(std::string_view bytes, Reading reading) {
    std::string out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto byte = static_cast<uint8_t>(b);
        utf8::Append(out, reading == Reading::Screen ? Glyph(byte) : Char(byte));
    }
    return out;
}

std::optional<std::string> FromUtf8(std::string_view text, Missing missing, ByteLookup byteOf,
                                    Refusal* refusal) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const utf8::Decoded d = utf8::Decode(text, at);
        // An overlong form of an ASCII character is no character of the text.
        const bool overlong = d.length > 1 && d.c < 0x80;
        const std::optional<uint8_t> byte = d.length == 0 || overlong ? std::nullopt : byteOf(d.c);
        if (byte) {
            out += static_cast<char>(*byte);
        } else if (missing.replacement) {
            out += *missing.replacement;
        } else {
            if (refusal != nullptr) *refusal = {at, d.c, d.length == 0};
            return std::nullopt;
        }
        at += d.length == 0 ? 1 : d.length;
    }
    return out;
}

}  // namespace cp437

/*
 * Converts UTF-8 to code page 437 through cp437::FromUtf8, with StoredByteOf deciding each
 * character's byte, and turns any refusal into a readable reason.
 */
#include "mkissue/cp437_text.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "base/cp437.h"

namespace {

std::string Describe(char32_t c) {
    char buf[16];
    // A character is shown as at least four hex digits: 0xE9 gives "U+00E9".
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

bool IsControl(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

// Printable ASCII and the upper half only: the screen glyphs of control bytes
// would put control codes into the tables.
std::optional<uint8_t> StoredByteOf(char32_t c) {
    if (IsControl(c)) return std::nullopt;
    if (c < 0x80) return static_cast<uint8_t>(c);
    const std::optional<uint8_t> byte = cp437::ByteOf(c);
    // A character whose code page byte is below 0x80 is refused, so glyphs that share a control
    // byte's position are never stored.
    if (!byte || *byte < 0x80) return std::nullopt;
    return byte;
}

}  // namespace

bool Utf8ToCp437(std::string_view text, std::string& out, std::string& error) {
    out.clear();
    cp437::Refusal refusal;
    std::optional<std::string> bytes =
        cp437::FromUtf8(text, cp437::Missing::Refuse(), StoredByteOf, &refusal);
    if (bytes) {
        out = std::move(*bytes);
        return true;
    }
    if (refusal.malformed) {
        error = "malformed UTF-8";
    } else if (IsControl(refusal.c) && static_cast<uint8_t>(text[refusal.at]) < 0x80) {
        error = "control character " + Describe(refusal.c);
    } else {
        error = "character " + Describe(refusal.c) + " has no code page 437 byte";
    }
    return false;
}

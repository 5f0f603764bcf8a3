// A byte string with a fixed capacity, stored inline: a value longer than the
// capacity is cut, as a record field of that width would cut it.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t N>
class FixedStr {
    static_assert(N > 0 && N < 256);

  public:
    FixedStr() = default;
    FixedStr(std::string_view s) { assign(s); }  // NOLINT: implicit by design
    FixedStr(const char* s) : FixedStr(std::string_view(s)) {}

    void assign(std::string_view s) {
        len_ = static_cast<uint8_t>(std::min(s.size(), N));
        // An empty view may carry a null pointer, which memcpy must not get.
        if (len_ != 0) std::memcpy(data_, s.data(), len_);
    }
    FixedStr& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    // Without this, a literal could reach either assignment and be ambiguous.
    FixedStr& operator=(const char* s) { return *this = std::string_view(s); }

    static constexpr std::size_t capacity() { return N; }
    std::size_t size() const { return len_; }
    bool empty() const { return len_ == 0; }
    const char* data() const { return data_; }
    char operator[](std::size_t i) const { return data_[i]; }
    std::string_view view() const { return {data_, len_}; }
    operator std::string_view() const { return view(); }  // NOLINT
    std::string str() const { return std::string(view()); }

    friend bool operator==(const FixedStr& a, const FixedStr& b) { return a.view() == b.view(); }
    friend bool operator==(const FixedStr& a, std::string_view b) { return a.view() == b; }

  private:
    uint8_t len_ = 0;
    char data_[N] = {};
};

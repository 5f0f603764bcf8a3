#include "export/module/host_path.h"

#include <cstdint>

#include "base/cp437.h"
#include "base/utf8.h"

std::string HostPathFromCp437(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char ch : name) utf8::Append(out, cp437::Char(static_cast<uint8_t>(ch)));
    return out;
}

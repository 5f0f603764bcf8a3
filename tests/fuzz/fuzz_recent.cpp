// The list of remembered issues read from any bytes: what is read is folders
// only (absolute, a trailing '/', no NUL, at most the kept number), and
// writing them back reads as the same list.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/recent_issues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto folders = DecodeRecentIssues(bytes);
    if (!folders) return 0;
    if (folders->size() > kRecentIssuesKept) __builtin_trap();
    for (const std::string& folder : *folders) {
        if (folder.empty() || folder.front() != '/' || folder.back() != '/') __builtin_trap();
        if (folder.find('\0') != std::string::npos) __builtin_trap();
    }
    if (DecodeRecentIssues(EncodeRecentIssues(*folders)) != folders) __builtin_trap();
    return 0;
}

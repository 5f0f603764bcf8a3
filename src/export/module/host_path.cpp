/*
 * Converts a module's code page 437 file name into UTF-8 for the host's file system.
 */
#include "export/module/host_path.h"

#include "base/cp437.h"

std::string HostPathFromCp437(std::string_view name) {
    return cp437::ToUtf8(name, cp437::Reading::Text);
}

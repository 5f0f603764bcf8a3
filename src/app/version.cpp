/*
 * The version is fixed at build time by the BBSVIEW_VERSION macro.
 */
#include "app/version.h"

#ifndef BBSVIEW_VERSION
#error "BBSVIEW_VERSION must give the program's version"
#endif

std::string_view ProgramVersion() {
    return BBSVIEW_VERSION;
}

std::string ShortVersion(std::string_view version) {
    // "3.2.0" gives "3.2", since the second dot is at 3; "3.2" has none, so substr keeps the
    // whole.
    const size_t first = version.find('.');
    if (first == std::string_view::npos) return std::string(version);
    return std::string(version.substr(0, version.find('.', first + 1)));
}

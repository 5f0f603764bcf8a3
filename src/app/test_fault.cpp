/*
 * Throws when the BBSVIEW_TEST_FAULT environment variable asks it to, making a command fail from
 * inside.
 */
#include "app/test_fault.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

void InjectTestFault() {
    const char* fault = std::getenv("BBSVIEW_TEST_FAULT");
    if (fault == nullptr) return;
    const std::string_view what(fault);
    // "exception" throws a std::runtime_error and "foreign" throws a plain int; any other value or
    // no variable returns.
    if (what == "exception") throw std::runtime_error("a fault injected by a test");
    if (what == "foreign") throw 42;
}

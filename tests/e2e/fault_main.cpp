// The tests' build of the program: BBSVIEW_TEST_FAULT=exception throws a
// standard exception as the welcome box is asked for, =foreign one of a type
// nothing catches.
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "app/program.h"

namespace {

void ThrowAsAsked() {
    const char* fault = std::getenv("BBSVIEW_TEST_FAULT");
    if (fault == nullptr) return;
    const std::string_view what(fault);
    if (what == "exception") throw std::runtime_error("a fault injected by a test");
    if (what == "foreign") throw 42;
}

}  // namespace

int main(int argc, char** argv) {
    return RunBbsview(argc, argv, &ThrowAsAsked);
}

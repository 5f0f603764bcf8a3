/*
 * Joins the path and strerror's text for the errno into one line.
 */
#include "base/os_failure.h"

#include <cstring>

std::string TOsFailure::Text() const {
    return Path + ": " + std::strerror(Error);
}

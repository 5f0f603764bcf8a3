// The UTF-8 text of the sample sources turned into the code page 437 bytes
// that an issue stores.
#pragma once

#include <string>
#include <string_view>

// Printable ASCII passes unchanged; every other character must be one of the
// upper half of the code page (accented letters, box drawing, 'ƒ' ...). False,
// with a reason in error, for malformed UTF-8, control characters and
// characters the code page lacks.
bool Utf8ToCp437(std::string_view utf8, std::string& out, std::string& error);

// File names coming from a module, turned into names for the host's file
// system.
#pragma once

#include <string>
#include <string_view>

// Names are code page 437 bytes inside the program. ASCII passes unchanged
// (backslashes included: they are ordinary name bytes here); every other
// byte becomes the UTF-8 form of its code page 437 character.
std::string HostPathFromCp437(std::string_view name);

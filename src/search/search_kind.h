// What a search tests: the keyword in the blurbs, or one of the criteria's
// code tables.
#pragma once

#include <cstdint>

enum class TSearchKind : uint8_t { Keyword, Modem, Software, Network, Mail, Feature };

// How a long load of the board store tells its progress; shared by the store
// and its reading threads.
#pragma once

#include <cstdint>
#include <functional>

// Told of a long load: the rows read so far and the rows the table claims.
// Called on the thread that asked for the load.
using TStoreProgress = std::function<void(uint64_t done, uint64_t total)>;

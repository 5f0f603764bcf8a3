// Temporary files that a fatal signal must not leave behind. A writer
// registers its temporary file while it exists; a signal handler removes
// whatever is registered before the process ends.
#pragma once

namespace pending_files {

// Registers a path; false when every slot is taken (the file is then only
// removed by its writer). The path is copied.
bool Add(const char* path);
// Forgets a path registered before (after it was renamed or removed).
void Remove(const char* path);
// Unlinks every registered path. Async-signal-safe: only unlink(2).
void UnlinkAll();

// For a run without the screen: SIGINT, SIGTERM, SIGHUP and SIGQUIT unlink
// the registered files, then end the process as the default action would.
// A signal the parent chose to ignore stays ignored.
void UnlinkOnTerminationSignals();

}  // namespace pending_files

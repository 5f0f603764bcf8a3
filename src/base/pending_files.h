// Temporary files that a fatal signal must not leave behind. A writer
// registers its temporary file while it exists; the fatal-signal handlers
// (ui/ncurses/terminal_restore.h, installed for a run with and without the
// screen alike) remove whatever is registered before the process ends.
#pragma once

namespace pending_files {

// Registers a path; false when every slot is taken or its folder cannot be
// opened (the file is then only removed by its writer). The path is copied,
// and the folder it names is held open: the file is removed from that folder
// even when the folder has been renamed or moved since.
bool Add(const char* path);
// Makes a file of a unique name from the template, as mkostemp(3) does with
// the flags, and registers it, with the process's signals held off in
// between: a fatal signal never finds the file made and not yet registered.
// The descriptor, or -1 with errno set (no file is left then).
int MakeRegistered(char* templ, int flags);
// Forgets a path registered before (after it was renamed or removed).
void Remove(const char* path);
// Unlinks every registered file in the folder it was made in.
// Async-signal-safe: only unlinkat(2) and close(2).
void UnlinkAll();

}  // namespace pending_files

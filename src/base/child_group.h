// The child process that works for the program (an export module's run) stops
// and continues with it: Ctrl-Z suspends both, fg resumes both. The child has
// a process group of its own, so that keys typed at the terminal never reach
// it; the program's stop handlers pass a stop on to it through this unit.
#pragma once

#include <sys/types.h>

// The running child's process group; 0 when no child runs.
void SetChildGroup(pid_t group);
void ClearChildGroup();

// Keeps the child stopped while the program asks the user something, and
// lets it go on after. A stop and continue of the program in between leaves
// a held child stopped.
void HoldChildGroup();
void ReleaseChildGroup();

// For a stop handler, async-signal-safe: before the program stops itself,
// and once it has been continued (a held child stays stopped).
void StopChildGroup();
void ContinueChildGroup();

// For a SIGTSTP handler, async-signal-safe: stops this process as the
// default action would and returns once it has been continued. The handler
// must put itself back afterwards (the default action is left in place).
void StopWithDefaultAction();

// Where nothing else handles SIGTSTP (a run without the screen): while it
// lives, SIGTSTP stops the child and then the program, and the program's
// continuing continues the child. A SIGTSTP that the program's parent chose to
// ignore stays ignored, and a handler already in place stays as it is.
class TChildFollowsStops {
  public:
    TChildFollowsStops();
    ~TChildFollowsStops();
    TChildFollowsStops(const TChildFollowsStops&) = delete;
    TChildFollowsStops& operator=(const TChildFollowsStops&) = delete;

  private:
    bool installed_ = false;
};

// bbsview: browse an issue of the verified board list, from the folder named
// on the command line or the program's own directory; or write one of its
// exports without the screen.
#pragma once

// The whole program, from its arguments to its exit code. welcomeFault, when
// given, runs as the welcome box is asked for: a test's build of the program
// makes a command fail from inside with it. The program itself gives none.
int RunBbsview(int argc, char** argv, void (*welcomeFault)() = nullptr);

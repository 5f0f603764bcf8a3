// A point where the end-to-end tests make a command fail from inside: an
// exception thrown as the welcome box is asked for. The program's own
// definition does nothing; only the tests' build of the program
// (bbsview_faults) links one that throws.
#pragma once

void InjectTestFault();

// Failures that the end-to-end tests cannot cause from outside the program:
// an exception thrown from inside a command. Only a build with the tests has
// them, and only when the environment asks for one; elsewhere this is empty.
#pragma once

#ifdef BBSVIEW_TEST_FAULTS
// Called as the welcome box is asked for. BBSVIEW_TEST_FAULT=exception throws
// a standard exception, =foreign one of a type nothing catches.
void InjectTestFault();
#else
inline void InjectTestFault() {}
#endif

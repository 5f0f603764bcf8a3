/*
 * Passes the command line to RunBbsview and returns its result as the exit status.
 */
#include "app/program.h"

int main(int argc, char** argv) {
    return RunBbsview(argc, argv);
}

// Running a tool from the tool tests.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

// Runs a shell command; its exit code, or -1 when it did not exit normally.
inline int RunCommand(const std::string& command) {
    int status = std::system(command.c_str());
    return (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
}

/*
 * Writes a small script as the program to be found, names it in the environment, and installs a
 * runner that stores commands instead of running them.
 */
#include "support/HandOverRecorder.h"

#include <cstdlib>
#include <fstream>

#include "platform/host/MainProgram.h"

namespace mbtest {

HandOverRecorder::HandOverRecorder(const std::filesystem::path& folder, int answer)
    : status(answer), program_(folder / "mirabook") {
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is made executable.
    std::ofstream(program_) << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(program_, std::filesystem::perms::owner_all);
    ::setenv(std::string(host::MainProgram::kProgramVariable).c_str(), program_.c_str(), 1);
    host::CommandRunner::setRunner([this](const host::Command& command) {
        commands.push_back(command);
        return status;
    });
}

HandOverRecorder::~HandOverRecorder() {
    host::CommandRunner::setRunner({});
    ::unsetenv(std::string(host::MainProgram::kProgramVariable).c_str());
}

}  // namespace mbtest

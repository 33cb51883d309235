#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/CommandRunner.h"

namespace mbtest {

// Puts a recording runner in place of the real one while it lives and
// points the main-program search at a stand-in executable, so hand-overs to
// mirabook can be checked without it: every command, with the bytes meant
// for its standard input, is kept; each answers `status`.
class HandOverRecorder {
  public:
    explicit HandOverRecorder(const std::filesystem::path& folder, int status = 0);
    ~HandOverRecorder();
    HandOverRecorder(const HandOverRecorder&) = delete;
    HandOverRecorder& operator=(const HandOverRecorder&) = delete;

    // The stand-in program the commands name.
    const std::filesystem::path& program() const { return program_; }
    std::vector<host::Command> commands;
    int status = 0;

  private:
    std::filesystem::path program_;
};

}  // namespace mbtest

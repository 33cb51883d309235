#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sharing {

// The Open-in menu: hands a file to the desktop's opener (xdg-open, when the
// machine has it) and records every call. A file is offered only when it
// exists; without an opener no app can take it.
class OpenIn {
  public:
    // True when an opener took the file.
    static bool present(const std::filesystem::path& file);
    // The opener found on this machine, or an empty path.
    static std::filesystem::path opener();

    struct Offered {
        std::filesystem::path file;
        bool taken = false;
    };
    static const std::vector<Offered>& record();
    static void clearRecord();
};

}  // namespace sharing

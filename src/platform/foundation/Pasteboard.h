#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// The general pasteboard. On the phone every app sees the one pasteboard;
// here all programs of the data home share it through one file in the app
// group (group/Pasteboard/general.txt) that a write replaces atomically
// while holding an flock on "<file>.lock", so a reader sees a whole text or
// none. Holds text only. Safe from several threads and processes.
class Pasteboard {
  public:
    static Pasteboard& generalPasteboard();

    // The text on the pasteboard; nothing when it holds none.
    std::optional<std::string> string() const;
    // Puts the text on the pasteboard; false when it cannot be written.
    bool setString(std::string_view text);

    std::filesystem::path filePath() const;

  private:
    Pasteboard() = default;
};

}  // namespace fnd

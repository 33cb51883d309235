#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// The general pasteboard. While a program shows its window on the desktop,
// it is the desktop's clipboard (the window back end installs it), so a text
// copied in any desktop program can be pasted. Otherwise all programs of the
// data home share it through one file in the app group
// (group/Pasteboard/general.txt) that a write replaces atomically while
// holding an flock on "<file>.lock", so a reader sees a whole text or none.
// Holds text only. The file is safe from several threads and processes; the
// desktop's clipboard is read and written on the main thread only.
class Pasteboard {
  public:
    static Pasteboard& generalPasteboard();

    struct DesktopClipboard {
        std::function<std::optional<std::string>()> read;
        std::function<bool(std::string_view)> write;
    };
    // Puts the desktop's clipboard in the group file's place; an empty one
    // goes back to the file.
    void setDesktopClipboard(DesktopClipboard clipboard);
    bool isDesktopClipboard() const { return static_cast<bool>(desktop_.read); }

    // The text on the pasteboard; nothing when it holds none.
    std::optional<std::string> string() const;
    // Puts the text on the pasteboard; false when it cannot be written.
    bool setString(std::string_view text);

    std::filesystem::path filePath() const;

  private:
    Pasteboard() = default;
    DesktopClipboard desktop_;
};

}  // namespace fnd

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mbtest {

// An RGB picture: one 0xRRGGBB value a pixel, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // Pixels that differ from `other` (all of them when the sizes differ).
    size_t differences(const Picture& other) const;
    // Rows [top, top + rows) of this picture equal rows shifted by `dy` of `other`.
    bool rowsEqualShifted(const Picture& other, int top, int rows, int dy) const;
    bool operator==(const Picture&) const = default;
};

// A PNG as it shows on a black background (transparent pixels are black).
std::optional<Picture> readPng(const std::filesystem::path& path);

// A private X server for one test program: Xvfb on a free display number,
// with DISPLAY set for the process (and its children) while it lives. When
// Xvfb is missing or cannot start, `available()` is false and `why()` says
// why, so tests can skip with that message.
class XvfbServer {
  public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool available() const { return pid_ > 0; }
    const std::string& why() const { return why_; }
    const std::string& display() const { return display_; }

    // Runs xdotool with the arguments (each a word); false when it failed.
    bool xdotool(const std::vector<std::string>& args) const;
    // The id of the first top-level window with this exact name, waiting up
    // to `seconds` for it.
    std::optional<uint64_t> findWindow(const std::string& name, double seconds = 10) const;
    // Asks the window to close, as a window manager does for the close
    // button (WM_DELETE_WINDOW).
    bool askToClose(uint64_t window) const;
    // The window's pixels as the X server holds them.
    std::optional<Picture> capture(uint64_t window) const;
    // Captures until the window shows `expected`, or its pixels stop
    // changing for a while, up to `seconds`; answers the last capture.
    std::optional<Picture> captureWhenSettled(uint64_t window, const Picture* expected = nullptr,
                                              double seconds = 5) const;

  private:
    int pid_ = -1;
    std::string display_;
    std::string why_;
    std::string previousDisplay_;
    bool hadDisplay_ = false;
};

}  // namespace mbtest

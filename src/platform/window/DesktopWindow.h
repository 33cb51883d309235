#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"

namespace ui {
class Touch;
class Window;
}  // namespace ui

namespace desktop {

class ImeKeyOrder;

struct WindowOptions {
    std::string title = "mirabook";
    // Pixels per point; unset: the desktop's own (see chooseScale).
    std::optional<double> scale;
};

// The pixels per point of a window of `points` on a desktop: GDK_SCALE when
// set (a whole number from 1 to 4), else Xft.dpi / 96, else 1; then made
// smaller, if need be, so that the window fits the usable area (never below
// 0.5). Rounded to quarters.
double chooseScale(const char* gdkScale, std::optional<double> xftDpi, ui::Size points,
                   std::optional<ui::Size> usablePixels);

// Shows a toolkit window on the desktop, sized as the device's screen in
// points times the scale. It is one more source of the main run loop: the
// loop waits on the display connection, input is handed to the toolkit as
// it arrives, and a frame is drawn only when the view tree changed since
// the last one (ui::View::displayGeneration), so an unchanging window costs
// nothing.
//
// Input: a left click is a tap and a press-drag a pan (ui::Touch, so the
// toolkit's recognisers and scroll views take it; a press held still is a
// long press); the wheel scrolls the scroll view under the pointer; keys go
// to ui::Window::pressKey (Ctrl as Command, Alt as Alternate, the logo key
// as Control); typed and input-method text goes to the first responder, the
// composing text to its setMarkedText, in the order they were typed (see
// ImeKeyOrder); text inputs copy and paste through
// the desktop's clipboard while the window is open. Main thread only; one
// window at a time.
class DesktopWindow {
  public:
    // Whether a desktop may be reached: DISPLAY or WAYLAND_DISPLAY is set.
    static bool displayAvailable();
    // Opens the window; null (with the reason in `error`) when it cannot.
    static std::unique_ptr<DesktopWindow> open(std::shared_ptr<ui::Window> window,
                                               const WindowOptions& options,
                                               std::string* error = nullptr);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Shows a failure the person must read in a small window of its own
    // (the message and one button) and waits until the button is pressed,
    // the window closed or `stop` answers true (asked every 100 ms); the main
    // run loop does not run meanwhile. False when no window could be opened.
    static bool showError(const std::string& title, const std::string& message,
                          const std::string& buttonTitle,
                          const std::function<bool()>& stop = nullptr);

    // Brings the window to the front of the desktop (a second start of the
    // program asks for it).
    void raise();

    // Called when the person closes the window.
    void setCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }

    double scale() const { return scale_; }
    // Frames drawn since the window opened.
    uint64_t frameCount() const { return frames_; }
    // The window system's id of the window (an X11 window), 0 when unknown.
    uint64_t nativeId() const;

    // Hands every waiting event to the toolkit. The run loop calls it when
    // the display connection has data; tests call it after pushing events.
    void processEvents();
    // Draws a frame now if the view tree changed since the last one (or
    // the window system asked for one).
    void redrawIfNeeded();

  private:
    struct Sdl;
    DesktopWindow(std::shared_ptr<ui::Window> window, std::unique_ptr<Sdl> sdl, double scale);

    void handle(const void* event);
    void scheduleRedraw();
    void watchDisplay();
    // SDL or Xlib may hold events already read from the connection, which
    // the run loop cannot see: they are handled in a task of their own.
    void handleQueuedLater();
    ui::Point toPoints(int x, int y) const;
    void updateTextInputRect();

    std::shared_ptr<ui::Window> window_;
    std::unique_ptr<Sdl> sdl_;
    double scale_ = 1;
    std::function<void()> onClose_;
    std::shared_ptr<ui::Touch> touch_;
    uint64_t frames_ = 0;
    uint64_t drawnGeneration_ = 0;
    bool forceRedraw_ = true;
    bool redrawPosted_ = false;
    bool eventsPosted_ = false;
    ui::Rect textInputRect_;
    std::unique_ptr<ImeKeyOrder> keyOrder_;
    // Tells posted tasks whether the window still exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace desktop

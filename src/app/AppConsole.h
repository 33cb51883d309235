#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

class quentaAppDelegate;
namespace ui {
class View;
}

// Drives the running app from text commands: shows the screen as the view
// toolkit's text dump, taps, presses, types, switches tabs, opens addresses, sends
// the app to the background and back, lets time pass and takes screenshots.
// Main thread only.
class AppConsole {
  public:
    struct Outcome {
        bool ok = true;
        std::string error;   // what went wrong, when not ok
        bool quit = false;   // the command asks to end
        bool shows = false;  // the screen changed or was asked for
        // The command as the transcript may show it: what went into a
        // secure field and a handed-over text are masked.
        std::string echo;
    };
    // What the transcript prints in place of a hidden text.
    static constexpr const char* kMask = "••••••";
    // How long `press` holds the finger down.
    static constexpr double kPressSeconds = 1.0;
    // How many times a tap scrolls a list on to find its target.
    static constexpr int kScrollSearches = 6;

    AppConsole(quentaAppDelegate& app, std::ostream& out);

    // Runs one command line (blank lines and "#" comments do nothing).
    Outcome execute(const std::string& line);
    // The screen as text: the window, or what lies over it.
    std::string screen();
    static std::string help();

    // Lets the main loop run what is due now (tasks and due timers).
    static void settle();
    // Lets `seconds` pass on the program's clock while the main loop runs
    // (under a manual clock the wait moves it on); `poll` runs at every
    // turn (the hand-over channel).
    static void wait(double seconds, const std::function<void()>& poll = {});

  private:
    // A person acts once the launch overlay is gone (at most a few seconds
    // on the program's clock).
    void waitForTheLaunch();
    Outcome tap(const std::string& what);
    Outcome press(const std::string& what);
    Outcome type(const std::string& text);
    Outcome pressReturn();
    Outcome back();
    Outcome swipe(const std::string& direction);
    // The view showing `what` gets a touch at its centre (no other view
    // lies over it there).
    bool isUnderFinger(const std::string& what) const;
    // The passcode screen is up over the book: nothing of the book is
    // printed, and what is typed or tapped there is not echoed.
    bool isLocked() const;
    // How a drag of the front list went.
    enum class ListDrag { none, moved, stayed };
    // Drags the front list on (its content up) or back: `none` when there
    // is no list or it takes no drag, `stayed` when it is at that end.
    ListDrag scrollList(bool onwards);
    // The list on screen is scrolled away from its top.
    bool isListScrolled() const;
    Outcome tab(const std::string& arg);
    Outcome lifecycle(bool background);
    Outcome screenshot(const std::string& file);
    Outcome pcManager(const std::string& arg);
    Outcome provider(const std::string& arg);

    quentaAppDelegate& app_;
    std::ostream& out_;
};

#pragma once

#include <functional>

namespace ui {
class View;
}  // namespace ui

// The program's start and end as the shell runs them: the launch overlay
// that holds the first activation back, and the end of the process (the
// restart after a reset, a required update). Main thread only.
class ProgramLifetime {
  public:
    virtual ~ProgramLifetime() = default;

    // Shows the launch overlay over the window and calls `finished` once it
    // is gone (never before this returns); false when none is shown
    // (`finished` is never called).
    [[nodiscard]] virtual bool launchAnimation(ui::View& window, std::function<void()> finished) = 0;
    // Ends the process with that status.
    virtual void exitProcess(int status) = 0;

    // The app's while it is wired; before that (a screen tested alone, a
    // tool) one that shows no overlay and leaves the process running.
    static ProgramLifetime& current();
};

// No overlay, and the process goes on: nothing outside the app may end it.
// Each use writes an error.
class NoProgramLifetime : public ProgramLifetime {
  public:
    bool launchAnimation(ui::View&, std::function<void()>) override { used(); return false; }
    void exitProcess(int) override { used(); }

  protected:
    // Writes that the service was used while none is installed (an error of
    // the wiring); a test's quiet stand-in says nothing.
    virtual void used() const;
};

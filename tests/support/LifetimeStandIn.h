#pragma once

// The program's lifetime for tests: the process never ends (the status
// asked for is kept), and the launch overlay is the one a test sets, else
// the one that was current when the stand-in was made. It is the current
// one while it lives; the app's wiring installs the real one, so a test
// that wires the app makes its stand-in after that.

#include <functional>
#include <utility>

#include "platform/foundation/Installed.h"
#include "support/QuietServices.h"
#include "screenkit/base/ProgramLifetime.h"

namespace mbtest {

class LifetimeStandIn final : public ProgramLifetime {
  public:
    LifetimeStandIn() : next_(installedOr<ProgramLifetime, NoProgramLifetime>(quiet_)), scope_(*this) {}

    // The status of the last exitProcess, -1 before any.
    int exitStatus = -1;
    // Set: the launch overlay (its answer: whether one is shown).
    std::function<bool(ui::View& window, std::function<void()> finished)> onLaunchAnimation;

    // The first activation is not held back by an overlay.
    void leaveOutLaunchAnimation() {
        onLaunchAnimation = [](ui::View&, std::function<void()>) { return false; };
    }

    bool launchAnimation(ui::View& window, std::function<void()> finished) override {
        return onLaunchAnimation ? onLaunchAnimation(window, std::move(finished))
                                 : next_.launchAnimation(window, std::move(finished));
    }
    void exitProcess(int status) override { exitStatus = status; }

  private:
    QuietLifetime quiet_;
    ProgramLifetime& next_;
    fnd::Installed<ProgramLifetime>::Scope scope_;
};

}  // namespace mbtest

#pragma once

#include "platform/foundation/Installed.h"
#include "screenkit/base/ProgramLifetime.h"

// The program's launch overlay and its end. Installed as the current
// lifetime while it lives; the app context owns the program's one from the
// wiring of the app's services on.
class AppLifetime final : public ProgramLifetime {
  public:
    AppLifetime();
    AppLifetime(const AppLifetime&) = delete;
    AppLifetime& operator=(const AppLifetime&) = delete;

    bool launchAnimation(ui::View& window, std::function<void()> finished) override;
    void exitProcess(int status) override;

  private:
    fnd::Installed<ProgramLifetime>::Scope scope_;
};

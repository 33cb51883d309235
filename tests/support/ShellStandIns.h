#pragma once

// Stand-ins for the shell's interfaces, for tests: a shell that answers with
// the screen a test puts in front (and as no shell otherwise), and a spy
// that counts the sync triggers on the way to the sync service that was
// current when it was made. Each is the current one while it lives.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Installed.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/base/SyncService.h"

namespace mbtest {

class FrontScreenShell final : public NoShellServices {
  public:
    FrontScreenShell() : scope_(*this) {}

    // The screen appVisibleViewController answers.
    std::shared_ptr<ui::ViewController> visible;

    std::shared_ptr<ui::ViewController> appVisibleViewController() override { return visible; }

  private:
    fnd::Installed<ShellServices>::Scope scope_;
};

class SyncSpy final : public SyncService {
  public:
    SyncSpy() : next_(SyncService::current()), scope_(*this) {}

    int cloudSyncs = 0;

    void cloudSync(ui::ViewController* screen) override {
        ++cloudSyncs;
        next_.cloudSync(screen);
    }
    void cloudSyncTabSelect(bool respectGap) override { next_.cloudSyncTabSelect(respectGap); }
    void cloudStart() override { next_.cloudStart(); }
    void syncCompleted() override { next_.syncCompleted(); }
    void funcAutoPaymentCompletion(std::function<void(bool)> done) override {
        next_.funcAutoPaymentCompletion(std::move(done));
    }
    void repeatDataInputCompletion(bool isSync, std::function<void()> done) override {
        next_.repeatDataInputCompletion(isSync, std::move(done));
    }

  private:
    SyncService& next_;
    fnd::Installed<SyncService>::Scope scope_;
};

}  // namespace mbtest

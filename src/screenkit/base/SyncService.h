#pragma once

#include <functional>

namespace ui {
class ViewController;
}  // namespace ui

// The sync triggers the screens pull after they wrote, and the follow-ups of
// a sync: the shell implements every method, so one it lacks does not
// build. Main thread only.
class SyncService {
  public:
    virtual ~SyncService() = default;

    // After a screen wrote to the store: reload what it changed of the
    // shared cache, sync, reload the screen (null: none).
    virtual void cloudSync(ui::ViewController* screen) = 0;
    // A sync asked for by a tab (respecting the minimum gap, or not).
    virtual void cloudSyncTabSelect(bool respectGap) = 0;
    // The cloud start again (sign-in state checks, then the full sync).
    virtual void cloudStart() = 0;
    // The shared caches and every tab's screens reload (after a sign-up's
    // first sync).
    virtual void cloudStartReload() = 0;
    // The follow-up of a sync that ended without error: the due recurring
    // records, then the day's automatic card payment, then the records tab
    // reloads.
    virtual void syncCompleted() = 0;
    // The day's automatic card payment; `done` learns whether it booked.
    virtual void funcAutoPaymentCompletion(std::function<void(bool booked)> done) = 0;
    // The due records of the recurring rules after a rule was stored; `done`
    // runs after them.
    virtual void repeatDataInputCompletion(bool isSync, std::function<void()> done) = 0;

    // The service of the shell that runs; while none does, one that syncs
    // nothing, books nothing and runs `done` at once.
    static SyncService& current();
};

// No shell runs: nothing syncs or books, and each `done` runs at once. Each
// use writes an error.
class NoSync : public SyncService {
  public:
    void cloudSync(ui::ViewController*) override { used(); }
    void cloudSyncTabSelect(bool) override { used(); }
    void cloudStart() override { used(); }
    void cloudStartReload() override { used(); }
    void syncCompleted() override { used(); }
    void funcAutoPaymentCompletion(std::function<void(bool booked)> done) override;
    void repeatDataInputCompletion(bool isSync, std::function<void()> done) override;

  protected:
    // Writes that the service was used while none is installed (an error of
    // the wiring); a test's quiet stand-in says nothing.
    virtual void used() const;
};

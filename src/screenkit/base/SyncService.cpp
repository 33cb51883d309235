#include "screenkit/base/SyncService.h"

#include <utility>

#include "platform/foundation/Installed.h"

namespace {

// No shell runs: nothing syncs or books.
class Unattached final : public SyncService {
  public:
    void cloudSync(ui::ViewController*) override {}
    void cloudSyncTabSelect(bool) override {}
    void cloudStart() override {}
    void cloudStartReload() override {}
    void syncCompleted() override {}
    void funcAutoPaymentCompletion(std::function<void(bool)> done) override {
        if (done) done(false);
    }
    void repeatDataInputCompletion(bool, std::function<void()> done) override {
        if (done) done();
    }
};

}  // namespace

SyncService& SyncService::current() {
    return fnd::Installed<SyncService>::currentOr<Unattached>();
}

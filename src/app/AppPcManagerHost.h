#pragma once

#include <string>

#include "pcmanager/PcManagerHost.h"

class quentaAppDelegate;

// The program's side of the PC manager: balances, sync, the uploaded store
// and the lock come from the app delegate.
class AppPcManagerHost : public PcManagerHost {
  public:
    explicit AppPcManagerHost(quentaAppDelegate& app) : app_(app) {}
    void sumAssetAll() override;
    void cloudSync() override;
    bool newFileUploaded(const std::string& fileName) override;
    bool bookLocked() const override;

  private:
    quentaAppDelegate& app_;
};

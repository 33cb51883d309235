#pragma once

#include <string>

#include "pcmanager/PcManagerHost.h"
#include "storage/StoreStack.h"

namespace mbtest {

// The program's side of the PC manager in tests: counts what the server
// asks for, puts an uploaded store in place as the program does, and reads
// as locked while `locked` is set.
class PcManagerHostStandIn : public PcManagerHost {
  public:
    explicit PcManagerHostStandIn(StoreStack& stack) : stack_(stack) {}
    void sumAssetAll() override { ++sums; }
    void cloudSync() override { ++syncs; }
    bool newFileUploaded(const std::string& fileName) override {
        ++uploads;
        return bool(stack_.newFileUploaded(fileName));
    }
    bool bookLocked() const override { return locked; }

    int sums = 0;
    int syncs = 0;
    int uploads = 0;
    bool locked = false;

  private:
    StoreStack& stack_;
};

}  // namespace mbtest

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/UserDefaults.h"
#include "storage/Etc.h"
#include "storage/EtcRepository.h"
#include "support/AppDriver.h"
#include "support/RunLoopPump.h"

namespace messagescreenstest {

// 2026-03-15 10:00 UTC.
constexpr int64_t kNowMillis = 1773568800000;

// The running program on a fresh home of the given locale, driven at the
// console as a person drives it.
class MessageScreensTest : public mbtest::AppDriver {
  public:
    explicit MessageScreensTest(const char* locale = "en_US") : AppDriver(locale, kNowMillis) {}

    std::string stored(int type) {
        auto row = EtcRepository().getEtcUserSettingByType(type);
        return row ? row->Data() : std::string("(none)");
    }
    static fnd::UserDefaults group() { return *fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName()); }
};

}  // namespace messagescreenstest

#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/Config.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TempHome.h"

namespace mbtest {

// A test of a program that hands texts over through the app group: a fresh
// data home, the build's own bundle identifier and no defaults kept in
// memory from an earlier test. For tests that link mb_foundation.
class AppGroupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fnd::Bundle::mainBundle().setBundleIdentifier({});
        fnd::UserDefaults::resetStandardUserDefaults();
    }
    fnd::UserDefaults group() {
        return *fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
    }
    // The texts waiting for the main program ("textClipMulti").
    std::optional<std::vector<std::string>> pending() {
        return group().stringArrayForKey("textClipMulti");
    }

    TempHome home;
};

}  // namespace mbtest

#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "foundation/Config.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PathUtil.h"
#include "foundation/PeriodSettings.h"
#include "interchange/EasyInitDataMake.h"
#include "platform/store/Connection.h"
#include "storage/CommonData.h"
#include "storage/CurrencySettings.h"
#include "storage/StoreStack.h"
#include "support/DataInitialisationShellStandIn.h"
#include "support/MacroListsStandIn.h"
#include "support/ManualClock.h"
#include "support/RunLoopPump.h"
#include "support/TempHome.h"

namespace interchangetest {

// A fresh data home with the program's store stack on the book's place,
// the real shared cache over it, and a manual clock.
class InterchangeTest : public ::testing::Test {
  protected:
    InterchangeTest() : stack([] { return PathUtil::dbFilePath(); }) {
        // The language follows this test's device, whatever an earlier test set.
        Config::initSelf();
        StoreStack::setShared(&stack);
        resetShared();
        EasyInitDataMake::shared().setAppType("");
        EasyInitDataMake::shared().setImportLimits({});
    }
    ~InterchangeTest() override {
        resetShared();
        StoreStack::setShared(nullptr);
    }
    static void resetShared() {
        CommonData::Clean();
        mb::CurrencySettings::shared() = {};
        mb::PeriodSettings::shared() = {};
        // A test that loads the string tables leaves none to the next.
        LocalizableXmlUtil::setTables({}, {});
    }

    store::Context& context() { return *stack.managedObjectContext(); }
    std::int64_t scalar(const std::string& sql) {
        store::Statement st = stack.myDB().prepare(sql);
        EXPECT_TRUE(st.next()) << sql << ": " << st.error().message;
        return st.columnInt64(0);
    }
    std::string text(const std::string& sql) {
        store::Statement st = stack.myDB().prepare(sql);
        if (!st.next()) return "<none>";
        return st.columnText(0);
    }
    std::string dataVersion() {
        return text("SELECT ZDATA FROM ZETC WHERE ZDATATYPE = 273");
    }

    mbtest::TempHome home;
    mbtest::ManualClock clock;
    // The imports read no message macros: the cache's lists stay empty.
    mbtest::MacroListsStandIn macroLists;
    // What the maker asks of the shell: recorded, each question answered "no".
    mbtest::DataInitialisationShellStandIn shell;
    StoreStack stack;
};

}  // namespace interchangetest

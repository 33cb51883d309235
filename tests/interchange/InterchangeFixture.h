#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "foundation/Config.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PathUtil.h"
#include "foundation/PeriodSettings.h"
#include "interchange/EasyInitDataMake.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/UserDefaults.h"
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
    static std::string realText(double value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
        return buffer;
    }
    // Every table of the book but the file's own identity, row by row in key
    // order, each value typed; uids named by their first appearance, so the
    // same book made with other random uids reads the same. The defaults
    // written follow.
    std::string rows() {
        std::string out;
        std::map<std::string, std::string> uids;
        const std::regex uid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
        std::vector<std::string> tables;
        store::Statement list = stack.myDB().prepare(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND "
            "name <> 'Z_METADATA' AND sql NOT LIKE 'CREATE VIRTUAL TABLE%' AND name NOT IN "
            "(SELECT m.name FROM sqlite_master m JOIN sqlite_master v ON v.sql LIKE "
            "'CREATE VIRTUAL TABLE%' AND m.name LIKE v.name || '\\_%' ESCAPE '\\') ORDER BY name");
        while (list.next()) tables.push_back(list.columnText(0));
        EXPECT_TRUE(list.ok());
        for (const auto& table : tables) {
            out += "== " + table + "\n";
            store::Statement st =
                stack.myDB().prepare("SELECT * FROM " + table + " ORDER BY rowid");
            while (st.next()) {
                for (int c = 0; c < st.columnCount(); ++c) {
                    out += c ? " | " : "";
                    out += st.columnName(c) + "=";
                    switch (st.columnType(c)) {
                        case store::Value::Type::Null:
                            out += "null";
                            break;
                        case store::Value::Type::Integer:
                            out += "i" + std::to_string(st.columnInt64(c));
                            break;
                        case store::Value::Type::Real:
                            out += "f" + realText(st.columnDouble(c));
                            break;
                        case store::Value::Type::Blob:
                            out += "b" + std::to_string(st.columnBlob(c).size());
                            break;
                        default: {
                            std::string value = st.columnText(c);
                            if (std::regex_match(value, uid)) {
                                auto [it, added] = uids.emplace(value, "");
                                if (added) it->second = "<uid " + std::to_string(uids.size()) + ">";
                                value = it->second;
                            }
                            out += "'" + value + "'";
                        }
                    }
                }
                out += "\n";
            }
            EXPECT_TRUE(st.ok()) << table;
        }
        out += "== defaults\n";
        out += fnd::FileUtil::readAll(fnd::UserDefaults::standardUserDefaults().filePath())
                   .value_or("<none>");
        return out;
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

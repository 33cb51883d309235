#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CurrentUser.h"
#include "foundation/LocalizableXmlUtil.h"
#include "foundation/PathUtil.h"
#include "foundation/SignInTestKit.h"
#include "platform/foundation/FileUtil.h"
#include "platform/store/FetchRequest.h"
#include "storage/StorageFixture.h"
#include "support/ManualClock.h"

namespace synctest {

using Values = std::vector<std::pair<std::string, store::Value>>;

// A signed-in device with its own store: rows are put in with the values
// given and saved; the delta folders are the signed-in user's.
class SyncTest : public storagetest::StorageTest {
  protected:
    SyncTest() {
        EXPECT_TRUE(CurrentUser::setLoginInfo(mbtest::signInReply("user-1", "device-1")));
        LocalizableXmlUtil::appLocalizableXmlFilePasing();
    }
    ~SyncTest() override { LocalizableXmlUtil::setTables({}, {}); }

    store::ObjectPtr put(const std::string& entity, const std::string& uid,
                         const Values& values) {
        store::ObjectPtr row = context().insertObject(entity, uid);
        EXPECT_NE(row, nullptr) << entity;
        if (!row) return nullptr;
        for (const auto& [name, value] : values)
            EXPECT_TRUE(row->setValue(name, value)) << entity << "." << name;
        auto saved = context().save();
        EXPECT_TRUE(saved) << saved.error().message;
        return row;
    }

    // Every row of the entity with that uid, deleted ones included.
    std::vector<store::ObjectPtr> rows(const std::string& entity, const std::string& uid) {
        auto found = context().fetch(
            store::FetchRequest(entity, store::Predicate::equal("uid", store::Value(uid))));
        EXPECT_TRUE(found);
        return found ? *found : std::vector<store::ObjectPtr>{};
    }
    store::ObjectPtr row(const std::string& entity, const std::string& uid) {
        auto all = rows(entity, uid);
        return all.empty() ? nullptr : all.front();
    }

    mbtest::ManualClock clock;

    std::filesystem::path journalPath() {
        return *PathUtil::deviceDeltaFilePath(CurrentUser::deltaFileName());
    }
    std::string journal() {
        return fnd::FileUtil::readAll(journalPath()).value_or(std::string());
    }
};

// A delta record as the journal writes it.
inline nlohmann::json delta(const std::string& table, nlohmann::json dt) {
    return {{"dt", std::move(dt)}, {"sv", 19}, {"tp", table}};
}

// Records joined as a delta file body: each followed by ",".
inline std::string body(std::initializer_list<nlohmann::json> records) {
    std::string out;
    for (const auto& r : records) out += r.dump() + ",";
    return out;
}

}  // namespace synctest

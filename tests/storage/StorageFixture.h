#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/Connection.h"
#include "storage/StoreStack.h"
#include "support/MacroListsStandIn.h"
#include "support/TempHome.h"

namespace storagetest {

// A fresh home with the store stack of the program on <home>/quenta.sqlite,
// installed as the shared stack for the test.
class StorageTest : public ::testing::Test {
  protected:
    StorageTest() : stack([this] { return storePath; }) { StoreStack::setShared(&stack); }
    ~StorageTest() override { StoreStack::setShared(nullptr); }

    store::Context& context() {
        store::Context* ctx = stack.managedObjectContext();
        EXPECT_NE(ctx, nullptr);
        return *ctx;
    }

    // SQL that must work, on the stack's raw connection.
    void exec(const std::string& sql) {
        auto r = stack.myDB().exec(sql);
        ASSERT_TRUE(r) << sql << ": " << r.error().message;
    }
    std::int64_t scalar(const std::string& sql) {
        store::Statement st = stack.myDB().prepare(sql);
        EXPECT_TRUE(st.next()) << sql << ": " << st.error().message;
        return st.columnInt64(0);
    }
    std::vector<std::string> texts(const std::string& sql) {
        std::vector<std::string> out;
        store::Statement st = stack.myDB().prepare(sql);
        while (st.next()) out.push_back(st.columnText(0));
        EXPECT_TRUE(st.ok()) << sql << ": " << st.error().message;
        return out;
    }

    mbtest::TempHome home;
    // Storage has no macro store: the cache's macro lists are empty.
    mbtest::MacroListsStandIn macroLists;
    std::filesystem::path storePath = home.path() / "quenta.sqlite";
    StoreStack stack;
};

// Runs SQL on a file of its own (fixtures written outside the stack).
inline void execOn(const std::filesystem::path& file, const std::string& sql) {
    auto db = store::Connection::open(file, store::Connection::OpenMode::Create);
    ASSERT_TRUE(db) << db.error().message;
    auto r = db->exec(sql);
    ASSERT_TRUE(r) << sql << ": " << r.error().message;
}

}  // namespace storagetest

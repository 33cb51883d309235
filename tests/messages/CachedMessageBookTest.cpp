/*
 * Checks that the message book returns macro names, removal words and categories from the shared
 * cache, and that this cache changes only on a reload. Each helper inserts a row into the
 * fixture's context. The test saves the context, calls CommonData::ReloadTheData and then reads
 * through the book, so rows pass from store to cache to book in that order.
 */
#include <gtest/gtest.h>

#include "messages/MessageMacroLists.h"
#include "messages/MessageMacroRepository.h"
#include "platform/foundation/Installed.h"
#include "storage/CachedMessageBook.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/CurrencySettings.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"
#include "storage/MessageMacro2.h"
#include "storage/StorageFixture.h"
#include "support/ManualClock.h"

namespace {

// The app's book over the real shared cache.
class CachedMessageBookTest : public storagetest::StorageTest {
  protected:
    // The cache's macro lists from the macro store, as the app installs them.
    MessageMacroLists macroLists;
    // Declared after macroLists so that it is destroyed first and never refers to a dead object.
    fnd::Installed<MessageMacroSource>::Scope macroListsScope{macroLists};
    CachedMessageBookTest() = default;
    ~CachedMessageBookTest() override {
        // The cache is static and would outlive the test; this body runs before the members and
        // the base fixture are destroyed.
        CommonData::Clean();
    }
    void macro(const std::string& name) {
        auto m = mb::entity::as<MessageMacro2>(
            context().insertObject(MessageMacro2::kEntityName, "M-" + name));
        m->setMacroAssetName(name);
    }
    void category(const std::string& uid, int order) {
        auto c = mb::entity::as<CategoryMO>(context().insertObject(CategoryMO::kEntityName, uid));
        c->setName(uid);
        c->setOrder(order);
    }
    static std::vector<std::string> categoryUids(MessageBook& s) {
        std::vector<std::string> out;
        for (const auto& c : s.categories()) out.push_back(c->uid());
        return out;
    }

    mbtest::ManualClock clock;
};

TEST_F(CachedMessageBookTest, MacroNamesWordsAndCategoriesAreTheCachesAsLastLoaded) {
    macro("KB");
    macro("신한카드");
    macro(MessageMacroRepository::kExcludedMacroName);
    // Inserted in reverse, so the expected A, B can't come from insertion order.
    category("B", 2);
    category("A", 1);
    EtcRepository().addEtcUserSettingByType(mb::EtcDataType::sms_remove_text, "(주)");
    ASSERT_TRUE(context().save());
    CommonData::ReloadTheData();

    CachedMessageBook s;
    // The excluded macro is dropped, and KB comes second although it was inserted first.
    EXPECT_EQ(s.builtInMacroNames(), (std::vector<std::string>{"신한카드", "KB"}));
    EXPECT_EQ(s.removalWords(), (std::vector<std::string>{"(주)"}));
    EXPECT_EQ(categoryUids(s), (std::vector<std::string>{"A", "B"}));

    // Rows added since are seen after the next reload, not before.
    macro("NH");
    category("C", 3);
    ASSERT_TRUE(context().save());
    EXPECT_EQ(s.builtInMacroNames().size(), 2u);
    EXPECT_EQ(categoryUids(s).size(), 2u);
    CommonData::ReloadTheData();
    // The same book object now gives three names, so it keeps no copy from its first read.
    EXPECT_EQ(s.builtInMacroNames().size(), 3u);
    EXPECT_EQ(categoryUids(s), (std::vector<std::string>{"A", "B", "C"}));
}

}  // namespace

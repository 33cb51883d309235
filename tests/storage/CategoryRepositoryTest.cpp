#include <gtest/gtest.h>

#include <fstream>

#include "CommonDataFakes.h"
#include "StorageFixture.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/LocalizableXmlUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/CategoryRepository.h"
#include "storage/InOutCome.h"
#include "storage/PropertyRepository.h"
#include "storage/StoreCodes.h"
#include "support/CategorySumsStandIn.h"
#include "support/ManualClock.h"

namespace storagetest {

namespace {

using Uids = std::vector<std::string>;

// The members are built in the order clock, fakes, repo and destroyed in reverse, so the lookups
// are installed before the repository exists and outlive it. Both take the stack of the base
// class, which is constructed first.
class CategoryRepositoryTest : public StorageTest {
  protected:
    // The string tables and the main bundle path are set through static calls and so belong to the
    // process, not to the fixture. TearDown empties both, or the bundle one test installs would
    // still be read by the next.
    void SetUp() override { LocalizableXmlUtil::appLocalizableXmlFilePasing(); }
    void TearDown() override {
        LocalizableXmlUtil::setTables({}, {});
        fnd::Bundle::setMainBundlePath({});
    }

    // Inserts without saving, so a caller can change the row further and must then call save(). An
    // absent name falls back to the uid, so a null name cannot be asked for here; a test that
    // needs one sets it afterwards. An absent status or isDel stays null, which the repository has
    // to tell from 0.
    std::shared_ptr<CategoryMO> category(const std::string& uid, int kind, int order,
                                         std::optional<int> status = 0,
                                         const std::string& pUid = "0",
                                         std::optional<int> isDel = std::nullopt,
                                         std::optional<std::string> name = std::nullopt) {
        auto c = mb::entity::as<CategoryMO>(context().insertObject(CategoryMO::kEntityName, uid));
        c->setDoType(kind);
        c->setOrder(order);
        c->setStatus(status);
        c->setPUid(pUid);
        c->setIsDel(isDel);
        c->setName(name ? name : std::optional<std::string>(uid));
        return c;
    }
    // An expense tree: e1 with the subs s1 (live), s2 (deleted), s3 (live);
    // e2 deleted; e3 without Status; one income category i1.
    void tree() {
        // Order runs from 1 to 7 across the whole tree, not per level. The sub-categories of e1
        // therefore have 3, 5 and 7, and a list of the live ones must skip the middle row and
        // still come out as s1, s3.
        category("i1", 0, 1);
        category("e1", 1, 2, 0, "0", 0, std::string("Food"));
        category("s1", 1, 3, 2, "e1");
        category("e2", 1, 4, 0, "0", 1);
        category("s2", 1, 5, 2, "e1", 1);
        category("e3", 1, 6, std::nullopt);
        category("s3", 1, 7, 2, "e1", 0);
        save();
    }
    // A failed ASSERT in a helper leaves the helper, not the test that called it; the test is
    // marked as failed but runs on.
    void save() { ASSERT_TRUE(context().save()); }
    // getCategoryAll also returns rows marked deleted, so the table is really emptied, as the
    // first-run cases need.
    void deleteAll() {
        for (const auto& c : repo.getCategoryAll()) context().deleteObject(c);
        save();
    }

    // Models hold uid as a field and managed objects answer it through a pointer. The branch must
    // be chosen at compile time, since neither form compiles for the other element type.
    template <typename List>
    static Uids uids(const List& list) {
        Uids out;
        for (const auto& o : list) {
            if constexpr (std::is_same_v<std::decay_t<decltype(o)>, CategoryModel>)
                out.push_back(o.uid);
            else
                out.push_back(o->uid());
        }
        return out;
    }
    // Flattens a total into uid:name:money:TRANSFER:object uid, with "-" where the row has no
    // object behind it, as in "-2:Uncategorized:7원:0:-".
    static Uids rows(const std::vector<SumCategoryAsset>& list) {
        Uids out;
        for (const auto& r : list)
            out.push_back(fnd::format("%@:%@:%@:%d:%@", r.uid, r.name, r.moneyStr, r.TRANSFER,
                                      r.OBJECT ? r.OBJECT->stringValue("uid") : "-"));
        return out;
    }

    // The expected update time is read from this clock after the save, so the two match exactly
    // only while the clock stands still in between.
    mbtest::ManualClock clock;
    CommonDataFakes fakes{stack};
    CategoryRepository repo{stack};
};

// In SQL a null operand makes the whole concatenation null. Only zisdel is wrapped, because
// first-run rows leave it null; the other columns must hold a value for a row to be readable.
// Sorting by zorder puts the row of Order n at index n - 1.
const char* kCategoryRows =
    "select zuid||';'||zdotype||';'||zname||';'||zpuid||';'||zstatus||';'||zorder||';'||"
    "ifnull(zisdel,'null') from zcategory order by zorder";

}  // namespace

// A repeated saveBasicCategory must leave a filled table as it is, so each variant starts from an
// emptied one. The variant decides both the form of the names and what becomes of the emoji mark.
TEST_F(CategoryRepositoryTest, FirstRunTreeIsWrittenOnceFromTheVariantsLists) {
    fnd::UserDefaults defaults = fnd::UserDefaults::standardUserDefaults();
    struct Case {
        int variant;
        std::string firstName;
        std::optional<std::string> mark;
    };
    for (const Case& c : std::vector<Case>{
             {0, "💰 Salary", std::nullopt}, {8, "💰 Salary", "show"}, {9, "Salary", "none"}}) {
        SCOPED_TRACE(c.variant);
        deleteAll();
        // The mark is set before each round so that its absence after variant 0 proves a removal,
        // and "none" after variant 9 an overwrite.
        defaults.setObject(std::string("show"), CategoryRepository::kEmojiMainCategoryKey);
        repo.saveBasicCategory(c.variant);
        const auto written = texts(kCategoryRows);
        repo.saveBasicCategory(c.variant);
        EXPECT_EQ(texts(kCategoryRows), written);

        ASSERT_EQ(written.size(), 33u);
        // Read as uid 1, kind 0 (income), the name, parent "0", Status 0, Order 1 and a null
        // isDel.
        EXPECT_EQ(written[0], "1;0;" + c.firstName + ";0;0;1;null");
        EXPECT_EQ(written[7], "12;1;Groceries;11;2;8;null");  // a sub-category
        // Uids in the list have gaps: the 33rd row has uid 37 but Order 33, so Order is counted
        // while writing and not taken from the uid.
        EXPECT_EQ(written[32].substr(0, 5), "37;1;");
        EXPECT_TRUE(written[32].ends_with(";0;0;33;null")) << written[32];
        EXPECT_EQ(defaults.stringForKey(CategoryRepository::kEmojiMainCategoryKey), c.mark);
    }
    // First-run rows carry neither an update time nor a sync state, unlike rows saved through
    // updateCategory, which become pending.
    EXPECT_EQ(
        scalar("select count(*) from zcategory where zutime is not null or zissynced is not null"),
        0);
}

TEST_F(CategoryRepositoryTest, FirstRunListIsReadAsText) {
    auto bundle = home.path() / "bundle";
    std::filesystem::create_directories(bundle / "Base.lproj");
    // Each item is uid;kind;name;parent. "bad" and "13;1;Short" have too few fields and are
    // dropped, as is the item with uid 0, while " 5 " is trimmed to "5". The income list is
    // written first although it stands second in the file, so Pay day gets Order 1 and Sub Order
    // 2. Sub gets Status 2 from its parent 7, even though no category 7 exists.
    std::ofstream(bundle / "Base.lproj" / "category.xml")
        << "<resources>\n<string-array name=\"out\">\n<item>12;1;Sub;7</item>\n<item>bad</item>\n"
           "<item>13;1;Short</item>\n</string-array>\n"
           "<string-array name=\"in\">\n  <item> 5 ;0;Pay day;0</item>\n"
           "<item>0;0;Zero;0</item>\n</string-array>\n</resources>\n";
    fnd::Bundle::setMainBundlePath(bundle);
    repo.saveBasicCategory(0);
    EXPECT_EQ(texts(kCategoryRows), (Uids{"5;0;Pay day;0;0;1;null", "12;1;Sub;7;2;2;null"}));

    // Without the resource the store stays without categories.
    deleteAll();
    std::filesystem::remove(bundle / "Base.lproj" / "category.xml");
    fnd::Bundle::setMainBundlePath(bundle);
    repo.saveBasicCategory(0);
    EXPECT_EQ(scalar("select count(*) from zcategory"), 0);
}

TEST_F(CategoryRepositoryTest, TreeWithSubCategoriesOnAndOff) {
    tree();
    // e3 has a null Status and still counts as a main category. The flag adds the deleted e2 in
    // its Order position.
    EXPECT_EQ(uids(repo.getMainCategoryByInOutType(1, false)), (Uids{"e1", "e3"}));
    EXPECT_EQ(uids(repo.getMainCategoryByInOutType(1, true)), (Uids{"e1", "e2", "e3"}));
    EXPECT_EQ(uids(repo.getCategoryAll()).size(), 7u);

    EXPECT_EQ(uids(repo.subCategoryByPuid("e1")), (Uids{"s1", "s3"}));
    // "0" is the parent uid that main categories carry, so asking for its children must not return
    // them.
    EXPECT_TRUE(repo.subCategoryByPuid("0").empty());
    EXPECT_TRUE(repo.subCategoryByPuid("").empty());
    mb::DelegateSettings::shared().isUseSubCategory = false;
    EXPECT_TRUE(repo.subCategoryByPuid("e1").empty());

    // Models of a main category carry its sub-categories whatever the switch.
    auto models = repo.mainCategoryByInOutType(1, false, true);
    // The third argument appends the pseudo category "-2" at the end, even when the kind has no
    // categories at all, as with kind 5 below. No row stands behind it, hence the null managedObj.
    EXPECT_EQ(uids(models), (Uids{"e1", "e3", "-2"}));
    EXPECT_EQ(models[0].name, "Food");
    EXPECT_EQ(uids(models[0].subCategoryListAll), (Uids{"s1", "s2", "s3"}));
    EXPECT_EQ(uids(models[0].subCategoryList), (Uids{"s1", "s3"}));
    EXPECT_EQ(models[2].name, "Uncategorized");
    EXPECT_EQ(models[2].managedObj, nullptr);
    EXPECT_EQ(uids(repo.mainCategoryByInOutType(5, true, true)), Uids{"-2"});
    EXPECT_TRUE(repo.mainCategoryByInOutType(5, true, false).empty());

    // The three lookups differ by level: parentCategoryByUid refuses a sub-category,
    // subCategoryByUid refuses a main one, and categoryByUId takes either.
    EXPECT_EQ(repo.parentCategoryByUid("s1"), nullptr);
    EXPECT_EQ(repo.parentCategoryByUid("e3")->uid(), "e3");  // no Status reads as main
    EXPECT_EQ(repo.categoryByUId("s1")->uid(), "s1");
    EXPECT_EQ(repo.subCategoryByUid("s1")->uid(), "s1");
    EXPECT_EQ(repo.subCategoryByUid("e1"), nullptr);
    for (const char* none : {"", "0"}) {
        EXPECT_EQ(repo.categoryByUId(none), nullptr);
        EXPECT_EQ(repo.parentCategoryByUid(none), nullptr);
        EXPECT_EQ(repo.subCategoryByUid(none), nullptr);
    }
}

TEST_F(CategoryRepositoryTest, ModelsOfUidsFoldSubCategoriesIntoTheirParents) {
    tree();
    category("nameless", 1, 8)->setName(std::nullopt);
    save();
    // s1 and s3 turn into their parent e1, which is listed once, at the place of the first uid
    // that led to it. "missing" is dropped. The pseudo uids are not merged, so "-2" appears twice
    // and nine uids give six models.
    auto models = CategoryModel::listCategoryWithCategoryUids(
        {"s1", "e1", "-2", "missing", "s3", "-4", "-2", "e3", "nameless"});
    EXPECT_EQ(uids(models), (Uids{"e1", "-2", "-4", "-2", "e3", "nameless"}));
    EXPECT_EQ(models[2].name, "Balance Adjustment");
    EXPECT_EQ(models[5].name, "");
    EXPECT_TRUE(models[4].subCategoryListAll.empty());

    // An empty uid gives no model, whereas an unknown one gives a model with an empty uid and no
    // row. Callers that test only for a model would take the second for a real category.
    EXPECT_FALSE(CategoryModel::initCategoryUid(""));
    auto unknown = CategoryModel::initCategoryUid("missing");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->uid, "");
    EXPECT_EQ(unknown->managedObj, nullptr);
    auto sub = CategoryModel::initCategoryUid("s1");
    EXPECT_EQ(sub->status, 2);
    EXPECT_EQ(sub->pUid, "e1");
    EXPECT_TRUE(sub->subCategoryListAll.empty());
    EXPECT_TRUE(CategoryModel::listCategoryWithManagedObjectList({}).empty());
}

TEST_F(CategoryRepositoryTest, FeeCategoryIsTheLiveExpenseNamedOthers) {
    category("income", 0, 1, 0, "0", std::nullopt, std::string("Others"));
    category("similar", 1, 2, 2, "x", std::nullopt, std::string("🏷️ OTHERS"));
    save();
    // The match ignores case and a leading emoji, so "🏷️ OTHERS" is found even on a sub-category;
    // the income row of the same name is not.
    EXPECT_EQ(repo.etcCategoryForFee()->uid(), "similar");
    category("deleted", 1, 3, 0, "0", 1, std::string("Others"));
    save();
    EXPECT_EQ(repo.etcCategoryForFee()->uid(), "similar");
    category("exact", 1, 4, 0, "0", 0, std::string("Others"));
    save();
    // An exact live name wins over a similar one although its Order is later, 4 against 2.
    EXPECT_EQ(repo.etcCategoryForFee()->uid(), "exact");
    deleteAll();
    EXPECT_EQ(repo.etcCategoryForFee(), nullptr);
}

TEST_F(CategoryRepositoryTest, SavesAlwaysMarkForUpload) {
    tree();
    auto e2 = repo.categoryByUId("e2");
    // The second argument is the live state: false stores isDel 1 and true stores 0. With the
    // third argument false the row still becomes pending for upload.
    repo.updateCategory(e2, false, false);
    EXPECT_EQ(e2->isDel(), 1);
    EXPECT_EQ(e2->utime(), clock.wallMillis());
    EXPECT_EQ(e2->isSynced(), mb::SyncState::Pending);
    repo.updateCategory(e2, true);
    EXPECT_EQ(scalar("select zisdel from zcategory where zuid = 'e2'"), 0);
    // A null category is accepted and ignored.
    repo.updateCategory(nullptr, true);

    // A parent is taken only when it is a main category.
    auto orphan = category("orphan", 1, 9, 2, "");
    category("0", 1, 10, 2, "");  // a row the uid repair has not reached yet
    // s1 is itself a sub-category, so the parent stays empty, yet the row is marked pending all
    // the same.
    repo.updateSubCategoryByNotParent(orphan, "s1");
    EXPECT_EQ(orphan->pUid(), "");
    EXPECT_EQ(orphan->isSynced(), mb::SyncState::Pending);
    // The row with uid "0" also has Status 2 and an empty parent but is kept out of the list.
    EXPECT_EQ(uids(repo.getArraySubCategoryByNotParent()), Uids{"orphan"});
    repo.updateSubCategoryByNotParent(orphan, "e1");
    EXPECT_EQ(scalar("select count(*) from zcategory where zuid = 'orphan' and zpuid = 'e1'"), 1);
    EXPECT_TRUE(repo.getArraySubCategoryByNotParent().empty());
}

TEST_F(CategoryRepositoryTest, StatusAndPseudoRowRepairs) {
    category("legacy-sub", 1, 1, 3, "e1");
    category("odd", 1, 2, 5);
    category("main", 1, 3, 0);
    category("sub", 1, 4, 2, "main");
    category("-2", 1, 5);
    category("-4", 1, 6);
    save();
    auto exceptions = repo.listCategoryStatusException();
    EXPECT_EQ(uids(exceptions), (Uids{"legacy-sub", "odd"}));
    // Status 3 becomes 2 and the unknown 5 becomes 0; rows with 0 or 2 are not touched.
    repo.fixCategoryStatus(exceptions);
    EXPECT_EQ(texts("select zuid||zstatus from zcategory order by zorder"),
              (Uids{"legacy-sub2", "odd0", "main0", "sub2", "-20", "-40"}));
    EXPECT_TRUE(repo.listCategoryStatusException().empty());

    // "-2" and "-4" are pseudo uids that models answer without a row, so stored rows under them
    // are removed. The repair saves by itself, which the check for pending changes confirms.
    repo.removeUnCategoryBalanceModificationCategory();
    EXPECT_EQ(texts("select zuid from zcategory order by zorder"),
              (Uids{"legacy-sub", "odd", "main", "sub"}));
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(CategoryRepositoryTest, Migration2192FillsUidsAndParentsFromLegacyColumns) {
    auto noUid = category("", 1, 1, 2, "");
    noUid->setAId(7);
    noUid->setZData(std::string("12"));
    auto zeroParent = category("0", 1, 2, 0, "0");
    zeroParent->setAId(0);
    zeroParent->setZData(std::string("0"));
    auto kept = category("k", 1, 3, 2, "p");
    kept->setAId(9);
    kept->setZData(std::string("12"));
    save();
    // An empty uid is filled from the numeric id (7 gives "7") and an empty parent from ZData
    // ("12"). Values already present win: "k" keeps its uid despite id 9 and its parent "p"
    // despite "12".
    repo.migration2192Fix();
    EXPECT_EQ(noUid->uid(), "7");
    EXPECT_EQ(noUid->pUid(), "12");
    EXPECT_EQ(zeroParent->uid(), "0");
    EXPECT_EQ(kept->pUid(), "p");
    EXPECT_FALSE(context().hasChanges());

    noUid->setPUid(std::string("0"));
    save();
    // Unlike the fix above, this migration also replaces a parent of "0" by the one in ZData.
    repo.migration2192();
    EXPECT_EQ(noUid->pUid(), "12");

    auto p = mb::entity::as<Property>(context().insertObject(Property::kEntityName, "0"));
    p->setAId(4);
    auto q = mb::entity::as<Property>(context().insertObject(Property::kEntityName, "q"));
    q->setAId(5);
    save();
    PropertyRepository properties(stack);
    properties.migration2192();
    // The property with uid "0" takes its numeric id 4; "q" already has a uid and keeps it.
    EXPECT_EQ(texts("select zuid from zproperty order by zaid"), (Uids{"4", "q"}));
    EXPECT_EQ(properties.getListAll().size(), 2u);
}

TEST_F(CategoryRepositoryTest, CategoryTotalsFoldSubCategoriesAndAddTransferRowsPerGroup) {
    tree();
    fakes.setMainCurrency("KRW");
    auto group = [&](const std::string& uid, int order, std::optional<int> isDel) {
        auto g = mb::entity::as<AssetGroup>(context().insertObject(AssetGroup::kEntityName, uid));
        g->setOrder(order);
        g->setIsDel(isDel);
        g->setAssetGroupName("Group " + uid);
    };
    auto account = [&](const std::string& uid, const std::string& groupUid, bool te) {
        auto a = mb::entity::as<Asset>(context().insertObject(Asset::kEntityName, uid));
        a->setGroupUid(groupUid);
        a->setTransferExpense(te ? 1 : 0);
    };
    group("A", 1, std::nullopt);
    group("B", 2, 0);
    group("D", 3, 1);
    account("bank", "A", false);
    account("teA", "A", true);
    account("teB", "B", true);
    account("teD", "D", true);
    save();

    struct Call {
        Uids assets;
        std::vector<std::string> doTypes;
        int moveType = 0, sumType = 0;
    };
    std::vector<Call> categoryCalls, transferCalls;
    mbtest::CategorySumsStandIn sums;
    // The figures cover each folding rule: s2 adds its 5 to the 10 of e1 although it is deleted,
    // "-2" stays a row of its own, and the 100 of the unknown "gone" is left out.
    sums.onCategorySums =
        [&](const CategorySumSource::Assets& assets, const std::vector<std::string>& doTypes,
            std::optional<fnd::Date> start, std::optional<fnd::Date> end) {
            EXPECT_TRUE(start && end);
            categoryCalls.push_back({uids(assets), doTypes});
            return std::vector<CategorySum>{
                {"e1", 1, 10.0}, {"s2", 2, 5.0},  // deleted sub
                {"-2", 1, 7.0},  {"e3", 1, 20.0}, {"gone", 1, 100.0},
            };
        };
    // The amount depends on the filter: 4 for teA, 6 for teB and 50 for anything else, a missing
    // filter included. A call with the wrong accounts thus shows up in the totals.
    sums.onTransferSum =
        [&](const std::string& attribute, const std::optional<CategorySumSource::Assets>& filter,
            int moveType, std::optional<fnd::Date>, std::optional<fnd::Date>, int sumType) {
            EXPECT_EQ(attribute, "amount");
            Uids filtered = filter ? uids(*filter) : Uids{"(none)"};
            transferCalls.push_back({filtered, {}, moveType, sumType});
            double sum = 0;
            for (const auto& uid : filtered) sum += uid == "teA" ? 4 : uid == "teB" ? 6 : 50;
            return std::optional<TransferSum>(TransferSum{sum, 1});
        };

    const fnd::Date start = DateHelper::makeDateByInt(2024, 1, 1);
    const fnd::Date end = DateHelper::makeDateByInt(2024, 1, 31);
    auto all = repo.cateCal(6, start, end, "", 1, {}, sums);
    // Rows come by falling amount: 20, 10 + 5 = 15, 7, then the transfer rows. Group B with 6
    // precedes A with 4, although A is asked first.
    EXPECT_EQ(rows(all), (Uids{"e3:e3:20원:0:e3", "e1:Food:15원:0:e1", "-2:Uncategorized:7원:0:-",
                               "B:Group B:6원:3:-", "A:Group A:4원:3:-"}));
    ASSERT_EQ(categoryCalls.size(), 1u);
    EXPECT_TRUE(categoryCalls[0].assets.empty());
    EXPECT_EQ(categoryCalls[0].doTypes, Uids{"1"});
    ASSERT_EQ(transferCalls.size(), 2u);  // the deleted group D is not asked
    EXPECT_EQ(transferCalls[0].assets, Uids{"teA"});
    EXPECT_EQ(transferCalls[0].moveType, 3);
    EXPECT_EQ(transferCalls[0].sumType, 2);

    // With an account list, groups without a listed transfer-expense account
    // give no transfer row; unknown uids are dropped.
    categoryCalls.clear();
    transferCalls.clear();
    auto some = repo.cateCal(6, start, end, "", 0, {"teA", "unknown"}, sums);
    EXPECT_EQ(categoryCalls[0].assets, Uids{"teA"});
    EXPECT_EQ(categoryCalls[0].doTypes, Uids{"0"});
    ASSERT_EQ(transferCalls.size(), 1u);
    // Income asks for move type 4 where expense asked for 3, yet the TRANSFER field of the
    // resulting row is 3 in both cases.
    EXPECT_EQ(transferCalls[0].moveType, 4);
    EXPECT_EQ(rows(some).back(), "A:Group A:4원:3:-");
    EXPECT_EQ(some.size(), 4u);
}

TEST_F(CategoryRepositoryTest, BreakdownOfACategoryIntoItsOwnAmountAndSubCategories) {
    tree();
    auto record = [&](const std::string& categoryUid, double amount) {
        auto r = mb::entity::as<InOutCome>(context().insertObject(InOutCome::kEntityName));
        r->setCategoryUid(categoryUid);
        r->setAmount(amount);
        return r;
    };
    // The records are handed over directly, so they are neither saved nor fetched.
    std::vector<std::shared_ptr<InOutCome>> records = {record("e1", 10), record("s1", 5),
                                                       record("s1", 1), record("other", 99)};
    auto breakdown = [&] {
        Uids out;
        for (const auto& r : repo.subCateCalculator(records, "e1"))
            out.push_back(fnd::format("%@:%g:%@", r.uid, r.money,
                                      r.OBJECT ? r.OBJECT->stringValue("uid") : "-"));
        return out;
    };
    // The deleted s2 has no records and is left out; s3 shows with 0.
    EXPECT_EQ(breakdown(), (Uids{"e1:16:e1", "e1:10:e1", "s1:6:s1", "s3:0:s3"}));

    records = {record("s2", 20), record("s1", 5)};
    // Without records of its own e1 gets no second row. The deleted s2 appears now that it has an
    // amount, and the sub-categories follow by falling amount: 20, 5, 0.
    EXPECT_EQ(breakdown(), (Uids{"e1:25:e1", "s2:20:s2", "s1:5:s1", "s3:0:s3"}));

    EXPECT_TRUE(repo.subCateCalculator(records, "").empty());
    records = {record("-2", 3)};
    auto pseudo = repo.subCateCalculator(records, "-2");
    // A pseudo category gives the total and its own amount, both without a sub-category row.
    ASSERT_EQ(pseudo.size(), 2u);
    EXPECT_EQ(pseudo[0].name, "Uncategorized");
    EXPECT_EQ(pseudo[1].money, 3);
    EXPECT_EQ(pseudo[1].OBJECT, nullptr);
}

}  // namespace storagetest

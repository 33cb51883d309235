// The filter trees built over the record book, their ticking, the lists
// handed over and the summary texts.
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/NSStringLocalized.h"
#include "search/FilterTotals.h"
#include "search/FilterTreeSelection.h"
#include "search/FilterTrees.h"
#include "storage/Asset.h"
#include "storage/CategoryMO.h"
#include "storage/RecordBookTest.h"
#include "storage/RecordFilterIds.h"

namespace storagetest {
using mbtest::RecordBook;

namespace {

using Ids = std::vector<std::string>;

// A tree as "id=amount[child=amount,...]" rows; the other row is "id*".
std::string shape(const MenuTree& tree) {
    std::ostringstream out;
    for (const auto& top : tree) {
        // tellp is 0 until something is written, so the blank goes between top rows and never
        // before the first.
        if (out.tellp() > 0) out << " ";
        out << top->menuId << "=" << top->money;
        if (top->arraySubMenu.empty()) continue;
        out << "[";
        for (std::size_t i = 0; i < top->arraySubMenu.size(); ++i) {
            const auto& c = top->arraySubMenu[i];
            // The other row carries its parent's menuId, so the star is what tells C-FOOD*=60 from
            // the main row C-FOOD=90.
            out << (i ? "," : "") << c->menuId << (c->isEtc ? "*" : "") << "=" << c->money;
        }
        out << "]";
    }
    return out.str();
}

// Ticks as "id+" for ticked rows, in tree order.
std::string ticks(const MenuTree& tree) {
    // A blank follows each id, so the expected strings end in one, and a tree without ticks gives
    // the empty string.
    std::string out;
    for (const auto& top : tree) {
        if (top->isChecked) out += top->menuId + "+ ";
        // Children are visited whether or not their parent is ticked; a partly ticked group
        // therefore reads as "C-LUNCH+ " without C-FOOD.
        for (const auto& c : top->arraySubMenu)
            if (c->isChecked) out += c->menuId + (c->isEtc ? "*" : "") + "+ ";
    }
    return out;
}

// GoogleTest builds a new fixture for each test, so lists starts without ticks each time. The add
// helpers save but do not reload; a test calls reload() after its last insertion and before it
// builds a tree.
class FilterTreesTest : public RecordBookTest {
  protected:
    FilterTrees::Records period(int fromMonth, int fromDay, int toMonth, int toDay) {
        return repo.filterForListByDate(day(fromMonth, fromDay), day(toMonth, toDay));
    }
    FilterTrees::Records january() { return period(1, 1, 1, 31); }
    // The uid doubles as the name. An unset flag is a case of its own beside 0 and 1: A-UNSET
    // stays listed among the live accounts although it has no records.
    void addAccount(const char* uid, const char* group, int isDel) {
        auto a = std::dynamic_pointer_cast<Asset>(context().insertObject(Asset::kEntityName, uid));
        a->setNicName(uid);
        a->setGroupUid(group);
        a->setCurrencyUid(std::string(RecordBook::USD));
        a->setOrder(50);
        if (isDel >= 0) a->setIsDel(isDel);  // below 0: left unset
        (void)context().save();
    }
    // isDel below 0 leaves the flag unset.
    void addCategory(const char* uid, const char* parent, int isDel) {
        auto c = std::dynamic_pointer_cast<CategoryMO>(
            context().insertObject(CategoryMO::kEntityName, uid));
        c->setName(uid);
        // Type 1 is the same number the tests pass to recordsCategoryTree and panelCategoryTree
        // for the expense side, so added categories turn up in those trees.
        c->setDoType(1);
        // A sub-category needs both the status 2 and the parent's uid set below; a null parent
        // makes a main category with status 0.
        c->setStatus(parent ? 2 : 0);
        if (parent) c->setPUid(parent);
        c->setOrder(60);
        if (isDel >= 0) c->setIsDel(isDel);
        (void)context().save();
    }
    FilterTreeSelection lists;
};

// A main row adds up its children: Food is 30 of Lunch plus 60 of its own, 90. With the card
// setting on, Lunch falls to 0 and Food to 60; taking in February brings 15 more on Food itself,
// 75, and 30 on the card's row.
TEST_F(FilterTreesTest, CategoryTreesCarryMainSubAndOtherAmountsAndTransferGroups) {
    struct Case {
        const char* name;
        int type;
        bool cardSetting;
        int toMonth;
        const char* tree;
    } cases[] = {
        // The other row holds the records booked on Food itself.
        {"expense", 1, false, 1,
         "C-FOOD=90[C-LUNCH=30,C-FOOD*=60] -2=0 "
         "G-SAVINGS#OUTCOMETRANS=100[A-SAVE#OUTCOMETRANS=100]"},
        {"income", 0, false, 1, "C-SALARY=1000 -2=0 G-SAVINGS#INCOMETRANS=0[A-SAVE#INCOMETRANS=0]"},
        // Card purchases wait for the payment; the card group lists the card.
        {"expense, card setting", 1, true, 1,
         "C-FOOD=60[C-LUNCH=0,C-FOOD*=60] -2=0 #OUTCOMECARDGROUP=0[A-CARD#OUTCOMECARD=0] "
         "G-SAVINGS#OUTCOMETRANS=100[A-SAVE#OUTCOMETRANS=100]"},
        {"expense, card setting, to February", 1, true, 2,
         "C-FOOD=75[C-LUNCH=0,C-FOOD*=75] -2=0 #OUTCOMECARDGROUP=30[A-CARD#OUTCOMECARD=30] "
         "G-SAVINGS#OUTCOMETRANS=100[A-SAVE#OUTCOMETRANS=100]"},
    };
    for (const auto& c : cases) {
        // The setting is switched before the period is fetched, so the records and the tree built
        // from them are both made under the same value.
        settings().cardCashbookStr = c.cardSetting ? "1" : "0";
        const auto p = period(1, 1, c.toMonth, c.toMonth == 1 ? 31 : 29);
        EXPECT_EQ(shape(FilterTrees::recordsCategoryTree(c.type, p, lists)), c.tree) << c.name;
    }
}

// Lunch's 30 is not folded into its parent here: Food drops from 90 to 60 and its row has no
// children, not even the other row.
TEST_F(FilterTreesTest, SubCategoriesOffCountOnlyTheMainCategoryItself) {
    settings().isUseSubCategory = false;
    EXPECT_EQ(shape(FilterTrees::recordsCategoryTree(1, january(), lists)),
              "C-FOOD=60 -2=0 G-SAVINGS#OUTCOMETRANS=100[A-SAVE#OUTCOMETRANS=100]");
}

TEST_F(FilterTreesTest, DeletedCategoriesAreListedOnlyWithRecords) {
    addCategory("C-DSUB", RecordBook::FOOD, 1);    // deleted, no records: left out
    addCategory("C-DSUB2", RecordBook::FOOD, 1);   // deleted, with a record: listed
    addCategory("C-GONE", nullptr, 1);             // deleted main, records, no sub: left out
    addCategory("C-OLD", nullptr, 1);              // deleted main with a sub that has records
    addCategory("C-OLDSUB", "C-OLD", -1);
    // The three amounts differ so that each can be traced in the tree: 4 raises Food from 90 to
    // 94, 8 reaches C-OLD through its sub-category, and the 6 on C-GONE appears in no row.
    book.add("X1", "1", RecordBook::CASH, 4, RecordBook::at(1, 3), "C-DSUB2");
    book.add("X2", "1", RecordBook::CASH, 6, RecordBook::at(1, 3), "C-GONE");
    book.add("X3", "1", RecordBook::CASH, 8, RecordBook::at(1, 3), "C-OLDSUB");
    reload();
    const std::string tree = shape(FilterTrees::recordsCategoryTree(1, january(), lists));
    EXPECT_EQ(tree,
              "C-FOOD=94[C-LUNCH=30,C-DSUB2=4,C-FOOD*=60] C-OLD=8[C-OLDSUB=8] -2=0 "
              "G-SAVINGS#OUTCOMETRANS=100[A-SAVE#OUTCOMETRANS=100]");
    // The panel never lists a deleted category and has no other rows.
    EXPECT_EQ(shape(FilterTrees::panelCategoryTree(1, lists)), "C-FOOD=0[C-LUNCH=0] -2=0");
}

// A-OLD and A-GONE differ only in having a record, and A-UNSET has neither a record nor a flag.
// The expected rows show which of the three the records tree and the panel keep.
TEST_F(FilterTreesTest, AccountTreeIsKeyedByGroupUidAndListsDeletedAccountsWithRecords) {
    addAccount("A-OLD", RecordBook::G_BANK, 1);
    addAccount("A-GONE", RecordBook::G_BANK, 1);
    addAccount("A-UNSET", RecordBook::G_DEBIT, -1);
    book.add("X1", "1", "A-OLD", 9, RecordBook::at(1, 3), RecordBook::FOOD);
    reload();
    // Account rows leave money at 0 and carry their figures in inMoney, outMoney and moveInMoney,
    // which is why shape() proves the grouping and the amounts are checked one by one below.
    auto tree = FilterTrees::recordsAccountTree(repo, day(1, 1), day(1, 31), january(), lists);
    EXPECT_EQ(shape(tree),
              "G-BANK=0[A-CASH=0,A-BANK=0,A-EURO=0,A-OLD=0] G-CARDS=0[A-CARD=0] "
              "G-DEBIT=0[A-DEBIT=0,A-UNSET=0] G-SAVINGS=0[A-SAVE=0]");
    auto bank = tree[0]->arraySubMenu[1];
    EXPECT_EQ(bank->inMoney, 1000);
    EXPECT_EQ(bank->outMoney, 100);  // into the transfer-expense account
    EXPECT_EQ(tree[0]->arraySubMenu[3]->outMoney, 9);
    // The receiving side of the bank's 100: the same sum counts as an expense of the bank account
    // and as money moved in for the savings account.
    EXPECT_EQ(tree[3]->arraySubMenu[0]->moveInMoney, 100);
    // The panel: live accounts only, grouped by uid as well.
    EXPECT_EQ(shape(FilterTrees::panelAccountTree(repo, lists)),
              "G-BANK=0[A-CASH=0,A-BANK=0,A-EURO=0] G-CARDS=0[A-CARD=0] "
              "G-DEBIT=0[A-DEBIT=0,A-UNSET=0] G-SAVINGS=0[A-SAVE=0]");
}

// The steps run on one selection without a reset, so each starts from the ticks the step before
// left; reordering them or dropping one changes what the later ones expect.
TEST_F(FilterTreesTest, TicksListsAndRebuilds) {
    // Each step acts on the January expense tree, then the lists are rebuilt
    // from the ticks and the tree from the lists, as the screens do.
    struct Step {
        const char* name;
        std::function<void(FilterTreeSelection&)> act;
        const char* ticked;  // after the rebuild
        Ids expenseList;
        Ids pseudoList;
    } steps[] = {
        {"the lunch row", [](FilterTreeSelection& s) { s.selectRows(0, 0); }, "C-LUNCH+ ",
         {"C-LUNCH"}, {}},
        {"the last child ticks the group", [](FilterTreeSelection& s) { s.selectRows(0, 1); },
         "C-FOOD+ C-LUNCH+ C-FOOD*+ ", {"C-FOOD", "C-LUNCH", "C-FOOD#OTHER"}, {}},
        // The other row alone survives the rebuild, not widened to all of Food.
        {"unticking a child unticks the group", [](FilterTreeSelection& s) { s.selectRows(0, 0); },
         "C-FOOD*+ ", {"C-FOOD#OTHER"}, {}},
        {"header on a partial group ticks it all",
         [](FilterTreeSelection& s) { s.selectHeaderCheck("C-FOOD"); },
         "C-FOOD+ C-LUNCH+ C-FOOD*+ ", {"C-FOOD", "C-LUNCH", "C-FOOD#OTHER"}, {}},
        {"header again unticks it all",
         [](FilterTreeSelection& s) { s.selectHeaderCheck("C-FOOD"); }, "", {}, {}},
        // Only the account's pseudo id is listed, never the group's.
        {"a transfer account row", [](FilterTreeSelection& s) { s.selectRows(2, 0); },
         "A-SAVE#OUTCOMETRANS+ ", {}, {"A-SAVE#OUTCOMETRANS"}},
        {"select-all over partial ticks ticks every row",
         [](FilterTreeSelection& s) {
             // The step before left the transfer account ticked, so this tap unticks it and the
             // next ticks Lunch. Select-all then meets a partial selection and has to tick
             // everything, not untick it. The transfer group shows no tick after the rebuild, as
             // its own id is in neither list.
             s.selectRows(2, 0);
             s.selectRows(0, 0);
             s.selectAllRow();
         },
         "C-FOOD+ C-LUNCH+ C-FOOD*+ -2+ A-SAVE#OUTCOMETRANS+ ",
         {"C-FOOD", "C-LUNCH", "C-FOOD#OTHER", "-2"}, {"A-SAVE#OUTCOMETRANS"}},
        {"select-all again unticks every row", [](FilterTreeSelection& s) { s.selectAllRow(); },
         "", {}, {}},
    };
    const auto p = january();
    lists.arrayOutCategory = FilterTrees::recordsCategoryTree(1, p, lists);
    lists.takeTab(FilterTreeSelection::kExpense);
    for (const auto& step : steps) {
        step.act(lists);
        // The ticks must be written into the lists before the tree is built again, because the new
        // rows take their ticks from those lists.
        lists.getSelectedMoneyByAssetCategory();
        // Vector equality checks the order as well. The other row goes into the list as
        // C-FOOD#OTHER although its menuId is C-FOOD, which keeps it apart from the main row.
        EXPECT_EQ(*lists.arraySelectOutMenuId, step.expenseList) << step.name;
        EXPECT_EQ(*lists.arraySelectCategoryAssetId, step.pseudoList) << step.name;
        lists.arrayOutCategory = FilterTrees::recordsCategoryTree(1, p, lists);
        EXPECT_EQ(ticks(lists.arrayOutCategory), step.ticked) << step.name;
    }
}

TEST_F(FilterTreesTest, SummaryTexts) {
    const std::string all = "ALL";
    auto tree = FilterTrees::recordsCategoryTree(1, january(), lists);
    // The copy shares its row objects with tree, so ticks made through lists can be read through
    // tree below.
    lists.arrayOutCategory = tree;
    lists.takeTab(FilterTreeSelection::kExpense);
    // No tick gives an empty text, while a full selection and a tree without rows both give the
    // word passed in for all.
    EXPECT_EQ(FilterTreeSelection::getTextCheckCategory(tree, true, all), "");
    lists.selectRows(0, 0);
    EXPECT_EQ(FilterTreeSelection::getTextCheckCategory(tree, true, all), "Lunch");
    // Lunch was ticked already, so the other row completes the group and the text changes from the
    // child's name to Food.
    lists.selectRows(0, 1);
    EXPECT_EQ(FilterTreeSelection::getTextCheckCategory(tree, true, all), "Food");
    lists.selectRows(2, 0);
    EXPECT_EQ(FilterTreeSelection::getTextCheckCategory(tree, true, all), "Food, Savings");
    lists.selectAllRow();
    EXPECT_EQ(FilterTreeSelection::getTextCheckCategory(tree, true, all), all);
    EXPECT_EQ(FilterTreeSelection::getTextCheckCategory({}, true, all), all);

    // Accounts: a fully ticked group by its name, every account as all.
    lists.arrayAsset = FilterTrees::panelAccountTree(repo, lists);
    lists.takeTab(FilterTreeSelection::kAccounts);
    lists.selectRows(1, 0);
    // Of the three accounts in this group only the second is ticked, so "Bank" in the text is the
    // account's name, while the card group, complete with its one account, gives "Cards". The
    // names follow the tree and not the order of the taps.
    lists.selectRows(0, 1);
    // accountNames is given no tree, so the lists are filled from the ticks before it is asked.
    lists.getSelectedMoneyByAssetCategory();
    EXPECT_EQ(FilterTreeSelection::getTextCheckCategory(lists.arrayAsset, false, all), "Bank, Cards");
    EXPECT_EQ(lists.accountNames(all), "Bank, Visa");
    lists.selectAllRow();
    lists.getSelectedMoneyByAssetCategory();
    EXPECT_EQ(FilterTreeSelection::getTextCheckCategory(lists.arrayAsset, false, all), all);
    EXPECT_EQ(lists.accountNames(all), all);
}

// Both records use the id -2, so only the list that holds it tells income from expense; 11 and 13
// show which side was counted. With nothing chosen the expense is 90 of Food, 100 transferred and
// 13 uncategorised, 203.
TEST_F(FilterTreesTest, SelectedTotalsKeepUncategorisedToItsSide) {
    book.add("X1", "0", RecordBook::CASH, 11, RecordBook::at(1, 3), "-2");
    book.add("X2", "1", RecordBook::CASH, 13, RecordBook::at(1, 4), "-2");
    struct Case {
        const char* name;
        Ids in, out, assets;
        double inmoney, outmoney;
    } cases[] = {
        {"uncategorised income", {"-2"}, {}, {}, 11, 0},
        {"uncategorised expense", {}, {"-2"}, {}, 0, 13},
        {"the other row of food", {}, {"C-FOOD#OTHER"}, {}, 0, 60},
        {"food on the wallet", {}, {"C-FOOD", "C-LUNCH"}, {RecordBook::CASH}, 0, 40},
        {"nothing chosen", {}, {}, {}, 1011, 203},
        {"the bank's records", {}, {}, {RecordBook::BANK}, 1000, 100},
    };
    const auto p = january();
    // All three lists are overwritten on each turn, empty ones included, so no choice carries over
    // from the case before.
    for (const auto& c : cases) {
        *lists.arraySelectInMenuId = c.in;
        *lists.arraySelectOutMenuId = c.out;
        *lists.arraySelectAssetId = c.assets;
        // The records of the days in hand, or one statement over the days.
        for (const auto& t : {FilterTotals::selectedTotals(p, lists),
                              FilterTotals::selectedTotals(day(1, 1), day(1, 31), lists)}) {
            EXPECT_EQ(t.inmoney, c.inmoney) << c.name;
            EXPECT_EQ(t.outmoney, c.outmoney) << c.name;
        }
    }
    // A negative value, a false third argument and a total of 0 each give 0 on their own; the last
    // line has none of the three and keeps its 30.
    EXPECT_EQ(FilterTotals::chartValue(-5, 100, true), 0);
    EXPECT_EQ(FilterTotals::chartValue(30, 100, false), 0);
    EXPECT_EQ(FilterTotals::chartValue(30, 0, true), 0);
    EXPECT_EQ(FilterTotals::chartValue(30, 100, true), 30);
}

}  // namespace
}  // namespace storagetest

// The content suggestions: which earlier contents are offered for a typed
// text, in which order, and how the list shows on the entry screen.

#include "EntryTestKit.h"
#include "screenkit/controls/AutoCompleteViewController.h"
#include "foundation/DateHelper.h"
#include "platform/foundation/Calendar.h"
#include "storage/EtcDataType.h"
#include "storage/EtcRepository.h"

namespace {

using entrytest::EntryTest;

class AutoCompleteTest : public EntryTest {
  protected:
    // A live expense with the content, `daysAgo` days before now.
    void record(const std::string& content, int daysAgo) {
        InOutComeRepository repo;
        auto r = mb::entity::as<InOutCome>(repo.newObjectForEntityForName(InOutCome::kEntityName));
        r->setContent(content);
        r->setDo_Type(std::string("1"));
        r->setIsDel(0);
        r->setAssetUid(cash->uid());
        r->setDate(*fnd::Calendar().dateByAdding(fnd::CalendarUnit::Day, -daysAgo, fnd::Date::now()));
        ASSERT_TRUE(repo.updateInOutCome(r));
    }
    std::vector<std::string> words(const std::string& typed) {
        auto list = std::make_shared<AutoCompleteViewController>();
        list->search(typed);
        std::vector<std::string> out;
        for (const auto& s : list->searchResult()) out.push_back(s.word);
        return out;
    }
};

TEST_F(AutoCompleteTest, ContainsIgnoringCaseAndDiacriticsRankedByUseThenPlaceThenDate) {
    for (int i = 0; i < 5; ++i) record("Taxi", 10 + i);
    record("Taxi home", 1);
    record("tax refund", 3);
    record("Café", 2);
    record("cafeteria", 4);
    record("Bus", 1);

    EXPECT_EQ(words("TAX"), (std::vector<std::string>{"Taxi", "Taxi home", "tax refund"}));
    auto list = std::make_shared<AutoCompleteViewController>();
    list->search("cafe");
    ASSERT_EQ(list->searchResult().size(), 2u);
    // Café matched only without diacritics: location -1 sorts it first.
    EXPECT_EQ(list->searchResult()[0].word, "Café");
    EXPECT_EQ(list->searchResult()[0].location, -1);
    EXPECT_EQ(list->searchResult()[1].word, "cafeteria");
    EXPECT_EQ(list->searchResult()[1].location, 0);
    EXPECT_TRUE(words("zzz").empty());
    // Taxi and taxi are two contents.
    record("taxi", 1);
    EXPECT_EQ(words("taxi").size(), 3u);
}

TEST_F(AutoCompleteTest, OnlyFifteenMonthsAndAtMostThirtyOfTheNewest) {
    record("Old shop", 470);  // more than 15 months and a day ago
    record("Recent shop", 400);
    for (int i = 0; i < 40; ++i) record("Shop " + std::to_string(i), i + 1);
    const auto found = words("shop");
    ASSERT_EQ(found.size(), 30u);
    for (const auto& w : found) {
        EXPECT_NE(w, "Old shop");
        EXPECT_NE(w, "Recent shop");  // not among the 30 newest
    }
    EXPECT_EQ(found.front(), "Shop 0");
    // A reset of the suggestions forgets what came before it.
    EtcRepository().updateEtcUserSettingByTypeZData(
        mb::EtcDataType::use_auto_complete,
        std::to_string(DateHelper::timeIntervalMillisecondNow() - 108LL * 3600000));
    EXPECT_EQ(words("shop").size(), 4u);
}

TEST_F(AutoCompleteTest, TypingShowsTheListOnceTheTypingPauses) {
    EtcRepository().updateEtcUserSettingByType(mb::EtcDataType::use_auto_complete, "1");
    CommonData::ReloadTheData();
    ASSERT_TRUE(CommonData::isAutoComplete());
    record("Bakery", 2);
    record("Bank fee", 3);
    openNewExpense();
    keys("5 OK");
    auto screen = entry();
    ASSERT_TRUE(screen);
    screen->controls().content->becomeFirstResponder();
    type("Ba");
    mbtest::pump(0.5);
    ASSERT_TRUE(screen->suggestions().list());
    auto list = screen->suggestions().list();
    EXPECT_FALSE(list->view()->isHidden());
    EXPECT_EQ(list->searchResult().size(), 2u);
    // 31 points a row plus 12.
    EXPECT_DOUBLE_EQ(list->view()->frame().height(), 2 * 31 + 12);
    list->choose(0);
    EXPECT_EQ(screen->controls().content->text(), list->searchResult()[0].word);
    EXPECT_FALSE(list->view()->superview());
}

}  // namespace

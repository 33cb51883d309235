// A read message becomes the draft of the record it stands for: the
// resolver's category (the sub-category when it found one), the amount in
// the currency the book keeps for the message, and the message's texts.

#include "EntryTestKit.h"
#include "entry/EntryPaste.h"
#include "messages/SmsParseResolver.h"
#include "messages/SmsParseResult.h"
#include "storage/CategoryMO.h"

namespace mb::entry {
namespace {

// Checks how a parsed message, a resolver result and an account uid are turned into one record
// draft by draftOf, with no screen involved. cardMessage supplies the same parsed expense to each
// test, and twoCategories picks real categories to stand in the resolver's result. The tests then
// vary what was resolved: a category with its sub, a category with a currency, or nothing.
class EntryPasteDraftTest : public entrytest::EntryTest {
  protected:
    SmsParseResult cardMessage() const {
        SmsParseResult r;
        r.kind = mb::RecordKind::Expense;
        r.amount = 12.5;
        r.payee = "Corner Cafe";
        r.time = SmsClockTime{9, 5, 0};
        return r;
    }
    // Two live expense categories, standing for a main and its sub.
    std::pair<std::shared_ptr<CategoryMO>, std::shared_ptr<CategoryMO>> twoCategories() const {
        std::vector<std::shared_ptr<CategoryMO>> found;
        for (const auto& c : CommonData::mainCategoryList())
            if (c->doType() == 1 && c->isDel() != 1) found.push_back(c);
        // With fewer than two matches both pointers come back null, so the callers' ASSERT_TRUE
        // stops the test before anything is dereferenced.
        if (found.size() < 2) return {};
        return {found[0], found[1]};
    }
};

TEST_F(EntryPasteDraftTest, TheDraftCarriesTheMessageTheCategoryGuessAndTheAmount) {
    const auto [main, sub] = twoCategories();
    ASSERT_TRUE(main && sub);
    SmsResolvedParse resolved;
    resolved.cateObject = main;
    resolved.cateSubObject = sub;

    const RecordDraft d = EntryPaste::draftOf(cardMessage(), resolved, cash->uid());
    EXPECT_EQ(d.kind, mb::RecordKind::Expense);
    EXPECT_EQ(d.assetUid, cash->uid());
    EXPECT_EQ(d.categoryUid, sub->uid());
    ASSERT_TRUE(d.currency);
    EXPECT_EQ(d.currency->uid(), usd->uid());
    EXPECT_DOUBLE_EQ(d.amountSub, 12.5);
    // With no currency resolved the draft falls back to usd; amountSub keeps the message's 12.5
    // and amount is that figure times the currency's rate.
    EXPECT_DOUBLE_EQ(d.amount, 12.5 * usd->rate());
    EXPECT_EQ(d.content, "Corner Cafe");
    EXPECT_EQ(d.smsParseContents, "Corner Cafe");
    // The hour has no leading zero but the minute does: 9 and 5 become "9:05".
    EXPECT_EQ(d.cardTimeStampStr, "9:05");
}

TEST_F(EntryPasteDraftTest, AMainCategoryAloneAndAKeptCurrencyAreTakenAsTheyAre) {
    const auto [main, sub] = twoCategories();
    ASSERT_TRUE(main);
    SmsResolvedParse resolved;
    resolved.cateObject = main;
    resolved.currency = eur;

    const RecordDraft d = EntryPaste::draftOf(cardMessage(), resolved, cash->uid());
    EXPECT_EQ(d.categoryUid, main->uid());
    ASSERT_TRUE(d.currency);
    EXPECT_EQ(d.currency->uid(), eur->uid());
    EXPECT_DOUBLE_EQ(d.amountSub, 12.5);
    EXPECT_DOUBLE_EQ(d.amount, 12.5 * eur->rate());
    EXPECT_NE(d.amount, d.amountSub);
}

TEST_F(EntryPasteDraftTest, NoGuessLeavesTheCategoryBlank) {
    SmsParseResult r = cardMessage();
    // Without a time the stamp has to be an empty string, not "0:00".
    r.time.reset();
    const RecordDraft d = EntryPaste::draftOf(r, SmsResolvedParse{}, "");
    EXPECT_EQ(d.categoryUid, "");
    EXPECT_EQ(d.assetUid, "");
    EXPECT_EQ(d.cardTimeStampStr, "");
}

}  // namespace
}  // namespace mb::entry

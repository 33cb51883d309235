/*
 * Covers the screens that tie message keywords to accounts and the list of words to remove from
 * messages, together with the text functions beneath them. An account keeps its keywords in one
 * string separated by semicolons; the list screen shows the accounts that have some, and the
 * editor adds, replaces or moves them. SmsFilterViewCon serves both lists, so the tests reach it
 * by different rows of the settings page. They act through the console and then read the database
 * again, since a save can be refused and leave the editor open.
 */
#include "MessageScreensTestKit.h"
#include "screenkit/controls/CateAccSelectView.h"
#include "foundation/Util.h"
#include "messagescreens/keywords/SmsAccSmsViewCon.h"
#include "messagescreens/keywords/SmsFilterViewCon.h"
#include "messagescreens/keywords/SmsKeywordText.h"
#include "messages/SmsParsingHelper.h"
#include "messages/SmsParsing.h"
#include "messagescreens/SmsSettingViewCon.h"
#include "categories/CategoryAddViewController.h"
#include "screenkit/controls/HActionSheet.h"
#include "platform/foundation/Pasteboard.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CommonData.h"
#include "storage/EtcDataType.h"
#include "storage/RecordDraft.h"
#include "storage/RecordWriter.h"

namespace messagescreenstest {
namespace {

TEST(KeywordText, DuplicatesMergesAndColouredRanges) {
    // The typed field is a duplicate when it brings nothing new: " B\n" is trimmed to B, which is
    // there already, while "A;B;C" still adds C.
    EXPECT_TRUE(smskeywords::isDuplicate("A;B", "A"));
    EXPECT_TRUE(smskeywords::isDuplicate("A; B ", " B\n"));
    EXPECT_FALSE(smskeywords::isDuplicate("A;B", "A;B;C"));
    EXPECT_FALSE(smskeywords::isDuplicate("", "A"));
    EXPECT_EQ(smskeywords::merged("A;B", "C"), "A;B;C");
    // Keywords already held and blank ones are dropped and the rest go to the end: of B, C, a
    // blank and A, just C is new, which gives "A;B;C".
    EXPECT_EQ(smskeywords::merged("A;B", "B;C; ;A"), "A;B;C");
    EXPECT_EQ(smskeywords::merged("", " C "), "C");

    struct Case {
        const char* sample;
        const char* field;
        std::vector<ui::TextRange> want;
    };
    // A range is a start and a length. In the first sample "Card " puts 1234 at 5, and the 24
    // units up to the second "Card " put the next one at 29. Matching respects case, so "mira"
    // finds nothing in "MIRA card", and a field of separators alone holds no keyword. The emoji
    // takes two UTF-16 units, so with the space after it MIRA starts at 3, where counting bytes
    // would give 5.
    const std::vector<Case> cases = {
        {"Card 1234 paid at CAFE. Card 1234", "1234", {{5, 4}, {29, 4}}},
        // Regular-expression characters count as themselves only.
        {"Pay a.b or axb [x]", "a.b;[x]", {{4, 3}, {15, 3}}},
        {"MIRA card", "mira", {}},
        {"MIRA card", ";;", {}},
        // Ranges count UTF-16 units, as the label does.
        {"신한카드 승인 MIRA", "MIRA", {{8, 4}}},
        {"\xF0\x9F\x98\x80 MIRA", "MIRA", {{3, 4}}},
    };
    for (const auto& c : cases) EXPECT_EQ(smskeywords::ranges(c.sample, c.field), c.want) << c.sample << " / " << c.field;
}

class KeywordScreensTest : public MessageScreensTest {
  protected:
    void SetUp() override {
        MessageScreensTest::SetUp();
        auto accounts = AssetRepository().assetListNotDelete();
        // Fatal, because the two lines below index the list without a further check.
        ASSERT_GE(accounts.size(), 2u) << "a new book has accounts";
        first = accounts[0];
        second = accounts[1];
    }
    std::shared_ptr<SmsSettingViewCon> openSettingsReading() {
        openMore(strings("Copy-Paste Settings"));
        auto page = top<SmsSettingViewCon>();
        if (!page) return nullptr;
        // A single section means reading is still off, as in a new English book. With more
        // sections the row is left alone, so this can also be called once reading is on.
        if (page->sections().size() == 1) {
            tap(text("copyAndPasteStr"));
            if (auto sheet = page->openSheet()) sheet->selectRow(1);
            mbtest::pump(0.5);
        }
        return page;
    }
    std::shared_ptr<SmsFilterViewCon> openKeywordList() {
        openSettingsReading();
        tap(strings("Link Keyword to Account"));
        return top<SmsFilterViewCon>();
    }
    // Loads the account again by its uid, since first and second are objects read in SetUp and
    // need not show what a screen has saved since. An account without keywords gives "", a missing
    // one "(gone)".
    std::string keywordsOf(const std::shared_ptr<Asset>& asset) {
        auto stored = AssetRepository().assetByUid(asset->uid());
        return stored ? stored->smsString() : "(gone)";
    }
    // Changes a freshly loaded copy, not the object from SetUp, so that older values of its other
    // fields are not written back.
    void setKeywords(const std::shared_ptr<Asset>& asset, const std::string& keywords) {
        auto stored = AssetRepository().assetByUid(asset->uid());
        stored->setSmsString(keywords);
        ASSERT_TRUE(AssetRepository().updateAsset(stored));
    }
    // Types into the keyword field, picks the account in the picker by its
    // name and saves, as a person does.
    void typeChooseAndSave(const std::string& typed, const std::shared_ptr<Asset>& account) {
        auto editor = top<SmsAccSmsViewCon>();
        ASSERT_TRUE(editor);
        tap(strings("Keyword"));
        // In edit mode the field opens with the account's keywords, so it is emptied to leave just
        // what is typed next.
        editor->filterText()->setText("");
        // Empty text and a null account skip their steps, which is how a test saves with nothing
        // entered.
        if (!typed.empty()) command("type " + typed);
        if (account) {
            tap(text("assets_title"));
            auto picker = editor->accSelectView();
            ASSERT_TRUE(picker && picker->isShowed);
            tap(account->NicName());
        }
        // The result is left to the caller, because some tests expect this save to be refused.
        tap(text("save_short_text"));
    }
    std::shared_ptr<Asset> first;
    std::shared_ptr<Asset> second;
};

TEST_F(KeywordScreensTest, AddingKeywordsToAnAccountKeepsTheOnesItHas) {
    auto list = openKeywordList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->dataType(), SmsFilterViewCon::kKeywordList);
    // A new book has no account with keywords, so the list is empty and the help text stands in
    // for the rows.
    EXPECT_TRUE(list->accounts().empty());
    EXPECT_EQ(list->helpLabel()->text(), strings("accSmsFilterStr")) << screenText();

    tap(text("config_add_button"));
    auto editor = top<SmsAccSmsViewCon>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->dataType(), SmsAccSmsViewCon::kAdd);
    typeChooseAndSave("MIRA 1234", first);
    EXPECT_EQ(keywordsOf(first), "MIRA 1234");
    {
        // The next message with the keyword is booked to that account.
        SmsParsingHelper helper;
        auto parsed = helper.methodForPaste("[MIRA 1234] USD 12.50 approved at CORNER DELI 03/14 09:12");
        // The parser leaves the account it matched in assetObject; it is checked for null before
        // its uid is compared with the account the keyword was saved to.
        ASSERT_TRUE(helper.assetObject);
        EXPECT_EQ(helper.assetObject->uid(), first->uid());
    }
    // Comparing with the earlier pointer shows that the editor was popped back to the same list
    // screen, which must then have refreshed its own accounts.
    ASSERT_EQ(top<SmsFilterViewCon>(), list) << "the editor closes on a save";
    ASSERT_EQ(list->accounts().size(), 1u);
    EXPECT_NE(screenText().find("MIRA 1234"), std::string::npos);

    // A second keyword for the same account joins the first.
    tap(text("config_add_button"));
    typeChooseAndSave("CARD 77", first);
    EXPECT_EQ(keywordsOf(first), "MIRA 1234;CARD 77");

    // The same keyword again is refused and nothing is stored.
    tap(text("config_add_button"));
    typeChooseAndSave("CARD 77", first);
    EXPECT_TRUE(top<SmsAccSmsViewCon>()) << "the editor stays open";
    EXPECT_EQ(keywordsOf(first), "MIRA 1234;CARD 77");
    // A refused save leaves the editor on top, so the test has to go back before the list's add
    // button can be tapped again.
    command("back");

    // An empty keyword is refused before any account is asked for.
    tap(text("config_add_button"));
    typeChooseAndSave("", nullptr);
    EXPECT_TRUE(top<SmsAccSmsViewCon>());
    command("back");
    EXPECT_EQ(keywordsOf(first), "MIRA 1234;CARD 77");
}

TEST_F(KeywordScreensTest, EditingReplacesTheTextAndMovingToAnotherAccountEmptiesTheFirst) {
    // Both accounts get their keywords before the list is opened, so that it finds them when it
    // first loads.
    setKeywords(first, "A;B");
    setKeywords(second, "Z");
    auto list = openKeywordList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->accounts().size(), 2u);

    tap("A;B");
    auto editor = top<SmsAccSmsViewCon>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->dataType(), SmsAccSmsViewCon::kEdit);
    EXPECT_EQ(editor->filterText()->text(), "A;B");
    // Narrowing to a keyword the account already has is the duplicate case.
    editor->filterText()->setText("");
    command("type A");
    tap(text("save_short_text"));
    // "A" is already part of "A;B", so the save is refused and the same editor remains usable for
    // the next attempt.
    EXPECT_EQ(keywordsOf(first), "A;B");
    editor->filterText()->setText("");
    command("type A;B;C");
    tap(text("save_short_text"));
    // "A;B;C" brings the new keyword C and is therefore accepted. Editing replaces the stored
    // string with the typed one instead of appending to it.
    EXPECT_EQ(keywordsOf(first), "A;B;C");
    EXPECT_EQ(top<SmsFilterViewCon>(), list);

    // Moving the keywords: the first account has none left, the second keeps
    // its own and gains the moved ones.
    tap("A;B;C");
    // The previous save closed the earlier editor, so the pointer has to be fetched anew for the
    // one just opened.
    editor = top<SmsAccSmsViewCon>();
    ASSERT_TRUE(editor);
    tap(text("assets_title"));
    ASSERT_TRUE(editor->accSelectView() && editor->accSelectView()->isShowed);
    tap(second->NicName());
    // Picking an account changes the editor's target at once; the keywords move when the save
    // follows.
    EXPECT_EQ(editor->assetUid(), second->uid());
    tap(text("save_short_text"));
    EXPECT_EQ(keywordsOf(first), "");
    // The receiving account's own keywords come first: "Z" merged with "A;B;C" gives "Z;A;B;C".
    EXPECT_EQ(keywordsOf(second), "Z;A;B;C");
    // The first account has no keywords left and drops out of the list, so row 0 below is the
    // second account.
    ASSERT_EQ(list->accounts().size(), 1u);

    // Deleting the row empties the keywords and keeps the account.
    auto* table = list->tableSubView().get();
    ASSERT_TRUE(table->swipeToDeleteRowAtIndexPath({0, 0}));
    mbtest::pump(0.5);
    EXPECT_EQ(keywordsOf(second), "");
    EXPECT_TRUE(AssetRepository().assetByUidNotDelete(second->uid()));
    EXPECT_TRUE(list->accounts().empty());
}

TEST_F(KeywordScreensTest, TheEditorShowsTheNewestMessageWithTheKeywordsElseThePendingText) {
    setKeywords(first, "MIRA 1234");
    // Both records carry the same keyword and differ in their text and date. The clock moves on
    // after a write, which makes the second message the newer one.
    for (const char* message : {"MIRA 1234 paid USD 3.00 at OLD CAFE", "MIRA 1234 paid USD 9.00 at NEW CAFE"}) {
        RecordDraft draft;
        draft.kind = mb::RecordKind::Expense;
        draft.amount = draft.amountSub = 3;
        draft.assetUid = first->uid();
        draft.date = fnd::Date::now();
        draft.content = "cafe";
        draft.smsOrigine = message;
        ASSERT_TRUE(RecordWriter().write(draft));
        clock.advance(60);
    }
    openKeywordList();
    tap("MIRA 1234");
    auto editor = top<SmsAccSmsViewCon>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->memoStr(), "MIRA 1234 paid USD 9.00 at NEW CAFE");
    ASSERT_TRUE(editor->lblSms()->attributedText());
    // The typed keyword is coloured in the sample, nothing else is.
    const auto& runs = editor->lblSms()->attributedText()->runs();
    ASSERT_FALSE(runs.empty());
    // "MIRA 1234" opens the message and is 9 units long, hence start 0 and length 9.
    EXPECT_EQ(runs.front().range, (ui::TextRange{0, 9}));
    EXPECT_TRUE(runs.front().attributes.foregroundColor);
    command("back");

    // In add mode there is no record to look in: the waiting text serves.
    Util::GeneralPasteboard()->setString("Mira Bank: USD 45.00 spent at\nCITY BOOKS");
    tap(text("config_add_button"));
    editor = top<SmsAccSmsViewCon>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->memoStr(), "Mira Bank: USD 45.00 spent at CITY BOOKS");
}

TEST_F(KeywordScreensTest, TheRemovalWordListShowsThisLanguageAndWordsWithoutOne) {
    namespace T = mb::EtcDataType;
    EtcRepository repo;
    ASSERT_TRUE(repo.addEtcUserSettingByType(T::sms_remove_text, "DEBIT"));
    for (const auto& [word, language] : std::vector<std::pair<const char*, const char*>>{{"COMPRA", "pt"}, {"PURCHASE", "en"}}) {
        ASSERT_TRUE(repo.addEtcUserSettingByType(T::sms_remove_text, word));
        // Adding a word takes no language, so the row just stored is looked up by its text and
        // given one. "DEBIT" is left without a language, and the home is English, so "COMPRA" with
        // "pt" is the word that must stay hidden.
        for (const auto& row : repo.listSmsFilter())
            if (row->Data() == word) {
                row->setZData(std::string(language));
                repo.updateEtc(row, false);
            }
    }
    openSettingsReading();
    tap(text("config2_list6"));
    auto list = top<SmsFilterViewCon>();
    ASSERT_TRUE(list);
    std::vector<std::string> shown;
    for (const auto& row : list->words()) shown.push_back(row->Data());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "DEBIT"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "PURCHASE"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "COMPRA"), shown.end());

    // A word added in the word editor shows in the list.
    tap(text("config_add_button"));
    auto editor = top<CategoryAddViewController>();
    ASSERT_TRUE(editor);
    command("type LOJA");
    tap(text("save_short_text"));
    mbtest::pump(0.5);
    ASSERT_EQ(top<SmsFilterViewCon>(), list);
    EXPECT_NE(screenText().find("LOJA"), std::string::npos) << screenText();

    // The delete mode's control removes a word (marked deleted).
    const size_t before = list->words().size();
    tap(text("delete_text"));
    mbtest::pump(0.5);
    // The control at the row's edge belongs to editing mode, so the mode is confirmed before the
    // control is tapped.
    ASSERT_TRUE(list->tableSubView()->isEditing());
    ASSERT_TRUE(list->tableSubView()->tapEditingControlAtIndexPath({0, 0}));
    mbtest::pump(0.5);
    EXPECT_EQ(list->words().size(), before - 1);
}

}  // namespace
}  // namespace messagescreenstest

/*
 * Works the copy and paste settings page as a person would, tapping a row and choosing in its
 * sheet. Each choice is then followed to the places that depend on it: the stored setting, the
 * shared defaults, the cached settings, the page's own rows and the paste button on the records
 * tab. The tests use an English book because message reading starts switched off there, which
 * makes the first switch visible.
 */
#include "MessageScreensTestKit.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HActionSheet.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/Util.h"
#include "messages/MessageMacroRepository.h"
#include "messagescreens/SmsSettingViewCon.h"
#include "platform/foundation/Format.h"
#include "records/InOutRootViewController.h"
#include "storage/EtcDataType.h"

namespace messagescreenstest {
namespace {

namespace T = mb::EtcDataType;

class SmsSettingTest : public MessageScreensTest {
  protected:
    std::shared_ptr<SmsSettingViewCon> openSettings() {
        openMore(strings("Copy-Paste Settings"));
        return top<SmsSettingViewCon>();
    }
    // Joins the rows of all sections in display order so that a test can compare the page in one
    // go. The section borders are lost, so their count needs a check of its own.
    std::vector<std::string> keys(const SmsSettingViewCon& page) {
        std::vector<std::string> out;
        for (const auto& section : page.sections())
            for (const auto& row : section) out.push_back(row.key);
        return out;
    }
    // Taps the row and picks "Off" (0) or "On" (1) in its sheet.
    void choose(SmsSettingViewCon& page, const std::string& rowTitle, int sheetRow) {
        tap(rowTitle);
        auto sheet = page.openSheet();
        // Ends only this helper when the sheet is missing; the calling test records the failure
        // and carries on.
        ASSERT_TRUE(sheet) << rowTitle;
        sheet->selectRow(sheetRow);
        mbtest::pump(0.5);
    }
    // Also moves the program to the records tab, so the settings page is no longer in front
    // afterwards. Call it before opening the settings or after the last tap on them.
    bool pasteButtonShown() {
        command("tab 0");
        auto root = std::dynamic_pointer_cast<InOutRootViewController>(app->inputOutputNavi()->viewControllers().front());
        return root && root->buttonInputSms && !root->buttonInputSms->isHidden();
    }
};

TEST_F(SmsSettingTest, AnEnglishBookSwitchesMessageReadingOnAndTheRecordsTabOffersThePasteButton) {
    EXPECT_EQ(stored(T::sms_use_copy_paste), "0") << "an English first run starts with reading off";
    EXPECT_FALSE(pasteButtonShown());
    // With reading off the program gets no clipboard at all, rather than an empty one.
    EXPECT_EQ(Util::GeneralPasteboard(), nullptr);

    auto page = openSettings();
    ASSERT_TRUE(page);
    EXPECT_EQ(keys(*page), std::vector<std::string>{"copyPaste"});
    EXPECT_EQ(page->sections()[0][0].detailTextLabel, strings("Off"));

    choose(*page, text("copyAndPasteStr"), 1);
    EXPECT_EQ(stored(T::sms_use_copy_paste), "1");
    EXPECT_EQ(group().stringForKey("widgetadd_btn").value_or(""), "1");
    EXPECT_NE(Util::GeneralPasteboard(), nullptr) << "the program reads the clipboard now";
    EXPECT_EQ(keys(*page), (std::vector<std::string>{"copyPaste", "copyPasteUpdate", "copyPasteProblem", "linkKeywordAccount", "filterSetting", "copyContentCommentBox"}));
    EXPECT_EQ(page->sections().size(), 2u);
    EXPECT_EQ(page->sections()[0][0].detailTextLabel, strings("On"));
    // A book that never updated its formats shows the built-in list's date and size.
    const auto count = static_cast<long>(MessageMacroRepository().listOfUpdate(true).size());
    EXPECT_GT(count, 0);
    // The count is cast to long to match %ld; a list of 7 formats would end the text in "(7)".
    EXPECT_EQ(page->sections()[0][1].detailTextLabel,
              fnd::format("%@ (%ld)", DateHelper::localStringWithFormat(DateHelper::makeDateByInt(2012, 5, 30), "y. M. d."), count));
    EXPECT_TRUE(pasteButtonShown());
}

TEST_F(SmsSettingTest, SwitchingReadingOffDiscardsTheParkedTextsAndHidesThePasteButton) {
    auto page = openSettings();
    ASSERT_TRUE(page);
    choose(*page, text("copyAndPasteStr"), 1);
    ASSERT_EQ(Util::keepSmsPaste("Card 1234 USD 12.50 at CAFE ROMA"), Util::SmsPasteKept::Appended);
    // Proves that there is something to discard, without which the zero after switching off would
    // mean nothing.
    ASSERT_EQ(Util::countSmsPaste(), 1);

    choose(*page, text("copyAndPasteStr"), 0);
    EXPECT_EQ(stored(T::sms_use_copy_paste), "0");
    EXPECT_EQ(group().stringForKey("widgetadd_btn").value_or(""), "0");
    EXPECT_EQ(Util::countSmsPaste(), 0);
    EXPECT_EQ(keys(*page), std::vector<std::string>{"copyPaste"});
    EXPECT_FALSE(pasteButtonShown());
}

TEST_F(SmsSettingTest, TheMessageTextSettingIsStoredAndReachesTheCache) {
    auto page = openSettings();
    ASSERT_TRUE(page);
    choose(*page, text("copyAndPasteStr"), 1);
    // Covers the change in both directions and ends on "On", which the checks after the loop rely
    // on.
    for (int sheetRow : {1, 0, 1}) {
        SCOPED_TRACE(sheetRow);
        choose(*page, text("config2_list6_lable2"), sheetRow);
        EXPECT_EQ(stored(T::show_sms_original), sheetRow ? "1" : "0");
        // The cached copy must change together with the stored row, without a restart.
        EXPECT_EQ(mb::DelegateSettings::shared().isShowSmsOrg, sheetRow ? "1" : "0");
        EXPECT_EQ(page->sections()[1][2].detailTextLabel, strings(sheetRow ? "On" : "Off"));
        EXPECT_FALSE(page->openSheet()) << "the sheet closes on a choice";
    }
    // Closing a sheet without a choice changes nothing.
    tap(text("config2_list6_lable2"));
    ASSERT_TRUE(page->openSheet());
    // The reopened sheet starts on the stored choice, so hiding it has a value to preserve.
    EXPECT_EQ(page->openSheet()->selectedIndex(), 1);
    page->openSheet()->hide();
    mbtest::pump(0.5);
    EXPECT_EQ(stored(T::show_sms_original), "1");
}

}  // namespace
}  // namespace messagescreenstest

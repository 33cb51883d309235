/*
 * Drives the copy-paste settings page through the console and checks what a choice there changes:
 * the stored setting, the flag in the shared group defaults, the rows on the page, the paste
 * button on the records tab and access to the clipboard. A new English book starts with message
 * reading off, so the tests first open the page and choose "On" to bring up the remaining rows.
 * Tapping a row opens a sheet, and picking a line in that sheet is what stores the value. One test
 * follows a clipboard message into the problem report mail.
 */
#include "MessageScreensTestKit.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HActionSheet.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/Util.h"
#include "messages/MessageMacroRepository.h"
#include "messages/screens/SmsSettingViewCon.h"
#include "backup/screens/MailComposerViewController.h"
#include "platform/foundation/Pasteboard.h"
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
    // Flattens the sections in page order, so one comparison covers both which rows are present
    // and their order, but not where a section ends.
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
        ASSERT_TRUE(sheet) << rowTitle;
        sheet->selectRow(sheetRow);
        mbtest::pump(0.5);
    }
    // Leaves the records tab selected, so a test that wants to tap settings rows afterwards has to
    // open that page again. A root of another type or a missing button counts as not shown.
    bool pasteButtonShown() {
        command("tab 0");
        auto root = std::dynamic_pointer_cast<InOutRootViewController>(app->inputOutputNavi()->viewControllers().front());
        return root && root->buttonInputSms && !root->buttonInputSms->isHidden();
    }
};

TEST_F(SmsSettingTest, AnEnglishBookSwitchesMessageReadingOnAndTheRecordsTabOffersThePasteButton) {
    EXPECT_EQ(stored(T::sms_use_copy_paste), "0") << "an English first run starts with reading off";
    EXPECT_FALSE(pasteButtonShown());
    // The clipboard accessor returns null while reading is off, so code that uses it has to test
    // the pointer first.
    EXPECT_EQ(Util::GeneralPasteboard(), nullptr);

    auto page = openSettings();
    ASSERT_TRUE(page);
    EXPECT_EQ(keys(*page), std::vector<std::string>{"copyPaste"});
    EXPECT_EQ(page->sections()[0][0].detailTextLabel, strings("Off"));

    choose(*page, text("copyAndPasteStr"), 1);
    EXPECT_EQ(stored(T::sms_use_copy_paste), "1");
    // The choice is written twice: to the book's own settings and to the defaults shared under the
    // group name. The empty fallback makes a missing key fail here instead of passing as "0" or
    // "1".
    EXPECT_EQ(group().stringForKey("widgetadd_btn").value_or(""), "1");
    EXPECT_NE(Util::GeneralPasteboard(), nullptr) << "the program reads the clipboard now";
    EXPECT_EQ(keys(*page), (std::vector<std::string>{"copyPaste", "copyPasteUpdate", "copyPasteProblem",
                                                      "copyContentCommentBox"}));
    EXPECT_EQ(page->sections().size(), 2u);
    EXPECT_EQ(page->sections()[0][0].detailTextLabel, strings("On"));
    // A book that never updated its formats shows the built-in list's date and size.
    const auto count = static_cast<long>(MessageMacroRepository().listOfUpdate(true).size());
    // Without this check an empty built-in list would still satisfy the next comparison, with a
    // count of 0 on both sides.
    EXPECT_GT(count, 0);
    EXPECT_EQ(page->sections()[0][1].detailTextLabel,
              fnd::format("%@ (%ld)", DateHelper::localStringWithFormat(DateHelper::makeDateByInt(2012, 5, 30), "y. M. d."), count));
    EXPECT_TRUE(pasteButtonShown());
}

// The problem report mails what the program reads of the pending message,
// with the message itself as text, not as markup.
TEST_F(SmsSettingTest, TheProblemReportMailsHowThePendingMessageWasRead) {
    auto page = openSettings();
    ASSERT_TRUE(page);
    choose(*page, text("copyAndPasteStr"), 1);
    ASSERT_NE(Util::GeneralPasteboard(), nullptr);
    // The expected lines below come from this text: "12,500원" is reported as money:12500 without
    // the comma, "12:30" as the time, and "<b>" as "&lt;b&gt;".
    Util::GeneralPasteboard()->setString("[Web발신]\n신한카드(1234)승인 12,500원 03/09 12:30 <b>가게</b>");

    tap(text("config7_button_text1"));
    auto mail = top<MailComposerViewController>();
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->title(), text("config7_button_text1"));
    EXPECT_EQ(mail->mailType(), MailComposerViewController::kTypeSmsReport);
    const auto draft = mail->composedDraft();
    // Searching backwards from position 0 can match at the very start only, so this is a prefix
    // test; the subject may carry more after it.
    EXPECT_EQ(draft.subject.rfind(text("config7_send_subject"), 0), 0u) << draft.subject;
    EXPECT_EQ(draft.toRecipients, std::vector<std::string>{MailComposerViewController::supportAddress()});
    for (const char* line : {"doType:1", "money:12500", "time:12:30", "smsCount:1", "&lt;b&gt;"})
        EXPECT_NE(draft.htmlBody.find(line), std::string::npos) << line << "\n" << draft.htmlBody;
    // The escaped form being present does not rule out a second, raw copy of the message in the
    // body, so its absence is checked too.
    EXPECT_EQ(draft.htmlBody.find("<b>"), std::string::npos);
}

TEST_F(SmsSettingTest, SwitchingReadingOffDiscardsTheParkedTextsAndHidesThePasteButton) {
    auto page = openSettings();
    ASSERT_TRUE(page);
    choose(*page, text("copyAndPasteStr"), 1);
    ASSERT_EQ(Util::keepSmsPaste("Card 1234 USD 12.50 at CAFE ROMA"), Util::SmsPasteKept::Appended);
    // Shows that a text really is parked, so the count of 0 after switching off is the effect of
    // the switch.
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
    // On, off, on covers a change in both directions and ends with "On", which is the value the
    // check after the loop relies on.
    for (int sheetRow : {1, 0, 1}) {
        SCOPED_TRACE(sheetRow);
        choose(*page, text("config2_list6_lable2"), sheetRow);
        EXPECT_EQ(stored(T::show_sms_original), sheetRow ? "1" : "0");
        EXPECT_EQ(mb::DelegateSettings::shared().isShowSmsOrg, sheetRow ? "1" : "0");
        EXPECT_EQ(page->sections()[1][0].detailTextLabel, strings(sheetRow ? "On" : "Off"));
        EXPECT_FALSE(page->openSheet()) << "the sheet closes on a choice";
    }
    // Closing a sheet without a choice changes nothing.
    tap(text("config2_list6_lable2"));
    ASSERT_TRUE(page->openSheet());
    // The sheet opens with the stored value selected, here row 1 from the last pass of the loop.
    EXPECT_EQ(page->openSheet()->selectedIndex(), 1);
    page->openSheet()->hide();
    mbtest::pump(0.5);
    EXPECT_EQ(stored(T::show_sms_original), "1");
}

}  // namespace
}  // namespace messagescreenstest

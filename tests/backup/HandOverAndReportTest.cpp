// The mail of a message report reached from the message settings, and the
// two ways the editions hand a book over: opened by the other edition, the
// settings tab offers this book; on a first launch, a yes to the question
// opens the other edition to ask for its book.
#include "BackupTestKit.h"
#include "app/MyTabBarController.h"
#include "backupscreens/BackupFileDisplayViewCon.h"
#include "backupscreens/MailComposerViewController.h"
#include "messagescreens/SmsSettingViewCon.h"
#include "foundation/DelegateSettings.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sharing/MailComposer.h"
#include "platform/ui/TabBarController.h"
#include "records/InOutRootViewController.h"
#include "screenkit/controls/HActionSheet.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"

namespace backuptest {
namespace {

// Adds nothing to the fixture; its own name makes these tests a separate suite.
class HandOverAndReportTest : public BackupTest {};

TEST_F(HandOverAndReportTest, AMessageReportGoesToSupportWithEveryFieldEvenWithNothingPasted) {
    auto device = home.device();
    // The device is a copy, so the mail account counts only once it is set back, and that happens
    // before the report is asked for.
    device.mailAccount = true;
    home.setDevice(device);
    command("tab 3");
    tap(strings("Copy-Paste Settings"));
    auto page = top<SmsSettingViewCon>();
    ASSERT_TRUE(page) << screenText();
    tap(text("copyAndPasteStr"));
    ASSERT_TRUE(page->openSheet());
    page->openSheet()->selectRow(1);
    mbtest::pump(0.5);
    // The record of mails is shared by the whole program, so it is emptied to make the count below
    // mean this tap alone.
    sharing::MailComposer::clearRecord();
    tap(text("config7_button_text1"));
    ASSERT_EQ(sharing::MailComposer::record().size(), 1u) << screenText();
    const auto& sent = sharing::MailComposer::record()[0];
    EXPECT_EQ(sent.draft.toRecipients, std::vector<std::string>{MailComposerViewController::supportAddress()});
    // Found at position 0 means the subject starts with this text; what follows the bracket is
    // left open.
    EXPECT_EQ(sent.draft.subject.rfind(text("config7_send_subject") + "(", 0), 0u) << sent.draft.subject;
    // A line break right after the colon means the field is there but empty. "smsCount:" has none,
    // so any count passes.
    for (const char* field : {"doType:0\n", "macro:\n", "asset:\n", "category:\n", "money:\n", "content:\n",
                              "date:\n", "time:\n", "Installment:\n", "smsCount:"})
        EXPECT_NE(sent.draft.htmlBody.find(field), std::string::npos) << field << "\n" << sent.draft.htmlBody;
    EXPECT_NE(sent.draft.htmlBody.find(text("config7_send_body_desc")), std::string::npos);
}

TEST_F(HandOverAndReportTest, TheReportTellsHowThePastedTextReadsAndListsTheParkedTexts) {
    // The parked texts are read from the group's defaults, not the standard ones, so the test has
    // to write them there.
    auto group = fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
    ASSERT_TRUE(group);
    ASSERT_TRUE(group->setObject(fnd::DefaultsValue(fnd::DefaultsValue::Array{
                                     fnd::DefaultsValue(std::string("parked <one>"))}),
                                 "textClipMulti"));
    const std::string body = MailComposerViewController::getEmailBodyForReportSmsBug();
    // The brackets must arrive as &lt; and &gt;, and the check after this one makes sure no raw
    // form remains elsewhere in the body.
    EXPECT_NE(body.find("#parked &lt;one&gt;\n"), std::string::npos) << body;
    EXPECT_EQ(body.find("<one>"), std::string::npos) << "texts from outside are escaped in the HTML";
    MailComposerViewController mail;
    // Composes the whole mail directly, without the settings page, to look at the recipient and
    // the lack of an attachment.
    mail.mailReportSmsBug();
    EXPECT_EQ(mail.composedDraft().toRecipients.size(), 1u);
    EXPECT_FALSE(mail.composedDraft().attachment);
}

// A Korean card message reports the category the entry form would guess:
// here the one of an earlier record with the same payee, which is not the
// first expense category (the guess when nothing in the book helps).
TEST_F(HandOverAndReportTest, AKoreanCardMessageReportsTheCategoryItWouldBeFiledUnder) {
    // Leaves out deleted categories and those with status 2 or 3, so that the first entry is the
    // fallback guess and the second can be told from it.
    std::vector<std::shared_ptr<CategoryMO>> expense;
    for (const auto& c : CommonData::mainCategoryList())
        if (c->doType() == mb::RecordKind::Expense.code() && c->Status() != 2 && c->Status() != 3 &&
            c->isDel() == 0)
            expense.push_back(c);
    ASSERT_GE(expense.size(), 2u);
    const auto& earlier = expense[1];
    auto assets = AssetRepository().getAssetList(false);
    ASSERT_FALSE(assets.empty());
    RecordDraft draft;
    draft.kind = mb::RecordKind::Expense;
    // Differs from the 12,500 of the message, so the match cannot rest on the amount.
    draft.amount = draft.amountSub = 4500;
    draft.assetUid = assets.front()->uid();
    draft.categoryUid = earlier->uid();
    draft.date = fnd::Date::now();
    // Has to equal the payee in the pasted message letter for letter, as it is what ties the two
    // together.
    draft.content = "스타벅스강남";
    auto written = RecordWriter().write(draft);
    ASSERT_TRUE(written.ok()) << written.error().message;

    mb::DelegateSettings::shared().smsPasteBtnShow = "1";
    fnd::Pasteboard::generalPasteboard().setString(
        "[Web발신]\n신한카드(1234)승인 홍*동 12,500원(일시불)03/09 12:30 스타벅스강남");
    const std::string body = MailComposerViewController::getEmailBodyForReportSmsBug();
    EXPECT_NE(body.find("doType:1\n"), std::string::npos) << body;
    // The line breaks on both sides pin the whole line, so a longer category name that merely
    // begins the same way does not pass.
    EXPECT_NE(body.find("\ncategory:" + earlier->Name() + "\n"), std::string::npos)
        << earlier->Name() << "\n" << body;
    EXPECT_NE(body.find("\ncontent:스타벅스강남\n"), std::string::npos) << body;
}

TEST_F(HandOverAndReportTest, OpenedByTheOtherEditionTheSettingsTabOffersThisBook) {
    ASSERT_TRUE(app->openURL("MirabookGetData://"));
    mbtest::pump(0.2);
    EXPECT_EQ(app->tabBarViewController()->selectedIndex(), 3);
    auto offer = top<BackupFileDisplayViewCon>();
    ASSERT_TRUE(offer) << screenText();
    EXPECT_EQ(offer->viewType(), BackupFileDisplayViewCon::kViewTypeOffer);
    EXPECT_TRUE(shows(strings("send lite data text"))) << screenText();
    // The tab bar is checked only after this longer wait, 1.4 seconds after the call in all.
    mbtest::pump(1.2);
    EXPECT_TRUE(app->tabBarViewController()->tabBar()->isHidden());
    // Any other address is no such call.
    ASSERT_TRUE(app->openURL("https://example.org/"));
    mbtest::pump(0.2);
    // The address is accepted, yet the settings tab still holds two pages, so no further offer was
    // pushed.
    EXPECT_EQ(app->settingNavi()->viewControllers().size(), 2u);
}

TEST_F(HandOverAndReportTest, AYesOnTheFirstLaunchOpensTheOtherEditionFromAScreenThatThenCloses) {
    auto& application = ui::Application::sharedApplication();
    application.setOpenableSchemes({"https", "mirabookgetdata"});
    application.clearOpenedURLs();
    // The first-launch mark and the start state below must both be set before checkStart runs,
    // since they lead to the question.
    fnd::UserDefaults::standardUserDefaults().setObject(std::string("YES"), "isFirstApp");
    command("tab 0");
    auto root = std::dynamic_pointer_cast<InOutRootViewController>(app->inOutRootViewController());
    ASSERT_TRUE(root);
    root->isStartChecked = 2;
    root->checkStart();
    mbtest::pump(0.2);
    ASSERT_TRUE(shows(strings("GetDataOtherApp"))) << screenText();
    tap(text("yes_text"));
    mbtest::pump(0.3);
    // Caught 0.3 seconds after the yes, while the asking screen is still up; it closes by itself
    // later.
    auto ask = std::dynamic_pointer_cast<BackupFileDisplayViewCon>(root->presentedViewController());
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->viewType(), BackupFileDisplayViewCon::kViewTypeAsk);
    EXPECT_EQ(ask->strUrlGetDataApp(), "MirabookGetData://");
    // By 0.9 seconds after the yes the address has been opened, and by 1.5 seconds the screen is
    // gone. Shorter waits would look too early.
    mbtest::pump(0.6);
    const auto& opened = application.openedURLs();
    EXPECT_NE(std::find(opened.begin(), opened.end(), "MirabookGetData://"), opened.end());
    mbtest::pump(0.6);
    EXPECT_FALSE(root->presentedViewController());
    // The application object is shared and outlives this test, so the list of schemes is set again
    // for the tests that follow.
    application.setOpenableSchemes({"http", "https", "mailto", "tel"});
}

}  // namespace
}  // namespace backuptest

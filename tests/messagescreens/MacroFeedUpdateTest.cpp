/*
 * Checks the update of the message format list from its XML feed, using a local server in place of
 * the real one. The feed's address is kept in the user defaults, so a test points it at the
 * server, queues a reply and taps the update row. An accepted reply changes the stored list and
 * records the app version; a failed one shows an alert and leaves the list, the version and the
 * row's text as they were. The parser is also tested directly, without the app.
 */
#include "MessageScreensTestKit.h"
#include "screenkit/controls/HActionSheet.h"
#include "foundation/DateHelper.h"
#include "messages/MessageMacroRepository.h"
#include "messagescreens/SmsSettingViewCon.h"
#include "messagescreens/UpdateParseOperation.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Format.h"
#include "platform/net/Error.h"
#include "platform/ui/AlertController.h"
#include "storage/EtcDataType.h"
#include "storage/MessageMacro2.h"
#include "cloudfake/LoopbackServer.h"

namespace messagescreenstest {
namespace {

// Four rows with different fates: the first replaces a stored row, the second is new and padded
// with blanks, the third has an empty second field and the fourth a flag that is neither Y nor N.
constexpr const char* kFeed = R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
    <item>macro001;KB국민카드;2;;20260301;N</item>
    <item>
        feed900;Mira Bank;1;15880000;20260301;Y
    </item>
    <item>feed901;;1;;20260301;Y</item>
    <item>macro003;신한카드;2;;20260301;X</item>
</resources>
)";

class MacroFeedTest : public MessageScreensTest {
  protected:
    void SetUp() override {
        MessageScreensTest::SetUp();
        // Set once the app has launched and before a test taps the update row, so that the
        // download goes to the local server.
        ASSERT_TRUE(fnd::UserDefaults::standardUserDefaults().setObject(server.url("/zt2/message_macro.xml"),
                                                                        SmsSettingViewCon::kMacroFeedAddress));
    }
    std::shared_ptr<SmsSettingViewCon> openSettingsReading() {
        openMore(strings("Copy-Paste Settings"));
        auto page = top<SmsSettingViewCon>();
        if (!page) return nullptr;
        tap(text("copyAndPasteStr"));
        if (page->openSheet()) page->openSheet()->selectRow(1);
        mbtest::pump(0.5);
        return page;
    }
    // Taps the update row and waits for the outcome: the alert or the stored version.
    void update(SmsSettingViewCon& page) {
        tap(text("config7_button_text2"));
        // Works as a wait only while no version is stored. After a successful update version() is
        // no longer empty, and a second call would return at once without waiting for its own
        // outcome.
        ASSERT_TRUE(mbtest::pumpUntil([&] { return alert(page) || version() != ""; }));
    }
    static std::shared_ptr<ui::AlertController> alert(SmsSettingViewCon& page) {
        return std::dynamic_pointer_cast<ui::AlertController>(page.presentedViewController());
    }
    static std::string version() {
        return fnd::UserDefaults::standardUserDefaults().stringForKey("LastUpdateMacroVersion").value_or("");
    }
    static std::string useOf(const std::string& uid) {
        auto row = MessageMacroRepository().messageMacro2WithUid(uid);
        return row ? row->useYN() : "(none)";
    }
    // The update row is the second in the first section and appears once reading is on, so
    // openSettingsReading has to come first.
    static std::string updateRow(SmsSettingViewCon& page) { return page.sections()[0][1].detailTextLabel; }

    mbtest::LoopbackServer server;
};

TEST_F(MacroFeedTest, AGoodReplyMergesItsWellFormedRowsAndShowsTheNewDateAndCount) {
    auto page = openSettingsReading();
    ASSERT_TRUE(page);
    const auto before = MessageMacroRepository().listOfUpdate(true).size();
    server.reply("GET", "/zt2/message_macro.xml", {200, {{"Content-Type", "application/xml"}}, kFeed});
    update(*page);

    EXPECT_FALSE(alert(*page));
    EXPECT_EQ(useOf("macro001"), "N") << "a stored row is replaced by a good one";
    EXPECT_EQ(useOf("feed900"), "Y") << "blanks and line breaks around a row do not matter";
    EXPECT_EQ(useOf("feed901"), "(none)") << "a row without a sender word is left out";
    EXPECT_EQ(useOf("macro003"), "Y") << "a row with a bad use flag does not replace the stored one";
    EXPECT_EQ(version(), Config::appShortVersion());
    const auto after = MessageMacroRepository().listOfUpdate(true).size();
    // Of the four rows, feed900 alone adds to the list. macro001 now has the flag N but is still
    // counted, and the two rejected rows change nothing.
    EXPECT_EQ(after, before + 1);
    // The date shown is the day of the update, not the 20260301 that the rows carry.
    EXPECT_EQ(updateRow(*page), fnd::format("%@ (%ld)", DateHelper::localStringWithFormat(fnd::Date::now(), "y. M. d."),
                                            static_cast<long>(after)));
}

TEST_F(MacroFeedTest, AFailedReplyKeepsTheStoredListAndTellsThePerson) {
    struct Case {
        const char* name;
        mbtest::HttpReply reply;
        // The transfer broke off: the alert tells the transport's own error.
        bool transport = false;
    };
    const std::string good = kFeed;
    // The first case sends a valid list with status 500, so the status alone must make it fail.
    // Three others arrive with status 200 and fail by their content or by a body that ends
    // halfway.
    const Case cases[] = {
        {"HTTP error with a feed body", {500, {}, good}},
        {"not found", {404, {}, "<html>missing</html>"}},
        {"body cut short", {200, {}, good, {}, false, false, static_cast<long>(good.size() / 2)}, true},
        {"not a macro list", {200, {}, "<resources><entry>x</entry></resources>"}},
        {"not XML", {200, {}, "macro001;KB;2;;20260301;N"}},
        {"connection dropped", {200, {}, "", {}, false, true}, true},
    };
    auto page = openSettingsReading();
    ASSERT_TRUE(page);
    const std::string rowBefore = updateRow(*page);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A path of its own per case, so no reply of an earlier case answers.
        const std::string path = "/feed" + std::to_string(++n) + "/message_macro.xml";
        server.reply("GET", path, c.reply);
        ASSERT_TRUE(fnd::UserDefaults::standardUserDefaults().setObject(server.url(path),
                                                                        SmsSettingViewCon::kMacroFeedAddress));
        update(*page);
        auto shown = alert(*page);
        ASSERT_TRUE(shown);
        if (c.transport)
            EXPECT_EQ(shown->message(), net::Error::url(net::Error::NetworkConnectionLost).description);
        else
            EXPECT_EQ(shown->message(), strings("You cann't connect to sever. Please try again later."));
        // The alert has to be gone before the next case, or update() would find it still presented
        // and return before the new reply arrived.
        shown->dismissViewControllerAnimated(false);
        mbtest::pump(0.5);
        // The good feed would have set macro001 to N, so Y shows that no row of a failed reply was
        // stored, not even from the truncated one.
        EXPECT_EQ(useOf("macro001"), "Y");
        EXPECT_EQ(version(), "") << "a failed update is tried again";
        EXPECT_EQ(updateRow(*page), rowBefore);
    }
}

// The first item is closed before the text ends and is returned; the second breaks off after "b"
// and is not. Rows can thus come together with an error, so a caller has to look at the error
// before it uses them.
TEST(UpdateParseOperation, RowsBeforeABreakAreListedButTheErrorIsReported) {
    const auto result = UpdateParseOperation::parse("<resources><item>a1;Bank;1;;20260301;Y</item><item>b");
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0].uid, "a1");
    EXPECT_TRUE(result.error);
    EXPECT_FALSE(UpdateParseOperation::parse("<!DOCTYPE r [<!ENTITY x \"y\">]><r><item>&x;</item></r>").error == std::nullopt)
        << "a document type declaration is refused";
}

}  // namespace
}  // namespace messagescreenstest

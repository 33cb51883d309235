// A pasted card message whose issuer has no account yet offers to add one;
// the offer's Add opens a new account named after the issuer, and coming
// back from it reopens the entry screen's account picker.

#include "EntryTestKit.h"
#include "accounts/AccAddViewCon.h"
#include "foundation/DelegateSettings.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "records/InOutRootViewController.h"

namespace mb::entry {
namespace {

using entrytest::text;

const std::string kCardMessage =
    "[Web발신]\n신한카드(1234)승인 홍*동 12,500원(일시불)03/09 12:30 스타벅스강남";

class EntryPasteOfferTest : public entrytest::EntryTest {
  protected:
    void paste() {
        mb::DelegateSettings::shared().smsPasteBtnShow = "1";
        fnd::Pasteboard::generalPasteboard().setString(kCardMessage);
        auto root =
            std::dynamic_pointer_cast<InOutRootViewController>(records()->viewControllers().front());
        ASSERT_TRUE(root);
        root->reloadViewController();
        tap("Paste");
        ASSERT_TRUE(entry()) << screenText();
        mbtest::pump(0.5);
    }
    std::shared_ptr<AccAddViewCon> accountEditor() {
        return std::dynamic_pointer_cast<AccAddViewCon>(records()->topViewController());
    }
};

TEST_F(EntryPasteOfferTest, AddOpensANewAccountNamedAfterTheIssuer) {
    paste();
    const std::string add = text("config_button_text1_add");
    ASSERT_TRUE(find(add)) << screenText();
    const std::string offer = screenText();
    tap(add);
    auto editor = accountEditor();
    ASSERT_TRUE(editor) << "the offer's Add opened nothing:\n" << screenText();
    const std::string name = editor->nameField->text();
    EXPECT_FALSE(name.empty());
    EXPECT_NE(offer.find(name), std::string::npos) << "the offer names " << name;
    EXPECT_NE(kCardMessage.find(name), std::string::npos);

    // Back without saving: the entry screen keeps its message and opens
    // the account picker again.
    back();
    ASSERT_TRUE(entry()) << screenText();
    EXPECT_TRUE(find("스타벅스강남")) << screenText();
    EXPECT_TRUE(find("CateAccSelectView")) << screenText();
}

}  // namespace
}  // namespace mb::entry

/*
 * Drives the app-wide loading overlay, toasts, action sheet and alerts, then reads back the views
 * they leave in the window. CommonView is called without an object, so what one call shows is
 * still there for the next call and even the next test; the fixture's TearDown hides the overlay
 * and detaches the last bubble for that reason. The tests hold views by shared pointer, which lets
 * them look at a button or bubble after it has left the window. Toasts and dialogs need the run
 * loop pumped before their timed steps take effect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlsTestKit.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"

namespace {

using controlstest::ControlsTest;

using CommonViewTest = ControlsTest;

// Counts direct children of the window only. The comparison yields 0 or 1 and is added to n, so a
// second overlay stacked on the first gives 2, which viewWithTag alone would not reveal.
int overlaysIn(ui::View& window) {
    int n = 0;
    for (const auto& v : window.subviews()) n += v->tag() == CommonView::kLoadingOverlayTag;
    return n;
}

TEST_F(CommonViewTest, OneLoadingOverlayCoversTheWindowUntilHidden) {
    CommonView::ShowLoadingWaiting();
    // Shown again without a hide between: the overlay must be reused, with the new text replacing
    // the old. A second overlay would stay behind after a single hide and block the screen.
    CommonView::ShowLoadingWaiting("Saving");
    EXPECT_EQ(overlaysIn(*window_), 1);
    auto overlay = CommonView::loadingOverlay();
    EXPECT_EQ(overlay->frame(), (ui::Rect{0, 0, 390, 844}));
    EXPECT_EQ(window_->viewWithTag(CommonView::kLoadingOverlayTag), overlay);
    EXPECT_EQ(overlay->backgroundColor(), AppTheme::colorBgOverlay());
    // The spinner a little above the centre, the text 8 points under it.
    EXPECT_EQ(CommonView::loadingSpinner()->frame(), (ui::Rect{178, 381, 34, 34}));
    // The spinner ends at 381 + 34 = 415 and the gap of 8 puts the text at 423. Margins of 15 on
    // both sides leave 390 - 30 = 360 for its width.
    EXPECT_EQ(CommonView::loadingLabel()->frame(), (ui::Rect{15, 423, 360, 16}));
    EXPECT_EQ(CommonView::loadingLabel()->text(), "Saving");
    EXPECT_TRUE(CommonView::isSpinning());

    CommonView::HideLoadingWaiting();
    EXPECT_EQ(overlaysIn(*window_), 0);
    EXPECT_FALSE(CommonView::isSpinning());
    CommonView::HideLoadingWaiting();  // again: nothing happens
}

// The overlay of work that can be stopped: its Cancel under the text runs
// the latest action once per tap; shown again it only takes the new text;
// a plain overlay and the hide take the Cancel away.
TEST_F(CommonViewTest, AnOverlayWithCancelTakesNewTextAndRunsItsAction) {
    int first = 0, second = 0;
    CommonView::ShowLoadingWaitingWithCancel("Importing 0 of 10 rows", [&] { ++first; });
    // The second call replaces the first action instead of adding to it, so the tap below must
    // leave first at 0 and raise second to 1.
    CommonView::ShowLoadingWaitingWithCancel("Importing 5 of 10 rows", [&] { ++second; });
    EXPECT_EQ(overlaysIn(*window_), 1);
    auto cancel = CommonView::loadingCancelButton();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->superview(), CommonView::loadingOverlay());
    EXPECT_EQ(cancel->currentTitle().value_or(""), "Cancel");
    // Centred: (390 - 120) / 2 = 135. The top is the text's 423 plus its height of 16 and a gap of
    // 16, so 455.
    EXPECT_EQ(cancel->frame(), (ui::Rect{135, 423 + 16 + 16, 120, 40}));
    EXPECT_EQ(CommonView::loadingLabel()->text(), "Importing 5 of 10 rows");
    cancel->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    CommonView::ShowLoadingWaiting("Putting it in place");
    EXPECT_EQ(cancel->superview(), nullptr);
    // The event is sent straight to the detached button. Nothing may run: the action has to be
    // dropped along with the button, not merely put out of reach of a finger.
    cancel->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(second, 1);
    CommonView::ShowLoadingWaitingWithCancel("Importing 0 of 10 rows", [&] { ++first; });
    // The button held since the first showing is back in the overlay, so the control is reused and
    // callers may not assume a new one per showing.
    EXPECT_EQ(cancel->superview(), CommonView::loadingOverlay());
    CommonView::HideLoadingWaiting();
    EXPECT_EQ(overlaysIn(*window_), 0);
    EXPECT_EQ(cancel->superview(), nullptr);
    cancel->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_EQ(first, 0);
}

// An overlay with Cancel shown once, whatever was up before it, runs its
// action on a tap: work with a single step (a check after a plain overlay)
// is stopped by it too.
TEST_F(CommonViewTest, ACancelShownOnceRunsItsAction) {
    // Pairs a state to start from with the name that SCOPED_TRACE adds to a failure, since the
    // checks in the loop are the same lines for the four cases.
    struct Case {
        const char* name;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"nothing up", [] {}},
        {"a plain overlay up", [] { CommonView::ShowLoadingWaiting(); }},
        {"an overlay with Cancel hidden",
         [] {
             CommonView::ShowLoadingWaitingWithCancel("Importing 0 of 10 rows", [] {});
             CommonView::HideLoadingWaiting();
         }},
        {"an overlay with Cancel, then a plain one",
         [] {
             CommonView::ShowLoadingWaitingWithCancel("Importing 10 of 10 rows", [] {});
             CommonView::ShowLoadingWaiting();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        int stopped = 0;
        CommonView::ShowLoadingWaitingWithCancel("Checking", [&] { ++stopped; });
        auto cancel = CommonView::loadingCancelButton();
        ASSERT_TRUE(cancel);
        ASSERT_EQ(cancel->superview(), CommonView::loadingOverlay());
        EXPECT_EQ(CommonView::loadingLabel()->text(), "Checking");
        cancel->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
        EXPECT_EQ(stopped, 1);
        // Hiding here gives the next case a known start and drops the action, which refers to
        // stopped, before that variable goes out of scope at the end of the pass.
        CommonView::HideLoadingWaiting();
    }
}

TEST_F(CommonViewTest, WithoutSpinnerTheTextKeepsItsPlace) {
    CommonView::ShowLoadingWaiting("Wait", false, false);
    EXPECT_EQ(CommonView::loadingSpinner()->superview(), nullptr);
    // The text stays at 423 as if the spinner were still above it, so turning the spinner off does
    // not make the text jump.
    EXPECT_EQ(CommonView::loadingLabel()->frame().y(), 381 + 34 + 8);
    EXPECT_TRUE(CommonView::loadingOverlay()->backgroundColor().isClear());
}

TEST_F(CommonViewTest, ToastBubblesFitTheirTextWithinTheWindow) {
    // The long text comes last on purpose: the line count checked after the loop reads the label
    // this pass leaves behind.
    for (const std::string& text : {std::string("Saved"), std::string(300, 'w')}) {
        CommonView::ShowToastView(text, 0);
        auto bubble = CommonView::toastBubble();
        auto label = CommonView::toastLabel();
        const double w = label->frame().width();
        EXPECT_LE(w, 390 - 100);
        const double m = w + 50;
        EXPECT_LE(m, 390 - 50);
        // The bubble is the text's width plus 25 on each side, centred on x 195. A text 100 wide
        // gives m = 150, so the bubble starts at 120 and the label 25 inside it.
        EXPECT_EQ(bubble->frame(), (ui::Rect{195 - m / 2, 120, m, 35})) << text.size();
        EXPECT_EQ(label->frame(), (ui::Rect{m / 2 - w / 2, 0, w, 35}));
        EXPECT_EQ(bubble->superview(), window_);
        EXPECT_EQ(bubble->layer().cornerRadius, 18);
    }
    // A long text wraps to two lines.
    EXPECT_EQ(CommonView::toastLabel()->displayedLayout().lines.size(), 2u);
}

TEST_F(CommonViewTest, ToastTypesAndBottomPosition) {
    CommonView::ShowToastViewByType(3);
    // With an empty text only the padding of 50 is left, so x is 195 - 25 = 170. The top is 721
    // and the bottom 756, which clears the tab bar starting at 844 - 83 = 761.
    EXPECT_EQ(CommonView::toastBubble()->frame(), (ui::Rect{170, 844 - 40 - 83, 50, 35}));
    EXPECT_EQ(CommonView::toastLabel()->text(), "");
}

// A finger on a toast taps the button under it, as if the toast were not
// there.
TEST_F(CommonViewTest, ATapOnAToastReachesTheButtonUnderIt) {
    int taps = 0;
    auto save = std::make_shared<ui::Button>();
    // The button spans 716 to 760, so a toast at the default bottom place, 721 to 756, lies wholly
    // within its height.
    save->setFrame({15, 844 - 40 - 83 - 5, 360, 44});
    save->addAction([&](ui::Control&) { ++taps; }, ui::ControlEvents::TouchUpInside);
    root_->view()->addSubview(save);
    CommonView::ShowToastView("Synced");
    const ui::Rect bubble = CommonView::toastBubble()->frame();
    ASSERT_EQ(CommonView::toastBubble()->superview(), window_);
    // Without this overlap the tap would reach the button anyway and the test would prove nothing.
    ASSERT_TRUE(bubble.intersects(save->frame()));
    auto hit = window_->hitTest({bubble.midX(), bubble.midY()});
    ASSERT_TRUE(hit);
    // The hit may be a view inside the button, such as its title, so a descendant counts as well.
    EXPECT_TRUE(hit == save || hit->isDescendantOfView(save.get()));
    EXPECT_TRUE(ui::Touch::tap(*window_, {bubble.midX(), bubble.midY()}));
    EXPECT_EQ(taps, 1);
}

TEST_F(CommonViewTest, EveryToastHidesTwoSecondsAfterItsOwnShowing) {
    CommonView::ShowToastView("first");
    auto bubble = CommonView::toastBubble();
    mbtest::pump(1.5);
    CommonView::ShowToastView("second");
    mbtest::pump(0.4);  // 1.9 s
    EXPECT_EQ(bubble->alpha(), 1);
    mbtest::pump(0.1);  // the first toast's hide starts the fade
    // Alpha already reads 0 when the fade begins, so being in the window is what tells a fading
    // bubble from a finished one.
    EXPECT_EQ(bubble->alpha(), 0);
    EXPECT_EQ(bubble->superview(), window_);
    mbtest::pump(0.3);  // the fade ends: out of the window
    EXPECT_EQ(bubble->superview(), nullptr);
    // The second toast was shown at 1.5 s and is due to hide at 3.5 s. This pump runs past that,
    // and the later hide must not disturb the detached bubble.
    mbtest::pump(5);
    EXPECT_EQ(bubble->superview(), nullptr);
}

TEST_F(CommonViewTest, SystemActionSheetAnswersTheIndexOrTheCancelPosition) {
    std::vector<int> answers;
    CommonView::ActionSheetShowStr(root_, {}, "Nothing", nullptr,
                                   [&](int i) { answers.push_back(i); });
    auto sheet = std::dynamic_pointer_cast<ui::AlertController>(root_->presentedViewController());
    ASSERT_TRUE(sheet);
    mbtest::pump(1);
    ASSERT_EQ(sheet->actions().size(), 1u);
    EXPECT_EQ(sheet->actions()[0]->title(), "Cancel");
    EXPECT_TRUE(sheet->tapActionWithTitle("Cancel"));
    mbtest::pump(1);
    // Cancel answers the position after the last item, which is 0 for an empty list. That equals
    // the index of a first item, so a caller has to compare the answer with its own item count.
    EXPECT_EQ(answers, (std::vector<int>{0}));

    CommonView::ActionSheetShowStr(root_, {"Copy", "Delete"}, "Record", nullptr,
                                   [&](int i) { answers.push_back(i); });
    sheet = std::dynamic_pointer_cast<ui::AlertController>(root_->presentedViewController());
    mbtest::pump(1);
    sheet->tapActionWithTitle("Delete");
    mbtest::pump(1);
    EXPECT_EQ(answers, (std::vector<int>{0, 1}));
}

TEST_F(CommonViewTest, AlertButtonsAnswerNoThenYes) {
    std::vector<int> answers;
    // An empty title for the "no" button leaves that button out, yet "Yes" still answers 1: the
    // answer names the choice, not the button's position.
    CommonView::ShowNewAlert(root_, "Sure?", "", "Yes", [&](int i) { answers.push_back(i); });
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(root_->presentedViewController());
    ASSERT_TRUE(alert);
    mbtest::pump(1);
    ASSERT_EQ(alert->actions().size(), 1u);
    alert->tapActionWithTitle("Yes");
    mbtest::pump(1);

    CommonView::ShowNewAlert(root_, "Sure?", "No", "Yes", [&](int i) { answers.push_back(i); });
    alert = std::dynamic_pointer_cast<ui::AlertController>(root_->presentedViewController());
    mbtest::pump(1);
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), "No");
    alert->tapActionWithTitle("No");
    EXPECT_EQ(answers, (std::vector<int>{1}));  // not before the alert is gone
    mbtest::pump(1);
    EXPECT_EQ(answers, (std::vector<int>{1, 0}));
    EXPECT_EQ(root_->presentedViewController(), nullptr);
}

}  // namespace

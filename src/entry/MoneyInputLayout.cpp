// The entry screen's layout pass: what the form's state shows on its
// controls (the currency lines, the repeat button, the skip button), then
// the controls' own colours and frames.

#include "entry/MoneyInputViewCon.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/controls/ShortcutSmsHelp.h"
#include "screenkit/theme/AppTheme.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"

namespace Mode = mb::entry::Mode;
namespace Back = mb::entry::Back;
namespace Editor = mb::entry::Editor;

ui::Color MoneyInputViewCon::selectedDoTypeColor() const {
    return MoneyInputView::kindColour(doType);
}

ui::Color MoneyInputViewCon::saveButtonTextColor() const {
    return MoneyInputView::saveTextColour(doType);
}

void MoneyInputViewCon::drawSkipBtn(const std::string& title) {
    // The button is built once and kept; later calls only change its title, colour and tag and
    // show it again.
    if (!controls_.skipBtn) {
        controls_.skipBtn = std::make_shared<CommonButton>();
        controls_.skipBtn->setTitle(NSStringLocalized::localizedXml("inout_add_continue"));
        controls_.skipBtn->layer().borderWidth = 1;
        controls_.skipBtn->layer().cornerRadius = 5;
        // The screen owns the button and the button owns this action, so a strong pointer here
        // would keep the screen alive in a cycle.
        std::weak_ptr<MoneyInputViewCon> weak = self();
        controls_.skipBtn->addAction(
            [weak](ui::Control&) {
                auto s = weak.lock();
                // The mode is tested at the tap, not when the button is made, because the button
                // outlives a change of mode.
                if (s && s->moneyInputBackType == Back::Paste) s->paste().pasteNextAction();
            },
            ui::ControlEvents::TouchUpInside);
        controls_.scrollView->addSubview(controls_.skipBtn);
    }
    controls_.skipBtn->setTitle(title);
    controls_.skipBtn->setTitleColor(AppTheme::reversal());
    controls_.skipBtn->setTag(mb::entry::Tag::ContinueButton);
    controls_.skipBtn->setHidden(false);
    viewWillLayoutSubviews();
}

void MoneyInputViewCon::layoutBtnRepeat() {
    // The repeat state can change before the view exists, and there is nothing to place then.
    if (!isViewLoaded()) return;
    controls_.placeRepeat(repeatType != 0 || plans_->months() > 0, selectedDoTypeColor());
}

// Collects the form's state into one value for the view, so painting and placing do not reach into
// the screen. It is a snapshot: after a state change it has to be built again.
MoneyInputView::Shown MoneyInputViewCon::shownOnControls() {
    MoneyInputView::Shown shown;
    shown.kind = doType;
    shown.labelWidth = labelWidth;
    shown.inputOrder = inputOrderType;
    // Any one of these conditions is enough to hide the time.
    shown.timeHidden = repeatType != 0 || inputTimeType == 0 || inputTimeType == 5 ||
                       moneyInputBackType == Back::RecurringRule;
    shown.repeatActive = repeatType != 0 || plans_->months() > 0;
    shown.shownRecord = modiType == Mode::Show && moneyInputBackType != Back::RecurringRule;
    shown.touched = modifyToggle != 0;
    shown.marked = draft_.mark != 0;
    shown.memoEditing = moneyInputButtonType == Editor::MemoKeyboard;
    shown.editor = moneyInputButtonType;
    // Runs when the view asks for it, so the photo strip is laid out at that point and its fresh
    // frame returned. It captures this directly, so the snapshot must not be kept longer than the
    // screen.
    shown.placePhotos = [this] {
        photos_->photoImageViewFrame();
        return photos_->strip().frame();
    };
    shown.shortcutTip = shortcutSmsHelp;
    return shown;
}

void MoneyInputViewCon::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    // A layout pass can arrive before the controls are built.
    if (!controls_.scrollView) return;
    amounts_->layoutLines();
    controls_.paint(shownOnControls());
    layOutBtnInOutTrans();
    amounts_->showFeeInable();

    // A card exception, a prepayment and a shown instalment record repeat
    // nothing.
    const bool noRepeat =
        isCardUsageException || isPrepayment ||
        (modiInOutCome && !modiInOutCome->cardDivideMonthStr().empty() && modiType == Mode::Show);
    // Cleared before the snapshot for place() is built below, so the repeat does not influence the
    // frames in this same pass.
    if (noRepeat) repeatType = 0;
    if (noRepeat) controls_.btnRepeat->setHidden(true);
    // The plain caption returns only when nothing repeats: with repeatType 0 but 3 plan months the
    // button keeps its title, unless noRepeat applies.
    if (noRepeat || (repeatType == 0 && plans_->months() == 0))
        controls_.btnRepeat->setTitle(NSStringLocalized::localizedXml("inout_edit_button1"));
    const ui::Rect frame = view()->frame();
    controls_.place(shownOnControls(), {frame.width(), frame.height()});
    viewFilterTextHidden(true);

    controls_.markOpenRow(shownOnControls());
    // Laid out a second time because place() has set the controls' frames since the first call.
    amounts_->layoutLines();
}

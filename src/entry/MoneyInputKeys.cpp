// Content suggestions while typing, the keyboard's keys on the keypad, and
// the screen's answers to the keyboard, the background and a size change.

#include "screenkit/controls/AutoCompleteViewController.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/Config.h"
#include "foundation/DelegateSettings.h"
#include "screenkit/controls/MoneyCalcKeys.h"
#include "platform/foundation/RunLoop.h"
#include "storage/CommonData.h"

namespace Editor = mb::entry::Editor;

namespace {

constexpr double kSearchDelay = 0.3;
// A search runs only when no keystroke came within this time.
constexpr double kQuietSeconds = 0.29;
constexpr double kPlaceDelay = 0.001;

}  // namespace

// ---- suggestions

void MoneyInputViewCon::textFieldDidChange() {
    if (!CommonData::isAutoComplete()) return;
    timeChangeContent = fnd::Date::now();
    autoCompleteViewControllerSearch();
}

void MoneyInputViewCon::autoCompleteViewControllerSearch() {
    std::weak_ptr<MoneyInputViewCon> weak = self();
    fnd::RunLoop::main().after(kSearchDelay, [weak] {
        if (auto s = weak.lock()) s->_autoCompleteViewControllerSearch();
    });
}

void MoneyInputViewCon::_autoCompleteViewControllerSearch() {
    if (!autoCompleteViewController) {
        autoCompleteViewController = std::make_shared<AutoCompleteViewController>();
        std::weak_ptr<MoneyInputViewCon> weak = self();
        autoCompleteViewController->setAutoCompleteSelectTextAction(
            [weak](AutoCompleteViewController&, const std::string& chosen) {
                if (auto s = weak.lock()) s->controls_.content->setText(chosen);
            });
        autoCompleteViewController->view()->setHidden(true);
    }
    view()->addSubview(autoCompleteViewController->view());
    if (fnd::Date::now().timeIntervalSinceDate(timeChangeContent) > kQuietSeconds)
        autoCompleteViewController->search(controls_.content->text());
    autoCompleteViewController->setMaxHeight(Config::IS_IPHONE_5() ? 105 : 136);
    const ui::Rect f = autoCompleteViewController->view()->frame();
    autoCompleteViewController->view()->setFrame(
        {labelWidth, f.y(), controls_.scrollView->frame().width() - labelWidth - 20, f.height()});
    std::weak_ptr<MoneyInputViewCon> weak = self();
    fnd::RunLoop::main().after(kPlaceDelay, [weak] {
        if (auto s = weak.lock()) s->reFrameAutoComplete();
    });
}

void MoneyInputViewCon::reFrameAutoComplete() {
    if (!autoCompleteViewController) return;
    auto list = autoCompleteViewController->view();
    list->layoutIfNeeded();
    autoCompleteViewController->viewWillLayoutSubviews();
    const double h = list->frame().height();
    const ui::Rect row = controls_.scrollView->convertRectToView(controls_.contentBtn->frame(), view().get());
    double y = row.y() - h;
    if (y < 0) y = row.y() + row.height();
    list->setFrame({labelWidth, y, controls_.scrollView->frame().width() - labelWidth - 20, h});
}

// ---- keyboard keys on the keypad

std::vector<ui::KeyCommand> MoneyInputViewCon::numberPadKeyCommands() {
    std::weak_ptr<MoneyInputViewCon> weak = self();
    return moneyCalcKeyCommands([weak]() -> MoneyCalcView* {
        auto s = weak.lock();
        return s && s->moneyCalcView && s->moneyCalcView->isShowed ? s->moneyCalcView.get() : nullptr;
    });
}

void MoneyInputViewCon::calcButtonPressed(const ui::KeyCommand& command) {
    moneyCalcView->calcKeyPressed(command);
}

void MoneyInputViewCon::addNumberPadKeyCustom() {
    for (auto& command : numberPadKeyCommands()) addKeyCommand(std::move(command));
}

void MoneyInputViewCon::removeNumberPadKyeCustom() {
    for (const auto& command : numberPadKeyCommands()) removeKeyCommand(command);
}

void MoneyInputViewCon::tabKeyPressed() {
    blankOpenView();
}

// ---- keyboard, background, size

void MoneyInputViewCon::baseKeyboardWillShow(const fnd::Notification& notification) {
    BaseViewController::baseKeyboardWillShow(notification);
    removeNumberPadKyeCustom();
}

void MoneyInputViewCon::baseDidEnterBackground() {
    BaseViewController::baseDidEnterBackground();
    // Nothing stays open behind the lock screen.
    if (mb::DelegateSettings::shared().passObject) closeOpenAction(Editor::AllClosed);
}

// The entry screen's answers to the tab key, the keyboard and the background.

#include "entry/MoneyInputViewCon.h"
#include "foundation/DelegateSettings.h"

namespace Editor = mb::entry::Editor;

void MoneyInputViewCon::tabKeyPressed() {
    blankOpenView();
}

void MoneyInputViewCon::baseKeyboardWillShow(const fnd::Notification& notification) {
    BaseViewController::baseKeyboardWillShow(notification);
    amounts_->removeKeys();
}

void MoneyInputViewCon::baseDidEnterBackground() {
    BaseViewController::baseDidEnterBackground();
    // Nothing stays open behind the lock screen.
    if (mb::DelegateSettings::shared().passObject) closeOpenAction(Editor::AllClosed);
}

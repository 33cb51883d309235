// The pop-ups the editors lay on the screen, the content field and the memo.

#include "entry/MoneyInputViewCon.h"

namespace Editor = mb::entry::Editor;

// ---- pop-ups the editors lay on the screen

void MoneyInputViewCon::closeFieldPopups() {
    schedule_->closePopups();
    suggestions_->close();
}

// ---- content and memo

void MoneyInputViewCon::textFieldDidBeginEditing(ui::TextField& /*field*/) {
    // The inset gives the form extra room to scroll while the field is edited.
    // textFieldShouldEndEditing() sets it back to zero and swaps the delete button and importBtn
    // back, so the two methods must change together.
    controls_.scrollView->setContentInset({0, 0, 100, 0});
    controls_.btnDelContent->setHidden(false);
    controls_.importBtn->setHidden(true);
    closeOpenAction(Editor::ContentKeyboard);
    _modifySubFunc();
    reOffsetScroll(controls_.contentBtn, controls_.btnSave, nullptr, 39, 10);
}

bool MoneyInputViewCon::textFieldShouldReturn(ui::TextField& /*field*/) {
    return true;
}

bool MoneyInputViewCon::textFieldShouldEndEditing(ui::TextField& /*field*/) {
    controls_.btnDelContent->setHidden(true);
    controls_.importBtn->setHidden(false);
    controls_.scrollView->setContentInset({0, 0, 0, 0});
    return true;
}

void MoneyInputViewCon::textViewDidBeginEditing(ui::TextView& /*textView*/) {
    closeOpenAction(Editor::MemoKeyboard);
    _modifySubFunc();
    reOffsetScroll(controls_.memoTextView, controls_.btnSave, nullptr, 20, 10);
}

void MoneyInputViewCon::textViewDidChange(ui::TextView& /*textView*/) {
    // The memo handles the change first, so the layout pass after it works with the updated memo.
    controls_.memoTextView->_textChange();
    viewWillLayoutSubviews();
}

void MoneyInputViewCon::textViewDidEndEditing(ui::TextView& /*textView*/) {
    controls_.memoTextView->resignFirstResponder();
}

void MoneyInputViewCon::scrollViewWillBeginDragging(ui::ScrollView& dragged) {
    // A text view is a scroll view too, so dragging inside the memo also arrives here. Without
    // this return, scrolling a long memo would take its keyboard away in mid-edit.
    if (dynamic_cast<ui::TextView*>(&dragged)) return;
    closeOpenAction(Editor::NoneYet);
    controls_.content->resignFirstResponder();
    controls_.memoTextView->resignFirstResponder();
}

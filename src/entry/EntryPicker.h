#pragma once

#include <memory>

#include "platform/ui/Control.h"
#include "screenkit/controls/CateAccSelectView.h"

class MoneyInputViewCon;

// The entry form's account and category picker: the panel the account row
// and the category row (a transfer's receiving account) open, what a choice
// puts in the form, and the account and category screens it leads to. The
// form holds one.
//
// Main thread only.
class EntryPicker : public CateAccSelectViewDelegate {
  public:
    explicit EntryPicker(MoneyInputViewCon& form);

    // Opens the picker for the account row or the category row
    // (mb::entry::Tag of `row`).
    void open(const ui::Control& row);
    void hide();
    // The panel (made on first use).
    const std::shared_ptr<CateAccSelectView>& panel() const { return panel_; }

    void doneCateAccSelect(int code, const store::ObjectPtr& main, const store::ObjectPtr& sub) override;
    void doneCateAccViewChangeAction(CateAccSelectView& view) override;
    void doneCateAccAddSelect(int inputType) override;
    void didHideCateAccSelectView(CateAccSelectView& view) override;

  private:
    // This helper as the panel's owner; it keeps the form alive.
    std::shared_ptr<EntryPicker> owner();

    MoneyInputViewCon& form_;
    std::shared_ptr<CateAccSelectView> panel_;
};

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HIconButton.h"
#include "screenkit/controls/HTagView.h"
#include "screenkit/controls/HTextField.h"
#include "screenkit/controls/HTextView.h"
#include "screenkit/controls/PlaceholderButton.h"
#include "entry/ViewCurrencyRateAmount.h"
#include "storage/RecordKind.h"

class MoneyInputViewCon;

// The entry form's controls: the kind tabs, the rows, the memo and photo
// area and the buttons under them. It makes them (each sends its touch to
// the form) and lays them out from what the form shows; what a touch does
// and what a row holds stay with the form.
//
// Main thread only.
class MoneyInputView {
  public:
    // What a layout pass reads of the form.
    struct Shown {
        mb::RecordKind kind = mb::RecordKind::Expense;
        double labelWidth = 83;
        // The setting CommonData::inputOrder: the value 1 puts the amount row
        // first, any other the account row.
        int inputOrder = 2;
        bool timeHidden = false;
        bool repeatActive = false;
        bool shownRecord = false;
        bool touched = false;
        bool marked = false;
        bool memoEditing = false;
        // The open editor (mb::entry::Editor).
        int editor = 0;
        // Lays the photo strip under the memo; answers its frame.
        std::function<ui::Rect()> placePhotos;
        // The tip under the save button, if shown.
        std::shared_ptr<ui::View> shortcutTip;
    };

    // The kind's colour: income, expense, or the transfer's text colour.
    static ui::Color kindColour(mb::RecordKind kind);
    static ui::Color kindHighlight(mb::RecordKind kind);
    // The save button's text on the kind's colour.
    static ui::Color saveTextColour(mb::RecordKind kind);

    // Makes the controls inside `root`. A shown record (not a rule) gets
    // the favourite button.
    void build(ui::View& root, const std::shared_ptr<MoneyInputViewCon>& form, double labelWidth,
               bool withFavourite);
    // Colours and fonts by the theme.
    void paint(const Shown& shown);
    // Frames for a root of `size`.
    void place(const Shown& shown, ui::Size size);
    // The repeat button's size and colour in the date row.
    void placeRepeat(bool active, ui::Color kindColour);
    // Underlines the row of the open editor.
    void markOpenRow(const Shown& shown);

    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::View> topBlockView, bottomBlockView;
    std::shared_ptr<CommonButton> btnIn, btnOut, btnTrans;
    std::shared_ptr<PlaceholderButton> dayBtn;
    std::shared_ptr<CommonButton> btnTimeSelect, btnRepeat;
    std::shared_ptr<ui::Label> lblInstallment, lblInstallmentDes;
    std::shared_ptr<PlaceholderButton> accBtn, cateBtn, amoBtn, feeBtn, contentBtn;
    std::shared_ptr<CommonButton> btnFeeEnable, btnCancelFee, btnTransChange;
    std::shared_ptr<ViewCurrencyRateAmount> viewCurrencyAmount, viewCurrencyRate;
    std::shared_ptr<HTextField> content;
    std::shared_ptr<CommonButton> importBtn, btnDelContent;
    std::shared_ptr<HTagView> tagView;
    std::shared_ptr<CommonButton> btnImagePicker;
    std::shared_ptr<HTextView> memoTextView;
    std::shared_ptr<ui::View> memoLine;
    std::shared_ptr<ui::Label> lblOrgSms;
    std::shared_ptr<HIconButton> btnCopy, favBringBtn, btnDelete;
    // The skip button of a run of pasted messages is made by the form on
    // first use.
    std::shared_ptr<CommonButton> btnSave, btnContinue, skipBtn;
    std::shared_ptr<ui::View> lineSeparator1, lineSeparator2;

  private:
    std::shared_ptr<PlaceholderButton> makeRow(int tag, const std::string& caption, double labelWidth);
    void buildKindTabs(const std::shared_ptr<MoneyInputViewCon>& form);
    void buildRows(const std::shared_ptr<MoneyInputViewCon>& form, double labelWidth);
    void buildBottom(const std::shared_ptr<MoneyInputViewCon>& form, bool withFavourite);
    void placeRows(const Shown& shown, double& y, double rowHeight);
    void placeButtons(const Shown& shown, double y);
};

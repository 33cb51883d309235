#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HIconButton.h"
#include "screenkit/controls/HTagView.h"
#include "screenkit/controls/HTextField.h"
#include "screenkit/controls/HTextView.h"
#include "screenkit/controls/PlaceholderButton.h"
#include "screenkit/controls/CateAccSelectView.h"
#include "entry/EntryAmounts.h"
#include "entry/EntryBlankWalk.h"
#include "screenkit/controls/EntryCodes.h"
#include "entry/EntryFavourites.h"
#include "entry/EntryPaste.h"
#include "entry/EntryPlanner.h"
#include "entry/EntryPicker.h"
#include "entry/EntryRecordActions.h"
#include "entry/EntrySaver.h"
#include "entry/EntrySchedule.h"
#include "entry/EntrySuggestions.h"
#include "entry/EntryPhotos.h"
#include "entry/MoneyInputView.h"
#include "entry/PhotoViewButton.h"
#include "entry/ViewCurrencyRateAmount.h"
#include "platform/foundation/Date.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "storage/AddPhoto.h"
#include "storage/RecordDraft.h"

class Asset;
class CategoryMO;
class FavTransaction;
class InOutCome;
class Photo;
class RecoveryData;
class RepeatTransaction;
class ShortcutSmsHelp;
class SmsParsingHelper;
class SmsParsingMulti;
struct MessageMacroData;

// The one screen on which a record (income, expense or transfer) is
// entered, shown, edited, copied or deleted, and on which a recurring rule is
// set up. It is pushed onto the navigation stack of the tab that opens it:
// make it with initInput (mode, kind, origin, record: the codes of
// EntryCodes.h), set the preselected account, date, category, favourite or
// rule, and push it.
//
// The form is a column of rows over one RecordDraft (the amounts are
// EntryAmounts'): opening fills the rows from a draft, the blank-field walk
// reads it, the save copies it. The keypad, the amount-and-rate keypad and the
// category and account picker are panels laid on the screen's view. The
// save writes the record, a transfer's incoming leg and fee record and the
// tag links, then closes the screen, or keeps it open with an error toast
// when the store refused the save.
//
// Main thread only.
class MoneyInputViewCon : public BaseViewController,
                          public ui::TextFieldDelegate,
                          public ui::TextViewDelegate {
  public:
    using Record = std::shared_ptr<InOutCome>;

    MoneyInputViewCon();
    ~MoneyInputViewCon() override;
    // This screen as a shared pointer, for callbacks that may outlive it.
    std::shared_ptr<MoneyInputViewCon> self();

    // ---- opening
    static std::shared_ptr<MoneyInputViewCon> initInput(int modiType, mb::RecordKind doType, int backType,
                                                        Record inOutCome);
    // As initInput without a record; each uid is looked up and kept in
    // prePaymentInOutCome.
    static std::shared_ptr<MoneyInputViewCon> initInput(int modiType, mb::RecordKind doType, int backType,
                                                        const std::vector<std::string>& uids);
    void initSelf();
    // An imported text line: mode ImportedLine, back type ImportLine.
    void replaceDataRecovery(std::shared_ptr<RecoveryData> line);

    // ---- life cycle
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    // The delayed step after appearing: reopens the editor the marker names,
    // else the first blank field.
    void viewAppear();

    // ---- editors, reset and leaving
    // Closes the open editor and records the new one (mb::entry::Editor).
    void closeOpenAction(int editor);
    // The field editor that is open (mb::entry::Editor).
    int openEditor() const { return moneyInputButtonType; }
    void resetAllVariable();
    void backButtonSelected() { backButtonSelected(false); }
    void backButtonSelected(bool fromSave);
    // Replaces this screen by a fresh one for the next record.
    void continueSave();

    // ---- saving
    // Opens the first blank field by the input order; answers its marker.
    std::string blankOpenView() { return blankWalk_->openFirstBlank(false); }

    // ---- layout
    void layoutBtnRepeat();
    ui::Color selectedDoTypeColor() const;
    ui::Color saveButtonTextColor() const;
    void drawSkipBtn(const std::string& title);

    // ---- kinds, accounts, categories, transfer fee
    void didTabBtnInOutTrans(ui::Control& tab);
    void topSegmentActionDetail(mb::RecordKind kind);
    void layOutBtnInOutTrans();
    // A chosen account, receiving account or category (its row's title).
    void assetTypeButtonSelected(const std::shared_ptr<Asset>& asset);
    void receivingAccountSelected(const std::shared_ptr<Asset>& asset);
    void categorySelected(const std::string& uid, const std::string& title);
    void didTabBtnTransChange();
    bool isChangedTxAssetCurrency(const InOutCome& record, const std::string& newAssetUid);

    // ---- filling from a record and edit state
    // The card tags of a shown card record as chips (none for other
    // records), with their flags.
    void showCardTags(const InOutCome& record);
    void modifyCashData();
    // Enters edit state when a shown record is still read-only.
    void _modifySubFunc();
    void modifySubFunc();
    void updateCancel();
    // The instalment label and balance line, or the repeat name, of a shown
    // record.
    void showPlanLine(const InOutCome& record);
    void modifyRepeatCashData();
    // Fills a card payment: from the card's payment account into the card.
    void moveCardAsset(int mode);

    // ---- what a save asks of the form
    // The record and other leg the form holds, and whether it was touched:
    // a refused plan puts them back.
    struct Held {
        Record record;
        Record otherLeg;
        int toggle = 0;
    };
    Held held() const { return {modiInOutCome, moveOppositeData, modifyToggle}; }
    void restore(const Held& held);
    // The next save writes a new record (the next month of a plan).
    void forgetRecord();
    // A written transfer's incoming leg; a save leaves the record untouched.
    const Record& otherLeg() const { return moveOppositeData; }
    void setOtherLeg(Record leg) { moveOppositeData = std::move(leg); }
    void markUntouched() { modifyToggle = 0; }
    // What the rows hold of the record (the save starts from a copy).
    const RecordDraft& draft() const { return draft_; }
    // The imported text line the form shows; nullptr for none.
    const std::shared_ptr<RecoveryData>& importedLine() const { return recoveryData; }

    // ---- the helpers the form holds
    EntryPhotos& photos() { return *photos_; }
    EntryPaste& paste() { return *paste_; }
    EntryFavourites& favourites() { return *favourites_; }
    EntryPlanner& plans() { return *plans_; }
    // The amounts, currencies, rates and fee, with their keypads.
    EntryAmounts& amounts() { return *amounts_; }
    const EntryAmounts& amounts() const { return *amounts_; }
    EntrySuggestions& suggestions() { return *suggestions_; }
    EntryRecordActions& recordActions() { return *recordActions_; }
    EntrySchedule& schedule() { return *schedule_; }
    EntryPicker& picker() { return *picker_; }
    EntryBlankWalk& blankWalk() { return *blankWalk_; }
    EntrySaver& saver() { return *saver_; }
    // The next pasted message is a new record, with its own save and plan.
    void beginNextPastedRecord();
    // Fills the form from an imported text line.
    void recoveryCashData();
    // Fills the rows from a draft: the kind (a transfer leg as the
    // transfer), the accounts, the category or receiving account, the
    // amount in its currency (none: the main one), content, memo and mark.
    void fillRows(const RecordDraft& draft);
    // Keeps the message a draft was read from (written with the record),
    // shown under the memo when the setting says so.
    void keepMessage(const RecordDraft& draft);
    // A new record from a template (a favourite): saved or continued;
    // none leaves a blank expense.
    void fillFromTemplate(const std::optional<RecordDraft>& draft);

    // ---- date, time, repeat, instalments, content, memo and mark
    void dpSelectedDate(std::optional<fnd::Date> date);
    void dpSelectedTime(std::optional<fnd::Date> date);
    void emptyDivide();
    void textFieldDidBeginEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    bool textFieldShouldEndEditing(ui::TextField& field) override;
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidChange(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    // ---- keys, keyboard and background
    void tabKeyPressed();
    void baseKeyboardWillShow(const fnd::Notification& notification) override;
    void baseDidEnterBackground() override;
    // Takes away the calendar, the time picker and the suggestion list.
    void closeFieldPopups();
    void importDataSele();
    void selectBtnDelContent();
    void textFieldDoneEditing();

    // The tip on passing messages through Shortcuts, under the save button
    // while it is offered; `withNotShow` adds the box that hides it for good.
    void showShortcutHelp(bool withNotShow);
    const std::shared_ptr<ShortcutSmsHelp>& shortcutHelp() const { return shortcutSmsHelp; }

    // ---- set by the screen that opens the form, before it is shown
    void setSelectedAsset(std::shared_ptr<Asset> asset) { selectedAsset = std::move(asset); }
    void setSelectedToAsset(std::shared_ptr<Asset> asset) { selectedToAsset = std::move(asset); }
    void setSelectedDate(std::optional<fnd::Date> date) { selectedDate = date; }
    void setFirstCategory(const std::shared_ptr<CategoryMO>& category) { firstCategory = category; }
    void setSelectedRepeat(std::shared_ptr<RepeatTransaction> rule) {
        selectedRepeat = std::move(rule);
    }

    // ---- what the form holds (mb::entry codes)
    int mode() const { return modiType; }
    // The setting CommonData::inputOrder as the form read it on appearing.
    int inputOrder() const { return inputOrderType; }
    // The width of the rows' captions.
    double rowLabelWidth() const { return labelWidth; }

    mb::RecordKind kind() const { return doType; }
    void setKind(mb::RecordKind kind) { doType = kind; }
    int backType() const { return moneyInputBackType; }
    // A shown record has been opened for editing.
    bool isEditing() const { return modifyToggle == 1; }
    // A shown record has been touched: it is saved as a change.
    bool isTouched() const { return modifyToggle != 0; }
    // The marker of the editor to reopen on appearing ("" for none).
    const std::string& reopenMarker() const { return addStr; }
    void setReopenMarker(std::string marker) { addStr = std::move(marker); }
    bool saving() const { return saver_->saving(); }
    // The record shown or edited; nullptr for a new one.
    const Record& record() const { return modiInOutCome; }
    // The record a copy was made from; nullptr when this is no copy.
    const Record& copiedFrom() const { return copiedRecord; }
    // The fee record the form shows for a transfer.
    const Record& shownFee() const { return draft_.shownFee; }
    void setShownFee(Record fee) { draft_.shownFee = std::move(fee); }
    const std::shared_ptr<Asset>& selectedAccount() const { return selectedAsset; }
    const std::optional<fnd::Date>& selectedDay() const { return selectedDate; }
    const std::string& accountUid() const { return draft_.assetUid; }
    const std::string& toAccountUid() const { return draft_.toAssetUid; }
    const std::string& categoryUid() const { return draft_.categoryUid; }
    const std::optional<fnd::Date>& recordDate() const { return saveDate; }
    // The rule a rule's screen shows.
    const std::shared_ptr<RepeatTransaction>& shownRule() const { return selectedRepeat; }
    int instalments() const { return plans_->months(); }
    int instalmentMonth() const { return plans_->month(); }
    int repeatCode() const { return repeatType; }
    void setRepeatCode(int code) { repeatType = code; }
    bool prepaymentTagged() const { return isPrepayment; }
    // The record's mark (0: none).
    int mark() const { return draft_.mark; }

    // ---- the rows, buttons and panels on screen
    const MoneyInputView& controls() const { return controls_; }
    const std::shared_ptr<CateAccSelectView>& pickerPanel() const { return picker_->panel(); }

  private:
    // ---- state (mb::entry codes)
    int modiType = mb::entry::Mode::NewExpense;
    mb::RecordKind doType = mb::RecordKind::Expense;
    int moneyInputBackType = mb::entry::Back::Normal;
    int modifyToggle = 0;
    std::string addStr;
    int fastInputHiddenInt = 0;
    int inputOrderType = 2;
    int inputTimeType = 5;
    double labelWidth = 83;
    Record modiInOutCome;
    // The record a copy was made from (its photos are carried over).
    Record copiedRecord;
    Record moveOppositeData;
    std::shared_ptr<RecoveryData> recoveryData;
    std::shared_ptr<Asset> selectedAsset;
    // A new transfer's receiving account, chosen by the screen that opened it.
    std::shared_ptr<Asset> selectedToAsset;
    std::optional<fnd::Date> selectedDate;
    std::weak_ptr<CategoryMO> firstCategory;
    std::shared_ptr<RepeatTransaction> selectedRepeat;
    std::vector<Record> prePaymentInOutCome;
    int repeatType = 0;
    bool isCardUsageException = false;
    bool isPrepayment = false;
    std::optional<fnd::Date> saveDate;
    // What the rows hold of the record: the accounts, the category, the
    // mark, the message it was read from and the fee record shown. The
    // amounts are the helper's; the save copies both into the draft it
    // writes.
    RecordDraft draft_;

    // ---- controls (made in viewDidLoad)
    MoneyInputView controls_;

    // ---- panels (made on first use)

    int moneyInputButtonType = mb::entry::Editor::NoneYet;
    std::shared_ptr<ShortcutSmsHelp> shortcutSmsHelp;
    // Appearing.
    void prepareNewEntry();
    void preselectAccount();
    // What the controls show of the form's state now.
    MoneyInputView::Shown shownOnControls();

    std::unique_ptr<EntryPhotos> photos_;
    std::unique_ptr<EntryFavourites> favourites_;
    std::unique_ptr<EntryPaste> paste_;
    std::unique_ptr<EntryPlanner> plans_;
    std::unique_ptr<EntryAmounts> amounts_;
    std::unique_ptr<EntrySuggestions> suggestions_;
    std::unique_ptr<EntryRecordActions> recordActions_;
    std::unique_ptr<EntrySchedule> schedule_;
    std::unique_ptr<EntryPicker> picker_;
    std::unique_ptr<EntryBlankWalk> blankWalk_;
    std::unique_ptr<EntrySaver> saver_;
};

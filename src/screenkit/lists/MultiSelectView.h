#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screenkit/controls/MonthSelectView.h"
#include "screenkit/controls/CateAccSelectView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

class InOutCome;

// The one bulk-edit bar: while a record list is in multi-select mode it lies
// over the owner's screen with the owner's list (and the records tab's
// summary bar) moved into it, shows the count and the sum of the selection
// and offers the bulk actions: move to a date, set a category (or turn the
// records into transfers), set an account, set the content text, delete,
// and for card accounts the card-usage-exception and prepayment tags. Every
// change goes through InOutComeRepository; the bar then closes, asks for
// the sync and tells every screen that the book changed.
class TxTableView;

class MultiSelectView : public ui::ViewController,
                        public CateAccSelectViewDelegate,
                        public MonthSelectViewDelegate,
                        public ui::TextFieldDelegate {
  public:
    using Records = std::vector<std::shared_ptr<InOutCome>>;
    using CloseAction = std::function<void(ui::Rect tableFrame)>;

    static std::shared_ptr<MultiSelectView> sharedInstance();
    // The bulk-edit bar over a record list of a pushed screen (a chart's or
    // a drill-down's list): the list leaves its selection mode when the bar
    // closes, and every tab screen reloads a moment later.
    static void presentOverList(ui::ViewController& presenter, const std::shared_ptr<TxTableView>& list);

    // Row keys of the action menu, in menu order.
    static constexpr const char* kUpdateAllDate = "UpdateAllDate";
    static constexpr const char* kUpdateAllCategory = "UpdateAllCategory";
    static constexpr const char* kUpdateAllAsset = "UpdateAllAsset";
    static constexpr const char* kUpdateAllContent = "UpdateAllContent";
    static constexpr const char* kCardUsageException = "System_card_usage_exception";
    static constexpr const char* kPrepayment = "System_prepayment";
    static constexpr double kHideNotifyDelay = 0.05;
    static constexpr double kTagDelay = 0.1;
    static constexpr double kPickerDelay = 0.001;

    std::shared_ptr<ui::View> myTableview;
    std::shared_ptr<ui::View> topSummaryView;
    std::shared_ptr<Records> arraySelectData;
    int multiSelectViewType = 0;
    bool isTransSum = false;
    bool isCardUsageException = false;
    void setMultiSelectViewCloseAction(CloseAction action) { closeAction_ = std::move(action); }

    // Shows the count text and recomputes the sum.
    void setlblLogText(const std::string& text);
    void hide();
    // The sum of the selection: income adds, expense subtracts, transfers
    // only with isTransSum.
    double amountSum() const;
    // The action menu's row keys for the selection.
    std::vector<std::string> menuKeys() const;

    // The actions, as the menu, the pickers and the dialogs run them.
    void eventRightBtn(int tag);
    // A help link of the action menu: the prepayment help, or the
    // card-usage-exception help page.
    void openMenuHelp(const std::string& link);
    void editData();
    void deleteSelection();
    void applyDate(fnd::Date date);
    void applyPicked(int type, const store::ObjectPtr& main, const store::ObjectPtr& sub);
    // False (and nothing stored) for a text of white space only.
    bool applyContent(const std::string& text);
    void tagSelection(std::string_view tagUid);

    const std::shared_ptr<ui::Label>& lblLog() const { return lblLog_; }
    const std::shared_ptr<ui::Label>& lblAmountSum() const { return lblAmountSum_; }
    const std::shared_ptr<ui::View>& viewContent() const { return viewContent_; }
    const std::shared_ptr<ui::TextField>& field() const { return field_; }
    const std::shared_ptr<ui::View>& fieldUnderLine() const { return fieldUnderLine_; }

    // Screen.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    // Pickers.
    void doneCateAccSelect(int code, const store::ObjectPtr& main,
                           const store::ObjectPtr& sub) override;
    void didHideCateAccSelectView(CateAccSelectView& view) override;
    void didSelectCalendarDay(int day) override;
    void doneCalendarClose(MonthSelectView& view) override;
    void didTabDoneButton(std::optional<fnd::Date> date) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;

  private:
    void showAmountSum();
    void closePickers();
    void showOverlay();
    void removeOverlay();
    void openDatePicker();
    void openCategoryPicker();
    void openAccountPicker();
    void showViewContent();
    void closeViewContent();
    void didTabContentUpdateBtn();
    // A bulk change through the record writer: one transaction; whether it
    // was written.
    bool bulkChange(std::string_view operation, const std::function<bool()>& edit);
    // Closes the bar once a change was written; else shows the error toast
    // and keeps the selection.
    void finishOrTell(bool saved);

    CloseAction closeAction_;
    ui::Rect tableFrame_;
    std::shared_ptr<ui::View> viewTop_, lblView_, viewOverLay_, viewContent_, fieldUnderLine_;
    std::shared_ptr<ui::Label> lblLog_, lblAmountSum_;
    std::shared_ptr<ui::TextField> field_;
    std::shared_ptr<MonthSelectView> monthSelectView_;
    std::shared_ptr<CateAccSelectView> tempCateAcc_;
};

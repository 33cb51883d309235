#pragma once

#include <memory>
#include <optional>
#include <string>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HTextView.h"
#include "screenkit/controls/MonthSelectView.h"
#include "screenkit/controls/PlaceholderButton.h"
#include "platform/foundation/Date.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "screenkit/lists/PickUpColorView.h"

class Memo;

// Creates, edits and deletes one memo. There is no save button: leaving
// saves, and leaving with title and body both empty discards a new memo or
// deletes an existing one. Leaving an existing memo whose fields all equal
// the stored ones writes nothing (no stamp, no sync), so looking at a memo
// never makes an old copy newer than an edit made elsewhere.
class MemoAddViewController : public BaseViewController,
                              public ui::TextFieldDelegate,
                              public ui::TextViewDelegate,
                              public MonthSelectViewDelegate,
                              public PickUpColorViewDelegate {
  public:
    static constexpr int kModiNew = 0;
    static constexpr int kModiEdit = 11;
    static constexpr int kModiDeleted = 2837;
    // Input states.
    static constexpr int kStateNone = 0;
    static constexpr int kStateClosed = 1;
    static constexpr int kStateDate = 2;
    static constexpr int kStateTitle = 6;
    static constexpr int kStateBody = 9;
    static constexpr int kStatePalette = 10;

    // A new memo (nullptr; set selectedDate before pushing) or an existing one.
    static std::shared_ptr<MemoAddViewController> init(std::shared_ptr<Memo> memo);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void dpSelectedDate(std::optional<fnd::Date> date);
    void closeOpenAction(int state);
    void togglePin();
    void togglePalette();
    // The navigation bar's delete: asks first.
    void deleteWithConfirm();
    // Deletes without asking and leaves.
    void dataDeleteButton();
    void backAction();
    // Whether leaving now would write: a new memo with a text, or an
    // existing one with a field that differs from the stored memo.
    bool hasChanges() const;

    // MonthSelectViewDelegate.
    void didSelectCalendarDay(int day) override;
    void didSelectCalendarToDay(fnd::Date date) override;
    void doneCalendarClose(MonthSelectView& view) override;
    // PickUpColorViewDelegate.
    void didPickUpColor(PickUpColorView& view, const std::string& strColor) override;
    // Text delegates.
    void textFieldDidBeginEditing(ui::TextField& textField) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidChange(ui::TextView& textView) override;

    std::shared_ptr<Memo> modiMemo;
    std::optional<fnd::Date> selectedDate;
    fnd::Date saveDate;
    std::shared_ptr<ui::TextField> fieldTitle;
    std::shared_ptr<CommonButton> dayBtn;
    std::shared_ptr<PlaceholderButton> contentBtn;
    std::shared_ptr<ui::ScrollView> inputScrollView;
    std::shared_ptr<HTextView> memoTextView;
    std::shared_ptr<MonthSelectView> monthSelectView;
    std::shared_ptr<PickUpColorView> pickUpColorView;
    std::string pickUpColor;
    bool isPined = false;
    bool isPalette = false;
    int64_t pinnedTime = 0;
    int modiType = kModiNew;
    int selectedButton = kStateNone;

  private:
    void fillFromMemo();
    void setNavigationButtons();
    void applyColours();
    void layoutInputs();
    void save();
    std::shared_ptr<MemoAddViewController> self();
};

/*
 * Declares one screen that is at once the delegate of its text field and of its account picker, so
 * typing, picking and saving meet in the same object and share its fields. The keyword list opens
 * it by pushing what initSmsAccSmsViewCon returns, either to add or to edit. From there the save
 * button leads through checkBlankAccContent to saveBtnSelected, whose bool carries the result of
 * the store. The views are shared pointers, readable from outside through const accessors.
 */
#pragma once

#include <memory>
#include <string>

#include "screenkit/controls/CateAccSelectView.h"
#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/PlaceholderButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

// A forward declaration is enough here, since the header only passes and holds shared pointers to
// Asset; code that reads an account must include its full header.
class Asset;

// The keyword editor: the keywords of one account, with a sample message in
// which the typed keywords are coloured.
class SmsAccSmsViewCon : public BaseViewController,
                         public ui::TextFieldDelegate,
                         public CateAccSelectViewDelegate {
  public:
    // The list passes this mode together with a null account, so code for this mode can't count on
    // an account being there.
    static constexpr int kAdd = 1837;
    static constexpr int kEdit = 2939;

    // With kEdit the list hands over the very object its row shows, not a copy, so a change made
    // to that object is seen by the list even before it is stored.
    static std::shared_ptr<SmsAccSmsViewCon> initSmsAccSmsViewCon(int dataType, std::shared_ptr<Asset> account);
    SmsAccSmsViewCon(int dataType, std::shared_ptr<Asset> account);

    // The save button: checks the field and the account, then stores.
    void checkBlankAccContent();
    // Stores the keywords; answers whether they were stored.
    bool saveBtnSelected();
    // The account button: opens the account picker.
    void assetBtnSelected();
    // Colours the typed keywords in the sample.
    void textValueChange();

    int dataType() const { return dataType_; }
    // Returned by reference: the text follows later changes of the field and is valid only as long
    // as the screen lives, so copy it to keep it.
    const std::string& memoStr() const { return memoStr_; }
    const std::string& assetUid() const { return assetUid_; }
    const std::shared_ptr<ui::TextField>& filterText() const { return filterText_; }
    const std::shared_ptr<PlaceholderButton>& accBtn() const { return accBtn_; }
    const std::shared_ptr<CommonButton>& btnSave() const { return btnSave_; }
    const std::shared_ptr<ui::Label>& lblSms() const { return lblSms_; }
    const std::shared_ptr<CateAccSelectView>& accSelectView() const { return accSelectView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void baseDidEnterBackground() override;

    void textFieldDidBeginEditing(ui::TextField&) override;
    bool textFieldShouldReturn(ui::TextField&) override;

    void doneCateAccSelect(int code, const store::ObjectPtr& main, const store::ObjectPtr& sub) override;
    void doneCateAccAddSelect(int inputType) override;
    void doneCateAccViewChangeAction(CateAccSelectView& view) override;
    void didHideCateAccSelectView(CateAccSelectView& view) override;

  private:
    void loadSample();
    void removePicker();
    void scrollPanelTop();

    // Has no default value, so a constructor must set it before anything reads the mode.
    int dataType_;
    std::shared_ptr<Asset> modiObject_;
    std::string orgSmsString_;
    std::string orgAssetUid_;
    std::string assetUid_;
    std::string memoStr_;
    std::shared_ptr<ui::ScrollView> topArea_;
    std::shared_ptr<ui::View> sampleBox_;
    std::shared_ptr<ui::View> topLine_;
    std::shared_ptr<ui::ScrollView> panel_;
    std::shared_ptr<ui::Label> lblSms_;
    std::shared_ptr<PlaceholderButton> btnSymbol_;
    std::shared_ptr<ui::TextField> filterText_;
    std::shared_ptr<PlaceholderButton> accBtn_;
    std::shared_ptr<CommonButton> btnSave_;
    std::shared_ptr<CateAccSelectView> accSelectView_;
};

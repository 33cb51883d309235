#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "screenkit/base/BaseViewController.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/HDayPicker.h"
#include "screenkit/controls/PlaceholderButton.h"
#include "entry/CateAccSelectView.h"
#include "entry/MoneyCalcView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "storage/RecordDraft.h"

class Asset;
class AssetGroup;
class Currency;
class AccAddViewCon;

class AccAddViewConDelegate {
  public:
    virtual ~AccAddViewConDelegate() = default;
    virtual void didCloseAccAddViewCon(AccAddViewCon& /*screen*/) {}
};

// The account editor: a new account (mode 383) or an existing one (273 from
// the settings list, 283 from account detail). Rows by the kind of the
// chosen group: group, name, balance with its currency, the linked account
// of a card, a credit card's settlement and payment days with its cycles
// and automatic payment, memo, message keyword, and for an existing account
// whether it counts in the totals and whether it is shown. Saving asks
// about a changed currency and a changed balance, writes the account and,
// for a changed balance, one record of the difference. Nothing is written
// before saving except an existing card's automatic payment switch.
class AccAddViewCon : public BaseViewController,
                      public MoneyCalcViewDelegate,
                      public HDayPickerDelegate,
                      public CateAccSelectViewDelegate,
                      public ui::TextFieldDelegate {
  public:
    // The rows a form can show.
    enum class Row {
        Group, Name, Amount, GroupNote, CurrencyStrip, LinkedAccount, Memo, DebitNote, Keyword,
        SettlementDay, PaymentDay, CycleBox, AutoPay, IncludeInTotals, ShowHide, Save
    };
    // Panel codes: which picker or field is open.
    static constexpr int kPanelNone = 3749;
    static constexpr int kPanelAmount = 938;
    static constexpr int kPanelLinked = 272;
    static constexpr int kPanelSettlement = 764;
    static constexpr int kPanelPayment = 247;
    static constexpr int kPanelCurrency = 0;
    static constexpr double kRowHeight = 39;
    static constexpr double kRowGap = 5;

    static std::shared_ptr<AccAddViewCon> initAccAddViewCon(int mode,
                                                           std::shared_ptr<AssetGroup> group,
                                                           std::shared_ptr<Asset> asset);

    int accAddViewType = 383;
    std::string addAssetName;
    std::shared_ptr<AccAddViewConDelegate> delegate;

    // Form state.
    std::shared_ptr<AssetGroup> assetGroup;
    std::string accGroupId;
    std::shared_ptr<Asset> asset;
    int cardStatus = 0;
    std::shared_ptr<Currency> thisCurrency;
    std::vector<std::shared_ptr<Currency>> curArray;
    double amountAccountSum = 0;
    double tempAmoutAccountSum = 0;
    double balMoney = 0;
    bool isModyfyBalance = false;
    std::string balanceDayStr, payDayStr;
    std::string cardAccountId;
    int autoPay = 0;
    int assetIsDel = 0;
    int selectedBtnInt = kPanelNone;
    bool isCurrencyStripOpen = false;
    double labelWidth = 83;

    // Views.
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<PlaceholderButton> groupBtn, amountBtn, linkedBtn, settlementBtn, paymentBtn;
    std::shared_ptr<ui::TextField> nameField, memoField, keywordField;
    std::shared_ptr<CommonButton> currencyBtn;
    // The currency buttons scroll sideways in their row when they are wider.
    std::shared_ptr<ui::ScrollView> currencyStripView;
    std::vector<std::shared_ptr<CommonButton>> currencyStripButtons;
    std::shared_ptr<ui::Label> groupNote, debitNote, cycleLine1, cycleLine2;
    std::shared_ptr<ui::Switch> autoPaySwitch, reflectSwitch;
    std::shared_ptr<CommonButton> showHideBtn, saveBtn;
    // The debit-card help link, the keyword help and the settlement-day help.
    std::shared_ptr<CommonButton> debitHelpBtn, keywordHelpBtn, settlementHelpBtn;
    void showKeywordHelp();
    // The captions of the rows that are not buttons (fields and switches).
    std::shared_ptr<ui::Label> nameCaption, memoCaption, keywordCaption, autoPayCaption,
        reflectCaption, showHideCaption;
    std::shared_ptr<MoneyCalcView> moneyCalcView;
    std::shared_ptr<HDayPicker> dayPicker;
    std::shared_ptr<HActionSheet> groupSheet;
    // The account panel of the linked-account row, made once.
    std::shared_ptr<CateAccSelectView> cateAccSelectView;
    bool isLinkedPickerForAutoPay = false;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // Which rows the form shows now (kind of group, mode, settings).
    std::set<Row> visibleRows() const;
    // Whether the message keyword section shows.
    bool showsKeyword() const;

    void selectGroup(const std::shared_ptr<AssetGroup>& group);
    void selectCurrency(const std::shared_ptr<Currency>& currency);
    void selectLinkedAccount(const std::shared_ptr<Asset>& account);
    void closeOpenAction(int panel);
    void saveAccData();
    void deleteAccData();

    // MoneyCalcViewDelegate.
    void doneMoneyCalcDisplay(MoneyCalcView& view, const std::string& displayMoney,
                              double resultMoney) override;
    void doneMoneyCalcResult(MoneyCalcView& view, const std::string& tempStr) override;
    void doneMoneyCalcClose(bool closedByButton) override;
    // HDayPickerDelegate.
    void didSelectDay(HDayPicker& picker, int day) override;
    void didCloseHDayPicker(HDayPicker& picker) override;
    // CateAccSelectViewDelegate: the linked account chosen, the panel
    // closed, or its edit button (the account list).
    void doneCateAccSelect(int code, const store::ObjectPtr& main,
                           const store::ObjectPtr& sub) override;
    void didHideCateAccSelectView(CateAccSelectView& view) override;
    void doneCateAccViewChangeAction(CateAccSelectView& view) override;

  private:
    std::shared_ptr<AccAddViewCon> self();
    bool isEdit() const { return accAddViewType != 383; }
    void replaceData();
    void defaultAccountSetting();
    void showAmount();
    void buildCurrencyStrip();
    void displayBalanceDay();
    void openGroupPicker();
    void openLinkedPicker(bool forAutoPay);
    // Scrolls the form so that the row stays above the open panel.
    void keepRowAbovePanel(const ui::View& row, const ui::View& panel, double above, double below);
    void openDayPicker(bool settlement);
    void autoPayChanged();
    void toggleShowHide();
    void checkModifyBalanceSaveAccData();
    void _saveAccData(bool bookAsInOut);
    // The account's fields written (a new one made under `uid`), with its
    // currency's rewrite; part of the save's one transaction.
    bool writeAccount(bool isNew, const std::string& uid);
    // The record of the balance difference the save books on the account.
    RecordDraft balanceRecord(bool bookAsInOut, const std::string& assetUid) const;
    bool rewriteCurrency(const Currency& newCurrency);
    std::shared_ptr<Currency> storedCurrency() const;
    void failed();
    void naviRightButton();
    // The keypad's keys on a keyboard, present only while it shows.
    std::vector<ui::KeyCommand> numberPadKeyCommands();
    void addNumberPadKeyCustom();
    void removeNumberPadKyeCustom();
    void tabKeyPressed();

    int moneyModifyInt_ = 0;
    bool firstAppearance_ = true;
    bool groupTouched_ = false;
};

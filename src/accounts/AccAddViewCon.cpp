/*
 * Runs the screen that adds or edits an account: it shows the rows the chosen group calls for,
 * collects the input in member fields, and writes it as one transaction. Choosing a group sets
 * cardStatus, and visibleRows turns that into a set of rows which viewDidLayoutSubviews stacks
 * from top to bottom. Keypad, account list and day picker share selectedBtnInt, and
 * closeOpenAction keeps it in step when one takes over from another. Saving runs from saveAccData
 * through up to two questions to _saveAccData, where RecordWriter calls writeAccount, joined by a
 * balance record if the entered balance differs from the stored one.
 */
#include "accounts/AccAddViewCon.h"

#include <algorithm>
#include <cmath>

#include "accounts/AccountScreenCodes.h"
#include "accounts/CardSettlement.h"
#include "screenkit/base/DataService.h"
#include "screenkit/base/Navigator.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HActionSheet.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "platform/ui/TextMeasurer.h"
#include "screenkit/controls/ViewGlobal.h"
#include "screenkit/controls/EntryCodes.h"
#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/DelegateSettings.h"
#include "foundation/LanguageFunc.h"
#include "foundation/NSStringEasy.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PeriodType.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "screenkit/controls/MoneyCalcKeys.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/CalcCurrency.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RecordWriter.h"
#include "storage/TransferLegs.h"
#include "storage/StoreChange.h"
#include "storage/StoreCodes.h"

namespace Style = mb::MoneyStyle;

namespace {

constexpr const char* kAccAddViewConTag = "AccAddViewCon";
// Private-use code points, which draw as icons only in the FontAwesome font. A button that shows
// one needs that font set on its titleLabel; with the normal text font the glyph would not appear.
constexpr uint32_t kGlyphTrash = 0xF1F8;
constexpr uint32_t kGlyphEye = 0xF06E;
constexpr uint32_t kGlyphEyeSlash = 0xF070;
constexpr uint32_t kGlyphQuestion = 0xF059;
// Used for the button's frame and also for narrowing the keyword field beside it, so the text ends
// where the button begins. Changing it moves both.
constexpr double kHelpButtonSize = 32;
// Category of a balance record unless balanceRecord finds a matching income or expense category to
// put in its place.
constexpr const char* kBalanceCategory = "-4";
constexpr int kCardUsageDefault = 300000;

using LocalizedText::text;
using LocalizedText::bundleText;

// Zero lines means no limit, so a long note wraps. The height still comes from the layout, which
// gives these notes 40 points.
std::shared_ptr<ui::Label> noteLabel() {
    auto l = std::make_shared<ui::Label>();
    l->setFont(AppTheme::fontR(13));
    l->setTextColor(AppTheme::textMedium());
    l->setNumberOfLines(0);
    return l;
}

// The label serves as placeholder and as accessibility text, because the visible caption beside
// the field is a separate view that assistive tools would not tie to it.
std::shared_ptr<ui::TextField> field(const std::string& label) {
    auto f = std::make_shared<ui::TextField>();
    f->setFont(AppTheme::fontR(15));
    f->setTextColor(AppTheme::reversal());
    // The palette's light text: the field's own grey reads as entered text
    // on the dark palette.
    ui::TextAttributes placeholder;
    placeholder.foregroundColor = AppTheme::textLight();
    f->setAttributedPlaceholder(ui::AttributedString(label, placeholder));
    f->setAccessibilityLabel(label);
    return f;
}

}  // namespace

// Stores what it is given and builds nothing; the views come in viewDidLoad. For a new account the
// group may be null, and the group picker then opens by itself on the first appearance. The screen
// is made with make_shared because self() relies on a shared owner.
std::shared_ptr<AccAddViewCon> AccAddViewCon::initAccAddViewCon(int mode,
                                                               std::shared_ptr<AssetGroup> group,
                                                               std::shared_ptr<Asset> asset) {
    auto screen = std::make_shared<AccAddViewCon>();
    screen->accAddViewType = mode;
    screen->assetGroup = std::move(group);
    screen->asset = std::move(asset);
    return screen;
}

// Works only once a shared_ptr owns the screen, so it must not be called from a constructor.
std::shared_ptr<AccAddViewCon> AccAddViewCon::self() {
    return std::static_pointer_cast<AccAddViewCon>(shared_from_this());
}

// ---- building

void AccAddViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(AppTheme::background());
    // Set before the rows are built, since rowButton hands it to each button as the width of the
    // caption column. The layout later uses the same value to line up the text fields.
    labelWidth = Config::IsLongLanguage() ? 95 : 83;
    // The screen owns its buttons and the buttons own their actions. A strong pointer in an action
    // would close that circle and keep the screen alive after it is popped, so the actions take
    // this weak one and do nothing once the screen is gone.
    std::weak_ptr<AccAddViewCon> weak = self();
    ui::KeyCommand tab(std::string(ui::KeyCommand::kInputTab), ui::KeyModifierFlags::None,
                       "tabKeyPressed:", [weak](const ui::KeyCommand&) {
                           if (auto s = weak.lock()) s->tabKeyPressed();
                       });
    addKeyCommand(std::move(tab));
    scrollView = std::make_shared<ui::ScrollView>();
    view()->addSubview(scrollView);

    // Builds a full-width row with its caption on the left and the chosen value as its title. The
    // helper captures locals by reference and is used only inside viewDidLoad, while the stored
    // action copies weak and action and so outlives this call.
    auto rowButton = [&](const std::string& key, std::function<void(AccAddViewCon&)> action) {
        auto b = std::make_shared<PlaceholderButton>();
        b->setPlaceholder(text(key), labelWidth);
        b->setAccessibilityLabel(text(key));
        b->setTitleColor(AppTheme::reversal());
        b->titleLabel()->setFont(AppTheme::fontR(15));
        b->addAction(
            [weak, action](ui::Control&) {
                if (auto s = weak.lock()) action(*s);
            },
            ui::ControlEvents::TouchUpInside);
        scrollView->addSubview(b);
        return b;
    };
    groupBtn = rowButton("config_button_text1_lable1", [](AccAddViewCon& s) { s.openGroupPicker(); });
    nameField = field(text("config_button_text1_lable2"));
    nameField->setDelegate(weak);
    scrollView->addSubview(nameField);
    amountBtn = rowButton("inout_edit_lable4", [](AccAddViewCon& s) {
        s.closeOpenAction(kPanelAmount);
        // The keypad is made on first use and then kept. Each opening passes it the present amount
        // and currency again, so a currency picked in between is taken up.
        if (!s.moneyCalcView) {
            s.moneyCalcView = MoneyCalcView::initMoneyCalcByType(0);
            s.moneyCalcView->delegate = std::static_pointer_cast<AccAddViewCon>(s.shared_from_this());
        }
        s.moneyCalcView->show(fnd::format("%f", s.amountAccountSum), s.thisCurrency,
                              s.shared_from_this());
        // Removing before adding keeps the keypad's keyboard commands from being registered twice
        // when the row is tapped again while they are still in place.
        s.removeNumberPadKyeCustom();
        s.addNumberPadKeyCustom();
    });
    currencyBtn = std::make_shared<CommonButton>();
    currencyBtn->layer().borderWidth = 1;
    currencyBtn->layer().cornerRadius = 5;
    currencyBtn->setTitleColor(AppTheme::active());
    // The tap only flips the flag and asks for a layout; the strip is a row like the others, so
    // the rows beneath move down or up with it.
    currencyBtn->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) {
                s->isCurrencyStripOpen = !s->isCurrencyStripOpen;
                s->view()->setNeedsLayout();
            }
        },
        ui::ControlEvents::TouchUpInside);
    scrollView->addSubview(currencyBtn);
    groupNote = noteLabel();
    scrollView->addSubview(groupNote);
    linkedBtn = rowButton("config_button_text1_lable4", [](AccAddViewCon& s) { s.openLinkedPicker(false); });
    memoField = field(text("config_button_text1_lable_add"));
    memoField->setDelegate(weak);
    scrollView->addSubview(memoField);
    debitNote = noteLabel();
    debitNote->setText(text("config_button_text1_help_desc3"));
    scrollView->addSubview(debitNote);
    auto helpButton = [&](const std::string& label, std::function<void(AccAddViewCon&)> action) {
        auto b = std::make_shared<CommonButton>();
        b->setTitle(NSStringAwesome::awesomeIcon(kGlyphQuestion));
        b->titleLabel()->setFont(ui::Font::fontWithName("FontAwesome5Pro-Light", 17));
        b->setTitleColor(AppTheme::icon());
        b->setAccessibilityLabel(label);
        b->addAction(
            [weak, action](ui::Control&) {
                if (auto s = weak.lock()) action(*s);
            },
            ui::ControlEvents::TouchUpInside);
        scrollView->addSubview(b);
        return b;
    };
    debitHelpBtn = std::make_shared<CommonButton>();
    debitHelpBtn->setTitle(text("config_button_text1_help_desc3_1") + ">");
    debitHelpBtn->titleLabel()->setFont(AppTheme::fontR(13));
    debitHelpBtn->setTitleColor(AppTheme::active());
    debitHelpBtn->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) PopUpUrlUtil::popUpHelpCheckCard(*s);
        },
        ui::ControlEvents::TouchUpInside);
    scrollView->addSubview(debitHelpBtn);
    keywordHelpBtn = helpButton(text("config_button_text1_lable9") + " " + text("help_text"),
                                [](AccAddViewCon& s) { s.showKeywordHelp(); });
    settlementHelpBtn = helpButton(text("config_button_text1_lable5") + " " + text("help_text"),
                                   [](AccAddViewCon& s) { PopUpUrlUtil::popUpHelpBalance(s); });
    keywordField = field(text("config_button_text1_lable9"));
    keywordField->setDelegate(weak);
    scrollView->addSubview(keywordField);
    settlementBtn = rowButton("config_button_text1_lable5", [](AccAddViewCon& s) { s.openDayPicker(true); });
    paymentBtn = rowButton("config_button_text1_lable6", [](AccAddViewCon& s) { s.openDayPicker(false); });
    cycleLine1 = noteLabel();
    cycleLine2 = noteLabel();
    scrollView->addSubview(cycleLine1);
    scrollView->addSubview(cycleLine2);
    autoPaySwitch = std::make_shared<ui::Switch>();
    autoPaySwitch->setAccessibilityLabel(bundleText("Automatic Payment"));
    autoPaySwitch->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->autoPayChanged();
        },
        ui::ControlEvents::ValueChanged);
    scrollView->addSubview(autoPaySwitch);
    // Has no action of its own: the switch holds the choice until writeAccount reads it for an
    // existing account.
    reflectSwitch = std::make_shared<ui::Switch>();
    reflectSwitch->setAccessibilityLabel(text("config_button_text1_lable7"));
    scrollView->addSubview(reflectSwitch);
    showHideBtn = std::make_shared<CommonButton>();
    showHideBtn->titleLabel()->setFont(ui::Font::fontWithName("FontAwesome5Pro-Light", 18));
    showHideBtn->setTitleColor(AppTheme::icon());
    showHideBtn->setAccessibilityLabel(text("hide_asset_setting"));
    showHideBtn->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->toggleShowHide();
        },
        ui::ControlEvents::TouchUpInside);
    scrollView->addSubview(showHideBtn);
    // Captions are plain labels placed beside a field or switch. With interaction off, a tap on
    // one goes to whatever lies beneath it.
    auto caption = [&](const std::string& value) {
        auto l = std::make_shared<ui::Label>();
        l->setText(value);
        l->setFont(AppTheme::fontR(14));
        l->setTextColor(AppTheme::textMedium());
        l->setNumberOfLines(2);
        // A long caption ("Prepaid card spending") shrinks a little rather
        // than losing its last word in the narrow column.
        l->setAdjustsFontSizeToFitWidth(true);
        l->setMinimumScaleFactor(0.7);
        l->setUserInteractionEnabled(false);
        scrollView->addSubview(l);
        return l;
    };
    nameCaption = caption(text("config_button_text1_lable2"));
    memoCaption = caption(text("config_button_text1_lable_add"));
    keywordCaption = caption(text("config_button_text1_lable9"));
    autoPayCaption = caption(bundleText("Automatic Payment"));
    reflectCaption = caption(text("config_button_text1_lable7"));
    showHideCaption = caption(text("hide_asset_setting"));
    saveBtn = std::make_shared<CommonButton>();
    saveBtn->setTitle(text("save_short_text"));
    saveBtn->setTitleColor(ui::Color::white());
    saveBtn->setBackgroundColor(AppTheme::activeFill());
    saveBtn->layer().cornerRadius = 8;
    saveBtn->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->saveAccData();
        },
        ui::ControlEvents::TouchUpInside);
    scrollView->addSubview(saveBtn);

    // Must run before replaceData, because defaultAccountSetting copies tempAmoutAccountSum into
    // the amount shown. An account without an entry in the figures counts as zero.
    if (isEdit() && asset) {
        // The balance the account has now, computed for it alone.
        if (const auto figures = DataService::current().sumAssetAll(asset)) {
            auto it = figures->find(asset->uid());
            tempAmoutAccountSum = it != figures->end() ? it->second.money : 0;
        }
    }
    replaceData();
    // The main currency goes first and is skipped when the list brings it again. With main A and a
    // list of A, B, C the result is A, B, C rather than A, A, B, C.
    curArray.clear();
    if (auto main = mb::CurrencySettings::shared().mainCurrency) curArray.push_back(main);
    for (const auto& c : CurrencyRepository().getListCurrencyByMainIso())
        if (c && (curArray.empty() || c->uid() != curArray.front()->uid())) curArray.push_back(c);
    thisCurrency = isEdit() && asset ? storedCurrency() : mb::CurrencySettings::shared().mainCurrency;
    // A new account starts with the strip open if there is a choice to make. While editing it
    // stays closed until the currency button is tapped.
    isCurrencyStripOpen = !isEdit() && curArray.size() > 1;
    buildCurrencyStrip();
    // replaceData has already shown the amount, but before the currency was chosen and the
    // currency list filled. This second call gives the right symbol and decides whether the
    // currency button is hidden.
    showAmount();
    // The stored flag is the reverse of the switch: 0 means counted in the totals and shows as on.
    // writeAccount turns it round again when saving.
    reflectSwitch->setOn(!isEdit() || !asset || asset->isReflect() == 0);
    // Reduced to two values, hidden or 0, so that toggleShowHide can simply flip between them.
    assetIsDel = isEdit() && asset && asset->isDel() == mb::IsDel::AssetHidden ? mb::IsDel::AssetHidden : 0;
    showHideBtn->setTitle(NSStringAwesome::awesomeIcon(assetIsDel == mb::IsDel::AssetHidden ? kGlyphEyeSlash : kGlyphEye));
}

// The currency the account has in the store, as opposed to thisCurrency, which is the choice on
// the screen. Comparing the two is how a currency change is noticed. Falls back to the main
// currency, and can still be null if there is none.
std::shared_ptr<Currency> AccAddViewCon::storedCurrency() const {
    std::shared_ptr<Currency> c = asset ? CurrencyRepository().getCurrencyByAsset(*asset) : nullptr;
    return c ? c : mb::CurrencySettings::shared().mainCurrency;
}

// Runs at load and again after each choice of group. For a new account it starts the amount, days,
// linked account and automatic payment over, so values entered for the previous group do not carry
// into the next; the name is left alone unless it is empty.
void AccAddViewCon::replaceData() {
    if (!isEdit()) {
        setTitle(text("config_add_button"));
        balanceDayStr = payDayStr = "1";
        amountAccountSum = 0;
        cardAccountId.clear();
        autoPay = 0;
        if (!addAssetName.empty() && nameField->text().empty()) nameField->setText(addAssetName);
    } else if (asset) {
        setTitle(text("assets_button_modify"));
        // The stored texts are loaded only before the first appearance. Picking another group
        // later comes through here too, and would otherwise overwrite a name or memo typed
        // meanwhile.
        if (firstAppearance_) {
            nameField->setText(asset->NicName());
            memoField->setText(asset->memo());
            keywordField->setText(asset->smsString());
            cardAccountId = asset->cardAssetUid();
        }
    }
    accGroupId = assetGroup ? assetGroup->uid() : std::string();
    groupBtn->setTitle(assetGroup ? assetGroup->AssetGroupName() : std::string());
    // This number drives the rest of the screen: which rows are visible, which notes are shown and
    // which values are saved. Without a group it is 0.
    cardStatus = assetGroup ? assetGroup->Status() : 0;
    defaultAccountSetting();
}

// Fills in what depends on the kind of group. cardStatus and cardAccountId must be set beforehand,
// which replaceData does. While editing, days and automatic payment are read from the stored
// account again.
void AccAddViewCon::defaultAccountSetting() {
    // A linked account that has been deleted is not found here, so the row's title stays empty, as
    // it does when nothing is linked.
    auto linked = cardAccountId.empty() ? nullptr : AssetRepository().assetByUidNotDelete(cardAccountId);
    linkedBtn->setTitle(linked ? linked->NicName() : std::string());
    if (cardStatus == mb::AssetGroupStatus::CreditCard) {
        if (isEdit() && asset) {
            autoPay = asset->isCardAutoPay();
            autoPaySwitch->setOn(autoPay == 1);
            payDayStr = asset->Card_DayPay();
            balanceDayStr = asset->Card_DayFin();
        } else {
            balanceDayStr = payDayStr = "1";
        }
        displayBalanceDay();
    }
    if (cardStatus == mb::AssetGroupStatus::DebitCard && !isEdit()) linkedBtn->setTitle("");
    // The status number is part of the text key: a group with status 5 takes
    // "config_button_text1_help_desc5" and one with status 9 takes
    // "config_button_text1_help_desc9". Other groups get an empty note, and visibleRows leaves its
    // row out.
    groupNote->setText(cardStatus == 5 || cardStatus == 9
                           ? text(fnd::format("config_button_text1_help_desc%d", cardStatus))
                           : std::string());
    // While editing, the amount returns to the stored balance, so the difference that saveAccData
    // computes starts at zero again.
    if (!isEdit()) amountAccountSum = 0;
    else amountAccountSum = tempAmoutAccountSum;
    if (amountBtn) showAmount();
}

// Writes the amount and the currency symbol together, so one does not show the old currency beside
// the other. A currency without a symbol shows its memo text instead. With one currency or none
// there is nothing to choose and the button is hidden.
void AccAddViewCon::showAmount() {
    amountBtn->setTitle(CalcCurrency::showMoneyByCurrecy(Style::SignAndSymbol, amountAccountSum,
                                                         thisCurrency.get()));
    const std::string symbol = thisCurrency ? (thisCurrency->symbol().empty() ? thisCurrency->memo()
                                                                              : thisCurrency->symbol())
                                            : std::string();
    currencyBtn->setTitle(symbol);
    currencyBtn->setAccessibilityLabel(text("config_button_text1_currency") + " " + symbol);
    currencyBtn->setHidden(curArray.size() <= 1);
}

// Can be called again at will: the old buttons leave their superview before new ones are made,
// while the strip view itself is created once and reused. Colours and frames are set in the
// layout, so a caller on a visible screen must ask for one afterwards.
void AccAddViewCon::buildCurrencyStrip() {
    for (auto& b : currencyStripButtons) b->removeFromSuperview();
    currencyStripButtons.clear();
    if (!currencyStripView) {
        currencyStripView = std::make_shared<ui::ScrollView>();
        currencyStripView->setShowsHorizontalScrollIndicator(false);
        currencyStripView->setShowsVerticalScrollIndicator(false);
        // Leaves the scroll-to-top gesture to the page's own scroll view, as the strip only moves
        // sideways.
        currencyStripView->setScrollsToTop(false);
        scrollView->addSubview(currencyStripView);
    }
    std::weak_ptr<AccAddViewCon> weak = self();
    for (const auto& c : curArray) {
        auto b = std::make_shared<CommonButton>();
        b->setTitle(c->symbol().empty() ? c->memo() : c->symbol());
        // The layout compares this uid with that of thisCurrency to decide which button is drawn
        // as chosen.
        b->setCustomValue(c->uid());
        b->setAccessibilityLabel(c->iso());
        b->layer().borderWidth = 1;
        b->layer().cornerRadius = 5;
        // The action holds its own pointer to the currency, so it does not depend on curArray,
        // which is cleared and refilled when the currency list closes.
        b->addAction(
            [weak, c](ui::Control&) {
                if (auto s = weak.lock()) s->selectCurrency(c);
            },
            ui::ControlEvents::TouchUpInside);
        currencyStripView->addSubview(b);
        currencyStripButtons.push_back(b);
    }
    // Last, "+" adds a sub-currency; the strip is built again when its list
    // closes.
    auto plus = std::make_shared<CommonButton>();
    plus->setTitle(NSStringAwesome::awesomeIcon(ViewGlobal::kGlyphPlus));
    plus->titleLabel()->setFont(ui::Font::fontWithName("FontAwesome5Pro-Light", 15));
    plus->setAccessibilityLabel(text("config_button_text1_currency") + " +");
    plus->layer().borderWidth = 1;
    plus->layer().cornerRadius = 5;
    plus->addAction(
        [weak](ui::Control&) {
            auto s = weak.lock();
            if (!s) return;
            // Closes an open keypad, account list or day picker before the currency list is pushed
            // over this screen.
            s->closeOpenAction(kPanelCurrency);
            auto list = Navigator::current().makeCurrencySubList([weak] {
                auto again = weak.lock();
                if (!again) return;
                // Reads the currencies anew, main one first and without a duplicate, since the
                // list just closed may have changed them. thisCurrency is left as it was, so an
                // earlier choice stays marked if it is still listed.
                again->curArray.clear();
                if (auto main = mb::CurrencySettings::shared().mainCurrency) again->curArray.push_back(main);
                for (const auto& c : CurrencyRepository().getListCurrencyByMainIso())
                    if (c && (again->curArray.empty() || c->uid() != again->curArray.front()->uid()))
                        again->curArray.push_back(c);
                again->buildCurrencyStrip();
                again->showAmount();
                again->view()->setNeedsLayout();
            });
            if (list && s->navigationController()) s->navigationController()->pushViewController(list, true);
        },
        ui::ControlEvents::TouchUpInside);
    currencyStripView->addSubview(plus);
    currencyStripButtons.push_back(plus);
}

// ---- rows

bool AccAddViewCon::showsKeyword() const {
    const std::string& paste = mb::DelegateSettings::shared().smsPasteBtnShow;
    if (paste.empty() || paste == "0") return false;
    static const std::set<int> kinds{0, 1, 2, 3, 6, 9};
    if (kinds.count(cardStatus)) return true;
    return accAddViewType == mb::accounts::kAccountEditorDetail && asset && !asset->smsString().empty();
}

// Decides visibility from the current state and changes nothing, so the layout can call it on each
// pass. A new row has to be added here and also placed in viewDidLayoutSubviews.
std::set<AccAddViewCon::Row> AccAddViewCon::visibleRows() const {
    std::set<Row> rows{Row::Group, Row::Name, Row::Memo, Row::Save};
    const bool credit = cardStatus == mb::AssetGroupStatus::CreditCard;
    const bool debit = cardStatus == mb::AssetGroupStatus::DebitCard;
    // A debit card shows its linked account where others show an amount. It has no balance to
    // enter here, and saveAccData books no difference for it.
    if (!debit) rows.insert(Row::Amount);
    if (cardStatus == 5 || cardStatus == 9) rows.insert(Row::GroupNote);
    if (isCurrencyStripOpen) rows.insert(Row::CurrencyStrip);
    if (credit || debit) rows.insert(Row::LinkedAccount);
    if (debit) rows.insert(Row::DebitNote);
    if (showsKeyword()) rows.insert(Row::Keyword);
    if (credit)
        rows.insert({Row::SettlementDay, Row::PaymentDay, Row::CycleBox, Row::AutoPay});
    // Hiding and counting in the totals are offered only for an existing account. writeAccount
    // counts a new one in the totals.
    if (isEdit()) {
        rows.insert(Row::ShowHide);
        if (!debit) rows.insert(Row::IncludeInTotals);
    }
    return rows;
}

// Stacks the rows with a running y that grows only for visible ones, so a hidden row leaves no
// gap. The order of the calls is the order on screen. The currency strip must have been built
// beforehand, which viewDidLoad sees to.
void AccAddViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const ui::Rect b = view()->bounds();
    const double w = b.width();
    scrollView->setFrame(b);
    const auto rows = visibleRows();
    auto shows = [&](Row r) { return rows.count(r) > 0; };
    double y = kRowGap;
    // Hides or places one row and moves y past it. The width is what remains to the right of x, so
    // the row reaches the screen's edge.
    auto place = [&](const std::shared_ptr<ui::View>& v, Row r, double height, double x = 0) {
        v->setHidden(!shows(r));
        if (!shows(r)) return;
        v->setFrame({x, y, w - x, height});
        y += height + kRowGap;
    };
    // A caption left of a field or a switch row, hidden with it.
    auto captionFor = [&](const std::shared_ptr<ui::Label>& l, Row r, double width) {
        l->setHidden(!shows(r));
        if (shows(r)) l->setFrame({17, y, width, kRowHeight});
    };
    place(groupBtn, Row::Group, kRowHeight);
    captionFor(nameCaption, Row::Name, labelWidth - 17);
    place(nameField, Row::Name, kRowHeight, labelWidth + 7);
    // A debit card's linked account takes the amount's place.
    const bool debit = cardStatus == mb::AssetGroupStatus::DebitCard;
    if (debit) place(linkedBtn, Row::LinkedAccount, kRowHeight);
    place(amountBtn, Row::Amount, kRowHeight);
    if (!currencyBtn->isHidden()) {
        // A symbol of length one, such as "$", gets the narrow button, and a longer one such as
        // "US$" the wide one.
        const double cw = currencyBtn->titleLabel()->text().size() <= 1 ? 34 : 50;
        // y has already moved past the row just placed, so taking off one gap and one row height
        // gives that row's top. The button then lies over the right end of the row, 20 points from
        // the edge.
        currencyBtn->setFrame({w - 20 - cw, y - kRowGap - kRowHeight + 3.5, cw, 32});
    }
    if (shows(Row::GroupNote)) {
        groupNote->setFrame({labelWidth, y, w - labelWidth - 15, 40});
        y += 45;
    }
    groupNote->setHidden(!shows(Row::GroupNote));
    double x = 0;
    currencyStripView->setHidden(!shows(Row::CurrencyStrip));
    // x adds up the buttons' widths and gaps and becomes the strip's content width further down.
    // The "+" button takes part too; it has no uid set, so it does not follow a currency.
    for (const auto& cb : currencyStripButtons) {
        cb->setHidden(!shows(Row::CurrencyStrip));
        if (!shows(Row::CurrencyStrip)) continue;
        const double cw = cb->titleLabel()->text().size() <= 1 ? 34 : 50;
        cb->setFrame({x, 7, cw, 32});
        const bool chosen = thisCurrency && cb->customValue() == thisCurrency->uid();
        cb->setTitleColor(chosen ? AppTheme::active() : AppTheme::reversal());
        cb->setBackgroundColor(chosen ? AppTheme::backgroundSelected() : AppTheme::base());
        x += cw + 12;
    }
    if (shows(Row::CurrencyStrip)) {
        currencyStripView->setFrame({labelWidth, y, std::max(0.0, w - labelWidth), 46});
        // Takes off the gap after the last button and adds a margin of 15. Three buttons of 50
        // make x = 3 * 62 = 186 and a content width of 189.
        currencyStripView->setContentSize({std::max(0.0, x - 12 + 15), 46});
        y += 46 + kRowGap;
    }
    if (!debit) place(linkedBtn, Row::LinkedAccount, kRowHeight);
    captionFor(memoCaption, Row::Memo, labelWidth - 17);
    place(memoField, Row::Memo, kRowHeight, labelWidth + 2);
    // The note and the link below it form one row in visibleRows, so both follow Row::DebitNote.
    // The link is as wide as its measured text plus 10, which keeps the space beside it free of
    // taps.
    place(debitNote, Row::DebitNote, 40, 17);
    debitHelpBtn->setHidden(!shows(Row::DebitNote));
    if (shows(Row::DebitNote)) {
        const double bw = ui::TextMeasurer::sizeWithFont(debitHelpBtn->titleLabel()->text(),
                                                         debitHelpBtn->titleLabel()->font()).width + 10;
        debitHelpBtn->setFrame({17, y, bw, 30});
        y += 30 + kRowGap;
    }
    captionFor(keywordCaption, Row::Keyword, labelWidth - 17);
    keywordHelpBtn->setHidden(!shows(Row::Keyword));
    // The keyword row takes 59 points including its gap. The help button is centred in what is
    // left without the gap, and its frame has to be computed before the field is placed, while y
    // is still at the row's top.
    if (shows(Row::Keyword))
        keywordHelpBtn->setFrame({w - 20 - kHelpButtonSize, y + (59 - kRowGap - kHelpButtonSize) / 2,
                                  kHelpButtonSize, kHelpButtonSize});
    place(keywordField, Row::Keyword, 59 - kRowGap, labelWidth + 2);
    // The field was placed up to the screen's edge. Taking off 32 + 20 = 52 makes it end at w -
    // 52, exactly where the help button begins, so long text does not run beneath it.
    if (shows(Row::Keyword)) {
        ui::Rect f = keywordField->frame();
        f.size.width = std::max(0.0, f.size.width - kHelpButtonSize - 20);
        keywordField->setFrame(f);
    }
    settlementHelpBtn->setHidden(!shows(Row::SettlementDay));
    if (shows(Row::SettlementDay))
        settlementHelpBtn->setFrame({w - 20 - kHelpButtonSize, y + (kRowHeight - kHelpButtonSize) / 2,
                                     kHelpButtonSize, kHelpButtonSize});
    place(settlementBtn, Row::SettlementDay, kRowHeight);
    // The settlement row was added to the scroll view after this button and spans the full width.
    // Without this step the row would lie on top and take the taps meant for the help.
    if (shows(Row::SettlementDay)) scrollView->bringSubviewToFront(settlementHelpBtn);
    place(paymentBtn, Row::PaymentDay, kRowHeight);
    place(cycleLine1, Row::CycleBox, 40, 20);
    place(cycleLine2, Row::CycleBox, 40, 20);
    captionFor(autoPayCaption, Row::AutoPay, 200);
    // The comma makes both parts belong to the if: a hidden switch gets no frame and adds nothing
    // to y. The frame starts at w - 71, which is 51 for the switch and 20 for the margin.
    if (shows(Row::AutoPay)) autoPaySwitch->setFrame({w - 71, y + 4, 51, 31}), y += kRowHeight + kRowGap;
    autoPaySwitch->setHidden(!shows(Row::AutoPay));
    captionFor(reflectCaption, Row::IncludeInTotals, 200);
    if (shows(Row::IncludeInTotals)) reflectSwitch->setFrame({w - 71, y + 4, 51, 31}), y += kRowHeight + kRowGap;
    reflectSwitch->setHidden(!shows(Row::IncludeInTotals));
    captionFor(showHideCaption, Row::ShowHide, 200);
    if (shows(Row::ShowHide)) showHideBtn->setFrame({w - 60, y, 40, kRowHeight}), y += kRowHeight + kRowGap;
    showHideBtn->setHidden(!shows(Row::ShowHide));
    saveBtn->setFrame({15, y + 15, w - 30, 44});
    // At least one point taller than the view, so the page can be dragged even when few rows are
    // visible.
    scrollView->setContentSize({w, std::max(b.height() + 1, saveBtn->frame().maxY() + 50)});
    // While a panel covers the bottom the rows can scroll above it.
    const bool panelOpen = selectedBtnInt == kPanelLinked || selectedBtnInt == kPanelSettlement ||
                           selectedBtnInt == kPanelPayment;
    // The large inset lets keepRowAbovePanel scroll a low row up above the panel, further than the
    // content height alone would allow. It goes back to zero at the layout after the panel has
    // closed.
    scrollView->setContentInset({0, 0, panelOpen ? 1000.0 : 0.0, 0});
}

// ---- appearance

void AccAddViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    hideTabbar();
    naviRightButton();
}

// Opens the group picker for a new account without a group, just after the appearance has
// finished. The flag limits this to the first time; coming back from a pushed list does not open
// it again.
void AccAddViewCon::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    if (firstAppearance_ && !isEdit() && !assetGroup) {
        std::weak_ptr<AccAddViewCon> weak = self();
        fnd::RunLoop::main().after(0.01, [weak] {
            if (auto s = weak.lock()) s->openGroupPicker();
        });
    }
    firstAppearance_ = false;
}

// Also runs when another screen is pushed over this one, not just when this one is left, so the
// delegate can hear of a close more than once.
void AccAddViewCon::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    closeOpenAction(kPanelNone);
    if (delegate) delegate->didCloseAccAddViewCon(*this);
}

// The delete button exists only for a stored account, since deleteAccData has nothing to mark
// otherwise.
void AccAddViewCon::naviRightButton() {
    if (!isEdit() || !asset) return;
    std::weak_ptr<AccAddViewCon> weak = self();
    ViewGlobal().addAwesomeBtnInNavi({NSStringAwesome::awesomeIcon(kGlyphTrash)},
                                     [weak](ui::Control&) {
                                         if (auto s = weak.lock()) s->deleteAccData();
                                     },
                                     self(), false);
}

// ---- pickers

void AccAddViewCon::closeOpenAction(int panel) {
    if (moneyCalcView && moneyCalcView->isShowed && panel != kPanelAmount) moneyCalcView->hide();
    if (cateAccSelectView && cateAccSelectView->isShowed && panel != kPanelLinked) cateAccSelectView->hide();
    // Settlement and payment share one picker, so going from one to the other hides it as well;
    // openDayPicker shows it again with the other title.
    if (dayPicker && selectedBtnInt != panel &&
        (selectedBtnInt == kPanelSettlement || selectedBtnInt == kPanelPayment))
        dayPicker->hide();
    if (panel == kPanelNone) {
        for (auto& f : {nameField, memoField, keywordField})
            if (f && f->isFirstResponder()) f->resignFirstResponder();
    }
    // Set after the hide calls, because a picker's closing callback may reset the value and would
    // otherwise wipe out the panel being opened.
    selectedBtnInt = panel;
    view()->setNeedsLayout();
}

// Groups without a name are left out, as they would give an empty line in the sheet. The filtered
// list goes into the callback too, so the row number returned refers to the same entries that were
// shown. With no group left, no sheet opens.
void AccAddViewCon::openGroupPicker() {
    closeOpenAction(kPanelNone);
    if (isEdit()) groupTouched_ = true;
    std::vector<std::shared_ptr<AssetGroup>> groups;
    for (const auto& g : AssetRepository().assetGroupList(false))
        if (!g->AssetGroupName().empty()) groups.push_back(g);
    if (groups.empty()) return;
    std::weak_ptr<AccAddViewCon> weak = self();
    groupSheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [weak, groups](int row) {
        auto s = weak.lock();
        // The bounds check drops a row number that stands for no group, such as a negative one.
        if (s && row >= 0 && row < static_cast<int>(groups.size())) s->selectGroup(groups[row]);
    });
    groupSheet->textTitle = text("config_button_text1_select_title");
    for (const auto& g : groups) groupSheet->arrayNames.push_back(g->AssetGroupName());
    groupSheet->settingSelectedIndex(-1);
    // Closing the sheet without a choice takes the first group if none is set yet, so a new
    // account does not stay without one. A group chosen earlier is kept.
    groupSheet->setCloseAction([weak, groups] {
        auto s = weak.lock();
        if (s && !s->assetGroup) s->selectGroup(groups.front());
    });
    presentViewController(groupSheet, false);
}

// The group must be stored before replaceData, which derives the rows and defaults from it. The
// keyboard opens only if the name is still to be entered.
void AccAddViewCon::selectGroup(const std::shared_ptr<AssetGroup>& group) {
    assetGroup = group;
    replaceData();
    view()->setNeedsLayout();
    if (nameField->text().empty()) nameField->becomeFirstResponder();
}

// For a new account just the currency changes, and the number typed stays as it is. For an
// existing one the stored balance is converted, and it replaces an amount typed before.
void AccAddViewCon::selectCurrency(const std::shared_ptr<Currency>& currency) {
    closeOpenAction(kPanelCurrency);
    if (!currency) return;
    thisCurrency = currency;
    if (isEdit() && asset) {
        // The balance in the new currency: a currency change alone asks
        // about no balance difference.
        const double recomputed = TransferLegs().getInOutComeAmountAccountByCurrnecy(
            *asset, storedCurrency().get(), *currency);
        // Both values are set to the same number so that their difference in saveAccData is zero.
        // The result is first brought to the number of decimals the currency uses.
        tempAmoutAccountSum = amountAccountSum =
            Util::getAmountByMaximumFractionDigits(recomputed, currency->point());
    }
    showAmount();
    view()->setNeedsLayout();
}

void AccAddViewCon::openLinkedPicker(bool forAutoPay) {
    closeOpenAction(kPanelLinked);
    // Set on each opening, so a request left over from an earlier one that ended without a choice
    // cannot switch automatic payment on.
    isLinkedPickerForAutoPay = forAutoPay;
    if (!cateAccSelectView) {
        cateAccSelectView = CateAccSelectView::initCateAccSeleViewType(mb::entry::Picker::ReceivingAccount, self());
        cateAccSelectView->isHideAddBtn = true;
        cateAccSelectView->isShowEditButton = false;
    }
    cateAccSelectView->cateAccRestart(mb::entry::Picker::ReceivingAccount, view());
    // Forces the pending layout now. It gives the scroll view its large bottom inset, without
    // which the scrolling on the next line could stop short.
    view()->layoutIfNeeded();
    keepRowAbovePanel(*linkedBtn, *cateAccSelectView, 50, 50);
}

// The row's frame is in content coordinates and the panel's in those of the view. They can be
// compared once the scroll offset is taken off, because the scroll view fills the view. With the
// panel's top at 400 and below at 50, the limit is 350; a row from 420 to 464 at offset 0 is then
// scrolled by 464 - 350 = 114.
void AccAddViewCon::keepRowAbovePanel(const ui::View& row, const ui::View& panel, double above,
                                      double below) {
    // The panel lies over the bottom of the screen; the row's bottom with
    // some room must end above the panel's top.
    const double visibleBottom = panel.frame().minY() - below;
    const double rowBottom = row.frame().maxY() - scrollView->contentOffset().y;
    double offset = scrollView->contentOffset().y;
    if (rowBottom > visibleBottom) offset += rowBottom - visibleBottom;
    const double rowTop = row.frame().minY() - offset;
    // The row's top has the last word: if it would end less than above from the screen's top, the
    // offset is taken from the top instead, and not below zero.
    if (rowTop < above) offset = std::max(0.0, row.frame().minY() - above);
    scrollView->setContentOffset({0, offset}, true);
}

// The code says which object holds the account: main for an account in the plain list, sub for one
// inside a group. A toggled category row just closes again. With other codes chosen stays null and
// nothing changes.
void AccAddViewCon::doneCateAccSelect(int code, const store::ObjectPtr& main, const store::ObjectPtr& sub) {
    using namespace mb::entry;
    if (code == Picker::CategoryRowToggled) {
        if (cateAccSelectView) cateAccSelectView->selectedId = CateAccSelectView::kNoRowOpen;
        return;
    }
    std::shared_ptr<Asset> chosen;
    if (code == Picker::ReceivingAccount) chosen = std::dynamic_pointer_cast<Asset>(main);
    if (code == Picker::GroupAccount || code == Picker::GroupReceivingAccount)
        chosen = std::dynamic_pointer_cast<Asset>(sub);
    // A card paid from itself would book its payments as transfers to itself.
    if (!chosen || (asset && chosen->uid() == asset->uid())) return;
    // Copied first because selectLinkedAccount clears the member. Read afterwards it would be
    // false, and automatic payment would stay off.
    const bool forAutoPay = isLinkedPickerForAutoPay;
    selectLinkedAccount(chosen);
    if (forAutoPay) {
        autoPaySwitch->setOn(true);
        // Called directly so that the choice takes the same path as a tap on the switch. The
        // linked account is set by now, so the picker does not open a second time.
        autoPayChanged();
    }
}

void AccAddViewCon::didHideCateAccSelectView(CateAccSelectView&) {
    closeOpenAction(kPanelNone);
}

void AccAddViewCon::doneCateAccViewChangeAction(CateAccSelectView&) {
    if (auto list = Navigator::current().makeAccountSettingTypeList(mb::accounts::kSettingAccountList);
        list && navigationController())
        navigationController()->pushViewController(list, true);
}

// Keeps the uid only; the account itself is written when the screen is saved. Null removes the
// link and empties the row's title.
void AccAddViewCon::selectLinkedAccount(const std::shared_ptr<Asset>& account) {
    cardAccountId = account ? account->uid() : std::string();
    linkedBtn->setTitle(account ? account->NicName() : std::string());
    isLinkedPickerForAutoPay = false;
    closeOpenAction(kPanelNone);
}

// One picker serves both days. closeOpenAction records which one is meant, and didSelectDay reads
// that later, so it has to run before the picker is shown.
void AccAddViewCon::openDayPicker(bool settlement) {
    closeOpenAction(settlement ? kPanelSettlement : kPanelPayment);
    if (!dayPicker) {
        dayPicker = std::make_shared<HDayPicker>(ui::Rect{0, 0, view()->bounds().width(), 200});
        dayPicker->delegate = self();
    }
    dayPicker->show(view(), 31);
    dayPicker->lblYear()->setText(text(settlement ? "config_button_text1_lable5"
                                                  : "config_button_text1_lable6"));
}

// selectedBtnInt tells which of the two days was picked, so it must be read before closeOpenAction
// clears it. The days are kept as strings, as the account stores them.
void AccAddViewCon::didSelectDay(HDayPicker&, int day) {
    if (selectedBtnInt == kPanelSettlement) {
        balanceDayStr = std::to_string(day);
        if (paymentBtn->titleLabel()->text().empty()) {
            displayBalanceDay();
            openDayPicker(false);
            return;
        }
    } else {
        payDayStr = std::to_string(day);
    }
    closeOpenAction(kPanelNone);
    displayBalanceDay();
}

void AccAddViewCon::didCloseHDayPicker(HDayPicker&) {
    // Clears the mark only if it still names one of the day panels. When the picker closes because
    // the keypad or account list took over, that panel's mark stays.
    if (selectedBtnInt == kPanelSettlement || selectedBtnInt == kPanelPayment)
        selectedBtnInt = kPanelNone;
}

// Shows both days and the two billing cycles that follow from them, counted from today. It reads
// only the two day strings, so it must be called again after either changes.
void AccAddViewCon::displayBalanceDay() {
    // An empty or unreadable string gives 0 from atoi, and the lower bound makes that day 1.
    const int settle = std::max(1, std::atoi(balanceDayStr.c_str()));
    const int pay = std::max(1, std::atoi(payDayStr.c_str()));
    const fnd::Date today = fnd::Date::now();
    auto cycleOf = [&](fnd::Date day) {
        return Util::getStartEndDate(Util::dateByAppStartDay(day, settle, mb::PeriodType::Month, false),
                                     mb::PeriodType::Month, settle, false);
    };
    const auto current = cycleOf(today);
    // Steps back from the first of the month, since a date such as the 31st may not exist in the
    // month before. With a current cycle that starts in March and settlement day 15, 1 March
    // becomes 1 February, and 15 days more give 16 February; the cycle around that date is the
    // previous one.
    auto back = [&](int months) {
        return cycleOf(DateHelper::addDay(
            DateHelper::addMonth(DateHelper::beginningOfMonth(current.front()), -months), settle));
    };
    const auto previous = back(1);
    auto line = [&](const std::vector<fnd::Date>& cycle) {
        // The payment date is derived from the last day of its own cycle, so the two lines show
        // different payment dates.
        const fnd::Date paid = mb::card::payDate(cycle.back(), pay);
        // The payment day as the language writes a month and day ("Mar 25",
        // "3월 25일"); a bare month and day number read "(3 25)".
        return fnd::format("%@ ~ %@(%@)", DateHelper::localStringWithFormat(cycle.front(), "Md"),
                           DateHelper::localStringWithFormat(cycle.back(), "Md"),
                           DateHelper::localStringWithFormat(paid, "MMMd"));
    };
    const int year = DateHelper::year(today);
    // January has 31 days, so each day from 1 to 31 exists there and can be written in the
    // language's own form. The month itself does not appear.
    settlementBtn->setTitle(DateHelper::localStringWithFormat(DateHelper::makeDateByInt(year, 1, settle), "d"));
    paymentBtn->setTitle(DateHelper::localStringWithFormat(DateHelper::makeDateByInt(year, 1, pay), "d"));
    cycleLine1->setText(text("assets_card_text1") + "  " + line(previous));
    cycleLine2->setText(text("assets_card_text2") + "  " + line(current));
}

// Automatic payment needs an account to pay from. Without one the switch goes back off and the
// account picker opens; doneCateAccSelect then switches it on again and calls this a second time.
void AccAddViewCon::autoPayChanged() {
    if (autoPaySwitch->isOn() && cardAccountId.empty()) {
        CommonView::ShowToastViewByType(4);
        autoPaySwitch->setOn(false);
        openLinkedPicker(true);
        return;
    }
    autoPay = autoPaySwitch->isOn() ? 1 : 0;
    // For a stored account the change is written at once and stays even if the screen is left
    // without saving. For a new account it waits in autoPay until writeAccount.
    if (isEdit() && asset) {
        asset->setIsCardAutoPay(autoPay);
        if (!AssetRepository().updateAsset(asset)) {
            failed();
            return;
        }
        SyncService::current().cloudSync(this);
    }
    if (autoPay == 1)
        CommonView::ShowNewAlert(self(), bundleText("Automatic Payment Msg"), "", text("ok_text"),
                                 [](int) {});
}

// Changes only the member and the icon. The account is hidden or shown again when writeAccount
// stores the value.
void AccAddViewCon::toggleShowHide() {
    closeOpenAction(kPanelNone);
    assetIsDel = assetIsDel != 0 ? 0 : mb::IsDel::AssetHidden;
    showHideBtn->setTitle(NSStringAwesome::awesomeIcon(assetIsDel == mb::IsDel::AssetHidden ? kGlyphEyeSlash : kGlyphEye));
}

// ---- keypad

void AccAddViewCon::doneMoneyCalcDisplay(MoneyCalcView&, const std::string& displayMoney,
                                         double) {
    amountBtn->setTitle(displayMoney);
    moneyModifyInt_ = 1;
}

void AccAddViewCon::doneMoneyCalcResult(MoneyCalcView&, const std::string& tempStr) {
    moneyModifyInt_ = 0;
    removeNumberPadKyeCustom();
    // Text that is not a number becomes 0. Without a currency the amount gets no decimals.
    amountAccountSum = Util::getAmountByMaximumFractionDigits(
        std::atof(tempStr.c_str()), thisCurrency ? thisCurrency->point() : 0);
    showAmount();
}

void AccAddViewCon::doneMoneyCalcClose(bool) {
    moneyModifyInt_ = 0;
    closeOpenAction(kPanelNone);
}

// ---- keyboard keys

void AccAddViewCon::tabKeyPressed() {
    if (nameField->text().empty()) nameField->becomeFirstResponder();
}

// Builds the list afresh for adding and for removing, so both work from the same keys. The getter
// returns null when the keypad is down or the screen is gone, which keeps the keys from reaching a
// hidden keypad.
std::vector<ui::KeyCommand> AccAddViewCon::numberPadKeyCommands() {
    std::weak_ptr<AccAddViewCon> weak = self();
    return moneyCalcKeyCommands([weak]() -> MoneyCalcView* {
        auto s = weak.lock();
        return s && s->moneyCalcView && s->moneyCalcView->isShowed ? s->moneyCalcView.get() : nullptr;
    });
}

void AccAddViewCon::addNumberPadKeyCustom() {
    for (auto& command : numberPadKeyCommands()) addKeyCommand(std::move(command));
}

void AccAddViewCon::removeNumberPadKyeCustom() {
    for (const auto& command : numberPadKeyCommands()) removeKeyCommand(command);
}

// ---- saving

void AccAddViewCon::saveAccData() {
    const bool debit = cardStatus == mb::AssetGroupStatus::DebitCard;
    if (debit && !cardAccountId.empty()) {
        if (auto linked = AssetRepository().assetByUid(cardAccountId)) {
            auto linkedCurrency = CurrencyRepository().getCurrencyByAsset(*linked);
            if (!linkedCurrency) linkedCurrency = mb::CurrencySettings::shared().mainCurrency;
            // A debit card may be linked to an account in the main currency, or to one in its own.
            // With main currency A, a card in A linked to an account in B stops here with an
            // alert, while a card in B linked to an account in A goes on.
            const bool linkedMain = linkedCurrency && linkedCurrency->isMainCurrency() == 1;
            if (linkedCurrency && !linkedMain && thisCurrency &&
                linkedCurrency->uid() != thisCurrency->uid()) {
                CommonView::ShowNewAlert(self(), text("config_debit_card_currency_change"), "",
                                         text("ok_text"), [](int) {});
                return;
            }
        }
    }
    // Comes before the difference is computed, so that an amount the keypad hands over while
    // closing is still counted.
    if (moneyModifyInt_ == 1 && moneyCalcView) moneyCalcView->hide();
    if (nameField->text().empty()) {
        closeOpenAction(kPanelNone);
        CommonView::ShowToastView(text("popup_message7"), 0);
        std::weak_ptr<AccAddViewCon> weak = self();
        // closeOpenAction has just taken the focus from the text fields. The short delay gives it
        // back to the name once the message has appeared.
        fnd::RunLoop::main().after(0.3, [weak] {
            if (auto s = weak.lock()) s->nameField->becomeFirstResponder();
        });
        return;
    }
    // One test decides a currency change, for the question and the rewrite:
    // the ISO code (two currencies may share a symbol).
    const auto stored = storedCurrency();
    const bool currencyChanged = isEdit() && asset && stored && thisCurrency &&
                                 stored->iso() != thisCurrency->iso();
    // The sign gives the direction. A stored balance of 100 changed to 130 gives +30, one changed
    // to 80 gives -20, and a new account opened with 50 gives +50.
    balMoney = amountAccountSum - (isEdit() ? tempAmoutAccountSum : 0);
    isModyfyBalance = !debit && std::fabs(balMoney) > 0;
    if (!currencyChanged) {
        checkModifyBalanceSaveAccData();
        return;
    }
    std::weak_ptr<AccAddViewCon> weak = self();
    CommonView::ShowNewAlert(self(), text("config_asset_currency_change"), text("no_text"),
                             text("yes_text"), [weak](int answer) {
                                 // Answering no leaves the screen open with its input and writes
                                 // nothing. Yes goes on to the question about the balance, if
                                 // there is a difference.
                                 if (auto s = weak.lock(); s && answer == 1)
                                     s->checkModifyBalanceSaveAccData();
                             });
}

// Both answers save. They decide how the difference is booked: yes as income or expense, no as a
// plain balance record.
void AccAddViewCon::checkModifyBalanceSaveAccData() {
    if (!isModyfyBalance) {
        _saveAccData(false);
        return;
    }
    std::weak_ptr<AccAddViewCon> weak = self();
    CommonView::ShowNewAlert(self(), LanguageFunc::modifyBalanceStringWithInputMoney(balMoney),
                             text("no_text"), text("yes_text"), [weak](int answer) {
                                 if (auto s = weak.lock()) s->_saveAccData(answer == 1);
                             });
}

// Converts the records of the account and of the cards linked to it, so that they stay in one
// currency. It needs asset to be set and stops at the first failure; what was written up to then
// is undone by the transaction around it. The account's own currency uid is set afterwards in
// writeAccount.
bool AccAddViewCon::rewriteCurrency(const Currency& newCurrency) {
    InOutComeRepository records;
    if (!TransferLegs(records).updateInOutComeAmountAccountByCurrnecy(*asset, newCurrency)) return false;
    AssetRepository accounts;
    for (const auto& card : CommonData::checkCardListByAsset(asset->uid(), true)) {
        if (!card || card->uid() == asset->uid()) continue;
        card->setCurrencyUid(newCurrency.uid());
        if (!accounts.updateAsset(card)) return false;
        if (!TransferLegs(records).updateInOutComeAmountAccountByCurrnecy(*card, newCurrency)) return false;
    }
    return true;
}

// Runs inside the transaction that _saveAccData starts, and false makes that fail as a whole. The
// uid comes from outside because the balance record already refers to it before a new account
// exists.
bool AccAddViewCon::writeAccount(bool isNew, const std::string& uid) {
    AssetRepository accounts;
    if (!isNew) {
        // The comparison has to come before setCurrencyUid further down; after that the stored and
        // the chosen currency would be the same and no record would be converted.
        const auto stored = storedCurrency();
        if (stored && thisCurrency && stored->iso() != thisCurrency->iso() &&
            !rewriteCurrency(*thisCurrency))
            return false;
        asset->setIsReflect(reflectSwitch->isOn() ? 0 : 1);
    } else {
        asset = std::dynamic_pointer_cast<Asset>(
            accounts.newObjectForEntityForName(Asset::kEntityName, uid));
        if (!asset) return false;
        // The next free order number puts the new account behind the existing ones.
        asset->setOrder(static_cast<int>(accounts.nextAvailble(Asset::Key::Order, Asset::kEntityName)));
        asset->setIsReflect(0);
    }
    asset->setNicName(nameField->text());
    asset->setGroupUid(accGroupId);
    asset->setMemo(memoField->text());
    // No linked account is stored as no value rather than as an empty string.
    asset->setCardAssetUid(cardAccountId.empty() ? std::nullopt : std::optional<std::string>(cardAccountId));
    const bool credit = cardStatus == mb::AssetGroupStatus::CreditCard;
    // Days are kept only while a credit-card group is chosen.
    const bool keepsDays = credit || (isNew && !balanceDayStr.empty());
    asset->setCard_DayFin(keepsDays ? std::optional<std::string>(balanceDayStr) : std::nullopt);
    asset->setCard_DayPay(keepsDays ? std::optional<std::string>(payDayStr) : std::nullopt);
    if (thisCurrency) asset->setCurrencyUid(thisCurrency->uid());
    asset->setIsCardAutoPay(autoPay);
    asset->setIsDel(assetIsDel);
    asset->setSmsString(NSStringEasy::trimWhitespaceAndNewline(keywordField->text()));
    if (isNew && (credit || cardStatus == mb::AssetGroupStatus::DebitCard) && Config::IsKorean())
        asset->setCard_usage_hurdle_amount(kCardUsageDefault);
    return accounts.updateAsset(asset);
}

// Writes everything and leaves the screen on success. On failure the screen stays open with its
// input, so the user can try again.
void AccAddViewCon::_saveAccData(bool bookAsInOut) {
    const bool isNew = !isEdit() || !asset;
    const std::string uid = isNew ? BaseRepository::newUid() : asset->uid();
    // The account, its currency's rewrite and its balance record are one
    // transaction: when any write fails nothing is stored, a new account
    // is forgotten again and the next Save starts over.
    auto account = [this, isNew, &uid] { return writeAccount(isNew, uid); };
    store::Result<void> saved;
    if (isModyfyBalance) {
        // The record is built before the account is written, which is why uid is made up front:
        // for a new account it is the only link between the two.
        auto written = RecordWriter().write(balanceRecord(bookAsInOut, uid), account);
        if (!written) saved = written.error();
    } else {
        saved = RecordWriter().change("updateAsset", account);
    }
    if (!saved) {
        // writeAccount may have set asset to an object that was not stored. Keeping it would make
        // the screen treat it as an existing account.
        if (isNew) asset = nullptr;
        failed();
        return;
    }
    if (isModyfyBalance)
        if (auto figures = DataService::current().sumAssetAll(nullptr)) CommonData::setTheAccMoneyDic(*figures);
    SyncService::current().cloudSync(this);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Turns the difference into a record without storing it. The amounts are positive and the
// direction lies in the kind. With a difference of -20 and a rate of 1300, a yes gives an expense
// with amountSub 20, amount 26000 and amountAccount 20.
RecordDraft AccAddViewCon::balanceRecord(bool bookAsInOut, const std::string& assetUid) const {
    RecordDraft draft;
    const bool up = balMoney > 0;
    draft.date = fnd::Date::now();
    draft.assetUid = assetUid;
    draft.content = text("config_assets_category_name3");
    draft.categoryUid = kBalanceCategory;
    // Looks for the first category that is not deleted, has the right direction and contains the
    // localized word in its name. If there is none, the balance category set above remains.
    if (bookAsInOut) {
        const int kind = up ? 0 : 1;
        const std::string others = text("config_assets_category_name1");
        for (const auto& c : CommonData::mainCategoryList())
            if (c && c->isDel() == 0 && c->doType() == kind && fnd::text::contains(c->Name(), others)) {
                draft.categoryUid = c->uid();
                break;
            }
        draft.kind = up ? mb::RecordKind::Income : mb::RecordKind::Expense;
    } else {
        draft.kind = up ? mb::RecordKind::BalanceIncrease : mb::RecordKind::BalanceDecrease;
    }
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    // The record's currency is the account's as listed under the main
    // currency; an account whose currency is no longer listed keeps its own.
    std::shared_ptr<Currency> currency =
        main && thisCurrency ? CurrencyRepository().getCurrencyByMainIsoAndIso(main->iso(), thisCurrency->iso())
                             : nullptr;
    if (!currency) currency = thisCurrency;
    const double difference = std::fabs(balMoney);
    draft.currency = currency;
    draft.amountSub = difference;
    // The main amount is the difference times the currency's rate; without a currency it is taken
    // one to one.
    draft.amount = difference * (currency ? currency->rate() : 1);
    draft.amountAccount = difference;
    return draft;
}

void AccAddViewCon::failed() {
    fnd::Log::error(kAccAddViewConTag, "the account could not be saved");
    CommonView::ShowToastView(text("inout_save_fail"));
}

// Asks first, then marks the account as deleted instead of removing it. Listeners and sync are
// told only after the write has succeeded.
void AccAddViewCon::deleteAccData() {
    if (!asset) return;
    std::weak_ptr<AccAddViewCon> weak = self();
    CommonView::ShowNewAlert(self(), text("popup_message8"), text("no_text"), text("yes_text"),
                             [weak](int answer) {
                                 auto s = weak.lock();
                                 if (!s || answer != 1) return;
                                 s->asset->setIsDel(mb::IsDel::Deleted);
                                 if (!AssetRepository().updateAsset(s->asset)) {
                                     s->failed();
                                     return;
                                 }
                                 StoreChange::post();
                                 SyncService::current().cloudSync(s.get());
                                 auto nav = s->navigationController();
                                 if (!nav) return;
                                 // Opened from the detail screen, it returns to the root and skips
                                 // the screens in between, which were about the account just
                                 // deleted. Otherwise one step back is enough.
                                 if (s->accAddViewType == mb::accounts::kAccountEditorDetail)
                                     nav->popToRootViewControllerAnimated(true);
                                 else
                                     nav->popViewControllerAnimated(true);
                             });
}

// Uses the action sheet as a help page: it has no rows to choose, so the row callback does
// nothing.
void AccAddViewCon::showKeywordHelp() {
    auto sheet = std::make_shared<HActionSheet>(HActionSheet::kTypeStandard, [](int) {});
    sheet->textTitle = text("config_button_text1_lable9");
    sheet->firstHelpText = LanguageFunc::accSmsFilterStr();
    sheet->cancelName = bundleText("Close");
    presentViewController(sheet, false);
}

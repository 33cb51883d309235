/*
 * Lets the user set, for each credit and debit card, the basis of its spending target and the
 * amount. reloadViewController loads the cards into arrayAsset, and a row number ties each cell's
 * two buttons to a card in it. The basis is picked from an action sheet and saved here by setType,
 * while the amount is edited on a screen that editAmount pushes. The list is loaded again whenever
 * the screen is about to appear, so edits made elsewhere show on return. An explanatory header,
 * measured to fit its texts, scrolls with the table.
 */
#include "accounts/SettingAccCardUsageViewController.h"

#include <algorithm>

#include "accounts/AccountScreenCodes.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "foundation/Config.h"
#include "foundation/NSStringEasy.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/NSStringEasyFont.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Format.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "storage/Asset.h"
#include "storage/AssetRepository.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencySettings.h"
#include "storage/StoreCodes.h"
#include "screenkit/base/Navigator.h"

namespace {

constexpr uint32_t kGlyphChevronDown = 0xF078;

std::string xml(const std::string& key) {
    return NSStringLocalized::localizedXml(key);
}

// A separator that ignores touches, so a line lying over a button doesn't take its taps. The
// caller sets the frame.
std::shared_ptr<ui::View> hairLine() {
    auto v = std::make_shared<ui::View>();
    v->setBackgroundColor(AppTheme::BorderMain());
    v->setUserInteractionEnabled(false);
    return v;
}

}  // namespace

CardUsageCell::CardUsageCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    btnCardUsageType = std::make_shared<OverlapAwesomeButton>();
    btnCardUsageType->titleLabel()->setFont(AppTheme::fontR(13));
    btnCardUsageType->layer().cornerRadius = 7;
    btnCardUsageType->layer().borderWidth = 1;
    btnCardUsageType->layer().borderColor = AppTheme::textLight();
    btnCardUsageType->setBackgroundColor(AppTheme::base());
    btnCardUsageType->setCustomHighliteBgColor(AppTheme::highlightWhite());
    btnCardUsageType->setTitleColor(AppTheme::reversal());
    btnChevronDown = std::make_shared<CommonButton>();
    btnChevronDown->setTitle(NSStringAwesome::awesomeIcon(kGlyphChevronDown));
    btnChevronDown->titleLabel()->setFont(ui::Font::fontWithName("FontAwesome5Pro-Light", 9));
    btnChevronDown->setTitleColor(AppTheme::reversal());
    btnChevronDown->setBackgroundColor(ui::Color::clear());
    // The chevron lies on top of the type button; with interaction off, a tap on it reaches that
    // button.
    btnChevronDown->setUserInteractionEnabled(false);
    btnCardUsageAmount = std::make_shared<CommonButton>();
    btnCardUsageAmount->titleLabel()->setFont(AppTheme::fontR(15));
    btnCardUsageAmount->titleLabel()->setTextAlignment(ui::TextAlignment::Right);
    // Keeps the right-aligned amount 5 points away from the edge of its underline.
    btnCardUsageAmount->setContentEdgeInsets({0, 0, 0, 5});
    btnCardUsageAmount->setTitleColor(AppTheme::reversal());
    lineTop = hairLine();
    lineBottom = hairLine();
    bottomBorder = hairLine();
    // Both outer lines start hidden; cellForRowAtIndexPath shows the bottom one for the last row.
    lineTop->setHidden(true);
    lineBottom->setHidden(true);
    textLabel()->setFont(AppTheme::fontR(15));
    textLabel()->setNumberOfLines(2);
    // Adding order is stacking order: the chevron must come after the type button to be drawn over
    // it.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             btnCardUsageType, btnChevronDown, btnCardUsageAmount, bottomBorder, lineTop,
             lineBottom})
        contentView()->addSubview(v);
}

// Places the controls from the right edge inwards, so later frames depend on earlier ones. At a
// width of 375 the amount starts at 250, the type button at 155, the chevron at 218, and the name
// gets 125 points from 20.
void CardUsageCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    setBackgroundColor(AppTheme::base());
    auto selected = std::make_shared<ui::View>();
    selected->setBackgroundColor(AppTheme::highlightWhite());
    setSelectedBackgroundView(selected);
    const double w = contentView()->frame().width(), h = contentView()->frame().height();
    btnCardUsageAmount->setFrame({w - 15 - 110, 5, 110, h - 10});
    bottomBorder->setFrame({btnCardUsageAmount->frame().minX(), btnCardUsageAmount->frame().maxY(),
                            110, 0.5});
    btnCardUsageType->setFrame({btnCardUsageAmount->frame().minX() - 15 - 80, 10, 80, 32});
    btnChevronDown->setFrame({btnCardUsageType->frame().maxX() - 17, 13, 8, 4.3});
    // The clamp keeps the name's width from going negative in a very narrow cell, for instance
    // before the table has sized it.
    textLabel()->setFrame({20, 0, std::max(0.0, btnCardUsageType->frame().minX() - 10 - 20), h});
    lineTop->setFrame({0, 0, w, 0.5});
    lineBottom->setFrame({0, h - 0.5, w, 0.5});
}

SettingAccCardUsageViewController::SettingAccCardUsageViewController() {
    assetRepository = std::make_shared<AssetRepository>();
}

// Only 2 selects the three-month average; any other stored value reads as the previous month.
// chooseType offers the same two codes, 1 and 2.
std::string SettingAccCardUsageViewController::typeText(const Asset& card) {
    return card.card_usage_hurdle_type() == 2 ? xml("card_usage_hurdle_3months_average")
                                              : xml("card_usage_hurdle_previous_month");
}

// Tells a missing target from a stored zero: null gives kDefaultTarget, while an amount of 0 is
// returned as 0. Checking the number alone would mix up the two.
double SettingAccCardUsageViewController::targetOf(const Asset& card) {
    if (card.value(Asset::Key::card_usage_hurdle_amount).isNull()) return kDefaultTarget;
    return card.card_usage_hurdle_amount();
}

void SettingAccCardUsageViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(xml("card_usage_hurdle"));
    view()->setBackgroundColor(AppTheme::background());
    // The table and the button actions get this weak reference; the screen owns them, so strong
    // ones would keep it alive for good.
    std::weak_ptr<SettingAccCardUsageViewController> weak =
        std::static_pointer_cast<SettingAccCardUsageViewController>(shared_from_this());
    tableSubView = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
    tableSubView->setDataSource(weak);
    tableSubView->setDelegate(weak);
    tableSubView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableSubView->setBackgroundColor(AppTheme::background());
    view()->addSubview(tableSubView);

    // Holds the help texts and the button. It is not added to the view here, because layoutHeader
    // hands it to the table as its header.
    viewBgWhite = std::make_shared<ui::View>();
    viewBgWhite->setBackgroundColor(AppTheme::background());
    viewBgWhite->layer().borderWidth = 0.5;
    viewBgWhite->layer().borderColor = AppTheme::BorderMain();
    const double font = Config::IS_IPHONE_5() ? 11 : 13;
    lblHelp1 = std::make_shared<ui::Label>();
    lblHelp1->setText(xml("card_usage_setting_desc"));
    lblHelp1->setFont(AppTheme::fontR(font));
    lblHelp1->setTextColor(AppTheme::textMedium());
    // Zero lines means no limit, which lets layoutHeader measure the full wrapped height.
    lblHelp1->setNumberOfLines(0);
    lblHelp2 = std::make_shared<ui::Label>();
    lblHelp2->setText(xml("card_usage_setting_desc2"));
    lblHelp2->setFont(AppTheme::fontR(font));
    lblHelp2->setTextColor(AppTheme::active());
    lblHelp2->setNumberOfLines(0);
    btnHelpMore = std::make_shared<CommonButton>();
    btnHelpMore->setTitle(xml("card_ads_more_detail"));
    btnHelpMore->titleLabel()->setFont(AppTheme::fontR(13));
    btnHelpMore->setTitleColor(AppTheme::active());
    btnHelpMore->layer().borderWidth = 1;
    btnHelpMore->layer().borderColor = AppTheme::active();
    btnHelpMore->layer().cornerRadius = 5;
    btnHelpMore->setBackgroundColor(AppTheme::base());
    btnHelpMore->setCustomHighliteBgColor(AppTheme::highlightWhite());
    btnHelpMore->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) PopUpUrlUtil::popUpHelpCardUsageException(*s);
        },
        ui::ControlEvents::TouchUpInside);
    for (const auto& v :
         std::initializer_list<std::shared_ptr<ui::View>>{lblHelp1, btnHelpMore, lblHelp2})
        viewBgWhite->addSubview(v);
}

void SettingAccCardUsageViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    hideTabbar();
    // Runs at each appearance, so an amount changed on the pushed screen is shown on the way back.
    reloadViewController();
}

// Replaces the whole list, so a row number kept from before may point to another card or past the
// end; the methods taking a row check its range. Nothing happens until viewDidLoad has created the
// table.
void SettingAccCardUsageViewController::reloadViewController() {
    if (!isViewLoaded()) return;
    arrayAsset = assetRepository->assetListWithAssetGroupType(
        {mb::AssetGroupStatus::CreditCard, mb::AssetGroupStatus::DebitCard});
    tableSubView->reloadData();
}

// Stacks the header from top to bottom, each frame starting from the one above. The texts wrap at
// the view's width less 40, so their heights, and with them the header's, must be measured again
// when the width changes.
void SettingAccCardUsageViewController::layoutHeader() {
    const double w = view()->bounds().width();
    lblHelp1->setFrame({20, 20, w - 40, 0});
    const ui::Size help1 = lblHelp1->sizeThatFits({w - 40, 10000});
    lblHelp1->setFrame({20, 20, w - 40, help1.height});
    // The title's measured width plus 30 for padding, so a title of 70 points gives a button of
    // 100.
    const double buttonWidth =
        NSStringEasy::getSizeWidthFont(btnHelpMore->currentTitle().value_or(""),
                                       AppTheme::fontR(13), {w, 32})
            .width +
        30;
    btnHelpMore->setFrame({20, lblHelp1->frame().maxY() + 20, buttonWidth, 32});
    const ui::Size help2 = lblHelp2->sizeThatFits({w - 40, 10000});
    lblHelp2->setFrame({20, btnHelpMore->frame().maxY() + 20, w - 40, help2.height});
    viewBgWhite->setFrame({0, 0, w, lblHelp2->frame().maxY() + 25});
    // Assigned again after the resize, since the table takes the space for its header from the
    // view's frame at that moment.
    tableSubView->setTableHeaderView(viewBgWhite);
}

void SettingAccCardUsageViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    tableSubView->setFrame(view()->bounds());
    // Compares widths to skip the measuring when only the height or nothing changed, and to keep
    // the header assignment, which can cause another layout, from repeating itself.
    if (viewBgWhite->frame().width() != view()->bounds().width()) layoutHeader();
}

int SettingAccCardUsageViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(arrayAsset.size());
}

std::shared_ptr<ui::TableViewCell> SettingAccCardUsageViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, ui::IndexPath indexPath) {
    // One identifier per row number, so a cell made for row 3 is reused only for row 3. The button
    // actions below capture the row at creation; a common identifier would let a recycled cell act
    // on the wrong card.
    const std::string id = fnd::format("CardUsageCell%d", indexPath.row);
    auto cell = std::dynamic_pointer_cast<CardUsageCell>(tableView.dequeueReusableCell(id));
    std::weak_ptr<SettingAccCardUsageViewController> weak =
        std::static_pointer_cast<SettingAccCardUsageViewController>(shared_from_this());
    // Actions are added only to a new cell. Adding them on reuse would stack them up, and one tap
    // would run them several times.
    if (!cell) {
        cell = std::make_shared<CardUsageCell>(ui::TableViewCellStyle::Default, id);
        const int row = indexPath.row;
        cell->btnCardUsageType->addAction(
            [weak, row](ui::Control&) {
                if (auto s = weak.lock()) s->chooseType(row);
            },
            ui::ControlEvents::TouchUpInside);
        cell->btnCardUsageAmount->addAction(
            [weak, row](ui::Control&) {
                if (auto s = weak.lock()) s->editAmount(row);
            },
            ui::ControlEvents::TouchUpInside);
    }
    // Everything below is set on each call, because a reused cell may still show the card that
    // held this row before a reload.
    const auto& card = arrayAsset[indexPath.row];
    cell->textLabel()->setText(card->NicName());
    // Hidden accounts stay in the list but have their names in the lighter colour.
    cell->textLabel()->setTextColor(card->isDel() == mb::IsDel::AssetHidden ? AppTheme::textLight()
                                                                            : AppTheme::reversal());
    cell->btnCardUsageType->setTitle(typeText(*card));
    cell->btnCardUsageType->setTag(indexPath.row);
    cell->btnCardUsageType->setAccessibilityLabel(card->NicName() + " " + typeText(*card));
    auto currency = CommonData::currencyByUid(card->currencyUid());
    // Formats the amount in the card's own currency, without its symbol. The local shared_ptr
    // keeps the currency alive while the raw pointer is in use.
    const std::string amount =
        CalcCurrency::showMoneyByCurrecy(mb::MoneyStyle::NoSymbol, targetOf(*card), currency.get());
    cell->btnCardUsageAmount->setTitle(amount);
    cell->btnCardUsageAmount->setTag(indexPath.row);
    cell->btnCardUsageAmount->setAccessibilityLabel(card->NicName() + " " + amount);
    // Only the last row shows its bottom line; with four cards that is row 3, as 3 + 1 equals the
    // size.
    cell->lineBottom->setHidden(indexPath.row + 1 != static_cast<int>(arrayAsset.size()));
    cell->setNeedsLayout();
    return cell;
}

// Opens a sheet headed by the card's name. Picking a basis calls setType with the row, and
// cancelling changes nothing.
void SettingAccCardUsageViewController::chooseType(int row) {
    if (row < 0 || row >= static_cast<int>(arrayAsset.size())) return;
    std::weak_ptr<SettingAccCardUsageViewController> weak =
        std::static_pointer_cast<SettingAccCardUsageViewController>(shared_from_this());
    auto sheet = ui::AlertController::alertControllerWithTitle(
        arrayAsset[row]->NicName(), "", ui::AlertControllerStyle::ActionSheet);
    for (int basis : {1, 2})
        sheet->addAction(ui::AlertAction::actionWithTitle(
            xml(basis == 1 ? "card_usage_hurdle_previous_month"
                           : "card_usage_hurdle_3months_average"),
            ui::AlertActionStyle::Default, [weak, row, basis](ui::AlertAction&) {
                if (auto s = weak.lock()) s->setType(row, basis);
            }));
    sheet->addAction(
        ui::AlertAction::actionWithTitle(Config::appTextCancel(), ui::AlertActionStyle::Cancel, {}));
    // The type button is passed along as the sheet's source view. It stays null when the table has
    // no cell on screen for this row.
    std::shared_ptr<ui::View> sender;
    if (auto cell = std::dynamic_pointer_cast<CardUsageCell>(
            tableSubView->cellForRowAtIndexPath({0, row})))
        sender = cell->btnCardUsageType;
    Util::presentViewControllerActionSheet(*this, sender, sheet);
}

void SettingAccCardUsageViewController::setType(int row, int basis) {
    // Checked again although chooseType did so, because the sheet's action runs later and
    // arrayAsset may have been reloaded with fewer cards.
    if (row < 0 || row >= static_cast<int>(arrayAsset.size())) return;
    auto card = arrayAsset[row];
    card->setCard_usage_hurdle_type(basis);
    if (!assetRepository->updateAsset(card)) {
        // The card keeps the basis the store holds; its row shows it again.
        CommonView::ShowToastView(NSStringLocalized::localizedXml("inout_save_fail"));
        tableSubView->reloadRowsAtIndexPaths({{0, row}});
        return;
    }
    // Reached only after a successful save, so a failed one starts no sync.
    SyncService::current().cloudSync(this);
}

void SettingAccCardUsageViewController::editAmount(int row) {
    if (row < 0 || row >= static_cast<int>(arrayAsset.size())) return;
    // Remembers the tapped amount button when its cell is on screen; otherwise btnSelected keeps
    // its earlier value.
    if (auto cell = std::dynamic_pointer_cast<CardUsageCell>(
            tableSubView->cellForRowAtIndexPath({0, row})))
        btnSelected = cell->btnCardUsageAmount;
    // The next screen receives the same shared card object that arrayAsset holds, not a row
    // number, so a later reload of the list can't redirect it to another card.
    auto screen = Navigator::current().makeCardUsageTarget(arrayAsset[row]);
    // Without a navigation controller, or if no screen was made, the tap has no further effect.
    if (auto nav = navigationController(); nav && screen) nav->pushViewController(screen, true);
}

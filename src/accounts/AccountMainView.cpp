/*
 * Runs the accounts tab: a summary bar above a table of account groups, with an edit mode for
 * hiding, deleting and reordering accounts. reloadViewController reads groups and balances from
 * storage, makeDpData turns them into list_, the section headers and the summary texts, and the
 * table callbacks answer from those. Changes of presentation, such as collapsing a section or
 * rotating, need only makeDpData, while changed data needs reloadViewController. Sections, headers
 * and collapse marks are matched by index, so list_ and the headers have to be rebuilt together.
 */
#include "accounts/AccountMainView.h"

#include <algorithm>
#include <cmath>

#include "accounts/AccountBalanceRepository.h"
#include "accounts/AccountMainCell.h"
#include "accounts/AccountMainTrendViewCon.h"
#include "accounts/AccountScreenCodes.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/base/SyncService.h"
#include "screenkit/controls/CommonButton.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/HIconButton.h"
#include "screenkit/controls/NSStringAwesome.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/DateHelper.h"
#include "foundation/LocalizedText.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/UserSettings.h"
#include "foundation/Util.h"
#include "screenkit/theme/AppTheme.h"
#include "screenkit/theme/PopUpUrlUtil.h"
#include "screenkit/theme/UtilViews.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/AssetRepository.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"
#include "screenkit/base/Navigator.h"

using mb::accounts::AccountSection;
namespace Style = mb::MoneyStyle;

namespace {

constexpr const char* kAccountMainViewTag = "accounts";
constexpr const char* kIconFont = "FontAwesome5Pro-Light";
constexpr uint32_t kGlyphQuestion = 0xF059;

using LocalizedText::text;

std::string money(int mode, double value, const std::shared_ptr<Currency>& currency = nullptr) {
    return CalcCurrency::showMoneyByCurrecy(mode, value, currency.get());
}

ui::Color colorBySign(double value) {
    if (value > 0) return AppTheme::colorInMoney();
    if (value < 0) return AppTheme::colorOutMoney();
    return AppTheme::colorZeroMoney();
}

// Brings a value to the decimals its currency shows, or to none without a currency, so that a
// colour can be chosen from the amount as displayed. With two decimals, 0.004 becomes 0 and gets
// the zero colour.
double roundedTo(double value, const std::shared_ptr<Currency>& currency) {
    return Util::getAmountByMaximumFractionDigits(value, currency ? currency->point() : 0);
}

std::shared_ptr<ui::Label> headerLabel(const std::string& value, double size, ui::Color color,
                                       ui::TextAlignment alignment) {
    auto l = std::make_shared<ui::Label>();
    l->setText(value);
    l->setFont(AppTheme::fontR(size));
    l->setTextColor(color);
    l->setTextAlignment(alignment);
    l->setAdjustsFontSizeToFitWidth(true);
    l->setMinimumScaleFactor(0.5);
    l->setUserInteractionEnabled(false);
    return l;
}

}  // namespace

AccountMainView::AccountMainView() {
    assetRepository = std::make_shared<AssetRepository>();
    collapsedSections();
}

// The list is static, so it is shared by all instances and outlives the screen, but not the
// process. Its keys are section indexes written as text, not group uids, so a mark belongs to a
// position in the list.
std::vector<std::string>& AccountMainView::collapsedSections() {
    static std::vector<std::string> sections;
    return sections;
}

// Needs a shared_ptr that already owns the screen, so it cannot be called from the constructor.
std::shared_ptr<AccountMainView> AccountMainView::self() {
    return std::static_pointer_cast<AccountMainView>(shared_from_this());
}

void AccountMainView::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(text("assets_title"));
    layoutNavigationButtons();

    // The closures below are kept by views that this screen owns. A strong pointer in them would
    // form a cycle and keep the screen alive for good.
    std::weak_ptr<AccountMainView> weak = self();
    topSummaryView = TopSummaryView::initAssetMain(20120222, 6, [weak] {
        if (auto s = weak.lock()) s->openTrend();
    });
    topSummaryView->aTitleLabel->setText(text("assets_summary_text1"));
    topSummaryView->bTitleLabel->setText(text("assets_summary_text2"));
    topSummaryView->cTitleLabel->setText(text("assets_summary_text4"));
    topSummaryView->lintTop->setHidden(false);
    topSummaryView->lineBottom->setHidden(false);
    view()->addSubview(topSummaryView);

    tableSubView = std::make_shared<CommonTableView>(ui::Rect{}, ui::TableViewStyle::Grouped);
    tableSubView->setDataSource(weak);
    tableSubView->setDelegate(weak);
    tableSubView->setIsShowRefreshControl(true);
    tableSubView->setAllowsSelectionDuringEditing(false);
    // The toggle's action is attached when a cell is made, not when it is filled. Cells are
    // reused, so attaching it in cellForRowAtIndexPath would pile up actions and one tap would
    // toggle several times. The button's custom value is read at the tap and so names the row the
    // cell shows at that time.
    tableSubView->registerCellFactory(AccountMainCell::kReuseIdentifier,
                                      [weak](const std::string& id) {
                                          auto cell = std::make_shared<AccountMainCell>(
                                              ui::TableViewCellStyle::Default, id);
                                          // The cell holds the button and the button holds this
                                          // action, so the action may refer to the cell only
                                          // weakly.
                                          std::weak_ptr<AccountMainCell> weakCell = cell;
                                          cell->btnAssetHidden->addAction(
                                              [weak, weakCell](ui::Control&) {
                                                  auto s = weak.lock();
                                                  auto c = weakCell.lock();
                                                  if (s && c)
                                                      s->toggleHidden(
                                                          c->btnAssetHidden->customValue());
                                              },
                                              ui::ControlEvents::TouchUpInside);
                                          return cell;
                                      });
    view()->addSubview(tableSubView);
    view()->setBackgroundColor(AppTheme::background());

    baseShowNoDataImage(0, 0);
    // The empty-list picture stays hidden until the first reload knows whether there are accounts.
    if (viewNoData) viewNoData->setHidden(true);
}

// Edit mode leaves out the edit button, so the buttons have to be laid out again whenever the mode
// changes, as toggleEditMode and changeModeEditClose do.
void AccountMainView::layoutNavigationButtons() {
    std::vector<std::shared_ptr<ui::Button>> buttons;
    auto add = std::make_shared<ui::Button>(ui::ButtonType::System);
    add->setTitle(NSStringAwesome::awesomeIcon(ViewGlobal::kGlyphPlus));
    add->titleLabel()->setFont(ui::Font::fontWithName(kIconFont, 24));
    add->setAccessibilityLabel(text("inout_edit_lable2") + " " + text("config_add_button"));
    buttons.push_back(add);
    if (!isEditMode) {
        auto edit = std::make_shared<ui::Button>(ui::ButtonType::System);
        edit->setTitle(NSStringAwesome::awesomeIcon(ViewGlobal::kGlyphEdit));
        edit->titleLabel()->setFont(ui::Font::fontWithName(kIconFont, 19));
        edit->setAccessibilityLabel(text("assets_button_modify"));
        buttons.push_back(edit);
    }
    std::weak_ptr<AccountMainView> weak = self();
    ViewGlobal().addAwesomeBtnInNavi2(
        buttons,
        [weak](ui::Control& sender) {
            if (auto s = weak.lock()) s->naviButtonTapped(sender);
        },
        self(), false);
}

void AccountMainView::naviButtonTapped(ui::Control& sender) {
    // Tag 1 switches edit mode; any other tag opens the editor for a new account.
    if (sender.tag() == 1) {
        toggleEditMode();
        return;
    }
    auto screen = Navigator::current().makeAccountEditor(mb::accounts::kAccountEditorNew, nullptr, nullptr);
    if (!screen) {
        fnd::Log::info(kAccountMainViewTag, "no account editor installed");
        return;
    }
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

// The flag is flipped first, because the buttons and the list built below both read it. The table
// is rebuilt from groups and balances already in memory, so switching modes does not read them
// again.
void AccountMainView::toggleEditMode() {
    isEditMode = !isEditMode;
    changeModeEdit();
    tableSubView->setEditing(isEditMode, true);
    layoutNavigationButtons();
    makeDpData();
    view()->setNeedsLayout();
}

// The base class closes its part first, then the table, buttons and list follow. The sync at the
// end matters for edits made in this mode: moveRowAtIndexPath and toggleHidden save an account but
// do not call cloudSync themselves.
void AccountMainView::changeModeEditClose() {
    BaseViewController::changeModeEditClose();
    changeModeEdit();
    tableSubView->setEditing(false, true);
    layoutNavigationButtons();
    makeDpData();
    view()->setNeedsLayout();
    SyncService::current().cloudSync(this);
}

void AccountMainView::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    showTabbar();
}

void AccountMainView::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // A visit that finds the book as it was shows what it showed.
    if (isLoading || !figuresMayHaveChanged()) {
        if (auto selected = tableSubView->indexPathForSelectedRow())
            tableSubView->deselectRowAtIndexPath(*selected, true);
        return;
    }
    std::weak_ptr<AccountMainView> weak = self();
    // Deferred to a later turn of the run loop, so that this callback returns before the storage
    // is read.
    fnd::RunLoop::main().after(0.0001, [weak] {
        if (auto s = weak.lock()) s->reloadViewController();
    });
}

namespace {

// Gives a default mark while there is no store, so the callers need no null check of their own.
store::Connection::FileMark bookMark() {
    StoreStack* stack = StoreStack::shared();
    return stack ? stack->myDB().fileMark() : store::Connection::FileMark{};
}

}  // namespace

// Three things make the shown figures old: a reload asked for through reloadMark_, a new calendar
// day since they were made, and a database file whose mark differs from the one noted at the last
// reload. The day is tested separately because midnight can pass without any write to the file.
bool AccountMainView::figuresMayHaveChanged() const {
    return reloadMark_.isSet() || shownDay_ != DateHelper::intDefault(fnd::Date::now()) ||
           !(bookMark() == shownMark_);
}

void AccountMainView::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const ui::Rect bounds = view()->bounds();
    topSummaryView->setFrame({0, 0, bounds.width(), TopSummaryView::kHeight});
    topSummaryView->lblInMoney->setTextColor(AppTheme::colorInMoney());
    topSummaryView->lblOutMoney->setTextColor(AppTheme::colorOutMoney());
    // A hidden tab bar takes no space; a visible one is taken off the table's height so the last
    // rows are not covered.
    double tabBar = 0;
    if (auto tabs = tabBarController(); tabs && !tabs->tabBar()->isHidden())
        tabBar = tabs->tabBar()->frame().height();
    const double top = TopSummaryView::kHeight;
    tableSubView->setFrame({0, top, bounds.width(), std::max(0.0, bounds.height() - top - tabBar)});
    if (viewNoData) {
        const ui::Rect f = viewNoData->frame();
        // Centred across, and a quarter of the way down the space below the first 50 points. For a
        // height of 650 the top is 600 * 0.25 + 50 = 200.
        viewNoData->setFrame({(bounds.width() - f.width()) / 2,
                              (bounds.height() - 50) * 0.25 + 50, f.width(), f.height()});
        view()->bringSubviewToFront(viewNoData);
    }
}

void AccountMainView::viewWillTransitionToSize(ui::Size size,
                                               ui::TransitionCoordinator& coordinator) {
    BaseViewController::viewWillTransitionToSize(size, coordinator);
    // The list is not rebuilt for a size change in the background or while data is being restored.
    if (Util::isAppStateBackground() || ShellServices::current().isDataRestore()) return;
    std::weak_ptr<AccountMainView> weak = self();
    // makeHeader fixes its frames from the current width, so the headers have to be made anew for
    // the new size.
    coordinator.animateAlongsideTransition([weak] {
        if (auto s = weak.lock()) s->makeDpData();
    });
}

// Reads everything again and redraws. The order counts: the groups and the balance dictionary must
// be in place before makeDpData, which builds the list from them. Calls before the view is loaded
// do nothing.
void AccountMainView::reloadViewController() {
    if (!isViewLoaded()) return;
    isLoading = true;
    // Cleared before the reading starts, so a request that arrives later still causes another
    // reload.
    reloadMark_.clear();
    accGroupArray = assetRepository->assetGroupList(false);
    hasAccounts_ = !assetRepository->getAssetList(false).empty();
    CommonData::setTheAccMoneyDic(AccountBalanceRepository().sumAssetAll());
    // Notes the file state and the day that belong to these figures; figuresMayHaveChanged
    // compares against both at the next visit.
    shownMark_ = bookMark();
    shownDay_ = DateHelper::intDefault(fnd::Date::now());
    makeDpData();
    if (!CurrentUser::isLogin()) {
        std::weak_ptr<AccountMainView> weak = self();
        // Without a login, due automatic payments are handled here. If some were booked, the
        // balances just shown are out of date and the whole reload runs again; the repetition ends
        // once a call reports that it booked nothing.
        SyncService::current().funcAutoPaymentCompletion([weak](bool booked) {
            if (auto s = weak.lock(); s && booked) s->reloadViewController();
        });
    }
    // The picture is hidden only if there is at least one group and at least one account; groups
    // without accounts still count as empty.
    if (viewNoData) viewNoData->setHidden(!accGroupArray.empty() && hasAccounts_);
    if (auto refresh = tableSubView->storedRefreshControl(); refresh && refresh->isRefreshing())
        refresh->endRefreshing();
    std::weak_ptr<AccountMainView> weak = self();
    // isLoading is held for four seconds rather than until the work is done. During that time
    // viewDidAppear and viewReload start no reload, while direct calls such as the one in
    // moveRowAtIndexPath still go through.
    fnd::RunLoop::main().after(4, [weak] {
        if (auto s = weak.lock()) {
            s->isLoading = false;
            s->isNeedReload_ = false;
        }
    });
}

void AccountMainView::viewReload() {
    // Scrolling to a row that does not exist is an error, so both counts are checked first. A
    // collapsed first section reports no rows, and the table then stays where it is.
    if (tableSubView && tableSubView->numberOfSections() > 0 &&
        tableSubView->numberOfRowsInSection(0) > 0)
        tableSubView->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, false);
    std::weak_ptr<AccountMainView> weak = self();
    fnd::RunLoop::main().after(0.0001, [weak] {
        if (auto s = weak.lock(); s && !s->isLoading) s->reloadViewController();
    });
}

// Rebuilds all that is shown from accGroupArray and the balance dictionary without reading
// balances from storage. It may be called before the table exists and then does nothing.
void AccountMainView::makeDpData() {
    if (!tableSubView) return;
    const auto help = UserSettings::getListUserDefaultOrgCheckCardAssetGroup().value_or(
        std::vector<std::string>{});
    list_ = mb::accounts::buildAccountsList(accGroupArray, CommonData::theAccMoneyDic(),
                                            isEditMode, help);
    arrayAssetOrder = list_.order;
    // Both lists are emptied and refilled in step with list_.sections, so index i means the same
    // group in each of them.
    groupIntArray.clear();
    assetGroupHearderViewList.clear();
    for (std::size_t i = 0; i < list_.sections.size(); ++i) {
        groupIntArray.push_back(list_.sections[i].group->uid());
        assetGroupHearderViewList.push_back(makeHeader(list_.sections[i], static_cast<int>(i)));
    }
    const std::string assets = money(Style::NoSymbol, list_.assets);
    const std::string liabilities = money(Style::NoSymbol, list_.liabilities);
    // A plain addition, so liabilities have to arrive with their minus sign: assets of 1000 and
    // liabilities of -300 give 700.
    const std::string sum = money(Style::NoSymbol, list_.assets + list_.liabilities);
    topSummaryView->lblInMoney->setText(assets);
    topSummaryView->lblOutMoney->setText(liabilities);
    topSummaryView->lblSum->setText(sum);
    topSummaryView->clearButton->setAccessibilityLabel(fnd::format(
        "%@ %@, %@ %@, %@ %@", topSummaryView->aTitleLabel->text(), assets,
        topSummaryView->bTitleLabel->text(), liabilities, topSummaryView->cTitleLabel->text(), sum));
    // Comes last, because the table asks for counts, headers and rows again, and they must already
    // describe the new list.
    tableSubView->reloadData();
}

// Makes the header of one section with its name, optional help button and totals, all in fixed
// frames. Before the first layout the table has no width yet, so the view's width stands in.
std::shared_ptr<ui::View> AccountMainView::makeHeader(const AccountSection& section, int index) {
    const double width = tableSubView->frame().width() > 0 ? tableSubView->frame().width()
                                                           : view()->bounds().width();
    auto header = std::make_shared<CommonButton>(ui::Rect{0, 0, width, kHeaderHeight});
    header->setBackgroundColor(ui::Color::clear());
    header->setCustomValue(std::to_string(index));
    header->setAccessibilityLabel(section.group->AssetGroupName());
    std::weak_ptr<AccountMainView> weak = self();
    // The index is captured as it is now. It stays right because makeDpData replaces the headers
    // each time it replaces the sections.
    header->addAction(
        [weak, index](ui::Control&) {
            if (auto s = weak.lock()) s->toggleSection(index);
        },
        ui::ControlEvents::TouchUpInside);

    const double w = std::clamp(width * 0.25, 80.0, 200.0);
    const double rightX = width - 15 - w;
    auto name = headerLabel(section.group->AssetGroupName(), 14, AppTheme::textMedium(),
                            ui::TextAlignment::Left);
    name->setMinimumScaleFactor(0.8);
    name->sizeToFit();
    // Keeps the name clear of both amount columns. At a width of 400, w is 100 and rightX 285,
    // which leaves 285 - 10 - 100 - 20 = 155 points; a shorter name keeps its own width, so the
    // help button can sit right beside it.
    const double nameLimit = rightX - 10 - w - 20;
    name->setFrame({20, 14, std::min(name->frame().width(), std::max(0.0, nameLimit)), 30});
    header->addSubview(name);
    if (section.showHelp) {
        auto helpButton = HIconButton::initAwseomIcon(NSStringAwesome::awesomeIcon(kGlyphQuestion));
        helpButton->iconTextSize = 14;
        helpButton->lblIcon()->setTextColor(AppTheme::icon());
        helpButton->setFrame({name->frame().maxX(), 14, 30, 30});
        helpButton->setAccessibilityLabel(text("help_text"));
        // The button keeps the group's uid rather than its index, as the help setting is stored by
        // uid.
        const std::string groupUid = section.group->uid();
        helpButton->addAction(
            [weak, groupUid](ui::Control&) {
                if (auto s = weak.lock()) s->openGroupHelp(groupUid);
            },
            ui::ControlEvents::TouchUpInside);
        header->addSubview(helpButton);
    }
    auto line = std::make_shared<ui::View>(ui::Rect{0, kHeaderHeight - 0.5, width, 0.5});
    line->setBackgroundColor(AppTheme::BorderMain());
    line->setUserInteractionEnabled(false);
    header->addSubview(line);

    // Adds an amount label of the common column width; the callers choose only the column, the
    // line and the colour.
    auto amount = [&](const std::string& value, ui::Color color, double x, double y,
                      double height) {
        auto l = headerLabel(value, 14, color, ui::TextAlignment::Right);
        l->setFrame({x, y, w, height});
        header->addSubview(l);
        return l;
    };
    // Card groups show two captioned totals side by side: the current one on the right and the
    // amount due to its left, in the same columns as the amounts of the rows below.
    if (section.isCreditCard) {
        auto right = headerLabel(text("assets_card_text2"), 12, AppTheme::textMedium(),
                                 ui::TextAlignment::Right);
        right->setFrame({rightX, 4, w, 16});
        header->addSubview(right);
        auto left = headerLabel(text("assets_card_text1"), 12, AppTheme::textMedium(),
                                ui::TextAlignment::Right);
        left->setFrame({0, 4, std::max(0.0, rightX - 10), 16});
        header->addSubview(left);
        const int mode = section.hasIncluded ? Style::NoMinus : Style::SignAndSymbol;
        amount(money(mode, section.cardCurrentTotal), colorBySign(section.cardCurrentTotal), rightX,
               22, 20);
        amount(money(Style::NoMinus, section.cardDueTotal),
               section.cardDueTotal != 0 ? AppTheme::colorOutMoney() : AppTheme::colorZeroMoney(),
               rightX - 10 - w, 22, 20);
    } else if (section.hasIncluded) {
        amount(money(Style::NoMinus, section.includedTotal), colorBySign(section.includedTotal),
               rightX, 14, 30);
        // The total of accounts that do not count gets its own column to the left, and only when
        // it is not zero, so it is not mistaken for part of the main total.
        if (section.excludedTotal != 0)
            amount(money(Style::SignAndSymbol, section.excludedTotal), AppTheme::textMedium(),
                   rightX - 7 - w, 14, 30);
    } else {
        // With no counted account in the group, the uncounted total moves into the main column and
        // is shown even when it is zero.
        amount(money(Style::SignAndSymbol, section.excludedTotal), AppTheme::textMedium(), rightX,
               14, 30);
    }
    return header;
}

// Ignored while editing, because numberOfRowsInSection then shows the rows of collapsed sections
// too. Otherwise the key is added or removed, and makeDpData reloads the table so that the new row
// count takes effect.
void AccountMainView::toggleSection(int section) {
    if (tableSubView->isEditing()) return;
    auto& collapsed = collapsedSections();
    const std::string key = std::to_string(section);
    auto it = std::find(collapsed.begin(), collapsed.end(), key);
    if (it == collapsed.end()) {
        collapsed.push_back(key);
    } else {
        collapsed.erase(it);
    }
    std::string shown;
    for (const auto& s : collapsed) shown += (shown.empty() ? "" : ",") + s;
    fnd::Log::debug(kAccountMainViewTag, "collapsed sections: " + shown);
    makeDpData();
}

void AccountMainView::openTrend() {
    // The trend screen is made once and used again; it returns to today's period by itself each
    // time it appears.
    if (!accountMainTrendViewCon) accountMainTrendViewCon = AccountMainTrendViewCon::initAccountMainTrendViewCon();
    if (auto nav = navigationController()) nav->pushViewController(accountMainTrendViewCon, true);
}

// Opening the help also takes the group off the stored list of groups that offer it. The header on
// screen is left alone; makeDpData reads the list again the next time it runs.
void AccountMainView::openGroupHelp(const std::string& groupUid) {
    PopUpUrlUtil::popUpHelpCheckCard(*this);
    UserSettings::removeUserDefaultOrgCheckCardAssetGroup(groupUid);
}

// Gives the figures behind a row, or null for a position outside the list. The pointer leads into
// list_ and dies when makeDpData replaces it, so a caller that needs the account for longer copies
// its shared_ptr.
const AccountFigures* AccountMainView::rowFigures(ui::IndexPath indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(list_.sections.size()))
        return nullptr;
    const auto& rows = list_.sections[indexPath.section].rows;
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(rows.size())) return nullptr;
    return &rows[indexPath.row];
}

int AccountMainView::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(assetGroupHearderViewList.size());
}

int AccountMainView::numberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(list_.sections.size())) return 0;
    const auto& collapsed = collapsedSections();
    // A collapsed section keeps its header and reports no rows. Edit mode overrides this, so that
    // all accounts can be reached and used as drop targets.
    if (!isEditMode &&
        std::find(collapsed.begin(), collapsed.end(), std::to_string(section)) != collapsed.end())
        return 0;
    return static_cast<int>(list_.sections[section].rows.size());
}

std::shared_ptr<ui::View> AccountMainView::viewForHeaderInSection(ui::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(assetGroupHearderViewList.size()))
        return nullptr;
    return assetGroupHearderViewList[section];
}

std::shared_ptr<ui::TableViewCell> AccountMainView::cellForRowAtIndexPath(
    ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<AccountMainCell>(
        tableView.dequeueReusableCell(AccountMainCell::kReuseIdentifier, indexPath));
    const AccountFigures* f = rowFigures(indexPath);
    // A row without figures or account gets the cell back unfilled rather than failing.
    if (!cell || !f || !f->asset) return cell;
    const auto& section = list_.sections[indexPath.section];
    const auto& asset = f->asset;
    cell->textLabel()->setText(asset->NicName());
    cell->isShowAsset = asset->isDel() != mb::IsDel::AssetHidden;
    // Packs what toggleHidden needs into one text. Account "A7" in section 1, row 3 becomes
    // "A7/1/3"; the uid must not contain a slash, since the first one ends it.
    cell->btnAssetHidden->setCustomValue(
        fnd::format("%@/%ld/%ld", asset->uid(), static_cast<long>(indexPath.section),
                    static_cast<long>(indexPath.row)));
    cell->btnAssetHidden->setHidden(!isEditMode);
    cell->btnAssetHidden->setAccessibilityLabel(asset->NicName());

    auto currency = f->currency ? f->currency : CommonData::currencyByUid(asset->currencyUid());
    const bool card = section.isCreditCard;
    // For a card the main column shows this month's amount and the middle column last month's,
    // with older debt below it if there is any; other accounts show just their balance.
    const double mainValue = card ? f->thisMonthMoney : f->money;
    if (card) {
        cell->lblThisAmount->setHidden(false);
        cell->lblThisAmount->setText(money(Style::NoMinus, f->lastMonthMoney, currency));
        cell->lblPastAmount->setText(money(Style::SignAndSymbol, f->displayPastPayAmount, currency));
        cell->lblPastAmount->setHidden(f->displayPastPayAmount == 0);
    } else {
        // Both branches set the hidden flags, because a reused cell may still carry those of
        // another kind of account.
        cell->lblThisAmount->setHidden(true);
        cell->lblPastAmount->setHidden(true);
    }
    // Accounts that do not count, by their own flag or because their group is of the debit card
    // kind, are shown in a neutral colour instead of one chosen by sign.
    const bool excluded = asset->isReflect() == 1 ||
                          section.group->Status() == mb::AssetGroupStatus::DebitCard;
    if (excluded) {
        cell->lblNextAmount->setText(money(Style::SignAndSymbol, mainValue, currency));
        cell->lblNextAmount->setTextColor(AppTheme::textMedium());
        cell->lblThisAmount->setTextColor(AppTheme::textMedium());
    } else {
        cell->lblNextAmount->setText(money(Style::NoMinus, mainValue, currency));
        // The colour follows the rounded value, so an amount displayed as zero is not coloured as
        // income or expense because of a tiny remainder.
        cell->lblNextAmount->setTextColor(colorBySign(roundedTo(mainValue, currency)));
        cell->lblThisAmount->setTextColor(roundedTo(f->lastMonthMoney, currency) != 0
                                              ? AppTheme::colorOutMoney()
                                              : AppTheme::colorZeroMoney());
    }
    cell->lblNextAmount->setHidden(isEditMode);
    // The hide toggle takes the place of the amounts in edit mode. This has to follow the card
    // branch above, which may just have made the middle labels visible.
    if (isEditMode) {
        cell->lblThisAmount->setHidden(true);
        cell->lblPastAmount->setHidden(true);
    }
    cell->setSelectionStyle(isEditMode ? ui::TableViewCellSelectionStyle::None
                                       : ui::TableViewCellSelectionStyle::Gray);
    // The cell turns isShowAsset and the label states into colours and frames during layout, so a
    // reused cell needs a new pass.
    cell->setNeedsLayout();
    return cell;
}

bool AccountMainView::canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return isEditMode;
}

void AccountMainView::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                         ui::IndexPath indexPath) {
    if (!isEditMode || style != ui::TableViewCellEditingStyle::Delete) return;
    const AccountFigures* f = rowFigures(indexPath);
    if (!f || !f->asset) return;
    auto asset = f->asset;
    // The account is marked as deleted and saved, not removed from storage.
    asset->setIsDel(mb::IsDel::Deleted);
    if (!assetRepository->updateAsset(asset)) {
        showSaveFailure();
        // The row stays: the list shows the account the store kept.
        tableSubView->reloadData();
        return;
    }
    SyncService::current().cloudSync(this);
}

// Saves a dragged account's new place by renumbering the whole list, then reloads. A dropped
// position is described by the account that stands there now, the target, and by whether the moved
// one goes before or after it.
void AccountMainView::moveRowAtIndexPath(ui::TableView&, ui::IndexPath from, ui::IndexPath to) {
    const AccountFigures* moved = rowFigures(from);
    const bool sameSpot = from == to;
    const bool sectionExists = to.section >= 0 && to.section < static_cast<int>(list_.sections.size());
    if (moved && moved->asset && !sameSpot && sectionExists) {
        auto m = moved->asset;
        // There is no target when the account is dropped behind the last row of another section or
        // into an empty one.
        const AccountFigures* target = rowFigures(to);
        auto t = target ? target->asset : nullptr;
        if (t == m) t = nullptr;
        // Moving down within a section puts the account after the target, any other move before
        // it. With A, B, C, dragging A to row 2 has target C and gives B, C, A; dragging C to row
        // 0 has target A and gives C, A, B.
        const bool before = from.section != to.section || from.row >= to.row;
        std::vector<std::shared_ptr<Asset>> renumbered;
        int next = 1;
        // Numbers run from 1 through all groups in the shown order. The moved account is skipped
        // and takes its number beside the target: for A dragged onto C, B gets 1, C gets 2 and A
        // gets 3.
        for (const auto& a : arrayAssetOrder) {
            if (a == m) continue;
            if (a == t) {
                if (before) {
                    m->setOrder(next);
                    t->setOrder(next + 1);
                } else {
                    t->setOrder(next);
                    m->setOrder(next + 1);
                }
                next += 2;
            } else {
                a->setOrder(next++);
            }
            renumbered.push_back(a);
        }
        // Without a target the loop has given the moved account no number, so it takes one from
        // the repository.
        if (!t)
            m->setOrder(static_cast<int>(
                assetRepository->nextAvailble(Asset::Key::Order, Asset::kEntityName)));
        // The section it was dropped in decides the group; within the same section this sets the
        // group it already had.
        m->setGroupUid(list_.sections[to.section].group->uid());
        // The moved account is not in the renumbered list and is saved by the second call, which
        // is skipped if the first one fails.
        const bool saved =
            assetRepository->updateAssetList(renumbered, true) && assetRepository->updateAsset(m, true);
        // The list then shows the order the store kept.
        if (!saved) showSaveFailure();
    }
    // Runs after ignored and failed moves as well, because the table has already moved the row on
    // screen and has to be brought back in line with the stored order.
    CommonData::ReloadTheData();
    reloadViewController();
}

void AccountMainView::showSaveFailure() {
    CommonView::ShowToastView(NSStringLocalized::localizedXml("inout_save_fail"));
}

// Switches an account between hidden and live from the text built in cellForRowAtIndexPath. The
// work is put off until the button's action has returned, and the text is copied, as the cell may
// be given another row by then.
void AccountMainView::toggleHidden(const std::string& value) {
    std::weak_ptr<AccountMainView> weak = self();
    fnd::RunLoop::main().after(0.001, [weak, value] {
        auto s = weak.lock();
        if (!s) return;
        const auto first = value.find('/');
        // If the first slash is missing, the search starts at npos and finds nothing, so a
        // malformed text is caught by the single test below.
        const auto second = value.find('/', first == std::string::npos ? first : first + 1);
        if (first == std::string::npos || second == std::string::npos) return;
        // The account is found by uid, so the right one changes even if rows have moved; section
        // and row serve just to redraw it.
        auto asset = CommonData::assetByUid(value.substr(0, first));
        if (!asset) return;
        const int section = std::atoi(value.substr(first + 1, second - first - 1).c_str());
        const int row = std::atoi(value.substr(second + 1).c_str());
        // Any state other than hidden becomes hidden, and hidden becomes live.
        asset->setIsDel(asset->isDel() == mb::IsDel::AssetHidden ? mb::IsDel::Live
                                                                 : mb::IsDel::AssetHidden);
        asset->setUtime(DateHelper::timeIntervalMillisecondNow());
        if (!s->assetRepository->updateAsset(asset)) s->showSaveFailure();
        s->tableSubView->reloadRowsAtIndexPaths({{section, row}});
    });
}

void AccountMainView::didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    const AccountFigures* f = rowFigures(indexPath);
    auto screen = f ? Navigator::current().makeAccountDetail(f->key, 0, 0) : nullptr;
    // Without figures or a detail screen nothing opens, so the highlight is removed at once. After
    // a push it stays until viewDidAppear clears it on return or a reload replaces the rows.
    if (!screen) {
        tableView.deselectRowAtIndexPath(indexPath, true);
        return;
    }
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

// Starts a sync when a drag ends with the refresh control running. Other scroll views and ordinary
// drags are ignored.
void AccountMainView::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    auto refresh = tableSubView->storedRefreshControl();
    if (&scrollView != tableSubView.get() || !refresh || !refresh->isRefreshing()) return;
    // Holds the list 100 points down so the spinner stays in view; reloadViewController ends the
    // refreshing.
    scrollView.setContentOffset({scrollView.contentOffset().x, -100}, true);
    std::weak_ptr<AccountMainView> weak = self();
    fnd::RunLoop::main().after(0.1, [weak] {
        auto s = weak.lock();
        if (!s) return;
        SyncService::current().cloudSyncTabSelect(false);
        s->isNeedReload_ = true;
    });
}

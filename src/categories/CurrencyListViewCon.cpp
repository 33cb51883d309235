/*
 * Shows the currencies as a list in sections by first letter, with a search, to add a sub-currency
 * or to change the main currency, as currencyListType says. The list is rebuilt on each
 * appearance, and the table and the marked row count by its sections, or by arraySearchResult
 * while text is in the search bar. Adding stores the currency first and asks for its rate
 * afterwards. For the main currency a tap leads to a reset of the book and a long press to a
 * conversion; both keep the code in selectedIso through sheet, question and passcode. Callbacks
 * that need the screen hold it weakly.
 */
#include "categories/CurrencyListViewCon.h"

#include <algorithm>

#include "screenkit/base/CloudService.h"
#include "screenkit/base/Navigator.h"
#include "online/MainCurrencyChange.h"
#include "categories/CategoryScreenCodes.h"
#include "categories/CategoryScreenSupport.h"
#include "categories/CurrencyInputViewController.h"
#include "screenkit/base/ShellServices.h"
#include "screenkit/controls/CommonView.h"
#include "screenkit/controls/TextAndDetailCell.h"
#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/CurrentUser.h"
#include "foundation/NSStringLocalized.h"
#include "foundation/PathUtil.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "storage/AssetRepository.h"
#include "storage/CalcCurrency.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"

namespace {

namespace CurrencyListType = mb::categories::CurrencyListType;
namespace PasscodeMode = mb::categories::PasscodeMode;
using mb::categories::kRowHeight;

// The same id registers the factory in viewDidLoad and dequeues in cellForRowAtIndexPath, whose
// cast to TextAndDetailCell relies on that pairing.
constexpr const char* kCellId = "Cell";
// What the change messages put the chosen code in place of.
constexpr const char* kCodeMarker = "@(#)";

std::string xml(const std::string& key) {
    return NSStringLocalized::localizedXml(key);
}

// Gives the section title of a line: position 0, length 1. makeDisplayArray tests the result for
// being empty before it takes it as a title.
std::string firstCharacter(const std::string& line) {
    return fnd::text::substring(line, {0, 1});
}

// Pairs with hideLoading on the ways out of a wait. The rate requests outlive the screen, so their
// callbacks hide the loading view even when the screen has gone.
void showLoading() {
    CommonView::ShowLoadingWaiting();
}

void hideLoading() {
    CommonView::HideLoadingWaiting();
}

}  // namespace

// The type has to be set before the screen appears: viewWillAppear filters the list and picks the
// bar button by it.
std::shared_ptr<CurrencyListViewCon> CurrencyListViewCon::initWithType(int type) {
    auto screen = std::make_shared<CurrencyListViewCon>();
    screen->currencyListType = type;
    return screen;
}

CurrencyListViewCon::CurrencyListViewCon() {
    currencyRepository = std::make_shared<CurrencyRepository>();
    isShowAd = false;
}

// Takes what stands before the first dash, without surrounding spaces: "USD - Dollar" gives "USD".
// A line with no dash comes back whole, as find then returns npos, and an empty line gives an
// empty code, which the tap handlers take as no currency.
std::string CurrencyListViewCon::isoOfLine(const std::string& line) {
    const auto dash = line.find('-');
    return fnd::text::trimWhitespace(line.substr(0, dash));
}

// Search mode is read from the text itself and not kept in a flag, so clearing the bar ends it.
// The null test covers calls made before viewDidLoad has built the bar.
bool CurrencyListViewCon::isSearching() const {
    return searchBar_ && !searchBar_->text().empty();
}

// ---- the list

void CurrencyListViewCon::makeDisplayArray() {
    std::vector<std::string> lines;
    const auto& settings = mb::CurrencySettings::shared();
    for (const AppCurrency& entry : CalcCurrency::getArrayAppCurrency()) {
        const std::string& line = entry.longIso;
        if (currencyListType == CurrencyListType::AddSubCurrency) {
            // By symbol marker and by code: a main currency whose stored
            // symbol is the short one ("$" beside "(US$)") is still left out.
            const std::string iso = isoOfLine(line);
            // The brackets make the symbol match as a whole: "kr" is looked for as "(kr)" and so
            // does not hit a line with "(Skr)".
            bool left = fnd::text::contains(line, "(" + settings.countryMoney + ")") ||
                        (settings.mainCurrency && iso == settings.mainCurrency->iso());
            // Null entries are passed over, and an entry without a code is compared by its symbol
            // alone, so that an empty code never counts as a match.
            for (const auto& c : excepArray)
                if (c && (fnd::text::contains(line, "(" + c->symbol() + ")") ||
                          (!c->iso().empty() && iso == c->iso())))
                    left = true;
            if (left) continue;
        }
        lines.push_back(line);
    }
    // Titles in the order the lines bring them, "A" always first.
    dpNumArray = {"A"};
    // Compares with the last title alone, so the lines have to come grouped by first character: A,
    // A, B gives the titles A and B. The "A" set beforehand also means back() is never called on
    // an empty vector; with no A lines that section stays, without rows.
    for (const auto& line : lines) {
        const std::string first = firstCharacter(line);
        if (!first.empty() && first != dpNumArray.back()) dpNumArray.push_back(first);
    }
    // A title's rows: its first unbroken run of lines.
    dpArray.assign(dpNumArray.size(), {});
    // Keeps dpArray parallel to dpNumArray: index t is the title in one and its rows in the other.
    // For the lines A1, A2, B1 the title A collects two rows and stops at B1.
    for (size_t t = 0; t < dpNumArray.size(); ++t) {
        bool started = false;
        for (const auto& line : lines) {
            if (firstCharacter(line) == dpNumArray[t]) {
                dpArray[t].push_back(line);
                started = true;
            } else if (started) {
                break;
            }
        }
    }
    // Has to follow the rebuild, since the mark is a pair of indices into dpArray and old ones
    // could point at another currency.
    markMainCurrency();
}

// Finds the row of the current main currency. The mark is cleared first, so a list for adding, a
// book without a main currency or a code that no line holds leaves no row marked. The first line
// containing the code anywhere wins, not just one that starts with it.
void CurrencyListViewCon::markMainCurrency() {
    sectionInt = kNoMark;
    rowInt = kNoMark;
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    if (currencyListType != CurrencyListType::MainCurrency || !main) return;
    const std::string iso = main->iso();
    if (iso.empty()) return;
    for (size_t s = 0; s < dpArray.size(); ++s)
        for (size_t r = 0; r < dpArray[s].size(); ++r)
            if (fnd::text::contains(dpArray[s][r], iso)) {
                sectionInt = static_cast<int>(s);
                rowInt = static_cast<int>(r);
                return;
            }
}

// Turns a table position into its line, from the results while searching, where the section plays
// no part, and from dpArray otherwise. A position out of range gives an empty line, which
// isoOfLine turns into an empty code, so taps and presses there come to nothing.
std::string CurrencyListViewCon::lineAt(ui::IndexPath indexPath) const {
    if (isSearching()) {
        if (indexPath.row < 0 || indexPath.row >= static_cast<int>(arraySearchResult.size()))
            return {};
        return arraySearchResult[static_cast<size_t>(indexPath.row)];
    }
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(dpArray.size())) return {};
    const auto& rows = dpArray[static_cast<size_t>(indexPath.section)];
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(rows.size())) return {};
    return rows[static_cast<size_t>(indexPath.row)];
}

// One flag folds all sections together, whichever header was tapped. The table is reloaded before
// its rows are counted, as the count depends on the new flag. On unfolding, the tapped section is
// brought to the top, unless it has no row to scroll to.
void CurrencyListViewCon::toggleSections(int tappedSection) {
    sectionToggle = !sectionToggle;
    tableSubView_->reloadData();
    if (!sectionToggle && tappedSection >= 0 &&
        tableSubView_->numberOfRowsInSection(tappedSection) > 0)
        scrollRowBelowHeader({tappedSection, 0});
}

// The row at the top, below its section's pinned header rather than under it.
void CurrencyListViewCon::scrollRowBelowHeader(ui::IndexPath indexPath) {
    // First puts the row at the very top, then moves back by one header height. The first row of
    // the first section lies one header down, so its offset comes back to 0; max keeps the result
    // from going above the top inset. Search results have no headers and need no second step.
    tableSubView_->scrollToRowAtIndexPath(indexPath, ui::TableViewScrollPosition::Top, false);
    if (isSearching()) return;
    ui::Point offset = tableSubView_->contentOffset();
    offset.y = std::max(-tableSubView_->contentInset().top, offset.y - kHeaderHeight);
    tableSubView_->setContentOffset(offset);
}

// ---- life cycle

void CurrencyListViewCon::viewDidLoad() {
    BaseViewController::viewDidLoad();
    isShowAd = false;
    // shared_from_this needs a screen already owned by a shared_ptr, as initWithType creates it;
    // this cannot move into the constructor.
    auto self = std::static_pointer_cast<CurrencyListViewCon>(shared_from_this());
    tableSubView_ = std::make_shared<ui::TableView>();
    tableSubView_->setDataSource(self);
    tableSubView_->setDelegate(self);
    tableSubView_->registerCellFactory(kCellId, [](const std::string& id) {
        return std::make_shared<TextAndDetailCell>(ui::TableViewCellStyle::Default, id);
    });
    tableSubView_->setBackgroundColor(ui::Color::clear());
    tableSubView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // The bottom inset of 20 lets the last row scroll clear of the lower edge.
    tableSubView_->setContentInset({0, 0, 20, 0});
    view()->addSubview(tableSubView_);

    tempSearchBarBg_ = std::make_shared<ui::View>();
    searchBar_ = std::make_shared<ui::SearchBar>();
    searchBar_->setDelegate(self);
    searchBar_->setEnablesReturnKeyAutomatically(true);
    tempSearchBarBg_->addSubview(searchBar_);
    searchBottomBorder_ = std::make_shared<ui::View>();
    searchBottomBorder_->setUserInteractionEnabled(false);
    view()->addSubview(tempSearchBarBg_);
    view()->addSubview(searchBottomBorder_);

    // The conversion that keeps the records is offered on a long press.
    std::weak_ptr<CurrencyListViewCon> weak = self;
    // The table holds the recognizer and the screen holds the table, so a strong capture here
    // would be a cycle that keeps the screen alive.
    auto press = std::make_shared<ui::LongPressGestureRecognizer>(
        [weak](ui::GestureRecognizer& recognizer) {
            auto s = weak.lock();
            // A long press reports further states as the finger moves and lifts; acting on Began
            // alone opens one sheet per press.
            if (!s || recognizer.state() != ui::GestureRecognizerState::Began) return;
            // The point must be in the table's own coordinates, scroll included, to find the right
            // row. A press outside the rows yields no path and is ignored.
            const ui::Point at = recognizer.locationInView(s->tableSubView_.get());
            if (auto path = s->tableSubView_->indexPathForRowAtPoint(at)) s->handleLongPress(*path);
        });
    tableSubView_->addGestureRecognizer(press);
}

// Places the search bar, the half-point line and the table under one another from the current
// bounds, so a change of size is followed. The theme colours are applied here as well and are thus
// renewed with each layout pass.
void CurrencyListViewCon::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    const double width = view()->bounds().width();
    tempSearchBarBg_->setFrame({0, 0, width, kSearchBarHeight});
    tempSearchBarBg_->setBackgroundColor(AppTheme::header());
    tempSearchBarBg_->layer().borderWidth = 1;
    tempSearchBarBg_->layer().borderColor = AppTheme::header();
    searchBar_->setFrame({0, 0, width, kSearchBarHeight});
    searchBar_->setBarTintColor(AppTheme::header());
    searchBar_->setTintColor(AppTheme::headerIcon());
    auto field = searchBar_->searchTextField();
    field->layer().borderWidth = 0.5;
    field->layer().borderColor = AppTheme::BorderMain();
    field->layer().cornerRadius = 9;
    field->setBackgroundColor(AppTheme::background());
    field->setTextColor(AppTheme::reversal());
    field->setTintColor(AppTheme::modeType() == 1 ? AppTheme::white()
                                                  : AppTheme::reversal().withAlpha(0.5));
    searchBottomBorder_->setFrame({0, kSearchBarHeight, width, 0.5});
    searchBottomBorder_->setBackgroundColor(AppTheme::BorderMain());
    // The table starts below the bar and its line, and its height gives up the same amount, so
    // that its end meets the bottom of the view.
    tableSubView_->setFrame(
        {0, kSearchBarHeight + 0.5, width, view()->bounds().height() - kSearchBarHeight - 0.5});
}

// Rebuilds the list each time, because the main currency may have changed or a currency been added
// while another screen was in front. The order matters: build the arrays, reload the table, then
// scroll to the mark, which needs the rows in place.
void CurrencyListViewCon::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    hideLineTop();
    makeDisplayArray();
    tableSubView_->reloadData();
    setTitle(xml("config_setting_list3_title"));
    if (currencyListType == CurrencyListType::MainCurrency && sectionInt != kNoMark)
        scrollRowBelowHeader({sectionInt, rowInt});
    std::weak_ptr<CurrencyListViewCon> weak =
        std::static_pointer_cast<CurrencyListViewCon>(shared_from_this());
    // The button for making a currency of one's own belongs to the list for adding; choosing a
    // main currency goes without it.
    if (currencyListType == CurrencyListType::AddSubCurrency)
        navigationItem()->setRightBarButtonItem(ViewGlobal().currencyAddButtonItem(
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->goInputCurrency();
            },
            shared_from_this()));
    hideTabbar();
    searchBar_->setText("");
    searchBar_->resignFirstResponder();
    if (isShowCloseButton)
        ViewGlobal().setNaviLeftClose(
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->closeBtnFunc();
            },
            shared_from_this());
    if (auto nav = navigationController()) AppTheme::NavigationEditMode(nav, 0);
}

// Text and results are cleared together: the text decides whether the table is in search mode, the
// results how many rows that mode has. The table is reloaded at the next viewWillAppear.
void CurrencyListViewCon::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    searchBar_->resignFirstResponder();
    searchBar_->setText("");
    arraySearchResult.clear();
}

// ---- table

int CurrencyListViewCon::numberOfSectionsInTableView(ui::TableView&) {
    return isSearching() ? 1 : static_cast<int>(dpNumArray.size());
}

int CurrencyListViewCon::numberOfRowsInSection(ui::TableView&, int section) {
    if (isSearching()) return static_cast<int>(arraySearchResult.size());
    // Folded sections keep their headers and report no rows. The search is tested before this, so
    // folding never hides results.
    if (sectionToggle || section < 0 || section >= static_cast<int>(dpArray.size())) return 0;
    return static_cast<int>(dpArray[static_cast<size_t>(section)].size());
}

std::optional<double> CurrencyListViewCon::heightForRowAtIndexPath(ui::TableView&,
                                                                   ui::IndexPath) {
    return kRowHeight;
}

// Goes with viewForHeaderInSection, which gives no view in a search: the results are one flat
// section without a title.
std::optional<double> CurrencyListViewCon::heightForHeaderInSection(ui::TableView&, int) {
    return isSearching() ? 0 : kHeaderHeight;
}

std::shared_ptr<ui::View> CurrencyListViewCon::viewForHeaderInSection(ui::TableView& tableView,
                                                                      int section) {
    if (isSearching() || section < 0 || section >= static_cast<int>(dpNumArray.size()))
        return nullptr;
    auto header = std::make_shared<ui::Button>();
    header->setFrame({0, 0, tableView.bounds().width(), kHeaderHeight});
    // The tag carries the section number to the tap action, which reads it from the sender and
    // passes it to toggleSections.
    header->setTag(section);
    header->setTitle(dpNumArray[static_cast<size_t>(section)]);
    header->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    header->setTitleEdgeInsets({0, 25, 0, 0});
    header->titleLabel()->setFont(AppTheme::fontR(14));
    header->setTitleColor(AppTheme::textMedium());
    header->setBackgroundColor(AppTheme::background());
    auto line = std::make_shared<ui::View>(ui::Rect{0, kHeaderHeight - 0.5,
                                                    tableView.bounds().width(), 0.5});
    line->setBackgroundColor(AppTheme::BorderMain());
    // Without this the line could take touches meant for the header button under it.
    line->setUserInteractionEnabled(false);
    header->addSubview(line);
    std::weak_ptr<CurrencyListViewCon> weak =
        std::static_pointer_cast<CurrencyListViewCon>(shared_from_this());
    header->addAction(
        [weak](ui::Control& sender) {
            if (auto s = weak.lock()) s->toggleSections(sender.tag());
        },
        ui::ControlEvents::TouchUpInside);
    return header;
}

std::shared_ptr<ui::TableViewCell> CurrencyListViewCon::cellForRowAtIndexPath(
    ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell =
        std::static_pointer_cast<TextAndDetailCell>(tableView.dequeueReusableCell(kCellId, indexPath));
    const bool searching = isSearching();
    // sectionInt and rowInt count in the full list, so in a search the same numbers would mark an
    // unrelated result.
    const bool marked = !searching && indexPath.section == sectionInt && indexPath.row == rowInt;
    cell->textLabel()->setText(lineAt(indexPath));
    cell->textLabel()->setFont(AppTheme::fontR(14));
    cell->textLabel()->setTextColor(marked ? AppTheme::active() : AppTheme::reversal());
    // Cells are reused, so the unmarked case has to be set too; otherwise a checkmark would turn
    // up on other rows while scrolling.
    cell->setAccessoryType(marked ? ui::TableViewCellAccessoryType::Checkmark
                                  : ui::TableViewCellAccessoryType::None);
    cell->setTintColor(AppTheme::active());
    cell->setBackgroundColor(AppTheme::base());
    cell->lineBottom()->setHidden(false);
    // In the full list the header's own line closes the top of a section. Results have no header,
    // so the first of them draws that line itself.
    cell->lineTop()->setHidden(!(searching && indexPath.row == 0));
    return cell;
}

void CurrencyListViewCon::scrollViewWillBeginDragging(ui::ScrollView&) {
    searchBar_->resignFirstResponder();
}

// Filters the lines already in dpArray, so what makeDisplayArray left out cannot be found here
// either. When the text becomes empty, isSearching turns false and the reload brings the sections
// back.
void CurrencyListViewCon::textDidChange(ui::SearchBar&, const std::string& searchText) {
    arraySearchResult.clear();
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    const std::string mainIso = main ? main->iso() : std::string();
    const std::string needle = fnd::text::lowercase(searchText);
    for (const auto& rows : dpArray)
        for (const auto& line : rows) {
            // Leaves out any line that contains the main currency's code, with case respected, so
            // the current main currency cannot be picked from the results.
            if (!mainIso.empty() && fnd::text::contains(line, mainIso)) continue;
            // Both sides are lowercased: "eur" and "EUR" find the same lines, in the code, the
            // name or the symbol.
            if (fnd::text::contains(fnd::text::lowercase(line), needle))
                arraySearchResult.push_back(line);
        }
    tableSubView_->reloadData();
    // The results start at the top, wherever the full list was scrolled to.
    tableSubView_->setContentOffset({0, -tableSubView_->contentInset().top});
}

void CurrencyListViewCon::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    bar.resignFirstResponder();
}

// The cell serves as the anchor of the action sheets for a tap and a long press.
std::shared_ptr<ui::View> CurrencyListViewCon::cellView(ui::IndexPath indexPath) {
    return tableSubView_->cellForRowAtIndexPath(indexPath);
}

// Leaves the highlight visible for kDeselectDelay before it fades. The weak pointer lets the
// screen go in the meantime, as it does after a currency was added.
void CurrencyListViewCon::deselectLater(ui::IndexPath indexPath) {
    std::weak_ptr<CurrencyListViewCon> weak =
        std::static_pointer_cast<CurrencyListViewCon>(shared_from_this());
    fnd::RunLoop::main().after(kDeselectDelay, [weak, indexPath] {
        if (auto s = weak.lock()) s->tableSubView_->deselectRowAtIndexPath(indexPath, true);
    });
}

// A tap on the marked row just loses its highlight, since that currency is already the main one.
// The comparison is skipped in a search, where the indices mean other rows. Otherwise the list
// type decides between adding at once and offering the reset.
void CurrencyListViewCon::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    searchBar_->resignFirstResponder();
    if (!isSearching() && indexPath.section == sectionInt && indexPath.row == rowInt) {
        deselectLater(indexPath);
        return;
    }
    const std::string line = lineAt(indexPath);
    const std::string iso = isoOfLine(line);
    if (!iso.empty()) {
        if (currencyListType == CurrencyListType::AddSubCurrency) {
            addSubCurrency(iso);
        } else {
            // Kept in a member because the steps that follow, from the sheet's message to the
            // change itself, run in later callbacks and read it there.
            selectedIso = iso;
            offerResetAndChange(cellView(indexPath));
        }
    }
    deselectLater(indexPath);
}

// ---- adding a sub-currency

void CurrencyListViewCon::addSubCurrency(const std::string& iso) {
    // The rate is stored against a main currency, so without one there is nothing to add to.
    const auto& main = mb::CurrencySettings::shared().mainCurrency;
    if (!main) return;
    const std::string mainIso = main->mainIso();
    // The row is stored before the rate is asked for, so the currency is in the book even when the
    // request fails. A refused save stops here, with the list still open.
    if (!currencyRepository->addCurrencyRate(mainIso, iso, 1, true)) {
        CategoryScreenSupport::showSaveFailed();
        return;
    }
    showLoading();
    std::weak_ptr<CurrencyListViewCon> weak =
        std::static_pointer_cast<CurrencyListViewCon>(shared_from_this());
    // Both codes are captured by value, so the answer goes to the pair that was asked for,
    // whatever the settings say by then.
    CurrencyRateClient::currencyRate(
        mainIso, false,
        [weak, mainIso, iso](std::optional<CurrencyRateReply> reply,
                             std::optional<net::Error> error) {
            if (auto s = weak.lock()) {
                s->didAddSubCurrency(mainIso, iso, reply, error);
            } else {
                // With the screen gone the reply is dropped, and the stored currency stays at rate
                // 1.
                hideLoading();
            }
        });
}

// The added currency takes the reply's rate under its own code; without a
// usable one it keeps the rate 1 it was added with.
void CurrencyListViewCon::didAddSubCurrency(const std::string& mainIso, const std::string& iso,
                                            const std::optional<CurrencyRateReply>& reply,
                                            const std::optional<net::Error>& error) {
    hideLoading();
    // An error is shown but does not end the method: the currency has been added, so the change is
    // still announced and the screen still leaves.
    if (error) CommonView::ShowToastView(CategoryScreenSupport::rateErrorText(*error));
    if (reply) {
        const auto it = reply->find(iso);
        // Writes only when both the stored row and a rate for its code are there. For a reply that
        // holds EUR with 0.9, the EUR row goes from 1 to 0.9; a reply without EUR changes nothing.
        if (auto row = currencyRepository->getCurrencyByMainIsoAndIso(mainIso, iso);
            row && it != reply->end()) {
            row->setRate(it->second);
            currencyRepository->updateCurrencyRate(row);
        }
    }
    CategoryScreenSupport::storeChanged(this);
    // Copied before leave and called after it, so the action runs once the screen has been told to
    // go and does not depend on the member still being set.
    auto action = subCurrencyAddAction;
    leave();
    if (action) action();
}

// Pops when the screen is on top of a stack with another screen below it. As the root of a stack,
// or without one, it is dismissed through its presenter; with no presenter either, nothing
// happens.
void CurrencyListViewCon::leave() {
    auto nav = navigationController();
    if (nav && nav->viewControllers().size() > 1 && nav->topViewController().get() == this) {
        nav->popViewControllerAnimated(true);
        return;
    }
    if (auto presenter = (nav ? nav->presentingViewController() : presentingViewController()))
        presenter->dismissViewControllerAnimated(true);
}

void CurrencyListViewCon::goInputCurrency() {
    auto nav = navigationController();
    if (!nav) return;
    // No currency is set on the new screen, which makes it create one of the user's own. Coming
    // back runs viewWillAppear and so rebuilds the list.
    nav->pushViewController(std::make_shared<CurrencyInputViewController>(), true);
}

void CurrencyListViewCon::closeBtnFunc() {
    dismissViewControllerAnimated(true);
    if (auto nav = navigationController()) nav->dismissViewControllerAnimated(true);
}

// ---- changing the main currency

std::string CurrencyListViewCon::changeMessage(const std::string& secondLine) const {
    // selectedIso must be set before this is called, as it replaces the marker: with EUR chosen,
    // "to @(#)" reads "to EUR".
    const std::string first =
        fnd::text::replaceOccurrences(xml("popup_message9"), kCodeMarker, selectedIso);
    return first + "\n" + secondLine;
}

// The first three gates before the book is emptied: the sheet's one entry has index 0, the
// question's yes is answer 1, and then the passcode is asked for. Any other answer ends the chain
// with nothing changed.
void CurrencyListViewCon::offerResetAndChange(const std::shared_ptr<ui::View>& anchor) {
    std::weak_ptr<CurrencyListViewCon> weak =
        std::static_pointer_cast<CurrencyListViewCon>(shared_from_this());
    CommonView::ActionSheetShowStr(
        shared_from_this(), {xml("config_button_text5_list3")}, changeMessage(xml("popup_message9_1")),
        anchor, [weak](int index) {
            auto s = weak.lock();
            if (!s || index != 0) return;
            CommonView::ShowNewAlert(s, xml("popup_message10_1"), xml("no_text"), xml("yes_text"),
                                     [weak](int answer) {
                                         if (auto s = weak.lock(); s && answer == 1)
                                             s->showPasswordConfirm(PasscodeMode::ResetAndChange);
                                     });
        });
}

// Runs the same chain as a tap, but ends in the mode that converts the records instead of removing
// them. It applies to the main currency list alone; in the list for adding, a long press does
// nothing.
void CurrencyListViewCon::handleLongPress(ui::IndexPath indexPath) {
    const std::string line = lineAt(indexPath);
    const std::string iso = isoOfLine(line);
    if (iso.empty() || currencyListType != CurrencyListType::MainCurrency) return;
    selectedIso = iso;
    std::weak_ptr<CurrencyListViewCon> weak =
        std::static_pointer_cast<CurrencyListViewCon>(shared_from_this());
    CommonView::ActionSheetShowStr(
        shared_from_this(), {xml("currency_convert_button")},
        changeMessage(xml("currency_convert_note")), cellView(indexPath), [weak](int index) {
            auto s = weak.lock();
            if (!s || index != 0) return;
            CommonView::ShowNewAlert(s, xml("currency_convert_question"), xml("no_text"),
                                     xml("yes_text"), [weak](int answer) {
                                         if (auto s = weak.lock(); s && answer == 1)
                                             s->showPasswordConfirm(
                                                 PasscodeMode::ConvertMainCurrency);
                                     });
        });
}

// The mode goes along to didActionPassView, which is how one passcode step serves both the reset
// and the conversion.
void CurrencyListViewCon::showPasswordConfirm(int mode) {
    std::weak_ptr<CurrencyListViewCon> weak =
        std::static_pointer_cast<CurrencyListViewCon>(shared_from_this());
    Navigator::current().confirmWithPasscode(*this, mode, [weak, mode] {
        if (auto s = weak.lock()) s->didActionPassView(mode);
    });
}

void CurrencyListViewCon::didActionPassView(int mode) {
    std::weak_ptr<CurrencyListViewCon> weak =
        std::static_pointer_cast<CurrencyListViewCon>(shared_from_this());
    if (mode == PasscodeMode::ConvertMainCurrency) {
        changeCurrency();
    } else if (mode == PasscodeMode::ResetAndChange) {
        showLoading();
        // The reset works straight through on the main run loop, so the delay gives the loading
        // view a turn to appear first.
        fnd::RunLoop::main().after(kResetDelay, [weak] {
            if (auto s = weak.lock()) s->resetDataChangeCurrency();
        });
    }
}

// Empties the book (categories and settings stay) and starts it again in
// the chosen currency with the first-run accounts.
void CurrencyListViewCon::resetDataChangeCurrency() {
    // A book the store would not empty stays as it was, in its currency.
    if (!ShellServices::current().resetDataAllNotCategory()) {
        hideLoading();
        CommonView::ShowToastView(xml("inout_save_fail"));
        return;
    }
    // Comes after the emptying has succeeded, so a refusal above leaves the currency untouched
    // too.
    currencyRepository->addMainCurrency(selectedIso);
    auto& settings = mb::CurrencySettings::shared();
    if (auto main = currencyRepository->getMainCurrency()) {
        // Symbol and currency are replaced together, because makeDisplayArray tests lines against
        // both. They are read back from the store, and stay as they were if it returns no main
        // currency.
        settings.countryMoney = main->symbol();
        settings.mainCurrency = main;
    }
    AssetRepository().saveBasicAsset();
    CommonData::ReloadTheData();
    CategoryScreenSupport::storeChanged(nullptr);
    // Built again after the settings have changed, so the checkmark moves to the new main currency
    // behind the alert.
    makeDisplayArray();
    tableSubView_->reloadData();
    hideLoading();
    std::weak_ptr<CurrencyListViewCon> weak =
        std::static_pointer_cast<CurrencyListViewCon>(shared_from_this());
    // The alert has a single button, so the answer is not looked at: closing it continues with
    // finishReset.
    CommonView::ShowNewAlert(shared_from_this(), xml("popup_message9_2"), "", xml("ok_text"),
                             [weak](int) {
                                 if (auto s = weak.lock()) s->finishReset();
                             });
}

// Back to the root; a signed-in book uploads the emptied store as its new
// baseline and drops the journal of the old one.
void CurrencyListViewCon::finishReset() {
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
    CloudService& cloud = CloudService::current();
    // Without a login, or when the service cannot take the file, the reset ends here and stays on
    // the device.
    if (!CurrentUser::isLogin() || !cloud.canUploadSqliteRestoreFile()) return;
    showLoading();
    // The callback captures nothing of the screen, which has just been popped, so the upload
    // finishes without it.
    cloud.uploadSqliteRestoreFile(PathUtil::dbFilePath().string(), [](const std::string& error) {
        hideLoading();
        if (!error.empty()) {
            // On a failed upload the journal is kept; it is removed only after the new baseline
            // has arrived.
            CommonView::ShowToastView(error);
            return;
        }
        CloudService::current().removeDeltaFile();
    });
}

// The rates of the chosen currency come first, so the book changes in one
// step after the answer (or the failure) and never stands half converted.
void CurrencyListViewCon::changeCurrency() {
    // A failed request does not stop the conversion: the error is shown and convertWithRates is
    // still called, then without rates, and leaves the decision to MainCurrencyChange.
    showLoading();
    std::weak_ptr<CurrencyListViewCon> weak =
        std::static_pointer_cast<CurrencyListViewCon>(shared_from_this());
    CurrencyRateClient::currencyRate(
        selectedIso, false,
        [weak](std::optional<CurrencyRateReply> reply, std::optional<net::Error> error) {
            auto s = weak.lock();
            if (!s) {
                hideLoading();
                return;
            }
            if (error) CommonView::ShowToastView(CategoryScreenSupport::rateErrorText(*error));
            // The screen can go during the request and again during this delay, so the weak
            // pointer is locked anew, and the loading view is hidden on either path. The reply is
            // copied into the closure because it has to outlive the callback.
            fnd::RunLoop::main().after(kConvertDelay, [weak, reply] {
                if (auto s = weak.lock()) {
                    s->convertWithRates(reply);
                } else {
                    hideLoading();
                }
            });
        });
}

void CurrencyListViewCon::convertWithRates(const std::optional<CurrencyRateReply>& reply) {
    // The function that makes the safety copy is handed over, not called here, so
    // MainCurrencyChange runs it as part of the change and reports a missing copy as an outcome of
    // its own.
    const auto outcome = MainCurrencyChange().changeMainCurrency(
        selectedIso, reply, CategoryScreenSupport::makeCurrencyChangeSafetyCopy);
    // Stands before the switch so that each outcome, including the silent one, ends the wait.
    hideLoading();
    switch (outcome) {
        case MainCurrencyChange::Outcome::Changed:
            // Cached data is reloaded before the change is announced, so that listeners read the
            // converted book. Of the four outcomes this is the one that leaves the screen; the
            // others keep the list open for another choice.
            CommonData::ReloadTheData();
            CategoryScreenSupport::storeChanged(nullptr);
            if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
            return;
        case MainCurrencyChange::Outcome::NoSafetyCopy:
            CommonView::ShowToastView(xml("currency_convert_no_copy"), 0);
            return;
        case MainCurrencyChange::Outcome::SaveFailed:
            CategoryScreenSupport::showSaveFailed();
            return;
        case MainCurrencyChange::Outcome::NothingToChange:
            return;
    }
}

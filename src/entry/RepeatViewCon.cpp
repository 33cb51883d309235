/*
 * Fills two parallel arrays when the view loads, the display names for the rows and the repeat
 * codes behind them, so that a row index finds both. A tap sends the code and name at that index
 * to the delegate and then closes the list. isNavigationPush decides whether the list is popped or
 * dismissed and whether it gets a close button, so it has to be set before the list appears.
 */
#include "entry/RepeatViewCon.h"

#include "screenkit/controls/ViewGlobal.h"
#include "foundation/Config.h"
#include "foundation/NSStringLocalized.h"
#include "screenkit/theme/AppTheme.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "storage/Repeat.h"

namespace {

// Both the row height and the place of the separator come from this value, so they change
// together.
constexpr double kRowHeight = 46;

}  // namespace

std::shared_ptr<RepeatViewCon> RepeatViewCon::initRepeatViewCon(int dataType) {
    auto list = std::make_shared<RepeatViewCon>();
    list->dataType = dataType;
    return list;
}

void RepeatViewCon::viewDidLoad() {
    isShowAd = false;
    BaseViewController::viewDidLoad();
    setTitle(NSStringLocalized::localizedXml("config2_list5"));
    auto me = std::static_pointer_cast<RepeatViewCon>(shared_from_this());
    tableSubView = ViewGlobal().viewTableViewPlain(me);
    view()->addSubview(tableSubView);
    dpArray.clear();
    dpNumArray.clear();
    // dataType is read only here, so changing it after the view has loaded leaves the rows as they
    // are.
    if (dataType != 0) {
        dpArray.push_back(Repeat::getName(0).value_or(""));
        dpNumArray.push_back(0);
    }
    const auto codes = Repeat::getRepeatTypes();
    const auto names = Repeat::getRepeatTypesName();
    // The codes set the number of rows: a code without a name gets an empty label, which keeps
    // both arrays the same length.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        dpNumArray.push_back(codes[i]);
        dpArray.push_back(i < names.size() ? names[i] : std::string());
    }
}

void RepeatViewCon::viewWillAppear(bool animated) {
    isShowAd = false;
    BaseViewController::viewWillAppear(animated);
    // The handler holds the list weakly, so the button does not keep it alive.
    if (!isNavigationPush) {
        std::weak_ptr<RepeatViewCon> weak = std::static_pointer_cast<RepeatViewCon>(shared_from_this());
        ViewGlobal().setNaviLeftClose(
            [weak](ui::Control&) {
                if (auto s = weak.lock()) s->closeBtnFunc();
            },
            shared_from_this());
    }
    tableSubView->setScrollsToTop(true);
    tableSubView->reloadData();
    isShowed = true;
    showLineTop();
    if (auto nav = navigationController()) AppTheme::NavigationEditMode(nav, 0);
}

// A pick closes the list too, so on a tablet doneRepeatCancel can follow doneRepeatReaction.
void RepeatViewCon::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    // On a tablet every disappearance closes the pop-over.
    if (Config::IS_IPAD())
        if (auto d = delegate.lock()) d->doneRepeatCancel();
}

void RepeatViewCon::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    tableSubView->setFrame(view()->bounds());
}

void RepeatViewCon::closeBtnFunc() {
    dismissViewControllerAnimated(true);
    // On a tablet the cancel comes from viewDidDisappear; sending it here as well would report it
    // twice.
    if (!Config::IS_IPAD())
        if (auto d = delegate.lock()) d->doneRepeatCancel();
}

int RepeatViewCon::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dpArray.size());
}

std::optional<double> RepeatViewCon::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> RepeatViewCon::cellForRowAtIndexPath(ui::TableView& table,
                                                                        ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell("RepeatViewConCell");
    // The separator is added only to a new cell; a reused one already has it under tag 1.
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                   "RepeatViewConCell");
        auto line = std::make_shared<ui::View>();
        line->setTag(1);
        cell->contentView()->addSubview(line);
    }
    cell->textLabel()->setText(dpArray[static_cast<std::size_t>(indexPath.row)]);
    cell->textLabel()->setFont(AppTheme::fontM(14));
    cell->textLabel()->setTextColor(AppTheme::textStrong());
    if (auto line = cell->contentView()->viewWithTag(1)) {
        // Set on every pass, so a reused cell follows the current theme and table width. The line
        // fills the last half point, from 45.5 to 46.
        line->setBackgroundColor(AppTheme::BorderMain());
        line->setFrame({0, kRowHeight - 0.5, table.bounds().size.width, 0.5});
    }
    return cell;
}

void RepeatViewCon::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    const auto i = static_cast<std::size_t>(indexPath.row);
    if (i >= dpNumArray.size()) return;
    // The delegate is held weakly; if it is gone, the list still closes.
    if (auto d = delegate.lock()) d->doneRepeatReaction(dpNumArray[i], dpArray[i]);
    if (isNavigationPush) {
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
    } else {
        dismissViewControllerAnimated(true);
    }
}

// The statistics tab: shares by category with the pie for the month, the
// income side, a year, the period sheet, and the budget segment's page.
#include "ScreensGallery.h"

#include "app/quentaAppDelegate.h"
#include "screenkit/controls/HSegment.h"
#include "foundation/LocalizedText.h"
#include "foundation/Util.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "statistics/CategoryBaseView.h"
#include "statistics/CategoryGraphView.h"
#include "statistics/PayeeView.h"
#include "screenkit/base/Navigator.h"
#include "storage/Asset.h"
#include "storage/AssetGroup.h"
#include "storage/CommonData.h"
#include "storage/StoreChange.h"
#include "storage/StoreStack.h"

namespace {

// A finger on the segment ("Stats" is also the tab's title, which a tap on
// the text would find first).
void segment(GalleryDriver& d, int index) {
    d.run("tab 1");
    auto nav = d.app().staticNavi();
    auto root = std::dynamic_pointer_cast<CategoryBaseView>(
        nav && !nav->viewControllers().empty() ? nav->viewControllers().front() : nullptr);
    if (!root) return d.run("tap (no statistics tab)");
    root->segmentedControl->segment()->tapSegmentAtIndex(index);
    d.wait(0.5);
}

// The book's wallet counted as transfer expense; its group's uid, empty
// when there is none.
std::string walletGroup(GalleryDriver& d) {
    const auto accounts = CommonData::assetList();
    for (const auto& a : accounts) {
        if (!a || a->NicName() != "Wallet") continue;
        const std::string groupUid = a->groupUid();
        a->setTransferExpense(1);
        if (!d.app().storeStack()->managedObjectContext()->save()) return {};
        CommonData::ReloadTheData();
        StoreChange::post();
        return groupUid;
    }
    return {};
}

// The statistics tab's root, when it shows.
std::shared_ptr<CategoryBaseView> statisticsRoot(GalleryDriver& d) {
    auto nav = d.app().staticNavi();
    return std::dynamic_pointer_cast<CategoryBaseView>(
        nav && !nav->viewControllers().empty() ? nav->viewControllers().front() : nullptr);
}

}  // namespace

void addStatisticsScreens(ScreensGallery& gallery) {
    gallery.add("statistics", "CategoryBaseView", [](GalleryDriver& d) {
        segment(d, 0);
    });
    gallery.add("statistics", "CategoryBaseView_Income", [](GalleryDriver& d) {
        segment(d, 0);
        d.run("tap #1");
        d.wait(0.5);
    });
    gallery.add("statistics", "CategoryBaseView_Year", [](GalleryDriver& d) {
        segment(d, 0);
        d.tap(LocalizedText::bundleText("M"));
        d.tap(Util::arrayDateType()[2]);
        d.wait(0.5);
    });
    gallery.add("statistics", "CategoryBaseView_PeriodSheet", [](GalleryDriver& d) {
        segment(d, 0);
        d.tap(LocalizedText::bundleText("M"));
    });
    gallery.add("statistics", "CategoryBaseView_Budget", [](GalleryDriver& d) { segment(d, 1); });
    // The book's last transfers into the wallet are in January: its group's
    // chart opened on that month, as its share row does.
    gallery.add("statistics", "AssetGraphTableViewController", [](GalleryDriver& d) {
        const std::string group = walletGroup(d);
        segment(d, 0);
        auto nav = d.app().staticNavi();
        if (group.empty() || !nav) return d.run("tap (no transfer-expense group)");
        GroupChartOpening request;
        request.assetGroupUid = group;
        request.dayCalcInt = 20260101;
        request.dpType = 6;
        request.colorIndex = 1;
        request.inOutType = 1;
        nav->pushViewController(Navigator::current().makeGroupChart(request), false);
        d.wait(1);
    });
    // The tab's "Trend": the expense total over the months.
    gallery.add("statistics", "CategorySubViewController_Trend", [](GalleryDriver& d) {
        segment(d, 0);
        d.tap(LocalizedText::bundleText("M"));
        d.tap(LocalizedText::bundleText("Trend"));
        d.wait(1);
    });
    // The first share row of the month: its records under its trend.
    gallery.add("statistics", "CategorySubViewController", [](GalleryDriver& d) {
        segment(d, 0);
        auto root = statisticsRoot(d);
        auto page = root ? std::dynamic_pointer_cast<CategoryGraphView>(root->cateGraphView) : nullptr;
        if (!page || page->dpOutCateArray.empty()) return d.run("tap (no share row)");
        d.tap(page->dpOutCateArray.front().name);
        d.wait(1);
    });
    gallery.add("statistics", "PayeeView", [](GalleryDriver& d) { segment(d, 2); });
    // The first note text's records.
    gallery.add("statistics", "CategorySubViewController_NoteText", [](GalleryDriver& d) {
        segment(d, 2);
        auto root = statisticsRoot(d);
        auto page = root ? std::dynamic_pointer_cast<PayeeView>(root->payeeView) : nullptr;
        if (!page || page->dpArray.empty() || page->dpArray.front().CONTENT.empty())
            return d.run("tap (no note text)");
        d.tap(page->dpArray.front().CONTENT);
        d.wait(1);
    });
    gallery.add("statistics", "DayTypeViewController", [](GalleryDriver& d) {
        segment(d, 0);
        d.tap(LocalizedText::bundleText("M"));
        d.tap(LocalizedText::bundleText("List"));
        d.wait(0.5);
    });
    gallery.add("statistics", "DayTypeViewController_Years", [](GalleryDriver& d) {
        segment(d, 0);
        d.tap(LocalizedText::bundleText("M"));
        d.tap(LocalizedText::bundleText("List"));
        d.wait(0.5);
        d.tap(LocalizedText::bundleText("Annually"));
        d.wait(0.5);
    });
}

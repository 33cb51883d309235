// The statistics tab: shares by category with the pie for the month, the
// income side, a year, the period sheet, and the budget segment's page.
#include "ScreensGallery.h"

#include "app/quentaAppDelegate.h"
#include "controls/HSegment.h"
#include "foundation/LocalizedText.h"
#include "foundation/Util.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "statistics/CategoryBaseView.h"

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
}

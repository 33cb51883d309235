// The records tab: its root on the daily list, the next period, the
// calendar with the day pop-up, the year's sums, the summary dashboard, the
// memo page, the memo editor and its palette.
#include "ScreensGallery.h"
#include "records/TxTabView.h"

#include "foundation/NSStringEasy.h"

namespace {

void memoEditor(GalleryDriver& d) {
    d.run("tap @config_button_text1_lable_add");
    d.run("tap @memo_write");
    d.wait(0.5);
    d.run("tap @memo_title_placeholder");
    d.type("Pay the rent");
}

}  // namespace

void addRecordsScreens(ScreensGallery& gallery) {
    gallery.add("records", "InOutRootViewController", [](GalleryDriver&) {});
    gallery.add("records", "InOutRootViewController_previous", [](GalleryDriver& d) {
        d.run("tap \uF053");  // the period bar's left arrow
    });
    gallery.add("records", "CalendarTxView", [](GalleryDriver& d) {
        d.tap(TxTabView::loadSelectTabData("calendar"));
    });
    gallery.add("records", "DayInOutComeView", [](GalleryDriver& d) {
        d.tap(TxTabView::loadSelectTabData("calendar"));
        d.run("tap #202603111");  // the cell of 11 March 2026
        d.wait(1);
    });
    gallery.add("records", "DayInOutComeView_next", [](GalleryDriver& d) {
        d.tap(TxTabView::loadSelectTabData("calendar"));
        d.run("tap #202603111");
        d.wait(1);
        d.run("tap \uF054");  // the pop-up's next-day arrow
    });
    gallery.add("records", "WeekMonthSumView", [](GalleryDriver& d) {
        d.tap(TxTabView::loadSelectTabData("month"));
    });
    gallery.add("records", "DashboardView", [](GalleryDriver& d) {
        d.tap(NSStringEasy::localized("Summary"));
        d.wait(0.5);
    });
    gallery.add("records", "MemoTableView", [](GalleryDriver& d) {
        d.run("tap @config_button_text1_lable_add");
        d.wait(0.5);
    });
    gallery.add("records", "MemoAddViewController", memoEditor);
    gallery.add("records", "PickUpColorView", [](GalleryDriver& d) {
        memoEditor(d);
        d.tap("palette");
        d.wait(1.0);
        d.tap("GREEN");
    });
}

// The records tab: its root on the daily list, the next period, the
// calendar with the day pop-up, and the year's sums.
#include "ScreensGallery.h"
#include "records/TxTabView.h"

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
}

// The search and filter screens: the search with its filter area and the
// filter panel, and the records filter screen on its three tabs.
#include "ScreensGallery.h"

#include "foundation/Config.h"

namespace {

void search(GalleryDriver& d) {
    d.run("tap @search_text");
    d.wait(0.5);
}

void filter(GalleryDriver& d) {
    d.run("tap @filter");
    d.wait(0.5);
}

}  // namespace

void addSearchScreens(ScreensGallery& gallery) {
    gallery.add("search", "SearchViewController", [](GalleryDriver& d) {
        search(d);
        d.type("a");
        d.run("return");
        d.wait(1);
    });
    gallery.add("search", "SearchViewController_filterArea", [](GalleryDriver& d) {
        search(d);
        d.run("tap @filter");
        d.wait(0.5);
        d.run("tap #7101");  // the period button
        d.wait(0.5);
        d.tap(GalleryDriver::text("period_user_title"));
        d.wait(0.5);
    });
    gallery.add("search", "SearchFilterView", [](GalleryDriver& d) {
        search(d);
        d.run("tap @filter");
        d.wait(0.5);
        d.tap(GalleryDriver::text("filter_category_in_all") + ", " +
              GalleryDriver::text("filter_category_out_all"));
        d.wait(0.5);
    });
    gallery.add("search", "FilterViewController", filter);
    gallery.add("search", "FilterViewController_expense", [](GalleryDriver& d) {
        filter(d);
        d.tap(Config::appTextExpenses());
        d.wait(0.3);
        d.run("tap @select_all");
        d.wait(0.3);
    });
}

// The budget screens, reached from the statistics and more tabs.
#include "ScreensGallery.h"

void addBudgetScreens(ScreensGallery& gallery) {
    gallery.add("budgets", "BudgetMainView", [](GalleryDriver& d) { d.run("tab 1"); });
    gallery.add("budgets", "BudgetEditViewController", [](GalleryDriver& d) {
        d.run("tab 3");
        d.run("tap @config2_list4");
    });
    gallery.add("budgets", "BudgetInputViewController", [](GalleryDriver& d) {
        d.run("tab 1");
        d.tap(GalleryDriver::text("budget_detail_budget") + " (" +
              GalleryDriver::text("main_option_text4") + ")");
        d.wait(0.5);
    });
}

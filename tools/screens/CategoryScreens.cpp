// The category and currency screens, reached from the more tab.
#include "ScreensGallery.h"
#include "foundation/DelegateSettings.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"

namespace {

// Selects the tab first, so a step does not depend on which tab was showing. The key goes to the
// driver behind an "@", unlike d.tap(), which is given the text itself.
void moreRow(GalleryDriver& d, const char* key) {
    d.run("tab 3");
    d.run(std::string("tap @") + key);
}

// Takes the first category of type 1 in list order, or an empty string when there is none.
std::string firstExpenseCategory() {
    for (const auto& c : CommonData::mainCategoryList())
        if (c->doType() == 1) return c->Name();
    return {};
}

}  // namespace

void addCategoryScreens(ScreensGallery& gallery) {
    gallery.add("categories", "CategoryEditViewController",
                [](GalleryDriver& d) { moreRow(d, "config2_list2"); });
    gallery.add("categories", "SubCateEditViewController", [](GalleryDriver& d) {
        moreRow(d, "config2_list2");
        // Sub-categories on, when the book has them off.
        if (!mb::DelegateSettings::shared().isUseSubCategory) d.run("tap @config2_list3");
        // The label joins the word for modifying, a space and the category's name, which tells
        // this row's button from the same button on other rows. The name is read from the book, so
        // it follows whatever categories the book holds.
        d.tap(GalleryDriver::text("assets_button_modify") + " " + firstExpenseCategory());
    });
    gallery.add("categories", "CategoryAddViewController", [](GalleryDriver& d) {
        moreRow(d, "config2_list2");
        d.run("tap @config_add_button");
    });
    gallery.add("categories", "CurrencySubListViewCon",
                [](GalleryDriver& d) { moreRow(d, "config_setting_list4"); });
    // The currency list is pictured from two starting points: here from the sub-currency list's
    // add button, and below from the main currency's exchange button.
    gallery.add("categories", "CurrencyListViewCon_AddSubCurrency", [](GalleryDriver& d) {
        moreRow(d, "config_setting_list4");
        d.run("tap @config_add_button");
    });
    gallery.add("categories", "CurrencyInputViewController_Main",
                [](GalleryDriver& d) { moreRow(d, "config_setting_list3"); });
    gallery.add("categories", "CurrencyListViewCon_MainCurrency", [](GalleryDriver& d) {
        moreRow(d, "config_setting_list3");
        d.run("tap @main_currency_exchange");
    });
    // The reset warning after choosing another main currency.
    gallery.add("categories", "CurrencyListViewCon_ResetWarning", [](GalleryDriver& d) {
        // The warning depends on picking a currency other than the book's main one, so this step
        // needs a book whose main currency is not UZS. The tapped text is the whole row label, and
        // the mark in its last word is not the ASCII apostrophe; keep it when editing.
        moreRow(d, "config_setting_list3");
        d.run("tap @main_currency_exchange");
        d.tap("UZS - Uzbekistan Sum (soʻm)");
        d.wait(0.5);
    });
}

// The entry screen and its panels, reached from the records tab's add button.
#include "ScreensGallery.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"

namespace {

std::shared_ptr<CategoryMO> firstExpenseCategory() {
    for (const auto& c : CommonData::mainCategoryList())
        if (c->doType() == 1) return c;
    return nullptr;
}

// The first expense category, and its first sub-category when it has some:
// then the account picker opens.
void chooseACategory(GalleryDriver& d) {
    const auto category = firstExpenseCategory();
    if (!category) return d.run("tap (no expense category)");
    d.tap(category->Name());
    const auto subs = CommonData::getSubCategoryByParentId(category->uid(), false);
    if (!subs.empty()) d.tap(subs.front()->Name());
}

void keypad(GalleryDriver& d) {
    d.run("tap @config_add_button");
    for (const char* key : {"1", "2", "+", "3"}) d.tap(key);
}

}  // namespace

void addEntryScreens(ScreensGallery& gallery) {
    gallery.add("entry", "MoneyInputViewCon_Keypad", keypad);
    gallery.add("entry", "MoneyInputViewCon_CategoryPicker", [](GalleryDriver& d) {
        keypad(d);
        d.run("tap @ok_text");
    });
    gallery.add("entry", "MoneyInputViewCon_SubCategoryPicker", [](GalleryDriver& d) {
        keypad(d);
        d.run("tap @ok_text");
        if (const auto category = firstExpenseCategory()) d.tap(category->Name());
    });
    gallery.add("entry", "MoneyInputViewCon_AccountPicker", [](GalleryDriver& d) {
        keypad(d);
        d.run("tap @ok_text");
        chooseACategory(d);
    });
    gallery.add("entry", "MoneyInputViewCon_Income", [](GalleryDriver& d) {
        d.run("tap @config_add_button");
        d.run("tap @inout_edit_option3");
    });
    gallery.add("entry", "PhotoFilePickerViewCon", [](GalleryDriver& d) {
        d.run("tap @config_add_button");
        d.run("tap @camera");
        d.run("tap @gallery");
    });
    gallery.add("entry", "MyFavViewController", [](GalleryDriver& d) {
        d.run("tap @main_title_btn4");
    });
    gallery.add("entry", "FavViewController", [](GalleryDriver& d) {
        d.run("tap @main_title_btn4");
        d.run("tap @config_add_button");
    });
    gallery.add("entry", "RepeatDisplayViewCon", [](GalleryDriver& d) {
        d.run("tab 3");
        d.run("tap @config2_list5");
    });
}

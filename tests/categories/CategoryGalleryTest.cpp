// Pictures of the category and currency screens for people to look at, in
// English and Korean, light and dark, written to
// <build>/tests/categories/gallery as <Screen>_<language>_<mode>.png;
// the test checks each is the window's size and not blank.

#include <cairo.h>

#include <algorithm>
#include <filesystem>

#include "CategoryScreensTestKit.h"
#include "categories/CurrencyListViewCon.h"
#include "foundation/DelegateSettings.h"
#include "platform/ui/Render.h"

namespace {

using cattest::CategoryScreensTest;

// The path comes from the build as a macro, so the pictures land in the build tree whatever the
// working directory is.
const std::filesystem::path kGallery = MB_GALLERY_DIR;

// One run of the gallery: `locale` goes to the kit's constructor, `mode` into the user defaults,
// and `language` into the file name and the choice of typed text.
struct Look {
    const char* language;
    const char* locale;
    const char* mode;  // "LIGHT" or "DARK"
};

// Counts distinct pixel values on a grid of every third pixel both ways, stopping at 64, since the
// caller only has to tell a drawn screen from a blank one. If the PNG can't be read, it returns 0
// and leaves `width` and `height` untouched.
size_t colours(const std::filesystem::path& path, int& width, int& height) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    std::vector<uint32_t> seen;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        width = cairo_image_surface_get_width(s);
        height = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < height && seen.size() < 64; y += 3)
            for (int x = 0; x < width && seen.size() < 64; x += 3) {
                // Rows are addressed by the stride because cairo may pad them; the 4 is the bytes
                // of one pixel.
                const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
            }
    }
    // Also needed after a failed load, where cairo returns an error surface, not null.
    cairo_surface_destroy(s);
    return seen.size();
}

class CategoryGalleryTest : public CategoryScreensTest, public ::testing::WithParamInterface<Look> {
  protected:
    // The mode is stored after the base constructor and before SetUp launches the program, so the
    // first screen is already built in that theme.
    CategoryGalleryTest() : CategoryScreensTest(GetParam().locale) {
        fnd::UserDefaults::standardUserDefaults().setObject(GetParam().mode, "appThemeMode");
    }
    void SetUp() override {
        CategoryScreensTest::SetUp();
        std::filesystem::create_directories(kGallery);
    }
    // Call it with the wanted screen already on top. The pump gives transitions time to finish,
    // and the scale of 1 makes the picture's pixels equal the window's 390 by 844 points.
    void shoot(const std::string& screen) {
        mbtest::pump(0.5);
        auto window = app->window();
        window->layoutIfNeeded();
        // For example, `CategoryEditViewController` in the Korean dark run becomes
        // `CategoryEditViewController_ko_dark.png`.
        const auto path =
            kGallery / (screen + "_" + GetParam().language + "_" +
                        (std::string(GetParam().mode) == "DARK" ? "dark" : "light") + ".png");
        ASSERT_TRUE(ui::renderToPng(*window, path, 1)) << path;
        // Starting from zero makes an unreadable picture fail the size checks too.
        int width = 0, height = 0;
        EXPECT_GT(colours(path, width, height), 6u) << path << " looks blank";
        EXPECT_EQ(width, 390) << path;
        EXPECT_EQ(height, 844) << path;
    }
};

TEST_P(CategoryGalleryTest, CategoryAndCurrencyScreens) {
    openMore("config2_list2");
    // The tap flips the switch, so it counts on the fresh book starting with sub-categories off.
    tap(text("config2_list3"));  // sub-categories on
    shoot("CategoryEditViewController");
    const auto food = mains(1).front();
    tap(text("assets_button_modify") + " " + food->Name());
    shoot("SubCateEditViewController");
    tap(text("assets_button_modify"));  // the parent's own pen button
    shoot("CategoryAddViewController_Rename");
    tap(text("config_move_button"));
    shoot("CategoryEditViewController_Move");
    // Two steps: from the move picker to the rename screen, then to the sub-category list, whose
    // add button is tapped next.
    back();
    back();
    tap(text("config_add_button"));
    type(GetParam().language == std::string("ko") ? "점심" : "Lunch");
    shoot("CategoryAddViewController_SubCategory");
    back();
    back();
    back();

    tap(text("config_setting_list4"));
    shoot("CurrencySubListViewCon");
    tap(text("config_add_button"));
    shoot("CurrencyListViewCon_AddSubCurrency");
    tap(text("currency_user_custom"));
    type("Club points");
    tap(text("currency_symbol"));
    type("CP");
    tap(text("currency_rate"));
    shoot("CurrencyInputViewController_Custom");
    // Back through the editor, the currency list and the sub-currency list to the more tab, where
    // the next row is.
    back();
    back();
    back();

    tap(text("config_setting_list3"));
    shoot("CurrencyInputViewController_Main");
    tap(text("main_currency_exchange"));
    shoot("CurrencyListViewCon_MainCurrency");
    auto list = top<CurrencyListViewCon>();
    ASSERT_TRUE(list);
    list->searchBar()->becomeFirstResponder();
    type("e");
    shoot("CurrencyListViewCon_Search");
}

// The last argument names each run, such as `en_DARK`; gtest needs these names to be unique and
// free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(
    Looks, CategoryGalleryTest,
    ::testing::Values(Look{"en", "en_US", "LIGHT"}, Look{"en", "en_US", "DARK"},
                      Look{"ko", "ko_KR", "LIGHT"}, Look{"ko", "ko_KR", "DARK"}),
    [](const auto& info) { return std::string(info.param.language) + "_" + info.param.mode; });

}  // namespace

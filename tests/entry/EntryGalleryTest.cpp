// Pictures of the entry screen for people to look at, in English and Korean,
// light and dark, written to <build>/tests/entry/gallery as
// <Screen>_<language>_<mode>.png; the test checks each is the window's size
// and not blank.

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "EntryTestKit.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Render.h"
#include "storage/CategoryMO.h"

namespace {

using entrytest::EntryTest;

const std::filesystem::path kGallery = MB_GALLERY_DIR;

struct Look {
    const char* language;
    const char* locale;
    const char* mode;  // "LIGHT" or "DARK"
};

std::string text(const char* key) {
    return NSStringLocalized::localizedXml(key);
}

// The number of distinct colours (up to 64) of a PNG, and its size.
struct PictureFacts {
    int width = 0, height = 0;
    size_t colours = 0;
};

PictureFacts readFacts(const std::filesystem::path& path) {
    PictureFacts facts;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        facts.width = cairo_image_surface_get_width(s);
        facts.height = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        std::vector<uint32_t> seen;
        for (int y = 0; y < facts.height && seen.size() < 64; y += 3)
            for (int x = 0; x < facts.width && seen.size() < 64; x += 3) {
                const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
            }
        facts.colours = seen.size();
    }
    cairo_surface_destroy(s);
    return facts;
}

class EntryGalleryTest : public EntryTest, public ::testing::WithParamInterface<Look> {
  protected:
    EntryGalleryTest() : EntryTest(GetParam().locale) {
        fnd::UserDefaults::standardUserDefaults().setObject(GetParam().mode, "appThemeMode");
    }
    void SetUp() override {
        EntryTest::SetUp();
        std::filesystem::create_directories(kGallery);
    }

    void shoot(const std::string& screen) {
        mbtest::pump(0.5);
        auto window = app->window();
        window->layoutIfNeeded();
        const auto path =
            kGallery / (screen + "_" + GetParam().language + "_" +
                        (std::string(GetParam().mode) == "DARK" ? "dark" : "light") + ".png");
        ASSERT_TRUE(ui::renderToPng(*window, path, 1)) << path;
        const PictureFacts facts = readFacts(path);
        EXPECT_EQ(facts.width, 390) << path;
        EXPECT_EQ(facts.height, 844) << path;
        EXPECT_GT(facts.colours, 6u) << path << " looks blank";
    }

    std::string firstExpenseCategory() {
        for (const auto& c : CommonData::mainCategoryList())
            if (c->doType() == 1) return c->Name();
        return {};
    }
};

TEST_P(EntryGalleryTest, EntryScreens) {
    openNewExpense();
    keys("1 2 + 3 ×");
    shoot("MoneyInputViewCon_Keypad");
    keys("4 =");
    tap(text("ok_text"));
    shoot("MoneyInputViewCon_CategoryPicker");
    tap(firstExpenseCategory());
    shoot("MoneyInputViewCon_AccountPicker");
    tap(text("inout_edit_lable2"));
    back();

    openNewExpense();
    tap(eur->symbol());
    keys("1 0");
    tap(text("ok_text"));
    tap(firstExpenseCategory());
    tap(bankAccount->NicName());
    type("Museum");
    entry()->closeOpenAction(mb::entry::Editor::AllClosed);
    shoot("MoneyInputViewCon_SubCurrency");
    tap(entry()->viewCurrencyRate->lblCurrencyRate()->text());
    shoot("MoneyInputViewCon_AmountAndRate");
    tap(fnd::Bundle::mainBundle().localizedString("Close", "Close"));
    back();

    openNewExpense();
    tap(text("inout_edit_option3"));
    keys("1 0 0");
    tap(text("ok_text"));
    tap(cash->NicName());
    tap(bankAccount->NicName());
    tap(text("input_transfer_fee"));
    tap(text("input_transfer_fee"));
    keys("2");
    tap(text("ok_text"));
    entry()->closeOpenAction(mb::entry::Editor::AllClosed);
    shoot("MoneyInputViewCon_TransferWithFee");
}

INSTANTIATE_TEST_SUITE_P(
    Looks, EntryGalleryTest,
    ::testing::Values(Look{"en", "en_US", "LIGHT"}, Look{"en", "en_US", "DARK"},
                      Look{"ko", "ko_KR", "LIGHT"}, Look{"ko", "ko_KR", "DARK"}),
    [](const auto& info) { return std::string(info.param.language) + "_" + info.param.mode; });

}  // namespace

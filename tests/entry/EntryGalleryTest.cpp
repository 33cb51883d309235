// Pictures of the entry screen for people to look at, in English and Korean,
// light and dark, written to <build>/tests/entry/gallery as
// <Screen>_<language>_<mode>.png; the test checks each is the window's size
// and not blank.

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "EntryTestKit.h"
#include "entry/PhotoBrowserViewCon.h"
#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Render.h"
#include "storage/CategoryMO.h"
#include "storage/RepeatTransaction.h"
#include "storage/RepeatTransactionRepository.h"
#include <fstream>

namespace {

using entrytest::EntryTest;

// The path is a macro set by the build; SetUp creates the directory.
const std::filesystem::path kGallery = MB_GALLERY_DIR;

// Only locale and mode reach the app. The language is just a part of the picture and test names,
// so it has to agree with the locale.
struct Look {
    const char* language;
    const char* locale;
    const char* mode;  // "LIGHT" or "DARK"
};

using entrytest::text;

// The number of distinct colours (up to 64) of a PNG, and its size.
struct PictureFacts {
    // Zeros remain when the PNG cannot be read, so the size checks in shoot fail too.
    int width = 0, height = 0;
    size_t colours = 0;
};

// Samples every third pixel both ways, at most 130 by 282 points for a 390 by 844 picture, and
// stops at 64 colours, which keeps the linear search short. Cairo returns an error surface rather
// than null on failure, so the status is tested and the surface destroyed in either case.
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
                // Rows are stepped by the stride, since cairo may pad them; a pixel takes 4 bytes.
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
    // GetParam is static, so it can be used before the parameter base is constructed. The theme is
    // stored here because the constructor runs before SetUp, and whatever SetUp starts then finds
    // it.
    EntryGalleryTest() : EntryTest(GetParam().locale) {
        fnd::UserDefaults::standardUserDefaults().setObject(GetParam().mode, "appThemeMode");
    }
    void SetUp() override {
        EntryTest::SetUp();
        std::filesystem::create_directories(kGallery);
    }

    // Lets the screen settle, lays it out and renders at scale 1, so pixels equal points.
    // "MoneyInputViewCon_Keypad" in Korean and dark becomes MoneyInputViewCon_Keypad_ko_dark.png;
    // a repeated screen name would overwrite the earlier picture. A failed ASSERT leaves only this
    // function, and the test goes on to its next screen.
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

    // The name is read from the data because the taps go by visible text, which differs between
    // languages.
    std::string firstExpenseCategory() {
        for (const auto& c : CommonData::mainCategoryList())
            if (c->doType() == 1) return c->Name();
        return {};
    }
};

TEST_P(EntryGalleryTest, EntryScreens) {
    openNewExpense();
    // Stops on an operator so the picture shows a pending calculation; "4 =" then finishes it as
    // (12 + 3) × 4 = 60.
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
    // Euros on the yen bank account make the form show its currency rate row.
    tap(eur->symbol());
    keys("1 0");
    tap(text("ok_text"));
    tap(firstExpenseCategory());
    tap(bankAccount->NicName());
    type("Museum");
    entry()->closeOpenAction(mb::entry::Editor::AllClosed);
    shoot("MoneyInputViewCon_SubCurrency");
    // The row is found by the text it currently shows, as that depends on the rate.
    tap(entry()->controls().viewCurrencyRate->lblCurrencyRate()->text());
    shoot("MoneyInputViewCon_AmountAndRate");
    tap(fnd::Bundle::mainBundle().localizedString("Close", "Close"));
    back();

    openNewExpense();
    tap(text("inout_edit_option3"));
    keys("1 0 0");
    tap(text("ok_text"));
    tap(cash->NicName());
    tap(bankAccount->NicName());
    // The first tap brings up the hidden fee row, the second opens it for typing.
    tap(text("input_transfer_fee"));
    tap(text("input_transfer_fee"));
    keys("2");
    tap(text("ok_text"));
    entry()->closeOpenAction(mb::entry::Editor::AllClosed);
    shoot("MoneyInputViewCon_TransferWithFee");
}

TEST_P(EntryGalleryTest, ListsAndPhotos) {
    // A record with two photos, a favourite and two rules to show.
    const auto picture = home.path() / "receipt.jpg";
    {
        std::vector<std::uint8_t> px(static_cast<size_t>(320) * 240 * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            // The pixel index gives column and row: i = 1284 is pixel 321, column 1 of row 1. The
            // cast wraps columns past 255, so column 300 stores 44, which is fine for a test
            // pattern.
            const size_t at = i / 4;
            px[i] = static_cast<std::uint8_t>(at % 320);
            px[i + 1] = static_cast<std::uint8_t>(at / 320);
            px[i + 2] = 0x80;
            px[i + 3] = 0xff;
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the picker reads it.
        std::ofstream(picture, std::ios::binary) << *Bitmap::fromPixels(320, 240, px)->jpegData(0.9);
    }
    openNewExpense();
    keys("1 2");
    tap(text("ok_text"));
    tap(firstExpenseCategory());
    tap(cash->NicName());
    type("Bookshop");
    for (int i = 0; i < 2; ++i) {
        tap(text("camera"));
        tap(text("gallery"));
        // Both rounds add the same file; the picker is pictured once, before a path is typed.
        if (i == 0) shoot("PhotoFilePickerViewCon");
        tap(text("photo_file_path"));
        type(picture.string());
        tap(text("ok_text"));
    }
    entry()->closeOpenAction(mb::entry::Editor::AllClosed);
    entry()->controls().scrollView->setContentOffset({0, 200});
    shoot("MoneyInputViewCon_Photos");
    tap(text("photo_text") + " 2");
    shoot("PhotoBrowserViewCon");
    tap(text("close_text"));
    mbtest::pump(0.5);
    // The record has to be saved before the favourites screens, where it is tapped by its content
    // "Bookshop".
    tap(text("save_short_text"));
    mbtest::pump(1);

    tap(text("main_title_btn4"));
    tap(text("config_add_button"));
    shoot("FavViewController");
    tap("Bookshop");
    shoot("MyFavViewController");
    tap(text("close_text"));

    RepeatTransactionRepository rules;
    // The code also spaces the two rules apart: 1 gives tomorrow and 9.5, 6 gives six days ahead
    // and 57. They are stored before the list is opened.
    for (int code : {1, 6}) {
        auto r = mb::entity::as<RepeatTransaction>(
            rules.newObjectForEntityForName(RepeatTransaction::kEntityName));
        r->setDoType(1);
        r->setRepeatType(code);
        r->setNextDate(entrytest::kNowMillis + 86400000LL * code);
        r->setAmountSub(9.5 * code);
        r->setAssetUid(cash->uid());
        r->setPayee(code == 1 ? "Rent" : "Gym");
        rules.updateRepeat(r, true, false, [](bool) {});
    }
    command("tab 3");
    tap(text("config2_list5"));
    shoot("RepeatDisplayViewCon");
}

// Four looks run both tests, twelve pictures each, 48 in all. The name function gives readable
// test names such as en_LIGHT in place of an index.
INSTANTIATE_TEST_SUITE_P(
    Looks, EntryGalleryTest,
    ::testing::Values(Look{"en", "en_US", "LIGHT"}, Look{"en", "en_US", "DARK"},
                      Look{"ko", "ko_KR", "LIGHT"}, Look{"ko", "ko_KR", "DARK"}),
    [](const auto& info) { return std::string(info.param.language) + "_" + info.param.mode; });

}  // namespace

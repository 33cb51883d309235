// The entry screen and its panels, reached from the records tab's add button.
#include <filesystem>
#include <fstream>

#include "ScreensGallery.h"
#include "foundation/Bitmap.h"
#include "storage/CategoryMO.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/InOutCome.h"
#include "storage/InOutComeRepository.h"
#include "storage/RepeatTransaction.h"
#include "storage/RepeatTransactionRepository.h"
#include "storage/StoreCodes.h"
#include "storage/TagRepository.h"

namespace {

constexpr int kCreditCardGroup = 2;

// Null when the list holds no category with doType 1, so callers test the result before using it.
std::shared_ptr<CategoryMO> firstExpenseCategory() {
    for (const auto& c : CommonData::mainCategoryList())
        if (c->doType() == 1) return c;
    return nullptr;
}

// The first expense category, and its first sub-category when it has some:
// then the account picker opens.
void chooseACategory(GalleryDriver& d) {
    const auto category = firstExpenseCategory();
    // Missing data is reported by tapping a text no view is expected to show: run() keeps the
    // failed line as the driver's error, so the bracketed words say what was lacking. Other steps
    // below report the same way.
    if (!category) return d.run("tap (no expense category)");
    d.tap(category->Name());
    const auto subs = CommonData::getSubCategoryByParentId(category->uid(), false);
    if (!subs.empty()) d.tap(subs.front()->Name());
}

// A colour-ramp picture file to attach; its path.
std::string receiptPicture() {
    const auto path = std::filesystem::temp_directory_path() / "gallery-receipt.jpg";
    std::vector<std::uint8_t> px(static_cast<size_t>(320) * 240 * 4);
    // Four bytes make a pixel, so i / 4 is its index, the remainder by 320 its column and the
    // quotient its row. The last pixel, index 76799, is column 319 of row 239, so both ramps end
    // on 255.
    for (size_t i = 0; i < px.size(); i += 4) {
        // Red and green run from 0 to 255 across and down, so no band in the
        // picture passes for the edge of another page.
        px[i] = static_cast<std::uint8_t>((i / 4) % 320 * 255 / 319);
        px[i + 1] = static_cast<std::uint8_t>((i / 4) / 320 * 255 / 239);
        px[i + 2] = 0x80;
        px[i + 3] = 0xff;
    }
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the path is handed out.
    std::ofstream(path, std::ios::binary) << *Bitmap::fromPixels(320, 240, px)->jpegData(0.9);
    return path.string();
}

// Starts a new entry and leaves 12+3 on the keypad; the picker screens then tap @ok_text to go on
// to the category.
void keypad(GalleryDriver& d) {
    d.run("tap @config_add_button");
    for (const char* key : {"1", "2", "+", "3"}) d.tap(key);
}

}  // namespace

// Nothing is driven here: add() only stores the steps. Each screen repeats its whole path from the
// records tab, so none relies on an entry left open by another.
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
        d.run("tap @main_title_btn5");
    });
    gallery.add("entry", "MoneyInputViewCon_Transfer", [](GalleryDriver& d) {
        d.run("tap @config_add_button");
        d.run("tap @inout_edit_option3");
    });
    gallery.add("entry", "PhotoFilePickerViewCon", [](GalleryDriver& d) {
        d.run("tap @config_add_button");
        d.run("tap @camera");
        d.run("tap @gallery");
    });
    gallery.add("entry", "PhotoBrowserViewCon", [](GalleryDriver& d) {
        const std::string picture = receiptPicture();
        d.run("tap @config_add_button");
        // The same file is attached twice, because the tap after the loop looks for the photo
        // label ending in 2.
        for (int i = 0; i < 2; ++i) {
            d.run("tap @camera");
            d.run("tap @gallery");
            d.run("tap @photo_file_path");
            // The path goes through run(), which splits it at white space and rejoins it with
            // single spaces, so a path with two spaces in a row would arrive changed.
            d.type(picture);
            d.run("tap @ok_text");
            d.wait(0.5);
        }
        d.tap(d.text("photo_text") + " 2");
        d.wait(0.5);
    });
    gallery.add("entry", "MyFavViewController", [](GalleryDriver& d) {
        d.run("tap @main_title_btn4");
    });
    gallery.add("entry", "FavViewController", [](GalleryDriver& d) {
        d.run("tap @main_title_btn4");
        d.run("tap @config_add_button");
    });
    gallery.add("entry", "MoneyInputViewCon_CardTags", [](GalleryDriver& d) {
        keypad(d);
        d.run("tap @ok_text");
        chooseACategory(d);
        std::string card;
        // The loop does not stop at a match, so the last credit card account in the list is the
        // one tapped.
        for (const auto& a : CommonData::getUseAssetList(""))
            if (CommonData::getAssetGroupTypeAsset(a) == kCreditCardGroup) card = a->NicName();
        if (card.empty()) return d.run("tap (no credit card account)");
        d.tap(card);
        d.type("Card lunch");
        d.run("tap @save_short_text");
        d.wait(1);
        // The tags go on the first record listed, so this relies on the list putting the record
        // just saved at its front.
        auto records = InOutComeRepository().listInOutCome();
        if (records.empty()) return d.run("tap (no saved record)");
        TagRepository tags;
        tags.initTag();
        for (std::string_view uid : {mb::SystemTag::Prepayment, mb::SystemTag::CardUsageException})
            if (!tags.addTxTag(std::string(uid), records.front()))
                return d.run("tap (tag not linked)");
        // The tags were linked through the repository, not on screen, so the record is opened only
        // after both links are stored.
        d.run("tab 0");
        d.tap("Card lunch");
        d.wait(0.5);
    });
    gallery.add("entry", "RepeatDisplayViewCon", [](GalleryDriver& d) {
        d.run("tab 3");
        d.run("tap @config2_list5");
    });
    // The list with a monthly salary and a monthly rent, due after the
    // gallery's day so that none is written as a record.
    gallery.add("entry", "RepeatDisplayViewCon_Rules", [](GalleryDriver& d) {
        // 15 March 2026, 10:00 UTC, plus ten days of 86400000 ms each: both rules next fall due on
        // 25 March at 10:00 UTC.
        constexpr int64_t kAfterTheDay = 1773568800000 + 10 * 86400000LL;
        std::shared_ptr<CategoryMO> income, expense;
        for (const auto& c : CommonData::mainCategoryList()) {
            if (c->isDel() == 1) continue;
            // The first category of each type that is not deleted is kept: doType 0 for income, 1
            // for expense.
            if (c->doType() == 0 && !income) income = c;
            if (c->doType() == 1 && !expense) expense = c;
        }
        const auto accounts = CommonData::getUseAssetList("");
        if (!income || !expense || accounts.empty()) return d.run("tap (no category or account)");
        RepeatTransactionRepository rules;
        struct Rule {
            int doType;
            std::shared_ptr<CategoryMO> category;
            double amount;
            const char* payee;
        };
        for (const Rule& r : {Rule{0, income, 3200, "Employer Inc."}, Rule{1, expense, 950, "Landlord"}}) {
            auto rule = mb::entity::as<RepeatTransaction>(
                rules.newObjectForEntityForName(RepeatTransaction::kEntityName));
            rule->setRepeatType(1);  // monthly
            rule->setDoType(r.doType);
            rule->setAssetUid(accounts.front()->uid());
            rule->setCategoryUid(r.category->uid());
            rule->setAmountSub(r.amount);
            rule->setPayee(r.payee);
            rule->setIsDel(0);
            rule->setNextDate(kAfterTheDay);
            bool stored = false;
            // The flag is read right after the call, so the callback must run before
            // updateRepeat() returns; a later answer would count as not stored and end the steps.
            rules.updateRepeat(rule, true, false, [&](bool ok) { stored = ok; });
            if (!stored) return d.run("tap (rule not stored)");
        }
        d.run("tab 3");
        d.run("tap @config2_list5");
    });
}

// The import screen as a person uses it: a text file found in the backup
// menu, its lines and problems listed, the bulk save, a line opened in the
// entry screen and saved there, and the date order chosen from the sheet.
#include "BackupTestKit.h"
#include "backupscreens/RecoverFromFile.h"
#include "accounts/AccAddViewCon.h"
#include "accounts/SettingAccViewCon.h"
#include "backupscreens/SettingBackupView.h"
#include "categories/CategoryAddViewController.h"
#include "categories/CategoryEditViewController.h"
#include "entry/MoneyInputViewCon.h"
#include "foundation/DateHelper.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/TextFile.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewQuery.h"
#include "storage/Asset.h"
#include "storage/CategoryMO.h"
#include "storage/CommonData.h"
#include "storage/Currency.h"
#include "storage/CurrencyRepository.h"
#include "storage/CurrencySettings.h"

namespace backuptest {
namespace {

class RecoverFromFileScreenTest : public BackupTest {
  protected:
    void SetUp() override {
        BackupTest::SetUp();
        auto accounts = AssetRepository().getAssetList(false);
        ASSERT_GE(accounts.size(), 2u);
        account = accounts[0]->NicName();
        other = accounts[1]->NicName();
        for (const auto& c : CommonData::mainCategoryList())
            if (c->doType() == 1 && CommonData::getCategoryByName(c->Name(), 1) == c) {
                category = c->Name();
                break;
            }
        ASSERT_FALSE(category.empty());
    }
    std::filesystem::path put(const std::string& text) {
        const auto path = PathUtil::document() / "import.tsv";
        writeFile(path, text);
        return path;
    }
    void openFile() {
        command("tab 3");
        tap(text("config_button_text5"));
        ASSERT_TRUE(top<SettingBackupView>()) << screenText();
        tap("import.tsv");
        mbtest::pump(0.5);
        ASSERT_TRUE(top<RecoverFromFile>()) << screenText();
    }
    std::string line(const std::string& date, const std::string& from, const std::string& to,
                     const std::string& content, const std::string& amount, const std::string& type) {
        return "\n" + date + "\t" + from + "\t" + to + "\t\t" + content + "\t" + amount + "\t" + type + "\tnote";
    }

    // The row of a line as the list shows it.
    static std::string row(const std::string& line) {
        return fnd::text::replaceOccurrences(line.substr(1), "\t", " | ");
    }

    std::string account, other, category;
    const std::string header = "Date\tAccount\tCategory\tSub\tContent\tAmount\tType\tMemo";
};

TEST_F(RecoverFromFileScreenTest, APersonImportsTheGoodLinesAndSeesWhatStays) {
    const std::string missing = line("01/03/2024", "Nowhere", category, "kept", "5", "Expenses");
    const std::string unreadable = "\n01/03/2024\tshort line";
    const auto path =
        put(header + line("01/03/2024", account, category, "imported", "12", "Expenses") + missing + unreadable);
    openFile();
    EXPECT_TRUE(shows(fnd::format(strings("Line %ld cannot be read; it and the lines after it stay in the file."), 4L)))
        << screenText();
    EXPECT_TRUE(shows(strings("New Entry") + "(2)")) << screenText();
    EXPECT_TRUE(shows(row(line("01/03/2024", account, category, "imported", "12", "Expenses")))) << screenText();
    EXPECT_TRUE(shows(fnd::text::replaceOccurrences(text("popup_message37"), "$", "Nowhere"))) << screenText();
    tap(text("save_short_text"));
    mbtest::pump(1);
    EXPECT_EQ(recordsNamed("imported"), 1);
    EXPECT_EQ(recordsNamed("kept"), 0);
    EXPECT_TRUE(shows(strings("New Entry") + "(1)")) << screenText();
    EXPECT_EQ(bytesOf(path), header + missing + unreadable);
}

TEST_F(RecoverFromFileScreenTest, ALineOpenedInTheEntryScreenLeavesTheFileWhenSaved) {
    const std::string moved = line("01/03/2024", other, account, "moved", "30", "Transfer-In");
    const auto path = put(header + moved);
    openFile();
    EXPECT_TRUE(shows(text("dotype_3"))) << screenText();  // the type message names what is allowed
    tap(row(moved));
    mbtest::pump(1);
    auto entry = top<MoneyInputViewCon>();
    ASSERT_TRUE(entry) << screenText();
    // The incoming leg opens as the transfer it belongs to.
    EXPECT_TRUE(shows(account)) << screenText();
    EXPECT_TRUE(shows(other)) << screenText();
    EXPECT_EQ(entry->controls().content->text(), "moved");
    tap(text("save_short_text"));
    mbtest::pump(1);
    EXPECT_EQ(recordsNamed("moved"), 2);  // both legs
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(top<RecoverFromFile>()) << screenText();
    EXPECT_TRUE(shows(strings("New Entry") + "(0)")) << screenText();
}

TEST_F(RecoverFromFileScreenTest, ChoosingTheDateOrderReadsTheFileAgain) {
    const std::string dayFirst = line("15/03/2024", account, category, "day first", "7", "Expenses");
    put(header + dayFirst);
    openFile();
    EXPECT_TRUE(shows("15.03.2024 : " + text("popup_message35"))) << screenText();
    tap(row(dayFirst));
    const std::string year = std::to_string(DateHelper::year(fnd::Date::now()));
    tap("27. 12. " + year);
    mbtest::pump(0.5);
    EXPECT_FALSE(shows(text("popup_message35"))) << screenText();
    tap(text("save_short_text"));
    mbtest::pump(1);
    EXPECT_EQ(recordsNamed("day first"), 1);
}

// The list of a large file makes only the rows in sight, each read from its
// place in the file: a far row of a UTF-16 file shows its own line and
// problem, and opens its own line.
TEST_F(RecoverFromFileScreenTest, AFarRowOfALargeFileShowsAndOpensItsOwnLine) {
    const int lines = 2000;
    std::string file = header;
    for (int i = 0; i < lines; ++i)
        file += line("01/03/2024", account, category, "먼 줄 " + std::to_string(i), "3", "Expenses");
    const std::string last = line("01/03/2024", "Nowhere", category, "먼 끝", "4", "Expenses");
    file += last;
    const fnd::TextFile utf16 = fnd::TextFile::decode("\xFF\xFE", fnd::TextFile::Encoding::Utf16LE);
    put("\xFF\xFE" + utf16.encode(file));
    openFile();
    auto screen = top<RecoverFromFile>();
    EXPECT_TRUE(shows(strings("New Entry") + "(2001)")) << screenText();
    EXPECT_FALSE(shows(row(last))) << screenText();
    screen->tableView()->scrollToRowAtIndexPath({0, lines}, ui::TableViewScrollPosition::Bottom, false);
    mbtest::pump(0);
    EXPECT_TRUE(shows(row(last))) << screenText();
    EXPECT_TRUE(shows(fnd::text::replaceOccurrences(text("popup_message37"), "$", "Nowhere"))) << screenText();
    EXPECT_FALSE(shows(row(line("01/03/2024", account, category, "먼 줄 0", "3", "Expenses")))) << screenText();
    const std::string far = line("01/03/2024", account, category, "먼 줄 1999", "3", "Expenses");
    ASSERT_TRUE(shows(row(far))) << screenText();
    tap(row(far));
    mbtest::pump(1);
    auto entry = top<MoneyInputViewCon>();
    ASSERT_TRUE(entry) << screenText();
    EXPECT_EQ(entry->controls().content->text(), "먼 줄 1999");
}

// A bulk save from far down the list leaves the lines that stay in sight.
TEST_F(RecoverFromFileScreenTest, TheLinesLeftAfterASaveFromFarDownAreInSight) {
    std::string file = header;
    for (int i = 0; i < 600; ++i)
        file += line("01/03/2024", account, category, "gone " + std::to_string(i), "3", "Expenses");
    const std::string first = line("01/03/2024", "Nowhere", category, "stays first", "4", "Expenses");
    const std::string second = line("01/03/2024", "Nowhere", category, "stays second", "4", "Expenses");
    put(file + first + second);
    openFile();
    auto screen = top<RecoverFromFile>();
    screen->tableView()->scrollToRowAtIndexPath({0, 300}, ui::TableViewScrollPosition::Middle, false);
    mbtest::pump(0);
    ASSERT_FALSE(shows(row(first))) << screenText();
    tap(text("save_short_text"));
    mbtest::pump(2);
    EXPECT_EQ(recordsNamed("gone 599"), 1);
    EXPECT_TRUE(shows(strings("New Entry") + "(2)")) << screenText();
    EXPECT_TRUE(shows(row(first))) << screenText();
    EXPECT_TRUE(shows(row(second))) << screenText();
}

// A large file is saved a batch at a time: the screen tells how far it is,
// and Cancel stops it with the book and the file as they were.
TEST_F(RecoverFromFileScreenTest, TheSaveShowsItsProgressAndCancelLeavesEverythingAsBefore) {
    const std::size_t lines = 3 * RecoveryFile::kSaveBatch;
    std::string file = header;
    for (std::size_t i = 0; i < lines; ++i)
        file += line("01/03/2024", account, category, "batch " + std::to_string(i), "3", "Expenses");
    const auto path = put(file);
    const auto saving = [&](std::size_t done) {
        return fnd::format(strings("Saving %ld of %ld lines…"), static_cast<long>(done),
                           static_cast<long>(lines));
    };
    openFile();
    auto screen = top<RecoverFromFile>();
    // The button itself: the console's tap lets time pass while it looks
    // for the button, and the program's clock is what this test holds.
    ASSERT_TRUE(ui::ViewQuery(app->window()).tap(text("save_short_text")).ok);
    mbtest::pump(RecoverFromFile::kSaveDelay);
    EXPECT_TRUE(screen->isSaving());
    EXPECT_TRUE(shows(saving(RecoveryFile::kSaveBatch))) << screenText();
    mbtest::pump(RecoverFromFile::kSaveStepDelay);
    EXPECT_TRUE(shows(saving(2 * RecoveryFile::kSaveBatch))) << screenText();
    ASSERT_TRUE(ui::ViewQuery(app->window()).tap(text("cancel_text")).ok);
    mbtest::pump(0);
    EXPECT_FALSE(screen->isSaving());
    EXPECT_TRUE(shows(strings("The import was stopped; nothing of it was saved."))) << screenText();
    EXPECT_FALSE(shows(saving(2 * RecoveryFile::kSaveBatch))) << screenText();
    EXPECT_EQ(recordsNamed("batch 0"), 0);
    EXPECT_EQ(recordsNamed("batch 999"), 0);
    EXPECT_EQ(bytesOf(path), file);
    // Saved again to the end, every line is in the book once and the file
    // keeps its header alone.
    tap(text("save_short_text"));
    mbtest::pump(1);
    EXPECT_FALSE(screen->isSaving());
    EXPECT_EQ(recordsNamed("batch 0"), 1);
    EXPECT_EQ(recordsNamed("batch " + std::to_string(lines - 1)), 1);
    EXPECT_EQ(bytesOf(path), header);
    EXPECT_TRUE(shows(strings("New Entry") + "(0)")) << screenText();
}

}  // namespace
}  // namespace backuptest

namespace backuptest {
namespace {

TEST_F(RecoverFromFileScreenTest, AMissingCurrencyIsAddedFromTheLineAndTheLineReadsAgain) {
    const std::string francs = line("01/03/2024", account, category, "in francs", "9", "Expenses") + "\t900\tCHF";
    put(header + francs);
    openFile();
    EXPECT_TRUE(shows(fnd::format(strings("%@ - No currency."), "CHF"))) << screenText();
    tap(row(francs));
    tap(text("yes_text"));
    mbtest::pump(0.5);
    auto added = CurrencyRepository().getCurrencyByMainIsoAndIso(
        mb::CurrencySettings::shared().mainCurrency->iso(), "CHF");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->rate(), 1);
    command("back");
    mbtest::pump(0.5);
    ASSERT_TRUE(top<RecoverFromFile>()) << screenText();
    EXPECT_FALSE(shows(fnd::format(strings("%@ - No currency."), "CHF"))) << screenText();
    tap(text("save_short_text"));
    mbtest::pump(1);
    EXPECT_EQ(recordsNamed("in francs"), 1);
}

// A line naming an account or a category the book lacks: its sheet opens
// the list to choose from, or a new one with the name the line gave.
struct FixCase {
    const char* label;
    bool account;  // else a category
    bool add;      // else the list
};

class RecoverFromFileFixTest : public RecoverFromFileScreenTest, public ::testing::WithParamInterface<FixCase> {};

TEST_P(RecoverFromFileFixTest, TheProblemSheetOpensTheListOrANewOneNamedFromTheLine) {
    const FixCase c = GetParam();
    const std::string name = c.account ? "Nowhere" : "Gadgets";
    const std::string missing = c.account ? line("01/03/2024", name, category, "fixme", "5", "Expenses")
                                          : line("01/03/2024", account, name, "fixme", "5", "Expenses");
    put(header + missing);
    openFile();
    tap(row(missing));
    mbtest::pump(0.5);
    std::string choice;
    if (c.add)
        choice = fnd::format("%@ : %@", text("config_add_button"), name);
    else
        choice = c.account ? text("config_button_text1_title")
                           : fnd::format("%@ %@", text("category"), text("config_title"));
    tap(choice);
    mbtest::pump(1);
    if (c.account && c.add) {
        auto editor = top<AccAddViewCon>();
        ASSERT_TRUE(editor) << screenText();
        EXPECT_EQ(editor->nameField->text(), name);
    } else if (c.account) {
        EXPECT_TRUE(top<SettingAccViewCon>()) << screenText();
    } else if (c.add) {
        auto editor = top<CategoryAddViewController>();
        ASSERT_TRUE(editor) << screenText();
        EXPECT_EQ(editor->titleTextField()->text(), name);
    } else {
        auto list = top<CategoryEditViewController>();
        ASSERT_TRUE(list) << screenText();
        EXPECT_EQ(list->inOutType, 1);  // the line's expense categories
    }
}

INSTANTIATE_TEST_SUITE_P(Problems, RecoverFromFileFixTest,
                         ::testing::Values(FixCase{"AccountList", true, false}, FixCase{"AccountAdd", true, true},
                                           FixCase{"CategoryList", false, false},
                                           FixCase{"CategoryAdd", false, true}),
                         [](const ::testing::TestParamInfo<FixCase>& info) { return info.param.label; });

}  // namespace
}  // namespace backuptest

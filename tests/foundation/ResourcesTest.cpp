// The program's own resource files: they load, and every key and list the
// code relies on is there in each localisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "foundation/BasicDataXMLParser.h"
#include "foundation/LocalizableXmlUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/StringsFile.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// Keys of the XML string table that the foundation and storage code looks up.
const std::vector<std::string> kXmlKeys = {
    "assets_stats_graph_title2",
    "assets_title",
    "cancel_text",
    "card",
    "category",
    "cloud_fail",
    "cloud_fail_download_sqlite_reset_id",
    "cloud_my_page_privacy",
    "cloud_my_page_terms_of_service",
    "cloud_network_not_connected",
    "cloud_offline_mode",
    "cloud_server_stop",
    "config2_list1_title4",
    "config_assets_category_name1",
    "config_assets_category_name2",
    "config_assets_save_message1",
    "config_assets_save_message2",
    "config_button_text1_currency",
    "config_button_text8_content_locale",
    "config_button_text8_content_model",
    "config_button_text8_content_system",
    "config_repeat_reflect_first_day",
    "config_repeat_reflect_the_day",
    "config_setting_list8_card_out_off",
    "config_setting_list8_card_out_on",
    "dotype_3",
    "dotype_4",
    "dotype_7",
    "dotype_8",
    "excel_dialog_last_month",
    "excel_dialog_last_year",
    "gallery",
    "help_text",
    "inout_edit_lable4",
    "inout_edit_lable5",
    "inout_edit_option3",
    "input_form_order_amount",
    "input_form_order_asset",
    "input_transfer_fee",
    "loading",
    "main_day_list_draw_text",
    "main_option_text1",
    "main_option_text2",
    "main_option_text3",
    "main_option_text4",
    "main_title_btn5",
    "main_title_btn6",
    "none_category",
    "period_user_title",
    "search_period_all",
    "setting_time_input_dp_asc",
    "setting_time_input_dp_desc",
    "setting_time_input_none_asc",
    "setting_time_input_none_desc",
    "setting_time_input_only_asc",
    "setting_time_input_only_desc",
    "tag_card_usage_exception",
    "tag_prepayment",
    "view_pager_date",
    "view_pager_tab",
};

// Keys of the main bundle's strings table that the code looks up.
const std::vector<std::string> kStringsKeys = {
    "en",
    "Annually",
    "JPWeekly",
    "JPMonthly",
    "JPAnnually",
    "Today",
    "Cash",
    "Bank Accounts",
    "Debit Cards",
    "Add Contents",
    "updateNews",
    "contentFilterStr",
    "accSmsFilterStr",
    "mailNotSettingLang",
    "cardTransferExpenses",
    "copyPasteInputLang",
    "deletedCaution",
    "deletediCloudCaution",
};

// Names of the .lproj directories. AccountGroupList keeps an array of two sets and indexes this
// list with 0 and 1, so a third entry would need a change there too.
const std::vector<std::string> kLocalizations = {"Base", "ko"};

// Reads the resource files through the main bundle. The helpers report a missing file as a test
// failure and leave the checks on its content to the tests.
class ResourcesTest : public ::testing::Test {
  protected:
    // Drops a bundle path set earlier in the same process, so that the paths built below don't
    // point into another test's bundle.
    void SetUp() override { fnd::Bundle::setMainBundlePath({}); }

    fs::path resource(const std::string& localization, const std::string& file) const {
        return fnd::Bundle::mainBundle().bundlePath() / (localization + ".lproj") / file;
    }

    // Returns the values of a list file in the parser's order and drops their keys. An empty
    // localization means a file directly in the bundle directory, as for message_macro.xml. The
    // existence check is an EXPECT because gtest's ASSERT macros need a function returning void;
    // after a failure the parser still runs.
    std::vector<std::string> items(const std::string& localization, const std::string& name) {
        fs::path p = localization.empty() ? fnd::Bundle::mainBundle().bundlePath() / name
                                          : resource(localization, name);
        EXPECT_TRUE(fs::exists(p)) << p;
        BasicDataXMLParser parser(p.string());
        // Has to run before getBasicData, which hands out what was parsed.
        parser.startPasing();
        std::vector<std::string> out;
        for (const auto& entry : parser.getBasicData()) out.push_back(entry.second);
        return out;
    }

    // Also the handle through which a test changes the device's preferred languages.
    mbtest::TempHome home;
};

// Keeps empty pieces, so field positions stay fixed: "a;;b" gives "a", "" and "b". The result has
// one piece more than there are separators, and an empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        out.push_back(text.substr(start, at - start));
    out.push_back(text.substr(start));
    return out;
}

// Collects each '%' with the character after it, so "%@: %d" gives "%@" and "%d". A multiset keeps
// repeats but no order, so a translation may move its placeholders but not drop or double one. The
// extra ++i steps over the second character, which makes "%%" one pair instead of the start of
// another; a '%' at the very end is ignored.
std::multiset<std::string> placeholders(const std::string& text) {
    std::multiset<std::string> out;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%') out.insert(text.substr(i, 2)), ++i;
    return out;
}

// The category list as its reader takes it: line feeds removed, one array cut
// out by its exact opening tag, pieces split at "</item>".
std::vector<std::vector<std::string>> categoryArray(const std::string& text,
                                                    const std::string& name) {
    // Removing line feeds lets an item that spans lines come out as one piece; other white space
    // stays.
    std::string flat;
    std::copy_if(text.begin(), text.end(), std::back_inserter(flat),
                 [](char c) { return c != '\n'; });
    // The quote before the name keeps "in" from matching "old_in". An extra attribute or a
    // different spacing in the tag would not match, and the caller would get no rows.
    std::string open = "<string-array name=\"" + name + "\">";
    std::size_t start = flat.find(open);
    if (start == std::string::npos) return {};
    start += open.size();
    std::string body = flat.substr(start, flat.find("</string-array>", start) - start);
    std::vector<std::vector<std::string>> rows;
    std::size_t at = 0;
    // 7 is the length of "</item>", so the next search starts right behind the tag. Text after the
    // last closing tag is left out.
    for (std::size_t end; (end = body.find("</item>", at)) != std::string::npos; at = end + 7) {
        std::string piece = body.substr(at, end - at);
        // Cuts the indentation and the 6 characters of "<item>", so "  <item>1;0;x;0" leaves
        // "1;0;x;0" for the split.
        piece.erase(0, piece.find("<item>") + 6);
        rows.push_back(split(piece, ';'));
    }
    return rows;
}

}  // namespace

TEST_F(ResourcesTest, StringTablesHoldEveryUsedKeyInEveryLocalisation) {
    std::map<std::string, LocalizableXmlUtil::Table> tables;
    for (const auto& loc : kLocalizations) {
        auto t = LocalizableXmlUtil::parsing(resource(loc, "LocalizableXml.xml").string(), true);
        for (const auto& key : kXmlKeys) {
            // A key that is there with an empty text counts as missing.
            auto it = t.find(key);
            EXPECT_TRUE(it != t.end() && !it->second.empty()) << loc << ": " << key;
        }
        tables[loc] = std::move(t);
    }
    // The same keys everywhere, with the same placeholders.
    for (const auto& [key, base] : tables["Base"]) {
        auto it = tables["ko"].find(key);
        // Must be an ASSERT, because the next line dereferences the iterator.
        ASSERT_NE(it, tables["ko"].end()) << "ko lacks " << key;
        EXPECT_EQ(placeholders(base), placeholders(it->second)) << key;
    }
    // The loop above finds keys of Base that ko lacks; equal sizes then rule out extra keys in ko.
    EXPECT_EQ(tables["Base"].size(), tables["ko"].size());
}

TEST_F(ResourcesTest, LaunchTablesAnswerInTheDevicesLanguage) {
    // The preferred language has to be set before the tables are loaded. Changing it later has no
    // effect on this test until the second load below.
    auto d = home.device();
    d.preferredLanguages = {"ko-KR"};
    home.setDevice(d);
    LocalizableXmlUtil::appLocalizableXmlFilePasing();
    EXPECT_EQ(LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("main_title_btn5"), "수입");
    // The text must contain a real line feed, not the two characters of an escape.
    EXPECT_EQ(LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("config_assets_save_message1")
                      .find('\n') != std::string::npos,
              true);
    // Spanish is not among the localisations checked here, so the English text is expected.
    d.preferredLanguages = {"es"};
    home.setDevice(d);
    LocalizableXmlUtil::appLocalizableXmlFilePasing();
    EXPECT_EQ(LocalizableXmlUtil::textLocalizebleOfStringsWithKeyName("main_title_btn5"), "Income");
    // The tables are static and outlive the test; emptying them keeps these texts out of later
    // ones.
    LocalizableXmlUtil::setTables({}, {});
}

TEST_F(ResourcesTest, StringsFilesHoldEveryUsedKeyAndTheirLanguageCode) {
    // The strings file is looked up under "en", whereas the XML files are read from "Base", so
    // kLocalizations can't be used here.
    for (const std::string loc : {"en", "ko"}) {
        fnd::StringsFileError error;
        auto t = fnd::StringsFile::read(resource(loc, "Localizable.strings"), &error);
        // Stops before t is dereferenced and reports the line and message the reader gave.
        ASSERT_TRUE(t) << loc << ":" << error.line << ": " << error.message;
        for (const auto& key : kStringsKeys) {
            auto it = t->find(key);
            EXPECT_TRUE(it != t->end() && !it->second.empty()) << loc << ": " << key;
        }
        // The key "en" holds the code of the file's own language, so it reads "ko" in the Korean
        // file. at() throws if the key is absent, which also fails the test.
        EXPECT_EQ(t->at("en"), loc);
        // Exactly one "%@" is allowed: none, two or another placeholder makes the sets differ.
        EXPECT_EQ(placeholders(t->at("copyPasteInputLang")), std::multiset<std::string>{"%@"});
    }
}

TEST_F(ResourcesTest, AccountGroupList) {
    // One set of ids per localisation, filled in the loop and compared at the end.
    std::set<std::string> ids[2];
    for (int i = 0; i < 2; ++i) {
        for (const auto& item : items(kLocalizations[i], "assets_group.xml")) {
            auto f = split(item, ';');
            // Guards the access to f[4] below; further fields are allowed.
            ASSERT_GE(f.size(), 5u) << item;
            EXPECT_GT(std::stoi(f[0]), 0) << item;
            EXPECT_FALSE(f[1].empty()) << item;
            // Just the conversion is tested, so zero and negative numbers pass.
            EXPECT_NO_THROW((void)std::stoi(f[4])) << item;
            // insert reports false in second when the id is already in the set, which reveals a
            // duplicate within one file.
            EXPECT_TRUE(ids[i].insert(f[0]).second) << "twice: " << item;
        }
        for (const char* required : {"1", "2", "3", "11"})
            EXPECT_TRUE(ids[i].count(required)) << kLocalizations[i] << " lacks " << required;
    }
    // Compares ids regardless of their order in the files; names may differ between languages.
    EXPECT_EQ(ids[0], ids[1]);
}

TEST_F(ResourcesTest, RecurrenceNameList) {
    // The no-repeat row (0), then the thirteen codes in display order.
    const std::vector<std::string> codes = {"0", "5", "9", "10", "6", "7",  "15",
                                            "1", "8", "2", "3",  "4", "16", "17"};
    for (const auto& loc : kLocalizations) {
        std::vector<std::string> seen;
        for (const auto& item : items(loc, "repeat.xml")) {
            auto f = split(item, ';');
            // Exactly two fields, so a name containing ';' would fail here.
            ASSERT_EQ(f.size(), 2u) << item;
            EXPECT_FALSE(f[1].empty()) << item;
            seen.push_back(f[0]);
        }
        // Comparing the full sequence catches a missing, added, repeated or moved code at once.
        EXPECT_EQ(seen, codes) << loc;
    }
}

TEST_F(ResourcesTest, MessageMacroList) {
    auto rows = items("", "message_macro.xml");
    // Without this an empty list would pass the loop below unchecked.
    ASSERT_FALSE(rows.empty());
    std::set<std::string> uids, names;
    for (const auto& item : rows) {
        auto f = split(item, ';');
        ASSERT_GE(f.size(), 6u) << item;
        EXPECT_TRUE(uids.insert(f[0]).second) << "uid twice: " << item;
        EXPECT_FALSE(f[1].empty()) << item;
        // Names may repeat, unlike uids, so the result of insert is not checked.
        names.insert(f[1]);
    }
    // Names the macro migration maps old names onto, blanks included.
    for (const char* name : {"우리 ", "KB국민카드", "[우리투자]", "BC카드", "경남 ", "신한",
                             "[메리츠]", "농협BC체크", "[미래에셋]", "현대카드Zero"})
        EXPECT_TRUE(names.count(name)) << name;
}

TEST_F(ResourcesTest, CategoryListArrays) {
    for (const auto& loc : kLocalizations) {
        // Read as plain text, because categoryArray cuts it by exact tags instead of parsing XML.
        auto text = fnd::FileUtil::readAll(resource(loc, "category.xml"));
        ASSERT_TRUE(text) << loc;
        auto t = LocalizableXmlUtil::parsing(resource(loc, "LocalizableXml.xml").string(), true);
        const std::string others = t.at("config_assets_category_name1");
        // Ids must be unique across the two arrays of a pair. The set starts anew for the second
        // pair, so the old lists may reuse ids of the current ones.
        for (const auto& [income, expense] : {std::pair{"in", "out"}, {"old_in", "old_out"}}) {
            std::set<int> ids;
            for (const auto& [array, kind] : {std::pair{income, "0"}, {expense, "1"}}) {
                auto rows = categoryArray(*text, array);
                ASSERT_FALSE(rows.empty()) << loc << " " << array;
                // Starts empty for each array, so a parent has to stand in the same array as its
                // children and before them. With ids 7 and 8, the row of 8 naming parent 7 passes
                // only if 7 came earlier with parent 0.
                std::set<int> mains;
                bool hasOthers = false;
                for (const auto& f : rows) {
                    ASSERT_EQ(f.size(), 4u) << loc << " " << array;
                    int id = std::stoi(f[0]);
                    int parent = std::stoi(f[3]);
                    EXPECT_TRUE(ids.insert(id).second) << loc << " id twice " << id;
                    EXPECT_EQ(f[1], kind) << loc << " " << id;
                    EXPECT_FALSE(f[2].empty()) << loc << " " << id;
                    if (parent == 0) {
                        mains.insert(id);
                        // Looks for the localised name anywhere in the category's text and counts
                        // main categories alone; a subcategory of that name is not enough.
                        hasOthers |= f[2].find(others) != std::string::npos;
                    } else {
                        EXPECT_TRUE(mains.count(parent)) << loc << " parent of " << id;
                    }
                }
                // Transfer fees and balance adjustments are booked to "Others".
                EXPECT_TRUE(hasOthers) << loc << " " << array;
            }
        }
    }
}

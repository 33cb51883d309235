// The conversion of an old book on any rows such a book may hold (a restored
// backup is a file from outside): the chain either brings the book to data
// version 2194 or leaves it at its own version, and never crashes.
//
// Input: two bytes pick the data version (1 … 2189), then one row per line;
// the line's first byte picks the table and its fields are separated by 0x1F.
#include <string>

#include "FuzzSupport.h"
#include "foundation/PathUtil.h"
#include "interchange/EasyInitDataMake.h"
#include "platform/foundation/Text.h"
#include "platform/store/Connection.h"
#include "platform/store/Context.h"
#include "storage/CommonData.h"
#include "storage/StoreStack.h"

namespace {

constexpr const char* kTables[] = {
    "ZINOUTCOME", "ZASSET",  "ZASSETGROUP",        "ZCATEGORY",
    "ZETC",       "ZBUDGET", "ZBUDGETAMOUNT",      "ZCURRENCY",
    "ZPROPERTY",  "ZMEMO",   "ZREPEATTRANSACTION", "ZFAVTRANSACTION"};

StoreStack& stack() {
    static StoreStack* instance = [] {
        mbfuzz::useThrowAwayHome();
        auto* s = new StoreStack([] { return PathUtil::dbFilePath(); });
        StoreStack::setShared(s);
        s->managedObjectContext();
        return s;
    }();
    return *instance;
}

// Small ids, so that rows name each other (and themselves) often.
int id(const std::string& text) {
    return fnd::text::intValue(text) % 40;
}

void text(const store::ObjectPtr& o, const char* key, const std::string& value) {
    if (!value.empty()) o->setValue(key, value == "-" ? std::string() : value);
}

void addRow(store::Context& ctx, const std::string& line) {
    const auto f = mbfuzz::parts(std::string_view(line).substr(1), 13);
    auto row = [&](const char* entity) {
        auto o = ctx.insertObject(entity);
        o->setValue("uid", store::Value());
        return o;
    };
    switch (line[0]) {
        case 'r': {
            auto o = row("InOutCome");
            o->setValue("aId", id(f[0]));
            o->setValue("Do_Type", std::to_string(id(f[1]) % 10));
            o->setValue("Asset_ID", id(f[2]));
            o->setValue("Category_ID", id(f[3]));
            text(o, "Money", f[4]);
            text(o, "Content", f[5]);
            text(o, "zData1", f[6]);
            text(o, "zData2", f[7]);
            text(o, "Category_Name", f[8]);
            o->setValue("OppositeAid", id(f[9]));
            text(o, "cardDivideMonth", f[10]);
            text(o, "Asset_Name", f[11]);
            if (!f[12].empty())
                o->setValue("Date",
                            fnd::Date::fromReferenceSeconds(86400.0 * fnd::text::intValue(f[12])));
            break;
        }
        case 'a': {
            auto o = row("Asset");
            o->setValue("aId", id(f[0]));
            o->setValue("Group_ID", id(f[1]));
            text(o, "Card_Account_Name", f[2]);
            text(o, "Card_DayFin", f[3]);
            text(o, "Card_DayPay", f[4]);
            text(o, "zData", f[5]);
            break;
        }
        case 'c': {
            auto o = row("Category");
            o->setValue("aId", id(f[0]));
            o->setValue("Status", id(f[1]) % 4);
            text(o, "zData", f[2]);
            text(o, "Name", f[3]);
            o->setValue("doType", id(f[4]) % 2);
            break;
        }
        case 'g': {
            auto o = row("AssetGroup");
            o->setValue("aId", id(f[0]));
            o->setValue("isDel", id(f[1]) % 5);
            break;
        }
        case 's': {
            static const int kTypes[] = {41, 9811, -18540, 2123, -25159, -30009, 11111111, -29898};
            auto o = row("Etc");
            o->setValue("DataType", kTypes[static_cast<unsigned>(id(f[0])) % 8]);
            text(o, "Data", f[1]);
            text(o, "zData", f[2]);
            text(o, "zData1", f[3]);
            text(o, "zData2", f[4]);
            break;
        }
        case 'b': {
            auto o = row("Budget");
            if (!f[0].empty()) o->setValue("aId", id(f[0]));
            text(o, "moneyStr", f[1]);
            text(o, "dayStr", f[2]);
            break;
        }
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    StoreStack& s = stack();
    store::Context& ctx = *s.managedObjectContext();
    for (const char* table : kTables) (void)s.myDB().exec(std::string("DELETE FROM ") + table);
    ctx.reset();
    const int version = 1 + ((data[0] << 8) | data[1]) % 2189;
    auto version_row = ctx.insertObject("Etc");
    version_row->setValue("DataType", 273);
    version_row->setValue("Data", std::to_string(version));
    const std::string_view input = mbfuzz::bytes(data + 2, size - 2);
    std::size_t start = 0;
    while (start < input.size()) {
        auto end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        if (end > start) addRow(ctx, std::string(input.substr(start, end - start)));
        start = end + 1;
    }
    if (!ctx.save()) return 0;
    CommonData::ReloadTheData();
    const bool done = EasyInitDataMake::shared()._doMigration();
    store::Statement st =
        s.myDB().prepare("SELECT ZDATA FROM ZETC WHERE ZDATATYPE = 273 ORDER BY Z_PK DESC LIMIT 1");
    const std::string reached = st.next() ? st.columnText(0) : std::string();
    mbfuzz::require(done ? reached == "2194" : fnd::text::intValue(reached) <= 2194);
    return 0;
}

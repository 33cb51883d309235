// The PC manager's reading of a request on any bytes: the period texts, the
// cookie and the Host and Origin checks, the byte range and the file lookup,
// and the routes with any arguments and form fields (as the server library
// hands them out), on an empty book. Texts that reach
// the replies' script literals and XML stay inside them.
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "foundation/PathUtil.h"
#include "pcmanager/MyHTTPConnection.h"
#include "pcmanager/PcManagerAccess.h"
#include "pcmanager/WebText.h"
#include "platform/http/FileFolder.h"
#include "platform/http/HttpMessage.h"
#include "platform/store/Connection.h"
#include "platform/store/Context.h"
#include "platform/store/Model.h"
#include "storage/RecordKind.h"
#include "storage/StoreStack.h"
#include "support/PcManagerHostStandIn.h"

namespace {


// A small book every run starts from: a group, a bank account and a card
// on it, a currency, and an expense, an income and a transfer between the
// two, under short uids the inputs can name. The write routes add to it and
// change it; a book that grew with every run would slow the runs down and
// route later inputs on a book no input chose.
void writeBook(store::Context& ctx) {
    auto row = [&](const char* entity, const char* uid) {
        auto o = ctx.insertObject(entity);
        o->setValue("uid", std::string(uid));
        o->setValue("isDel", 0);
        return o;
    };
    row("Currency", "won")->setValue("iso", std::string("KRW"));
    row("AssetGroup", "g1")->setValue("AssetGroupName", std::string("bank"));
    for (const char* uid : {"a1", "c1"}) {
        auto asset = row("Asset", uid);
        asset->setValue("NicName", std::string(uid));
        asset->setValue("groupUid", std::string("g1"));
        asset->setValue("currencyUid", std::string("won"));
        if (uid[0] != 'c') continue;
        asset->setValue("cardAssetUid", std::string("a1"));
        asset->setValue("Card_DayFin", std::string("1"));
        asset->setValue("Card_DayPay", std::string("15"));
    }
    struct Record {
        const char* uid;
        mb::RecordKind kind;
        const char* from;
        const char* to;
    };
    const Record records[] = {{"r1", mb::RecordKind::Expense, "a1", ""},
                              {"r2", mb::RecordKind::Income, "a1", ""},
                              {"t1", mb::RecordKind::TransferOut, "a1", "c1"},
                              {"t2", mb::RecordKind::TransferIn, "c1", "a1"}};
    for (const Record& r : records) {
        auto o = row("InOutCome", r.uid);
        o->setValue("Do_Type", r.kind.text());
        o->setValue("assetUid", std::string(r.from));
        o->setValue("toAssetUid", std::string(r.to));
        o->setValue("currencyUid", std::string("won"));
        o->setValue("amount", 1000.0);
        o->setValue("Content", std::string(r.uid));
        o->setValue("Date", fnd::Date::fromReferenceSeconds(86400.0 * 9000));
        if (r.kind.isTransfer()) o->setValue("txUidTrans", std::string("t"));
    }
    mbfuzz::require(ctx.save().ok());
}

// The store's tables (its text index and key counters too), kept beside
// them as they were after writeBook and put back in one transaction, only
// after something was written (most inputs write nothing). Of those the
// context's saves wrote, only the tables of the entities they wrote and the
// key counters are put back (a write route saves one or two entities, and
// putting back every table wrote the whole file); after any other write,
// every table. The statements that put them back are prepared once.
class BookCopy {
  public:
    BookCopy(store::Connection& db, store::Context& ctx) : db_(db), ctx_(ctx) {
        store::Statement st = db.prepare(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND "
            "(name GLOB 'Z[A-Z]*' OR name = 'Z_PRIMARYKEY' OR sql LIKE 'CREATE VIRTUAL TABLE%')");
        std::vector<std::string> tables;
        while (st.next()) tables.push_back(st.columnText(0));
        for (const auto& t : tables) {
            const std::string name = "\"" + t + "\"", kept = "temp.\"kept_" + t + "\"";
            mbfuzz::require(db.exec("CREATE TEMP TABLE \"kept_" + t + "\" AS SELECT rowid AS kept_rowid, * FROM " + name).ok());
            const std::string cols = columns(db, t);
            Table table{t, db.prepare("DELETE FROM " + name),
                        db.prepare("INSERT INTO " + name + "(rowid, " + cols + ") SELECT kept_rowid, " +
                                   cols + " FROM " + kept)};
            mbfuzz::require(table.empty.ok() && table.fill.ok());
            tables_.push_back(std::move(table));
        }
        keepMarks();
    }
    void restore() {
        if (db_.fileMark() == asKept_) return;
        const std::optional<std::set<std::string>> written = tablesSaved();
        mbfuzz::require(db_.exec("BEGIN").ok());
        for (Table& table : tables_) {
            if (written && table.name != "Z_PRIMARYKEY" && !written->count(table.name)) continue;
            for (store::Statement* statement : {&table.empty, &table.fill}) {
                mbfuzz::require(statement->run().ok());
                statement->reset();
            }
        }
        mbfuzz::require(db_.exec("COMMIT").ok());
        keepMarks();
    }

  private:
    static std::string columns(store::Connection& db, const std::string& table) {
        std::string out;
        store::Statement st = db.prepare("SELECT name FROM pragma_table_info('" + table + "')");
        while (st.next()) out += (out.empty() ? "\"" : ", \"") + st.columnText(0) + "\"";
        return out;
    }
    // The tables (and text indexes) of the entities the context's saves
    // wrote since the book was last put back; nothing when something else
    // wrote too, or an entity is not the model's.
    std::optional<std::set<std::string>> tablesSaved() const {
        const auto entities = ctx_.entitiesSavedBetween(ctxKept_, ctx_.fileMark());
        if (!entities) return std::nullopt;
        std::set<std::string> out;
        for (const std::string& name : *entities) {
            const store::Entity* entity = ctx_.model().entityNamed(name);
            if (!entity) return std::nullopt;
            out.insert(entity->tableName());
            if (!entity->textIndexAttributes().empty()) out.insert(entity->textIndexTable());
        }
        return out;
    }
    void keepMarks() {
        asKept_ = db_.fileMark();
        ctxKept_ = ctx_.fileMark();
    }
    struct Table {
        std::string name;
        store::Statement empty;
        store::Statement fill;  // from the kept rows
    };
    store::Connection& db_;
    store::Context& ctx_;
    std::vector<Table> tables_;
    store::Connection::FileMark asKept_;   // the file as it was last put back
    store::Connection::FileMark ctxKept_;  // the same on the context's connection
};

StoreStack& stack() {
    static StoreStack* instance = [] {
        mbfuzz::useThrowAwayHome();
        auto* s = new StoreStack([] { return PathUtil::dbFilePath(); });
        StoreStack::setShared(s);
        writeBook(*s->managedObjectContext());
        return s;
    }();
    return *instance;
}

// No quote ends the literal, no line break or "<" stands in it.
void requireScriptSafe(const std::string& text) {
    size_t backslashes = 0;
    for (char c : text) {
        mbfuzz::require(c != '\n' && c != '\r' && c != '<');
        if ((c == '\'' || c == '"') && backslashes % 2 == 0) std::abort();
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
}

// Every "]]>" inside the section opens the next one.
void requireCdataSafe(const std::string& text) {
    for (size_t at = 0; (at = text.find("]]>", at)) != std::string::npos; at += 3)
        mbfuzz::require(text.compare(at + 3, 9, "<![CDATA[") == 0);
}

// The server's access with a log-in code, and one without (as the screen
// switches it off), both known by the same address.
PcManagerAccess& accessWith(bool code) {
    static PcManagerAccess* instances = [] {
        auto* a = new PcManagerAccess[2];
        a[1].getPassword();
        for (int i : {0, 1}) a[i].setShownAddress("192.168.0.9", 8888);
        return a;
    }();
    return instances[code ? 1 : 0];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PcManagerAccess& access = accessWith(true);
    StoreStack& s = stack();
    static mbtest::PcManagerHostStandIn host(s);
    static BookCopy book(s.myDB(), *s.managedObjectContext());
    // The web folder, resolved once as the server resolves it when it starts.
    static const std::filesystem::path root = PathUtil::document();
    static const http::FileFolder folder(root);
    static const std::string realRoot = std::filesystem::canonical(root).string();
    book.restore();
    s.managedObjectContext()->reset();
    const auto p = mbfuzz::parts(mbfuzz::bytes(data, size), 6);

    requireScriptSafe(WebText::scriptQuoted(p[0]));
    requireCdataSafe(WebText::cdata(p[0]));
    mbfuzz::require(WebText::xmlEscaped(p[0]).find('<') == std::string::npos);
    (void)WebRequestText::period(p[1], p[2]);

    const uint64_t fileSize = p[3].size();
    if (auto range = http::parseByteRange(p[3], fileSize); range && range->satisfiable)
        mbfuzz::require(range->first <= range->last && range->last < fileSize);
    if (auto file = folder.fileFor(p[1])) mbfuzz::require(file->string().rfind(realRoot, 0) == 0);

    http::Request request;
    request.method = p[4].size() % 2 ? "POST" : "GET";
    request.path = p[1];
    request.query = p[2];
    request.arguments = {{"startDate", p[2]}, {"endDate", p[3]}, {p[0], p[1]}};
    request.form = {{"pwd", p[4]},     {"ids", p[4]},       {"assetId", p[5]},
                    {"mbCash", p[5]},  {"moveMoney", p[2]}, {"moveFee", p[3]},
                    {"mbDate", p[1]},  {p[0], p[4]}};
    request.headers = {{"Host", p[3]}, {"Origin", p[5]}};
    request.cookies = {{"sessionid", p[5]}};
    (void)access.hostAllowed(request);
    (void)access.originAllowed(request);
    MyHTTPConnection connection({access, s, host, folder});
    const http::Reply reply = connection.reply(request);
    mbfuzz::require(reply.status >= 200 && reply.status < 600);
    // The summary writes the period texts it was given into a literal.
    if (request.path == "/quentaBook/getSummaryDataByPeriod" && reply.status == 200) {
        const auto& pairs = connection.dataDic;
        for (const char* key : {"startDate", "endDate"})
            if (auto it = pairs.find(key); it != pairs.end())
                requireScriptSafe(WebText::scriptQuoted(it->second));
    }
    // The write routes with the same body, as a browser without a log-in
    // code reaches them: nothing but a reply, whatever the form holds.
    static const char* writes[] = {"create", "update", "delete", "moveAsset", "modifyMoveAsset",
                                   "assetAdd", "assetModify", "addAssetCard", "modifyCard",
                                   "removeAsset", "getEachAssetChartData", "getExcelFile"};
    request.method = "POST";
    request.path = std::string("/quentaBook/") + writes[size % std::size(writes)];
    MyHTTPConnection open({accessWith(false), s, host, folder});
    const http::Reply written = open.reply(request);
    mbfuzz::require(written.status >= 200 && written.status < 600);
    return 0;
}

/*
 * Builds the SQL for an FTS5 trigram table kept beside an entity's table, and decides whether a
 * table found in a file is kept, filled or made again. Each column list comes from the entity's
 * text index attributes in one order, so index columns, inserted values and the compared c0, c1, …
 * line up. The check and the fill run MB_FOLD inside SQLite, so the connection needs its functions
 * registered first: dropStale and bringInStep see to that, bring and inStep leave it to their
 * caller.
 */
#include "platform/store/TextIndex.h"

#include "platform/foundation/Log.h"
#include "platform/store/internal/StoreCore.h"

namespace store {
namespace {

// Repeats `each` once per indexed attribute, joined by commas, with every @ replaced by the quoted
// column name. For columns A and B, "MB_FOLD(@)" gives MB_FOLD(A), MB_FOLD(B) with both names
// quoted; a pattern without @ is simply repeated.
std::string columnList(const Entity& e, const std::string& each) {
    std::string out;
    for (int a : e.textIndexAttributes()) {
        std::string item = each;
        const std::string column = quoteIdentifier(e.attributes()[a].columnName());
        for (std::size_t at; (at = item.find('@')) != std::string::npos;) item.replace(at, 1, column);
        out += (out.empty() ? "" : ", ") + item;
    }
    return out;
}

// Code points, not bytes: trigrams are of characters.
std::size_t characters(std::string_view text) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é" (C3 A9) counts as
    // one.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Compares the stored CREATE text byte for byte, so a change of column, column order or tokenizer
// makes an existing table count as another layout.
Result<bool> tableHolds(const Connection& db, const std::string& name, const std::string& sql) {
    Statement st = db.prepare("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
    st.bindText(1, name);
    // No row means either no such table or a failed query; only ok() tells them apart.
    if (!st.next()) return st.ok() ? Result<bool>(false) : Result<bool>(st.error());
    return st.columnText(0) == sql;
}

Result<bool> tableExists(const Connection& db, const std::string& name) {
    Statement st = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    st.bindText(1, name);
    if (st.next()) return true;
    return st.ok() ? Result<bool>(false) : Result<bool>(st.error());
}

// Fills the index of `e`, which holds no row, from the rows.
std::string fillSql(const Entity& e) {
    return "INSERT INTO " + quoteIdentifier(e.textIndexTable()) + " (rowid, " + columnList(e, "@") +
           ") SELECT Z_PK, " + columnList(e, "MB_FOLD(@)") + " FROM " + quoteIdentifier(e.tableName());
}

}  // namespace

std::string TextIndex::createSql(const Entity& e) {
    // The texts go in already folded, so the tokenizer can compare case exactly.
    return "CREATE VIRTUAL TABLE " + quoteIdentifier(e.textIndexTable()) + " USING fts5(" +
           columnList(e, "@") + ", tokenize = 'trigram case_sensitive 1')";
}

std::string TextIndex::insertSql(const Entity& e) {
    // The key is bound first, then one text per column in attribute order: two columns give VALUES
    // (?, MB_FOLD(?), MB_FOLD(?)). The caller binds plain texts, since the statement folds them.
    return "INSERT INTO " + quoteIdentifier(e.textIndexTable()) + " (rowid, " + columnList(e, "@") +
           ") VALUES (?, " + columnList(e, "MB_FOLD(?)") + ")";
}

std::string TextIndex::deleteSql(const Entity& e) {
    return "DELETE FROM " + quoteIdentifier(e.textIndexTable()) + " WHERE rowid = ?";
}

Result<void> TextIndex::bring(const Connection& db, const Entity& e) {
    if (e.textIndexAttributes().empty()) return {};
    const std::string table = quoteIdentifier(e.textIndexTable());
    auto holds = tableHolds(db, e.textIndexTable(), createSql(e));
    if (!holds) return holds.error();
    // Only the layout is compared here; an index of this layout with wrong rows is left as it is.
    if (*holds) return {};
    if (auto r = db.exec("DROP TABLE IF EXISTS " + table); !r) return r;
    if (auto r = db.exec(createSql(e)); !r) return r;
    return db.exec(fillSql(e));
}

Result<bool> TextIndex::inStep(const Connection& db, const Entity& e) {
    auto holds = tableHolds(db, e.textIndexTable(), createSql(e));
    if (!holds || !*holds) return holds;
    // The texts as FTS5 keeps them: its content table (id, c0, c1, …), an
    // ordinary table, read by key three times faster than through the index.
    const std::string index = quoteIdentifier(e.textIndexTable() + "_content");
    const std::string rows = quoteIdentifier(e.tableName());
    std::string differs;
    int c = 0;
    for (int a : e.textIndexAttributes()) {
        const std::string column = quoteIdentifier(e.attributes()[a].columnName());
        // IS NOT treats NULL as a value: a NULL on one side only is a difference, where <> would
        // yield NULL and let the row pass.
        differs += " OR x.c" + std::to_string(c++) + " IS NOT MB_FOLD(t." + column + ")";
    }
    // Every row has its texts under its key, and the index has no more keys
    // than there are rows (keys are unique on both sides).
    Statement st = db.prepare("SELECT NOT EXISTS (SELECT 1 FROM " + rows + " t LEFT JOIN " + index +
                              " x ON x.id = t.Z_PK WHERE x.id IS NULL" + differs +
                              ") AND (SELECT COUNT(*) FROM " + index + ") = (SELECT COUNT(*) FROM " +
                              rows + ")");
    // This SELECT has no FROM of its own and gives exactly one row, so having none is a failure.
    // With rows 1, 2 and index keys 1, 2, 3 the join finds nothing wrong, but the counts 2 and 3
    // differ and the answer is 0.
    if (!st.next()) return st.error();
    return st.columnInt64(0) == 1;
}

namespace {

// The file opened for a pass over its text indexes: the folding function
// registered, its statements stopped once *stop is true.
Result<Connection> openForIndexes(const std::filesystem::path& file, const std::atomic<bool>* stop) {
    auto db = Connection::open(file, Connection::OpenMode::ReadWrite);
    if (!db) return db.error();
    if (auto r = registerFunctions(*db); !r) return r.error();
    db->stopWhen(stop);
    return std::move(db.value());
}

}  // namespace

// Works entity by entity without opening a transaction, so a stop or failure midway leaves the
// earlier drops in place.
Result<void> TextIndex::dropStale(const std::filesystem::path& file, const Model& model,
                                  const std::atomic<bool>* stop) {
    auto db = openForIndexes(file, stop);
    if (!db) return db.error();
    for (const auto& e : model.entities()) {
        if (e->textIndexAttributes().empty()) continue;
        auto there = tableExists(*db, e->textIndexTable());
        if (!there) return there.error();
        if (!*there) continue;
        auto rowsThere = tableExists(*db, e->tableName());
        if (!rowsThere) return rowsThere.error();
        // Stays false when the rows' table is missing: inStep could not query it, and an index
        // without rows is of no use.
        bool keep = false;
        if (*rowsThere) {
            auto step = inStep(*db, *e);
            if (!step) return step.error();
            keep = *step;
        }
        if (!keep)
            if (auto r = db->exec("DROP TABLE " + quoteIdentifier(e->textIndexTable())); !r) return r;
    }
    return {};
}

Result<void> TextIndex::bringInStep(const Connection& db, const Model& model) {
    if (auto r = registerFunctions(db); !r) return r;
    // IMMEDIATE takes the write lock before the first check, so no other connection can change
    // rows between a check and the repair based on it.
    if (auto r = db.exec("BEGIN IMMEDIATE"); !r) return r;
    // The lambda gathers all early returns in one result, so that a single place below chooses
    // between rollback and commit.
    auto body = [&]() -> Result<void> {
        for (const auto& e : model.entities()) {
            if (e->textIndexAttributes().empty()) continue;
            const std::string table = quoteIdentifier(e->textIndexTable());
            auto rowsThere = tableExists(db, e->tableName());
            if (!rowsThere) return rowsThere.error();
            if (!*rowsThere) {
                if (auto r = db.exec("DROP TABLE IF EXISTS " + table); !r) return r;
                continue;
            }
            auto step = inStep(db, *e);
            if (!step) return step.error();
            if (*step) continue;
            // Not in step can mean no table, another layout, or this layout with wrong rows. Only
            // with this layout can the content table be looked at.
            auto holds = tableHolds(db, e->textIndexTable(), createSql(*e));
            if (!holds) return holds.error();
            if (*holds) {
                Statement any = db.prepare("SELECT 1 FROM " + quoteIdentifier(e->textIndexTable() + "_content") +
                                           " LIMIT 1");
                const bool empty = !any.next();
                // A failed read also gives no row, so the error is checked before `empty` is
                // believed.
                if (!any.ok()) return any.error();
                if (empty) {
                    if (auto r = db.exec(fillSql(*e)); !r) return r;
                    continue;
                }
            }
            // Needed before bring, which would keep a table of this layout whatever rows it holds.
            if (auto r = db.exec("DROP TABLE IF EXISTS " + table); !r) return r;
            if (auto r = bring(db, *e); !r) return r;
        }
        return Result<void>();
    };
    Result<void> result = body();
    if (!result) {
        // The failure that stopped it is the one reported; a failed
        // rollback too is only logged (the connection's close ends it).
        if (auto rolled = db.rollback(); !rolled)
            fnd::Log::error("store", "rollback of the text indexes failed: " + rolled.error().message);
        return result;
    }
    return db.exec("COMMIT");
}

std::string TextIndex::matchArgument(const Entity& e, const std::vector<int>& attributes,
                                     std::string_view folded) {
    // Counted in characters: "éa" has three bytes but only two characters, so it gets "".
    if (characters(folded) < 3) return {};
    std::string columns;
    for (int a : attributes) columns += (columns.empty() ? "" : " ") + e.attributes()[a].columnName();
    // One phrase: the text's trigrams in a row, quotes doubled.
    std::string phrase;
    for (char c : folded) phrase += c == '"' ? std::string("\"\"") : std::string(1, c);
    // For columns A and B and the text say "hi" this gives {A B} : "say ""hi""". The column names
    // stand unquoted, so they must be ones FTS5 accepts bare.
    return "{" + columns + "} : \"" + phrase + "\"";
}

}  // namespace store

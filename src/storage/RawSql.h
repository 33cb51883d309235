#pragma once

// SQL text built with its parameters, for statements on the raw connection.
// Every uid, text and date goes in as a bound parameter; only the program's
// own fixed fragments (column names from a fixed list, operators) are
// written into the text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/DateHelper.h"
#include "platform/foundation/Date.h"
#include "platform/store/Connection.h"
#include "storage/LiveRows.h"

namespace mb {

struct RawSql {
    std::string text;
    std::vector<store::Value> params;
    bool windowed = false;

    RawSql& add(std::string_view more) {
        text += more;
        return *this;
    }
    RawSql& value(store::Value v) {
        text += "?";
        params.push_back(std::move(v));
        return *this;
    }
    // "(?, ?, …)" with one placeholder per value.
    RawSql& list(const std::vector<std::string>& values) {
        text += "(";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) text += ", ";
            value(values[i]);
        }
        text += ")";
        return *this;
    }
    // The live-row rule on the records' alias I.
    RawSql& live() { return add(mb::liveRowsSql("I")); }
    // [start, end + 1 day) when both are given.
    RawSql& window(std::optional<fnd::Date> start, std::optional<fnd::Date> end) {
        if (!start || !end) return *this;
        windowed = true;
        add(" AND (I.ZDATE >= ").value(start->timeIntervalSinceReferenceDate());
        add(" AND I.ZDATE < ").value(DateHelper::addDay(*end, 1).timeIntervalSinceReferenceDate());
        return add(")");
    }
    // The same window kept off the date index ("+"), for a grouping that
    // another covering index serves in order over a long window.
    RawSql& windowNotIndexed(std::optional<fnd::Date> start, std::optional<fnd::Date> end) {
        if (!start || !end) return *this;
        add(" AND (+I.ZDATE >= ").value(start->timeIntervalSinceReferenceDate());
        add(" AND +I.ZDATE < ").value(DateHelper::addDay(*end, 1).timeIntervalSinceReferenceDate());
        return add(")");
    }
    // After window(): inside a window the date index finds the rows, since
    // the account index keeps each account's rows in insertion order.
    RawSql& accounts(const std::vector<std::string>& uids) {
        if (uids.empty()) return *this;
        return windowed ? accountsNotIndexed(uids) : add(" AND I.ZASSETUID IN ").list(uids);
    }
    // The same test kept off the account index ("+"), for statements whose
    // rows the date index finds: else SQLite may walk the account index
    // once per joined row of another table.
    RawSql& accountsNotIndexed(const std::vector<std::string>& uids) {
        if (uids.empty()) return *this;
        return add(" AND +I.ZASSETUID IN ").list(uids);
    }

    // Prepared with its parameters bound; check ok().
    store::Statement prepare(store::Connection* db) const {
        if (!db || !db->isOpen()) return {};
        store::Statement st = db->prepare(text);
        bindTo(st);
        return st;
    }
    // Binds the parameters to a statement prepared from `text`.
    void bindTo(store::Statement& st) const {
        for (std::size_t i = 0; i < params.size() && st.ok(); ++i)
            st.bind(static_cast<int>(i + 1), params[i]);
    }
};

}  // namespace mb

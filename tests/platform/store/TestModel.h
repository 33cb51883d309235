/*
 * Builds a three-entity model, opens a SQLite store on it in a temporary folder, and gives tests
 * short ways to read and write it. A test reaches the data along two paths: fetchUids goes through
 * the store's context, while exec and scalar send SQL to a connection such as the fixture's second
 * one. Comparing the two paths shows what the context has really written to the file.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/store/Store.h"
#include "support/TempHome.h"

namespace storetest {

using store::AttributeType;

// A small model with every attribute type and a one-to-many relation pair in
// both directions: Category 1—n Record 1—n Link.
inline std::shared_ptr<store::Model> makeModel() {
    auto model = std::make_shared<store::Model>();
    // Each indexed() takes no name and marks the attribute just before it, so order matters in the
    // chain. The last argument of toOne and toMany names the inverse: Record.category pairs with
    // Category.records, and Record.links with Link.record. Both sides must be kept in step.
    model->entity("Record")
        .attribute("uid", AttributeType::String)
        .indexed()
        .attribute("Do_Type", AttributeType::String)
        .attribute("Date", AttributeType::Date)
        .indexed()
        .attribute("amount", AttributeType::Double)
        .attribute("assetUid", AttributeType::String)
        .indexed()
        .attribute("isDel", AttributeType::Int32)
        .attribute("mark", AttributeType::Int16, 0)
        .attribute("utime", AttributeType::Int64)
        .attribute("flag", AttributeType::Bool)
        .attribute("photo", AttributeType::Binary)
        .toOne("category", "Category", "records")
        .toMany("links", "Link", "record");
    model->entity("Category")
        .attribute("uid", AttributeType::String)
        .indexed()
        .attribute("name", AttributeType::String)
        .attribute("orderSeq", AttributeType::Int64)
        .toMany("records", "Record", "category");
    model->entity("Link")
        .attribute("uid", AttributeType::String)
        .indexed()
        .attribute("tagUid", AttributeType::String)
        .attribute("isDel", AttributeType::Int16)
        .toOne("record", "Record", "links");
    // EXPECT is needed here because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(model->finalize());
    return model;
}

// Each call without a model builds a new one. A failed open is recorded as a test failure and
// gives back null.
inline std::unique_ptr<store::Store> openStore(const std::filesystem::path& path,
                                               std::shared_ptr<store::Model> model = makeModel()) {
    auto s = store::Store::open(path, model);
    EXPECT_TRUE(s) << s.error().message;
    return s ? std::move(s.value()) : nullptr;
}

inline store::Connection raw(const store::Store& s) {
    auto c = s.openConnection();
    EXPECT_TRUE(c) << c.error().message;
    return std::move(c.value());
}

// A store on a fresh file with its context, and a second connection for raw
// SQL.
class OpenStoreTest : public ::testing::Test {
  protected:
    // Members are built in this order and destroyed in reverse, so both the connection and the
    // store are gone before the temporary home is.
    mbtest::TempHome home;
    std::unique_ptr<store::Store> s = openStore(home.path() / "book.sqlite");
    store::Context& ctx = s->context();
    store::Connection other = raw(*s);
};

// Runs SQL that must work.
inline void exec(const store::Connection& c, const std::string& sql) {
    // A failed ASSERT leaves only this helper; the calling test carries on.
    auto r = c.exec(sql);
    ASSERT_TRUE(r) << sql << ": " << r.error().message;
}

inline std::int64_t scalar(const store::Connection& c, const std::string& sql) {
    store::Statement st = c.prepare(sql);
    EXPECT_TRUE(st.next()) << sql << ": " << st.error().message;
    return st.columnInt64(0);
}

inline std::vector<std::string> uids(const std::vector<store::ObjectPtr>& objects) {
    std::vector<std::string> out;
    for (const auto& o : objects) out.push_back(o->stringValue("uid"));
    return out;
}

inline std::vector<std::string> fetchUids(store::Context& ctx, const std::string& entity,
                                          const store::Predicate& p,
                                          std::vector<store::SortDescriptor> sort = {
                                              {"uid", true}}) {
    // Sorting on uid by default lets a test compare against a fixed list; a given sort replaces it
    // altogether. A failed fetch yields an empty list besides the recorded failure.
    store::FetchRequest r(entity, p);
    r.sortDescriptors = std::move(sort);
    auto result = ctx.fetch(r);
    EXPECT_TRUE(result) << p.description() << ": " << result.error().message;
    return result ? uids(*result) : std::vector<std::string>{};
}

}  // namespace storetest

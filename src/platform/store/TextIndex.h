#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/Connection.h"
#include "platform/store/Error.h"
#include "platform/store/Model.h"

namespace store {

// An entity's text index (EntityBuilder::textIndex): an FTS5 table of
// trigrams over the rows' texts folded to lower case, one row per row of
// the entity under the same key. The context's save keeps it in step in the
// same transaction; a file that lacks it gets it when it opens; a file from
// elsewhere is checked row by row before it is used (dropStale), since
// another program may have changed its rows without it.
//
// A search uses it only as a sieve: the texts are still compared exactly,
// so it can only make the search faster. Texts under three characters
// cannot be looked up in trigrams; such searches read the rows.
class TextIndex {
  public:
    // The statement that makes the index of `e` (its text is also how a file
    // is seen to hold the index of this layout).
    static std::string createSql(const Entity& e);
    // Adds the rows' folded texts under their key / takes a key out.
    static std::string insertSql(const Entity& e);
    static std::string deleteSql(const Entity& e);

    // Makes the index when the file lacks it (or holds another layout of
    // it) and fills it from the rows. Inside the caller's transaction.
    static Result<void> bring(const Connection& db, const Entity& e);
    // Whether the index holds exactly the folded texts of every row and no
    // other row. False also when there is no index.
    static Result<bool> inStep(const Connection& db, const Entity& e);
    // For a file from elsewhere, before it is used: drops every text index
    // that is not in step with its rows, so that the next open builds it
    // again. A file that lacks the tables is left to the checks of the open.
    // Both stop, failing, once *stop is true.
    static Result<void> dropStale(const std::filesystem::path& file, const Model& model,
                                  const std::atomic<bool>* stop = nullptr);
    // For a store this program built by statements of its own, on `db` open
    // on it: brings every text index in step with its rows in one
    // transaction, so that the next open has none to make. An index not in
    // step is made again (as dropStale and the open would), except an empty
    // one of this layout, which is filled where it is: a new store's index is
    // made empty, and dropping and making it again costs schema changes.
    // An index whose rows' table is missing is dropped.
    static Result<void> bringInStep(const Connection& db, const Model& model);

    // The MATCH argument that finds the rows whose text in one of the
    // `attributes` holds `folded` (already folded), or "" when the text is
    // too short for trigrams.
    static std::string matchArgument(const Entity& e, const std::vector<int>& attributes,
                                     std::string_view folded);
};

}  // namespace store

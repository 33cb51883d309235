#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace mbtest {

// Writes a database file as the other edition of the book writes its
// backups: its tables with the columns its importer reads (every
// generation's columns together, so any schema version's SELECTs find
// them), key columns with AUTOINCREMENT (so the file has SQLite's sequence
// table), `PRAGMA user_version` set to the schema version, and the given
// rows. Tables the version did not have yet are left out.
class AndroidBackup {
  public:
    using Cell = std::variant<std::nullptr_t, long long, double, std::string>;
    using Row = std::vector<std::pair<std::string, Cell>>;

    explicit AndroidBackup(int version) : version_(version) {}

    // A row of the table; columns not named stay NULL.
    AndroidBackup& add(const std::string& table, Row row);
    // Leaves the table out of the file (an old or a broken backup).
    AndroidBackup& without(const std::string& table);
    // Writes every table the builder knows, whatever the version.
    AndroidBackup& withEveryTable() {
        everyTable_ = true;
        return *this;
    }
    // Writes the file anew; false (with a test failure) when it cannot.
    bool write(const std::filesystem::path& file) const;

    // The tables the builder knows, each with its columns, key first.
    static const std::vector<std::pair<std::string, std::vector<std::string>>>& layout();
    // The version from which the table exists.
    static int sinceVersion(const std::string& table);

  private:
    int version_;
    std::map<std::string, std::vector<Row>> rows_;
    std::vector<std::string> without_;
    bool everyTable_ = false;
};

}  // namespace mbtest

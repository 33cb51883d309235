#pragma once

#include <string>
#include <string_view>
#include <vector>

// The cross-platform database: the table layout (schema version 19) in
// which a whole book travels between this program, the cloud server and
// the other edition, and how each column maps to an attribute of the store.
// Table and column names in SQL come only from these fixed lists.
namespace CrossPlatformLayout {

inline constexpr int kSchemaVersion = 19;

// How a value crosses.
enum class Kind {
    Text,     // a text attribute
    Int,      // an integer attribute (NULL reads as 0)
    Real,     // a real attribute (NULL reads as 0)
    AsIs,     // copied with the type the store holds
    RealText, // a real attribute written as SQLite's text of it
    MsDate,   // store seconds since 2001 <-> file milliseconds since 1970
    Flag,     // written as stored; read as 1 when not 0
    IntText,  // a text attribute in an integer column (read back as its decimal text)
};

// Which way a column travels.
enum class Way { Both, OutOnly, InOnly, Neither };

struct Column {
    const char* name;      // in the file
    const char* type;      // declared type in the file
    const char* attribute; // in the store ("" for none)
    Kind kind;
    Way way;
};

struct Table {
    const char* name;        // in the file
    const char* entity;      // in the store ("" for android_metadata)
    const char* key;         // the file's key column, "" for none
    const char* keyType;     // its declaration
    bool keyFromStore;       // written from the store (transactions' AID is numbered by order)
    bool ifNotExists;
    bool fileSyncState;      // the reader keeps the file's isSynced (else 2)
    std::vector<Column> columns;  // without the key and the three sync columns
};

// The nineteen tables in the order they are created.
const std::vector<Table>& tables();
const Table* table(std::string_view name);
// The CREATE TABLE statement of a table.
std::string createStatement(const Table& table);
// The thirty-one indexes as one script, in their order.
const std::string& indexScript();
// Settings types that never go into the file.
inline constexpr int kExcludedEtcTypes[] = {-8540, 41, 25278, -18683};
// Seconds between 1970-01-01 and 2001-01-01.
inline constexpr long long kSeconds1970To2001 = 978307200;

// The store's column of an attribute ("Z" and the name in capitals).
std::string storeColumn(std::string_view attribute);
// The store's table of an entity.
std::string storeTable(std::string_view entity);

}  // namespace CrossPlatformLayout

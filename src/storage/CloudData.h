#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/store/Context.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/Value.h"

// Where received sync records find and make their rows: the one context plus
// an index of the rows a batch looks up, filled ahead of time with one
// fetch per few hundred uids. Looking rows up one by one while thousands of
// changes are pending would make the context test each pending object
// against every lookup. Rows inserted through the batch join the index.
class SyncContext {
  public:
    explicit SyncContext(store::Context& context);

    store::Context& context() const { return context_; }

    // Fetches the rows of the entity holding these uids (deleted rows
    // included) into the index; uids already asked for are skipped.
    void prefetch(const std::string& entityName, const std::vector<std::string>& uids);
    // The first row of the entity with the uid, deleted rows included;
    // nullptr when there is none or the fetch fails.
    store::ObjectPtr getObjByUid(const std::string& entityName, const std::string& uid);
    // A new row of the entity with the uid; isDel (where the entity has one)
    // stays null for the caller to write.
    store::ObjectPtr newObjectForEntityForName(const std::string& entityName,
                                               const std::string& uid);
    // The first currency row with that main ISO and ISO; nullptr when none.
    store::ObjectPtr getObjByMainIso_Iso(const std::string& mainIso, const std::string& iso);

  private:
    struct EntityIndex {
        std::unordered_map<std::string, store::ObjectPtr> rows;  // nullptr: asked, not found
        bool complete = false;  // every row of the entity was read
    };
    EntityIndex& index(const std::string& entityName) { return indexes_[entityName]; }
    void loadAll(const std::string& entityName);

    store::Context& context_;
    std::unordered_map<std::string, EntityIndex> indexes_;
};

// One value of a received record's data as a streaming reader hands it
// over: its JSON kind and, for scalars, the value. Containers keep no
// content (no key of a record can take one).
struct CloudValue {
    enum class Kind { Null, Boolean, Integer, Unsigned, Real, Text, Container };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double real = 0;
    std::string text;

    bool isNumber() const {
        return kind == Kind::Integer || kind == Kind::Unsigned || kind == Kind::Real;
    }
};

// A sync record: one row of a synced entity as the short-keyed dictionary
// that travels in delta files, and back. Each table's class lists its keys
// once (key, type, attribute, conversion); the three conversions and the
// merge rule walk that list, so the keys on the wire always follow it.
class CloudData {
  public:
    enum class FieldType { Text, Int16, Int32, Int64, Double };
    // How a key's value meets its attribute.
    enum class Conversion {
        Plain,        // the attribute holds the value as it is
        DecimalText,  // a text attribute holding the integer ("%d")
        Boolean,      // any non-zero value stores true
        ReadAsInt32,  // wider field, but the received value is taken as int32
        NotStored,    // travels as the empty text, never read or written
        LookupKey,    // the uid: finds the row, never rewritten
    };
    struct Field {
        const char* key;
        FieldType type;
        const char* attribute;
        Conversion conversion = Conversion::Plain;
    };

    virtual ~CloudData() = default;

    // Reads the dictionary of a delta record. False when a value has a type
    // its key cannot take (a text key given a number, any key given an
    // object or array) or the uid is missing: such a record is refused as a
    // whole, before any row is touched.
    virtual bool initWithDictionary(const nlohmann::json& dictionary, SyncContext* context);
    // The same for data read as a stream: `valueOf` answers a key's value,
    // or nullptr when the data lacks the key. Read with no context; attach
    // one before getSaveData.
    bool initWithValues(const std::function<const CloudValue*(std::string_view)>& valueOf);
    void attachContext(SyncContext* context) { cloudContext_ = context; }
    // Reads a row (the change journal's side); the record is never saved.
    virtual void initWithData(const store::ManagedObject& row);
    // The keys of the class, absent texts as "", plus "mDate".
    nlohmann::json dictionary() const;

    // Applies the record with the merge rule: the stored row changes only
    // when its utime is older than mDate; it then takes every mapped
    // attribute, utime = mDate and isSynced = syncFlag. Answers the row
    // (found or new), or nullptr when the record makes no row: a record
    // that cannot win (mDate 0 or below) or one deleting a row that was
    // never here. Nothing is saved.
    virtual store::ObjectPtr getSaveData(int syncFlag);

    std::int64_t mDate() const { return mDate_; }
    void setMDate(std::int64_t mDate) { mDate_ = mDate; }
    SyncContext* getContext() const { return cloudContext_; }

    // A key's value: null for an absent text, else text, integer or real.
    const store::Value& value(std::string_view key) const;
    void setValue(std::string_view key, store::Value value);
    std::string uid() const;

    virtual const char* entityName() const = 0;
    virtual const std::vector<Field>& fields() const = 0;

  protected:
    // The stored row this record is for, or nullptr.
    virtual store::ObjectPtr findRow();
    // A new row for the record (after findRow found none).
    virtual store::ObjectPtr newRow();
    // Whether the record marks its row removed.
    virtual bool isDeletion() const;
    // Stored utime older than mDate.
    virtual bool isNewerThan(const store::ManagedObject& row) const;
    virtual void writeUtime(store::ManagedObject& row) const;
    // Writes the field into the row (the default follows the conversion).
    virtual void writeField(store::ManagedObject& row, const Field& field,
                            const store::Value& value) const;
    // Runs after every field was written, before utime and isSynced.
    virtual void afterWrite(store::ManagedObject& row) const;

    int fieldIndex(std::string_view key) const;

    SyncContext* cloudContext_ = nullptr;
    std::int64_t mDate_ = 0;
    std::vector<store::Value> values_;  // one per field
};

using CloudDataPtr = std::unique_ptr<CloudData>;

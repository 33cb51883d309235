/*
 * Carries one sync record between received values, the in-memory values_ list and a stored row.
 * values_ runs parallel to fields(), so slot i belongs to field i in each direction. Reading a
 * record clears its context, so one has to be attached afterwards before getSaveData can find or
 * make a row. SyncContext remembers found rows, inserted rows and misses per entity, so the
 * records of a batch share one view of the store.
 */
#include "storage/CloudData.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/store/FetchRequest.h"
#include "storage/EntitySupport.h"
#include "storage/LiveRows.h"
#include "storage/StoreCodes.h"

namespace {

namespace Key = mb::entity::CommonKey;

constexpr const char* kCloudDataTag = "CloudData";
// Uids per fetch when a batch fills its index: one placeholder each.
constexpr std::size_t kPrefetchChunk = 400;

// One shared null, so that value() and dictionary() can return or bind a reference when no slot
// exists.
const store::Value& nullValue() {
    static const store::Value null;
    return null;
}

// Drops the fraction and saturates at the limits of T; NaN gives 0. The limits are tested before
// the cast because casting an out-of-range double to an integer is undefined. The upper test needs
// >=: the largest int64 rounds up to 2^63 as a double, which no longer fits.
template <typename T>
T clampToRange(double d) {
    if (std::isnan(d)) return 0;
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    const double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (d <= lo) return std::numeric_limits<T>::min();
    if (d >= hi) return std::numeric_limits<T>::max();
    return static_cast<T>(std::trunc(d));
}

// A number or numeric text as a 64-bit integer: fractions dropped, texts
// read by their leading digits. Nothing for other kinds of value.
std::optional<std::int64_t> integerOf(const CloudValue& v) {
    using K = CloudValue::Kind;
    switch (v.kind) {
        case K::Integer:
            return v.integer;
        case K::Unsigned:
            // Anything above the int64 maximum saturates; a plain cast would turn it negative.
            return v.unsignedInteger >
                           static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                       ? std::numeric_limits<std::int64_t>::max()
                       : static_cast<std::int64_t>(v.unsignedInteger);
        case K::Real:
            return clampToRange<std::int64_t>(v.real);
        case K::Boolean:
            return v.boolean ? 1 : 0;
        case K::Text:
            return fnd::text::longLongValue(v.text);
        case K::Null:
        case K::Container:
            break;
    }
    return std::nullopt;
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647. The detour through double may
// round a huge value, but every int32 is exact in a double, so results in range are unaffected.
std::int32_t toInt32(std::int64_t v) {
    return clampToRange<std::int32_t>(static_cast<double>(v));
}

// Meant for values that passed isNumber(); another kind would answer its unused real member, 0 by
// default.
double realOf(const CloudValue& v) {
    using K = CloudValue::Kind;
    if (v.kind == K::Integer) return static_cast<double>(v.integer);
    if (v.kind == K::Unsigned) return static_cast<double>(v.unsignedInteger);
    return v.real;
}

// The field's value from the received data (`v`: nullptr when the key is
// absent); false when the value cannot stand for the field.
bool readField(const CloudValue* v, const CloudData::Field& field, store::Value& out) {
    using FT = CloudData::FieldType;
    using K = CloudValue::Kind;
    // A missing key and a JSON null read alike: null for a text, 0 for a number. They are not
    // "leave as it is": when the record wins, a Plain field writes this default over the stored
    // attribute.
    if (!v || v->kind == K::Null) {
        out = field.type == FT::Text ? store::Value() : store::Value(std::int64_t{0});
        if (field.type == FT::Double) out = store::Value(0.0);
        return true;
    }
    // Tested before the type, so a key that is not stored accepts whatever arrives, even a
    // container, and drops it.
    if (field.conversion == CloudData::Conversion::NotStored) {
        out = store::Value();
        return true;
    }
    switch (field.type) {
        case FT::Text:
            // Numbers are not turned into text; the false here makes initWithValues refuse the
            // whole record.
            if (v->kind != K::Text) return false;
            out = store::Value(v->text);
            return true;
        case FT::Double:
            if (v->isNumber()) {
                out = store::Value(realOf(*v));
                return true;
            }
            if (v->kind == K::Text) {
                out = store::Value(fnd::text::doubleValue(v->text));
                return true;
            }
            if (v->kind == K::Boolean) {
                out = store::Value(v->boolean ? 1.0 : 0.0);
                return true;
            }
            return false;
        case FT::Int16:
        case FT::Int32:
        case FT::Int64: {
            const auto n = integerOf(*v);
            if (!n) return false;
            std::int64_t value = *n;
            // Int32 fields, and Int64 fields marked ReadAsInt32, saturate: 5000000000 is kept as
            // 2147483647. Other Int64 fields keep the full value.
            if (field.type == FT::Int32 || field.conversion == CloudData::Conversion::ReadAsInt32)
                value = toInt32(value);
            // Saturates to int32 first, then keeps the low 16 bits: 70000 becomes 4464.
            if (field.type == FT::Int16) value = static_cast<std::int16_t>(toInt32(value));
            out = store::Value(value);
            return true;
        }
    }
    return false;
}

// A JSON value as the streaming reader would have handed it over.
CloudValue cloudValueOf(const nlohmann::json& j) {
    using K = CloudValue::Kind;
    CloudValue v;
    // The library also answers is_number_integer() for unsigned numbers, so the signed branch has
    // to exclude them. Its parser holds non-negative integers as unsigned: 5 becomes Unsigned, -5
    // Integer. A JSON null matches no branch and keeps the default kind, Null.
    if (j.is_boolean()) {
        v.kind = K::Boolean;
        v.boolean = j.get<bool>();
    } else if (j.is_number_integer() && !j.is_number_unsigned()) {
        v.kind = K::Integer;
        v.integer = j.get<std::int64_t>();
    } else if (j.is_number_unsigned()) {
        v.kind = K::Unsigned;
        v.unsignedInteger = j.get<std::uint64_t>();
    } else if (j.is_number_float()) {
        v.kind = K::Real;
        v.real = j.get<double>();
    } else if (j.is_string()) {
        v.kind = K::Text;
        v.text = j.get_ref<const std::string&>();
    } else if (j.is_structured() || j.is_binary()) {
        v.kind = K::Container;
    }
    return v;
}

}  // namespace

// ---- SyncContext

SyncContext::SyncContext(store::Context& context) : context_(context) {}

// Each new uid gets a nullptr entry before the query, so one that the store lacks stays recorded
// as a miss and is not queried again. The same entry filters out repeats within the list.
void SyncContext::prefetch(const std::string& entityName, const std::vector<std::string>& uids) {
    EntityIndex& idx = index(entityName);
    if (idx.complete) return;
    std::vector<store::Value> wanted;
    auto flush = [&] {
        if (wanted.empty()) return;
        store::FetchRequest request(entityName, store::Predicate::in(Key::uid, wanted));
        auto found = context_.fetch(request);
        if (!found) {
            fnd::Log::error(kCloudDataTag, "prefetch failed: " + found.error().message);
            // After a failed query the entries of this chunk are taken out again; left in place
            // they would claim that the rows do not exist, and records would insert duplicates.
            for (const auto& w : wanted) idx.rows.erase(*w.text());
        } else {
            for (const auto& row : *found) {
                auto& slot = idx.rows[row->stringValue(Key::uid)];
                if (!slot) slot = row;  // the first row of a duplicated uid
            }
        }
        wanted.clear();
    };
    for (const auto& uid : uids) {
        if (uid.empty()) continue;
        if (!idx.rows.emplace(uid, nullptr).second) continue;
        wanted.emplace_back(uid);
        // With 900 new uids this sends 400 and 400, and the flush after the loop sends the last
        // 100.
        if (wanted.size() == kPrefetchChunk) flush();
    }
    flush();
}

// Slots already holding a row keep it; only empty ones are filled. A failed fetch leaves
// `complete` false, so the next call tries again. Once it is true, prefetch does nothing and a uid
// missing from the index is a final miss.
void SyncContext::loadAll(const std::string& entityName) {
    EntityIndex& idx = index(entityName);
    if (idx.complete) return;
    auto found = context_.fetch(store::FetchRequest(entityName));
    if (!found) return;
    for (const auto& row : *found) {
        auto& slot = idx.rows[row->stringValue(Key::uid)];
        if (!slot) slot = row;
    }
    idx.complete = true;
}

store::ObjectPtr SyncContext::getObjByUid(const std::string& entityName, const std::string& uid) {
    EntityIndex& idx = index(entityName);
    // A nullptr entry is an answer too: the uid was asked for and not found.
    if (auto it = idx.rows.find(uid); it != idx.rows.end()) return it->second;
    if (idx.complete) return nullptr;
    prefetch(entityName, {uid});
    // The entry may still be absent, as prefetch skips an empty uid and removes its entries when
    // the query fails.
    auto it = idx.rows.find(uid);
    return it == idx.rows.end() ? nullptr : it->second;
}

store::ObjectPtr SyncContext::newObjectForEntityForName(const std::string& entityName,
                                                       const std::string& uid) {
    store::ObjectPtr row = context_.insertObject(entityName, uid);
    if (!row) return nullptr;
    if (row->hasAttribute(Key::isDel)) row->setValue(Key::isDel, store::Value());
    // Fills the nullptr that the failed lookup before the insertion left behind, so a second
    // record with this uid finds the new row instead of inserting another.
    auto& slot = index(entityName).rows[uid];
    if (!slot) slot = row;
    return row;
}

store::ObjectPtr SyncContext::getObjByMainIso_Iso(const std::string& mainIso,
                                                 const std::string& iso) {
    // The currency table is small: it is read once per batch.
    loadAll("Currency");
    store::ObjectPtr first;
    for (const auto& [uid, row] : index("Currency").rows) {
        if (!row || row->stringValue("mainIso") != mainIso || row->stringValue("iso") != iso)
            continue;
        // The index is a hash map without a useful order, so the lowest primary key decides, and a
        // key of 0 loses to any other. Keys 0, 7 and 3 give the row with 3, in whatever order they
        // come.
        const bool earlier = !first || (row->primaryKey() != 0 &&
                                        (first->primaryKey() == 0 ||
                                         row->primaryKey() < first->primaryKey()));
        if (earlier) first = row;
    }
    return first;
}

// ---- CloudData

int CloudData::fieldIndex(std::string_view key) const {
    const auto& fs = fields();
    for (std::size_t i = 0; i < fs.size(); ++i)
        if (key == fs[i].key) return static_cast<int>(i);
    return -1;
}

// An unknown key, a record not yet read and an absent text all answer the same null. The reference
// points into values_ and does not outlive a new read of the record.
const store::Value& CloudData::value(std::string_view key) const {
    const int i = fieldIndex(key);
    if (i < 0 || static_cast<std::size_t>(i) >= values_.size()) return nullValue();
    return values_[static_cast<std::size_t>(i)];
}

void CloudData::setValue(std::string_view key, store::Value value) {
    const int i = fieldIndex(key);
    if (i < 0) return;
    // Gives every field a slot, so a value can be set on a record that was never read. An unknown
    // key has already been ignored above.
    values_.resize(fields().size());
    values_[static_cast<std::size_t>(i)] = std::move(value);
}

std::string CloudData::uid() const { return value("uid").asText(); }

bool CloudData::initWithDictionary(const nlohmann::json& dictionary, SyncContext* context) {
    if (!dictionary.is_object()) {
        cloudContext_ = context;
        mDate_ = 0;
        values_.assign(fields().size(), store::Value());
        return false;
    }
    // One buffer serves all keys, so the pointer handed out holds only until the next key is asked
    // for. That suffices because initWithValues copies each value out before it asks again.
    CloudValue held;
    const bool ok = initWithValues([&](std::string_view key) -> const CloudValue* {
        const auto it = dictionary.find(key);
        if (it == dictionary.end()) return nullptr;
        held = cloudValueOf(*it);
        return &held;
    });
    // Has to follow the read, which resets the context to nullptr.
    cloudContext_ = context;
    return ok;
}

bool CloudData::initWithValues(
    const std::function<const CloudValue*(std::string_view)>& valueOf) {
    cloudContext_ = nullptr;
    mDate_ = 0;
    values_.assign(fields().size(), store::Value());
    // isNumber() guarantees that integerOf has an answer to dereference. An mDate that is missing
    // or given as text stays 0, and with that getSaveData makes no new row.
    if (const CloudValue* m = valueOf("mDate"); m && m->isNumber()) mDate_ = *integerOf(*m);
    const auto& fs = fields();
    // Stops at the first value that does not fit, leaving the later slots null; a record that
    // answered false is not fit for use.
    for (std::size_t i = 0; i < fs.size(); ++i)
        if (!readField(valueOf(fs[i].key), fs[i], values_[i])) return false;
    return !uid().empty();
}

// The reverse of writeField: a DecimalText attribute such as "15" is parsed back to the integer
// 15. The record gets no context, so getSaveData on it would answer nullptr.
void CloudData::initWithData(const store::ManagedObject& row) {
    cloudContext_ = nullptr;
    mDate_ = row.value(Key::utime).asInt64();
    const auto& fs = fields();
    values_.assign(fs.size(), store::Value());
    for (std::size_t i = 0; i < fs.size(); ++i) {
        const Field& f = fs[i];
        // The slot stays null, which dictionary() sends as the empty text for a text key.
        if (f.conversion == Conversion::NotStored || !f.attribute) continue;
        const store::Value& v = row.value(f.attribute);
        switch (f.type) {
            case FieldType::Text:
                values_[i] = v.isNull() ? store::Value() : store::Value(v.asText());
                break;
            case FieldType::Double:
                values_[i] = store::Value(v.asDouble());
                break;
            case FieldType::Int16:
            case FieldType::Int32:
            case FieldType::Int64: {
                std::int64_t n = f.conversion == Conversion::DecimalText
                                     ? fnd::text::longLongValue(v.asText())
                                     : v.asInt64();
                if (f.type == FieldType::Int32) n = static_cast<std::int32_t>(n);
                if (f.type == FieldType::Int16) n = static_cast<std::int16_t>(n);
                values_[i] = store::Value(n);
                break;
            }
        }
    }
}

nlohmann::json CloudData::dictionary() const {
    nlohmann::json out = nlohmann::json::object();
    const auto& fs = fields();
    for (std::size_t i = 0; i < fs.size(); ++i) {
        // Walks the fields rather than values_, so every key is present even for a record that was
        // never read.
        const store::Value& v = i < values_.size() ? values_[i] : nullValue();
        switch (fs[i].type) {
            case FieldType::Text:
                out[fs[i].key] = v.isNull() ? std::string() : v.asText();
                break;
            case FieldType::Double:
                out[fs[i].key] = v.asDouble();
                break;
            default:
                out[fs[i].key] = v.asInt64();
                break;
        }
    }
    out["mDate"] = mDate_;
    return out;
}

store::ObjectPtr CloudData::findRow() {
    return cloudContext_ ? cloudContext_->getObjByUid(entityName(), uid()) : nullptr;
}

store::ObjectPtr CloudData::newRow() {
    return cloudContext_ ? cloudContext_->newObjectForEntityForName(entityName(), uid()) : nullptr;
}

// Needs an isDel key in the field list; MacroData has none and overrides this.
bool CloudData::isDeletion() const {
    return !mb::isLiveRow(static_cast<int>(value("isDel").asInt64()));
}

// Strictly older: with equal times the row stays as it is, so applying the same record twice
// writes nothing the second time.
bool CloudData::isNewerThan(const store::ManagedObject& row) const {
    return row.value(Key::utime).asInt64() < mDate_;
}

void CloudData::writeUtime(store::ManagedObject& row) const {
    row.setValue(Key::utime, store::Value(mDate_));
}

// The uid is skipped because the row may have been found by something else, as CurrencyData does
// with the ISO pair, and then keeps its own.
void CloudData::writeField(store::ManagedObject& row, const Field& field,
                           const store::Value& value) const {
    switch (field.conversion) {
        case Conversion::NotStored:
        case Conversion::LookupKey:
            return;
        case Conversion::DecimalText:
            row.setValue(field.attribute, store::Value(std::to_string(value.asInt64())));
            return;
        case Conversion::Boolean:
            row.setValue(field.attribute, store::Value(value.asInt64() != 0));
            return;
        case Conversion::Plain:
        case Conversion::ReadAsInt32:
            row.setValue(field.attribute, value);
            return;
    }
}

void CloudData::afterWrite(store::ManagedObject&) const {}

// A non-empty uid also shows that values_ has been filled, which the indexing below relies on.
// With mDate 1000, a row with utime 900 is overwritten, while one with utime 1000 comes back
// untouched, its isSynced included.
store::ObjectPtr CloudData::getSaveData(int syncFlag) {
    if (!cloudContext_ || uid().empty()) return nullptr;
    store::ObjectPtr row = findRow();
    if (!row) {
        // A record that can never win, or the removal of a row this store
        // never had, would only leave a row holding its uid.
        if (mDate_ <= 0 || isDeletion()) return nullptr;
        row = newRow();
        if (!row) return nullptr;
    } else if (!isNewerThan(*row)) {
        return row;
    }
    const auto& fs = fields();
    // isDel is a field like the others, so a winning removal of an existing row is an ordinary
    // write; the row itself stays in the store.
    for (std::size_t i = 0; i < fs.size(); ++i)
        if (fs[i].attribute) writeField(*row, fs[i], values_[i]);
    afterWrite(*row);
    if (mDate_ != 0) writeUtime(*row);
    row->setValue(Key::isSynced, store::Value(syncFlag));
    return row;
}

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/Model.h"
#include "platform/store/Value.h"

namespace store {

class Context;

// Where a partial fetch put the attributes it read: position[a] is the
// place of attribute a in the object's values, -1 for one not read yet.
// Shared by the objects of one fetch.
struct PartialLayout {
    std::vector<int> position;
    std::size_t count = 0;  // attributes read
};

// What a context hands to an object's constructor. Entity classes take it in
// their constructor and pass it on to ManagedObject.
struct ObjectInit {
    std::shared_ptr<const Entity> entity;
    Context* context = nullptr;
    // Set for an object of a partial fetch: room for the attributes read.
    const PartialLayout* partial = nullptr;
};

// One row of an entity, as the context holds it. There is at most one object
// per row in a context. Attribute values are held as the store file holds
// them (SQLite's column affinity applied); changes are tracked by the context
// until save() writes them or rollback() takes them back. Entity classes
// derive from this and wrap the accessors with typed properties.
class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
  public:
    explicit ManagedObject(const ObjectInit& init);
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    const Entity& entity() const { return *entity_; }
    // The context holding the object; nullptr once it was deleted and saved,
    // rolled back out of existence, or the context went away.
    Context* context() const { return context_; }
    // Z_PK of the row; 0 until the object is first saved.
    std::int64_t primaryKey() const { return pk_; }

    bool isInserted() const { return inserted_; }
    bool isDeleted() const { return deleted_; }
    bool isUpdated() const { return !inserted_ && !deleted_ && snapshot_ != nullptr; }
    bool hasChanges() const { return inserted_ || deleted_ || snapshot_ != nullptr; }

    bool hasAttribute(std::string_view name) const { return entity_->hasAttribute(name); }

    // Whether some attributes are not read yet: a fetch of some properties
    // leaves the others to the first read of one of them, which reads them
    // all from the row as it is then. A change, a delete or a refresh reads
    // them first too.
    bool isFault() const { return unread_ != nullptr; }

    // The attribute's value; a null value for a name the entity lacks.
    const Value& value(std::string_view name) const;
    const Value& value(int attributeIndex) const;
    // Sets an attribute; false (and nothing changes) for an unknown name or
    // an object value. The value is stored as the column's affinity makes it.
    bool setValue(std::string_view name, Value value);
    bool setValue(int attributeIndex, Value value);

    // Typed readers, converting as SQLite's column readers do.
    std::string stringValue(std::string_view name) const { return value(name).asText(); }
    std::optional<std::string> optionalString(std::string_view name) const;
    std::int64_t int64Value(std::string_view name) const { return value(name).asInt64(); }
    double doubleValue(std::string_view name) const { return value(name).asDouble(); }
    bool boolValue(std::string_view name) const { return value(name).asBool(); }
    std::optional<fnd::Date> dateValue(std::string_view name) const { return value(name).asDate(); }
    Blob dataValue(std::string_view name) const;

    // The target of a to-one relation (fetched on first use), or nullptr.
    std::shared_ptr<ManagedObject> related(std::string_view name) const;
    // Sets a to-one relation; false for an unknown name or a target of the
    // wrong entity. nullptr clears it.
    bool setRelated(std::string_view name, const std::shared_ptr<ManagedObject>& target);
    // The objects of a to-many relation (those whose inverse points here),
    // pending changes included, in row order.
    std::vector<std::shared_ptr<ManagedObject>> relatedSet(std::string_view name) const;

  private:
    friend class Context;
    // Reads the attributes not read yet.
    void fireFault() const;
    // Gives every attribute its own place again, as after a whole read;
    // the attributes not read stay null.
    void spreadValues();
    std::size_t attributeCount() const { return entity_->attributes().size(); }

    friend struct ContextImpl;

    struct Slot {
        std::int64_t pk = 0;                    // target's Z_PK, 0 for none
        std::shared_ptr<ManagedObject> object;  // the target once known
        bool operator==(const Slot& o) const { return pk == o.pk && object == o.object; }
        bool empty() const { return pk == 0 && !object; }
    };
    struct Snapshot {
        std::vector<Value> values;
        std::vector<Slot> slots;
    };

    std::shared_ptr<const Entity> entity_;
    Context* context_ = nullptr;
    std::int64_t pk_ = 0;
    std::int64_t opt_ = 0;
    std::uint64_t sequence_ = 0;  // insertion order of unsaved objects
    // By attribute index; while `unread_` is set, only the attributes read,
    // in the places it gives, so that a list of partial objects stays small.
    std::vector<Value> values_;
    // Where a partial fetch put what it read; nullptr once every attribute
    // is read.
    std::shared_ptr<const PartialLayout> unread_;
    std::vector<Slot> slots_;             // one per relation; to-many slots stay empty
    std::unique_ptr<Snapshot> snapshot_;  // committed state, kept from the first change
    bool inserted_ = false;
    bool deleted_ = false;
};

}  // namespace store

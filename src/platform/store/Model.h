#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/Error.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Value.h"

namespace store {

class ManagedObject;
class Model;
struct ObjectInit;

// The row key column, which an index may carry like an attribute.
inline constexpr std::string_view kRowKey = "Z_PK";

// Attribute types and the column types the store file declares for them.
enum class AttributeType { String, Int16, Int32, Int64, Double, Bool, Date, Binary };
std::string_view declaredTypeOf(AttributeType type);

class Attribute {
  public:
    const std::string& name() const { return name_; }
    AttributeType type() const { return type_; }
    // The value a new object starts with (null unless the model says so).
    const Value& defaultValue() const { return default_; }
    // "Z" and the name in capitals.
    const std::string& columnName() const { return column_; }
    std::string_view declaredType() const { return declaredTypeOf(type_); }
    bool indexed() const { return indexed_; }
    // The columns of the attribute's index: its own column, then the columns
    // it carries (EntityBuilder::covering). Empty when it has no index.
    const std::vector<std::string>& indexColumns() const { return indexColumns_; }

  private:
    friend class Model;
    friend class EntityBuilder;
    std::string name_;
    AttributeType type_ = AttributeType::String;
    Value default_;
    std::string column_;
    bool indexed_ = false;
    std::vector<std::string> carried_;       // attribute names or kRowKey, as described
    std::vector<std::string> indexColumns_;  // resolved by Model::finalize
};

class Relation {
  public:
    const std::string& name() const { return name_; }
    const std::string& targetName() const { return target_; }
    const std::string& inverseName() const { return inverse_; }
    bool isToMany() const { return toMany_; }
    // Index of the target entity in the model, and of the inverse relation in it.
    int targetIndex() const { return targetIndex_; }
    int inverseIndex() const { return inverseIndex_; }
    // The column of a to-one relation ("Z" and the name in capitals), holding
    // the target's Z_PK; empty for a to-many relation.
    const std::string& columnName() const { return column_; }

  private:
    friend class Model;
    friend class EntityBuilder;
    std::string name_, target_, inverse_, column_;
    bool toMany_ = false;
    int targetIndex_ = -1;
    int inverseIndex_ = -1;
};

using ObjectFactory = std::function<std::shared_ptr<ManagedObject>(const ObjectInit&)>;

class Entity {
  public:
    const std::string& name() const { return name_; }
    // "Z" and the entity name in capitals.
    const std::string& tableName() const { return table_; }
    // Position in the model (alphabetical by name).
    int index() const { return index_; }

    const std::vector<Attribute>& attributes() const { return attributes_; }
    const std::vector<Relation>& relations() const { return relations_; }
    // -1 when there is no such attribute / relation (names are case-sensitive).
    int attributeIndex(std::string_view name) const;
    int relationIndex(std::string_view name) const;
    bool hasAttribute(std::string_view name) const { return attributeIndex(name) >= 0; }
    bool hasRelation(std::string_view name) const { return relationIndex(name) >= 0; }

    const ObjectFactory& factory() const { return factory_; }

    // The attributes (by index) whose texts the entity's text index holds,
    // folded to lower case, in the order described; empty without one.
    const std::vector<int>& textIndexAttributes() const { return textIndexAttributes_; }
    // The text index's table: "Z_0", the entity name in capitals and "TEXT"
    // (bookkeeping of ours, which a layout's entity numbers never name).
    std::string textIndexTable() const;

  private:
    friend class Model;
    friend class EntityBuilder;
    std::vector<std::string> textIndexNames_;
    std::vector<int> textIndexAttributes_;  // resolved by Model::finalize
    std::string name_, table_;
    int index_ = -1;
    std::vector<Attribute> attributes_;
    std::vector<Relation> relations_;
    ObjectFactory factory_;
    // Sorted by name once the model is final, for lookups by name.
    std::vector<std::pair<std::string, int>> attributeLookup_, relationLookup_;
};

// Adds attributes and relations to one entity of a model being described.
class EntityBuilder {
  public:
    EntityBuilder& attribute(std::string name, AttributeType type, Value defaultValue = Value());
    // Gives the attribute added last an index (named MB_<ENTITY>_<ATTRIBUTE>).
    EntityBuilder& indexed();
    // Lets the index of `attribute` (declared indexed) carry more columns
    // after its own, in this order: other attributes' names, or kRowKey.
    // Queries that read only those columns then never touch the table.
    // Carrying kRowKey first keeps new rows at the end of each value's run,
    // so inserts stay local whatever the other columns hold.
    EntityBuilder& covering(const std::string& attribute, std::vector<std::string> carried);
    // A text index over these string attributes (see TextIndex): a search
    // for a part of their text, ignoring case, reads it instead of every row.
    EntityBuilder& textIndex(std::vector<std::string> attributes);
    EntityBuilder& toOne(std::string name, std::string target, std::string inverse);
    EntityBuilder& toMany(std::string name, std::string target, std::string inverse);
    // Objects of the entity are made as T, a subclass of ManagedObject with a
    // constructor taking `const ObjectInit&`.
    template <typename T>
    EntityBuilder& objectClass() {
        return factory([](const ObjectInit& init) { return std::make_shared<T>(init); });
    }
    EntityBuilder& factory(ObjectFactory factory);

  private:
    friend class Model;
    explicit EntityBuilder(Entity& entity) : entity_(entity) {}
    Entity& entity_;
};

// The description of the stored entities. Built once, then handed to a store,
// which checks it (finalize) and shares it with every object it makes.
class Model {
  public:
    Model() = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    Model(Model&&) = default;
    Model& operator=(Model&&) = default;

    // Adds an entity (or returns the builder of the one with that name).
    EntityBuilder entity(const std::string& name);

    // Sorts the entities by name, resolves relations and checks that every
    // name makes a distinct, well-formed SQL identifier and that every
    // relation has an inverse with a to-one side. Idempotent.
    Result<void> finalize();
    bool isFinal() const { return final_; }

    const std::vector<std::unique_ptr<Entity>>& entities() const { return entities_; }
    // The entity of that name, or nullptr.
    const Entity* entityNamed(std::string_view name) const;

  private:
    static Result<void> resolveIndexColumns(Entity& e);

    std::vector<std::unique_ptr<Entity>> entities_;
    bool final_ = false;
};

}  // namespace store

/*
 * Collects the description of the stored entities through chained builder calls, then checks and
 * resolves it in finalize. The builder calls record names without looking them up, so a relation
 * or an index may refer to something described later. finalize sorts and numbers the entities,
 * then turns the recorded names into entity numbers, relation positions and column names. Lookups
 * by name work before and after that, by scanning at first and by binary search once the sorted
 * tables exist. The first problem found is returned as a Model error and leaves the model not
 * final.
 */
#include "platform/store/Model.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/store/ManagedObject.h"

namespace store {
namespace {

// Bytes above 127 are negative where char is signed, and toupper is undefined for those, hence the
// cast to unsigned char.
std::string upper(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Names become SQL identifiers, so they are held to letters, digits and '_'.
bool isIdentifier(std::string_view s) {
    // The empty test comes first so that s[0] exists when it is read. "a1" passes, while "1a" and
    // "a-b" do not.
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

Error modelError(std::string message) {
    return Error::make(Error::Kind::Model, std::move(message));
}

}  // namespace

// The column lists of the entity's indexes; a carried name must be another
// attribute of the entity or the row key, each at most once.
Result<void> Model::resolveIndexColumns(Entity& e) {
    // Both lists are rebuilt from empty, so running finalize again after a failure or a new entity
    // does not append the same columns twice.
    e.textIndexAttributes_.clear();
    for (const std::string& name : e.textIndexNames_) {
        const int i = e.attributeIndex(name);
        if (i < 0 || e.attributes_[i].type_ != AttributeType::String)
            return modelError(e.name_ + ": the text index needs a string attribute, not " + name);
        e.textIndexAttributes_.push_back(i);
    }
    for (Attribute& a : e.attributes_) {
        a.indexColumns_.clear();
        if (!a.indexed_) {
            if (!a.carried_.empty())
                return modelError(e.name_ + "." + a.name_ + " carries columns but has no index");
            continue;
        }
        // The attribute's own column leads and the carried ones follow in the order given. An
        // attribute "date" that carries Z_PK and "size" ends up with ZDATE, Z_PK, ZSIZE.
        a.indexColumns_.push_back(a.column_);
        for (const std::string& name : a.carried_) {
            std::string column;
            if (name == kRowKey) {
                column = std::string(kRowKey);
            } else {
                const int i = e.attributeIndex(name);
                if (i < 0) return modelError(e.name_ + "." + a.name_ + ": no attribute " + name);
                column = e.attributes_[i].column_;
            }
            // The attribute's own column is already in the list, so an attribute that carries
            // itself is refused here too.
            if (std::find(a.indexColumns_.begin(), a.indexColumns_.end(), column) !=
                a.indexColumns_.end())
                return modelError(e.name_ + "." + a.name_ + " carries " + name + " twice");
            a.indexColumns_.push_back(std::move(column));
        }
    }
    return {};
}

// The type declared here also decides, through its affinity, how EntityBuilder::attribute converts
// a default value. The return after the switch serves only values outside the enumeration.
std::string_view declaredTypeOf(AttributeType type) {
    switch (type) {
        case AttributeType::String:
            return "VARCHAR";
        case AttributeType::Int16:
        case AttributeType::Int32:
        case AttributeType::Int64:
        case AttributeType::Bool:
            return "INTEGER";
        case AttributeType::Double:
            return "FLOAT";
        case AttributeType::Date:
            return "TIMESTAMP";
        case AttributeType::Binary:
            return "BLOB";
    }
    return "BLOB";
}

namespace {

// Needs `sorted` in name order. lower_bound stops at the first entry not below the name, which for
// an absent name is a later entry or the end, so both are tested before the position is used.
int lookup(const std::vector<std::pair<std::string, int>>& sorted, std::string_view name) {
    auto it =
        std::lower_bound(sorted.begin(), sorted.end(), name,
                         [](const auto& entry, std::string_view n) { return entry.first < n; });
    return it != sorted.end() && it->first == name ? it->second : -1;
}

template <typename T>
int linear(const std::vector<T>& items, std::string_view name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name() == name) return static_cast<int>(i);
    return -1;
}

// Each name keeps its position in `items`, so the attributes themselves stay in the order
// described while the lookup is sorted.
template <typename T>
std::vector<std::pair<std::string, int>> sortedNames(const std::vector<T>& items) {
    std::vector<std::pair<std::string, int>> out;
    for (size_t i = 0; i < items.size(); ++i)
        out.emplace_back(items[i].name(), static_cast<int>(i));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Equal sizes mean that the sorted table is up to date. With three attributes and no table yet, 3
// and 0 differ and the list is scanned; an attribute added after finalize has the same effect.
int Entity::attributeIndex(std::string_view name) const {
    return attributeLookup_.size() == attributes_.size() ? lookup(attributeLookup_, name)
                                                         : linear(attributes_, name);
}

// finalize looks up inverses before it builds these tables, so it depends on the scan as the other
// way in.
int Entity::relationIndex(std::string_view name) const {
    return relationLookup_.size() == relations_.size() ? lookup(relationLookup_, name)
                                                       : linear(relations_, name);
}

EntityBuilder& EntityBuilder::attribute(std::string name, AttributeType type, Value defaultValue) {
    Attribute a;
    // The column is derived before the next line moves the name away.
    a.column_ = "Z" + upper(name);
    a.name_ = std::move(name);
    a.type_ = type;
    a.default_ = sqlite::applyStorageAffinity(std::move(defaultValue),
                                              sqlite::affinityOf(declaredTypeOf(type)));
    entity_.attributes_.push_back(std::move(a));
    return *this;
}

EntityBuilder& EntityBuilder::indexed() {
    if (!entity_.attributes_.empty()) entity_.attributes_.back().indexed_ = true;
    return *this;
}

// The carried names are resolved in finalize, so they may be described after this call. The
// attribute itself must already have been added for the list to be kept.
EntityBuilder& EntityBuilder::covering(const std::string& attribute,
                                       std::vector<std::string> carried) {
    for (auto& a : entity_.attributes_)
        if (a.name_ == attribute) a.carried_ = std::move(carried);
    return *this;
}

EntityBuilder& EntityBuilder::textIndex(std::vector<std::string> attributes) {
    entity_.textIndexNames_ = std::move(attributes);
    return *this;
}

std::string Entity::textIndexTable() const {
    return "Z_0" + upper(name_) + "TEXT";
}

EntityBuilder& EntityBuilder::toOne(std::string name, std::string target, std::string inverse) {
    Relation r;
    r.column_ = "Z" + upper(name);
    r.name_ = std::move(name);
    r.target_ = std::move(target);
    r.inverse_ = std::move(inverse);
    entity_.relations_.push_back(std::move(r));
    return *this;
}

// column_ stays empty because the link is stored in the column of the inverse.
EntityBuilder& EntityBuilder::toMany(std::string name, std::string target, std::string inverse) {
    Relation r;
    r.name_ = std::move(name);
    r.target_ = std::move(target);
    r.inverse_ = std::move(inverse);
    r.toMany_ = true;
    entity_.relations_.push_back(std::move(r));
    return *this;
}

EntityBuilder& EntityBuilder::factory(ObjectFactory factory) {
    entity_.factory_ = std::move(factory);
    return *this;
}

// The builder holds a reference to the entity. Entities live behind unique_ptr, so that reference
// outlasts growth of the vector and the sorting in finalize.
EntityBuilder Model::entity(const std::string& name) {
    for (auto& e : entities_)
        if (e->name_ == name) return EntityBuilder(*e);
    auto e = std::make_unique<Entity>();
    e->name_ = name;
    e->table_ = "Z" + upper(name);
    entities_.push_back(std::move(e));
    // A new entity can shift the alphabetical numbers of the others, so finalize has to run in
    // full again.
    final_ = false;
    return EntityBuilder(*entities_.back());
}

const Entity* Model::entityNamed(std::string_view name) const {
    for (auto& e : entities_)
        if (e->name_ == name) return e.get();
    return nullptr;
}

// Works in three passes, since relations need the numbers and checked names of all entities, and
// the lookup tables need names known to be distinct. final_ is set only after the last pass.
Result<void> Model::finalize() {
    if (final_) return {};
    // Entity numbers follow the names in alphabetical order.
    std::sort(entities_.begin(), entities_.end(),
              [](const auto& a, const auto& b) { return a->name_ < b->name_; });
    std::set<std::string> tables;
    for (size_t i = 0; i < entities_.size(); ++i) {
        Entity& e = *entities_[i];
        e.index_ = static_cast<int>(i);
        if (!isIdentifier(e.name_)) return modelError("bad entity name '" + e.name_ + "'");
        // "Note" and "note" are different names but both give ZNOTE, which is caught here.
        if (!tables.insert(e.table_).second) return modelError("two entities map to " + e.table_);
        if (!e.factory_)
            e.factory_ = [](const ObjectInit& init) {
                return std::make_shared<ManagedObject>(init);
            };
        // The set starts with the reserved columns, so an attribute "_pk", whose column would be
        // Z_PK, is refused as a clash.
        std::set<std::string> columns = {"Z_PK", "Z_ENT", "Z_OPT"};
        std::set<std::string> names;
        for (auto& a : e.attributes_) {
            if (!isIdentifier(a.name_)) return modelError("bad attribute name '" + a.name_ + "'");
            if (!names.insert(a.name_).second || !columns.insert(a.column_).second)
                return modelError(e.name_ + "." + a.name_ + " clashes with another column");
        }
        for (auto& r : e.relations_) {
            if (!isIdentifier(r.name_)) return modelError("bad relation name '" + r.name_ + "'");
            // Attributes and relations share one set of names. A to-many relation has no column,
            // so only its name has to be unique.
            if (!names.insert(r.name_).second || (!r.toMany_ && !columns.insert(r.column_).second))
                return modelError(e.name_ + "." + r.name_ + " clashes with another column");
        }
    }
    for (auto& e : entities_) {
        for (auto& r : e->relations_) {
            const Entity* target = entityNamed(r.target_);
            if (!target) return modelError(e->name_ + "." + r.name_ + ": no entity " + r.target_);
            r.targetIndex_ = target->index_;
            r.inverseIndex_ = target->relationIndex(r.inverse_);
            if (r.inverseIndex_ < 0)
                return modelError(e->name_ + "." + r.name_ + ": no inverse " + r.inverse_);
            const Relation& inv = target->relations_[r.inverseIndex_];
            // If Note.folder names Folder and the inverse "notes", then Folder.notes must name
            // Note and the inverse "folder".
            if (inv.target_ != e->name_ || inv.inverse_ != r.name_)
                return modelError(e->name_ + "." + r.name_ + ": inverse does not point back");
            // To-many sides are found through the inverse's column, so one
            // side of every relation must be to-one.
            if (r.toMany_ && inv.toMany_)
                return modelError(e->name_ + "." + r.name_ + ": many-to-many is not supported");
        }
    }
    for (auto& e : entities_) {
        e->attributeLookup_ = sortedNames(e->attributes_);
        e->relationLookup_ = sortedNames(e->relations_);
        if (auto r = resolveIndexColumns(*e); !r) return r;
    }
    final_ = true;
    return {};
}

}  // namespace store

#pragma once

// What the entity classes share: typed conversions of attribute values and
// the macros that turn one attribute list into the model description, the
// attribute indexes and the typed accessors of a class, so the three can
// never disagree.
//
// An entity header lists its attributes once:
//     #define MB_ASSETGROUP_ATTRIBUTES(A) A(String, uid, setUid, Indexed) ...
// with (type, name, setter, Indexed | Plain). Getters answer the value as
// SQLite's readers convert it (null reads as 0 or ""); setters take an
// optional so that std::nullopt stores null. Use the generic
// ManagedObject::value(name).isNull() where null and 0 differ.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/Model.h"

namespace mb::entity {

template <store::AttributeType T>
struct Traits;

template <>
struct Traits<store::AttributeType::String> {
    using Get = std::string;
    using Set = std::optional<std::string>;
    static Get get(const store::Value& v) { return v.asText(); }
    static store::Value put(const Set& v) { return v ? store::Value(*v) : store::Value(); }
};

template <>
struct Traits<store::AttributeType::Int16> {
    using Get = int;
    using Set = std::optional<int>;
    static Get get(const store::Value& v) { return static_cast<int>(v.asInt64()); }
    static store::Value put(const Set& v) { return v ? store::Value(*v) : store::Value(); }
};

template <>
struct Traits<store::AttributeType::Int32> : Traits<store::AttributeType::Int16> {};

template <>
struct Traits<store::AttributeType::Int64> {
    using Get = std::int64_t;
    using Set = std::optional<std::int64_t>;
    static Get get(const store::Value& v) { return v.asInt64(); }
    static store::Value put(const Set& v) { return v ? store::Value(*v) : store::Value(); }
};

template <>
struct Traits<store::AttributeType::Double> {
    using Get = double;
    using Set = std::optional<double>;
    static Get get(const store::Value& v) { return v.asDouble(); }
    static store::Value put(const Set& v) { return v ? store::Value(*v) : store::Value(); }
};

template <>
struct Traits<store::AttributeType::Date> {
    using Get = std::optional<fnd::Date>;
    using Set = std::optional<fnd::Date>;
    static Get get(const store::Value& v) { return v.asDate(); }
    static store::Value put(const Set& v) { return v ? store::Value(*v) : store::Value(); }
};

// The object as the entity class T, or nullptr (also for an object of
// another entity).
template <typename T>
std::shared_ptr<T> as(const store::ObjectPtr& object) {
    return std::dynamic_pointer_cast<T>(object);
}

template <typename T>
std::vector<std::shared_ptr<T>> as(const std::vector<store::ObjectPtr>& objects) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(objects.size());
    for (const auto& o : objects)
        if (auto t = std::dynamic_pointer_cast<T>(o)) out.push_back(std::move(t));
    return out;
}

// Attributes that (nearly) every entity has, for code that works on any
// entity: lookups by uid, the live-row rule, the sync stamps.
namespace CommonKey {
inline constexpr const char* uid = "uid";
inline constexpr const char* isDel = "isDel";
inline constexpr const char* utime = "utime";
inline constexpr const char* isSynced = "isSynced";
inline constexpr const char* syncTime = "syncTime";
}  // namespace CommonKey

}  // namespace mb::entity

// Position of each attribute in the entity (the model keeps the listed order).
#define MB_ENTITY_INDEX(type, name, setter, flag) name,
// The attribute's name, for predicates, sort descriptors and value lookups.
#define MB_ENTITY_KEY(type, name, setter, flag) static constexpr const char* name = #name;

#define MB_ENTITY_ACCESSORS(type, name, setter, flag)                                      \
    ::mb::entity::Traits<::store::AttributeType::type>::Get name() const {                 \
        return ::mb::entity::Traits<::store::AttributeType::type>::get(                    \
            ::store::ManagedObject::value(static_cast<int>(Attr::name)));                  \
    }                                                                                      \
    void setter(const ::mb::entity::Traits<::store::AttributeType::type>::Set& newValue) { \
        ::store::ManagedObject::setValue(                                                  \
            static_cast<int>(Attr::name),                                                  \
            ::mb::entity::Traits<::store::AttributeType::type>::put(newValue));            \
    }

#define MB_ENTITY_FLAG_Indexed .indexed()
#define MB_ENTITY_FLAG_Plain
#define MB_ENTITY_MODEL(type, name, setter, flag) \
    .attribute(#name, ::store::AttributeType::type) MB_ENTITY_FLAG_##flag

// The body every entity class starts with: its name, the attribute indexes
// and names (Attr::uid, Key::uid) and the typed accessors.
#define MB_ENTITY_CLASS_BODY(Class, EntityName, LIST)                        \
  public:                                                                    \
    static constexpr const char* kEntityName = EntityName;                   \
    struct Attr {                                                            \
        enum : int { LIST(MB_ENTITY_INDEX) kCount };                         \
    };                                                                       \
    struct Key {                                                             \
        LIST(MB_ENTITY_KEY)                                                  \
    };                                                                       \
    explicit Class(const ::store::ObjectInit& init) : ManagedObject(init) {} \
    /* Adds the entity and its attributes to a model being described. */     \
    static ::store::EntityBuilder describeEntity(::store::Model& model) {    \
        ::store::EntityBuilder builder = model.entity(kEntityName);          \
        builder LIST(MB_ENTITY_MODEL);                                       \
        builder.objectClass<Class>();                                        \
        return builder;                                                      \
    }                                                                        \
    LIST(MB_ENTITY_ACCESSORS)

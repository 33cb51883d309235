/*
 * Reads and changes the attributes and relations of one row's object. Access by name finds the
 * index in the entity first. While the object has a context, changes and relation reads go through
 * its ContextImpl; without one they work on the object's own fields. A partially fetched object
 * packs the values it has, and needing another one spreads them to their normal places.
 */
#include "platform/store/ManagedObject.h"

#include "platform/foundation/Log.h"
#include "platform/store/internal/ContextImpl.h"

namespace store {
namespace {

const Value& nullValue() {
    static const Value null;
    return null;
}

}  // namespace

ManagedObject::ManagedObject(const ObjectInit& init)
    : entity_(init.entity), context_(init.context) {
    values_.resize(init.partial ? init.partial->count : entity_->attributes().size());
    slots_.resize(entity_->relations().size());
}

ManagedObject::~ManagedObject() = default;

const Value& ManagedObject::value(std::string_view name) const {
    int index = entity_->attributeIndex(name);
    if (index < 0) {
        fnd::Log::warning("store", entity_->name() + " has no attribute " + std::string(name));
        return nullValue();
    }
    return value(index);
}

// The reference points into values_. Spreading a partial object replaces that vector, so a
// reference should not be kept across a read that may fire the fault.
const Value& ManagedObject::value(int index) const {
    if (index < 0 || index >= static_cast<int>(attributeCount())) return nullValue();
    if (unread_) {
        const int at = unread_->position[static_cast<std::size_t>(index)];
        if (at >= 0) return values_[static_cast<std::size_t>(at)];
        fireFault();
    }
    return values_[static_cast<std::size_t>(index)];
}

void ManagedObject::fireFault() const {
    // Objects are only made by the context, never const.
    auto& self = const_cast<ManagedObject&>(*this);
    // Without a context there is no row to read from, so the attributes not read become null.
    if (context_) context_->impl_->fillFault(self);
    else self.spreadValues();
}

void ManagedObject::spreadValues() {
    // Taking the layout out first ends the fault state and makes a second call return at once.
    const auto layout = std::move(unread_);
    if (!layout) return;
    // Positions {-1, 0, 1} with values [x, y] become [null, x, y].
    std::vector<Value> spread(attributeCount());
    for (std::size_t a = 0; a < layout->position.size(); ++a)
        if (const int at = layout->position[a]; at >= 0)
            spread[a] = std::move(values_[static_cast<std::size_t>(at)]);
    values_ = std::move(spread);
}

bool ManagedObject::setValue(std::string_view name, Value value) {
    int index = entity_->attributeIndex(name);
    if (index < 0)
        fnd::Log::warning("store", entity_->name() + " has no attribute " + std::string(name));
    // An unknown name passes on -1, which the overload by index rejects with false.
    return setValue(index, std::move(value));
}

bool ManagedObject::setValue(int index, Value value) {
    if (index < 0 || index >= static_cast<int>(attributeCount()) || value.object()) return false;
    sqlite::Affinity affinity =
        context_ ? context_->impl_->core.mappings[entity_->index()].affinities[index]
                 : sqlite::affinityOf(entity_->attributes()[index].declaredType());
    // Converting now makes the object hold what a later read of the row would give: the text "12"
    // set on an INTEGER column becomes the integer 12.
    value = sqlite::applyStorageAffinity(std::move(value), affinity);
    if (context_)
        context_->impl_->setValueTracked(*this, index, std::move(value));
    else {
        // While values are packed, the attribute index could hit another attribute's place or lie
        // past the end.
        if (unread_) fireFault();
        values_[index] = std::move(value);
    }
    return true;
}

std::optional<std::string> ManagedObject::optionalString(std::string_view name) const {
    const Value& v = value(name);
    if (v.isNull()) return std::nullopt;
    return v.asText();
}

Blob ManagedObject::dataValue(std::string_view name) const {
    const Value& v = value(name);
    if (const Blob* b = v.blob()) return *b;
    if (v.isNull()) return Blob();
    std::string text = v.asText();
    return Blob(text.begin(), text.end());
}

std::shared_ptr<ManagedObject> ManagedObject::related(std::string_view name) const {
    int index = entity_->relationIndex(name);
    if (index < 0 || entity_->relations()[index].isToMany()) return nullptr;
    auto* self = const_cast<ManagedObject*>(this);
    if (context_) return context_->impl_->related(*self, index);
    return slots_[index].object;
}

bool ManagedObject::setRelated(std::string_view name,
                               const std::shared_ptr<ManagedObject>& target) {
    int index = entity_->relationIndex(name);
    if (index < 0) return false;
    const Relation& rel = entity_->relations()[index];
    if (rel.isToMany()) return false;
    // Both objects must belong to the same context, or both to none.
    if (target && (target->entity().index() != rel.targetIndex() || target->context_ != context_))
        return false;
    Slot slot;
    if (target) {
        // An unsaved target has key 0, so the object pointer alone identifies it until a save
        // gives it a key.
        slot.pk = target->pk_;
        slot.object = target;
    }
    if (context_)
        context_->impl_->setSlotTracked(*this, index, std::move(slot));
    else
        slots_[index] = std::move(slot);
    return true;
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObject::relatedSet(std::string_view name) const {
    int index = entity_->relationIndex(name);
    // The members are found through the context, so an object without one has an empty set.
    if (index < 0 || !entity_->relations()[index].isToMany() || !context_) return {};
    return context_->impl_->relatedSet(*const_cast<ManagedObject*>(this), index);
}

}  // namespace store

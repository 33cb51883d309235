/*
 * Lists the legacy property rows and fills in missing uids from aId, so a row with aId 12 gets the
 * uid "12"; one save after the loop covers the changed rows.
 */
#include "storage/PropertyRepository.h"

#include "platform/foundation/Format.h"
#include "storage/StoreCodes.h"

std::vector<std::shared_ptr<Property>> PropertyRepository::getListAll() {
    return fetchEntities<Property>(store::FetchRequest(Property::kEntityName));
}

void PropertyRepository::migration2192() {
    store::Context* ctx = getContext();
    if (!ctx) return;
    for (const auto& row : getListAll()) {
        const std::string uid = row->uid();
        if (uid.empty() || uid == mb::PseudoUid::None) row->setUid(fnd::format("%d", row->aId()));
    }
    saveLogged("migration2192");
}

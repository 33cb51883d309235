#include "storage/PropertyRepository.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "storage/StoreCodes.h"

namespace {
constexpr std::string_view kTag = "PropertyRepository";
}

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
    if (auto r = ctx->save(); !r) fnd::Log::error(kTag, "migration2192 error " + r.error().message);
}

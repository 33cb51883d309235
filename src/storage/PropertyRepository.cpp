#include "storage/PropertyRepository.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "storage/StoreCodes.h"

namespace {
constexpr std::string_view kTag = "PropertyRepository";
}

std::vector<std::shared_ptr<Property>> PropertyRepository::getListAll() {
    store::Context* ctx = getContext();
    if (!ctx) return {};
    auto result = ctx->fetch(store::FetchRequest(Property::kEntityName));
    if (!result) {
        fnd::Log::error(kTag, "fetch failed: " + result.error().message);
        return {};
    }
    return mb::entity::as<Property>(*result);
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

#include "storage/TagRepository.h"

#include "foundation/NSStringLocalized.h"
#include "platform/foundation/Log.h"
#include "platform/store/Context.h"
#include "storage/StoreCodes.h"
#include "storage/Tag.h"

namespace {
constexpr std::string_view kTag = "TagRepository";
}

std::vector<std::shared_ptr<Tag>> TagRepository::tagList() {
    store::Context* ctx = getContext();
    if (!ctx) return {};
    store::FetchRequest request = Tag::fetchRequest();
    request.sortDescriptors = {{"orderSeq", true}};
    auto rows = ctx->fetch(request);
    return rows ? mb::entity::as<Tag>(*rows) : std::vector<std::shared_ptr<Tag>>{};
}

void TagRepository::saveBasicTag() {
    store::Context* ctx = getContext();
    if (!ctx) return;
    struct BuiltIn {
        std::string_view uid;
        const char* key;
        const char* fallback;
    };
    const BuiltIn tags[] = {
        {mb::SystemTag::CardUsageException, "tag_card_usage_exception", "실적제외"},
        {mb::SystemTag::Prepayment, "tag_prepayment", "선결제"},
    };
    for (const BuiltIn& b : tags) {
        auto tag =
            mb::entity::as<Tag>(newObjectForEntityForName(Tag::kEntityName, std::string(b.uid)));
        if (!tag) return;
        // A missing string table must not leave a nameless tag.
        std::string name = NSStringLocalized::localizedXml(b.key);
        tag->setName(name.empty() ? std::string(b.fallback) : name);
        tag->setIsDel(mb::IsDel::Live);
    }
    if (auto r = ctx->save(); !r) {
        fnd::Log::error(kTag, r.error().message);
        return;
    }
    fnd::Log::info(kTag, "saveBasicTag isSuccess");
}

void TagRepository::initTag() {
    if (getContext() && tagList().empty()) saveBasicTag();
}

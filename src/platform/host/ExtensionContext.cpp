/*
 * Answers a share request held in memory: a provider hands its path straight to the completion,
 * and completing the request only sets a flag.
 */
#include "platform/host/ExtensionContext.h"

namespace host {

std::shared_ptr<ItemProvider> ItemProvider::withFileURL(std::filesystem::path path) {
    auto provider = std::make_shared<ItemProvider>();
    provider->fileURL_ = std::move(path);
    return provider;
}

std::shared_ptr<ItemProvider> ItemProvider::withOtherContent() {
    return std::make_shared<ItemProvider>();
}

void ItemProvider::loadItemForTypeIdentifier(
    std::string_view type, const std::function<void(const FileURL&)>& completion) const {
    // A provider without a file passes nothing even for the file type.
    completion(type == kFileURLType ? fileURL_ : std::nullopt);
}

void ExtensionContext::completeRequestReturningItems(const std::vector<ExtensionItem>&) {
    completed_ = true;
}

}  // namespace host

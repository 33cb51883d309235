#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// One attachment of a share request. It holds either a file (a file URL)
// or content of a kind the programs here do not take.
class ItemProvider {
  public:
    static constexpr std::string_view kFileURLType = "public.file-url";
    using FileURL = std::optional<std::filesystem::path>;

    static std::shared_ptr<ItemProvider> withFileURL(std::filesystem::path path);
    // An attachment that is not a file.
    static std::shared_ptr<ItemProvider> withOtherContent();

    // Loads the item as the type: the completion gets the file URL, or
    // nothing when the item is not one (or another type is asked). Runs the
    // completion on the calling thread before returning.
    void loadItemForTypeIdentifier(std::string_view type,
                                   const std::function<void(const FileURL&)>& completion) const;

  private:
    FileURL fileURL_;
};

// One input item of a share request.
struct ExtensionItem {
    std::optional<std::string> attributedContentText;  // plain text of the shared text
    std::vector<std::shared_ptr<ItemProvider>> attachments;
};

// The host's request to an extension: its input items, and the one call
// that ends it.
class ExtensionContext {
  public:
    explicit ExtensionContext(std::vector<ExtensionItem> items) : items_(std::move(items)) {}

    const std::vector<ExtensionItem>& inputItems() const { return items_; }
    // Ends the request (the sheet closes); later calls do nothing.
    void completeRequestReturningItems(const std::vector<ExtensionItem>& items);
    bool isCompleted() const { return completed_; }

  private:
    std::vector<ExtensionItem> items_;
    bool completed_ = false;
};

}  // namespace host

/*
 * Reports the files of a container folder to running queries and plays the cloud's part by
 * renaming files. start puts a query on a process-wide list and asks for a first result; refresh
 * queues a scan on the main run loop and passes what it finds to the handler. The static download,
 * evict and upload calls change the folder and then call postUpdate, which refreshes the listed
 * queries. The state of an item lives entirely in file names, so scan needs no other bookkeeping.
 */
#include "platform/sharing/UbiquityQuery.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include <sys/stat.h>

#include "platform/foundation/RunLoop.h"

namespace sharing {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPlaceholderSuffix = ".icloud";
constexpr const char* kUploadingSuffix = ".uploading";

// The queries that are running, so that a change reaches them.
std::vector<std::weak_ptr<UbiquityQuery>>& running() {
    static std::vector<std::weak_ptr<UbiquityQuery>> list;
    return list;
}

// Documents/a.txt becomes Documents/.a.txt.icloud. scan undoes this naming, so the two must change
// together.
fs::path placeholderOf(const fs::path& path) {
    return path.parent_path() / ("." + path.filename().string() + kPlaceholderSuffix);
}
fs::path uploadingMarkOf(const fs::path& path) {
    return path.parent_path() / ("." + path.filename().string() + kUploadingSuffix);
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The file's birth time where the file system keeps one, else its change
// time (the nearest the kernel tells).
fnd::Date creationDateOf(const fs::path& path) {
    struct stat st {};
    // A file that vanished after it was listed gets the current time, so the item is still
    // reported.
    if (::stat(path.c_str(), &st) != 0) return fnd::Date::now();
    const double seconds = static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9;
    return fnd::Date::from1970Seconds(seconds);
}

}  // namespace

std::shared_ptr<UbiquityQuery> UbiquityQuery::make(fs::path container, Handler handler) {
    // make_shared cannot reach the private constructor, hence the plain new. Queries must be owned
    // by a shared_ptr, because start and refresh rely on weak_from_this.
    return std::shared_ptr<UbiquityQuery>(new UbiquityQuery(std::move(container), std::move(handler)));
}

UbiquityQuery::UbiquityQuery(fs::path container, Handler handler)
    : container_(std::move(container)), handler_(std::move(handler)) {}

UbiquityQuery::~UbiquityQuery() = default;

void UbiquityQuery::start() {
    // A second start would list the query twice and double its updates.
    if (running_) return;
    running_ = true;
    running().push_back(weak_from_this());
    refresh();
}

void UbiquityQuery::stop() {
    running_ = false;
    auto& list = running();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const std::weak_ptr<UbiquityQuery>& q) {
                                  auto s = q.lock();
                                  // Expired entries are swept out along with this query.
                                  return !s || s.get() == this;
                              }),
               list.end());
}

void UbiquityQuery::refresh() {
    if (!running_) return;
    std::weak_ptr<UbiquityQuery> weak = weak_from_this();
    // The weak pointer lets a query be released while a refresh is waiting.
    fnd::RunLoop::main().async([weak] {
        auto self = weak.lock();
        // Tested again because stop() may have been called since the refresh was queued.
        if (!self || !self->running_ || !self->handler_) return;
        // The scan happens at delivery, so the handler gets the folder as it is then, not as it
        // was when refresh was called.
        self->handler_(scan(self->container_));
    });
}

std::vector<UbiquityItem> UbiquityQuery::scan(const fs::path& container) {
    std::vector<UbiquityItem> items;
    std::error_code ec;
    const fs::path documents = container / "Documents";
    // A missing Documents folder sets ec and gives an empty list. increment overwrites ec, so
    // errors from the calls in the body do not end the walk, while one from the walk itself does,
    // keeping the items found so far.
    for (fs::recursive_directory_iterator it(documents, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        UbiquityItem item;
        if (name.size() > 1 && name[0] == '.' && endsWith(name, kPlaceholderSuffix)) {
            // Takes off the leading dot and the suffix: .a.txt.icloud has 13 characters, 13 - 1 -
            // 7 = 5, which leaves a.txt.
            item.fileName = name.substr(1, name.size() - 1 - std::string(kPlaceholderSuffix).size());
            item.path = it->path().parent_path() / item.fileName;
            item.downloadingStatus = kUbiquityNotDownloaded;
        } else if (!name.empty() && name[0] != '.') {
            item.fileName = name;
            item.path = it->path();
            item.downloadingStatus = kUbiquityCurrent;
        } else {
            // Other dot files, the uploading marks among them, are not items.
            continue;
        }
        // The test is made on the restored name, so a placeholder for "notes" is skipped just as
        // the file "notes" is.
        if (item.fileName.find('.') == std::string::npos) continue;
        item.size = static_cast<std::int64_t>(it->file_size(ec));
        // Size and date come from the file found on disk, since for a placeholder item.path is
        // where the file will be.
        item.creationDate = creationDateOf(it->path());
        item.isUploading = fs::exists(uploadingMarkOf(item.path), ec);
        items.push_back(std::move(item));
    }
    return items;
}

bool UbiquityQuery::startDownloadingUbiquitousItem(const fs::path& path) {
    std::error_code ec;
    const fs::path placeholder = placeholderOf(path);
    if (!fs::is_regular_file(placeholder, ec)) return false;
    // The bytes are already in the placeholder, so a rename is the whole download; on POSIX it
    // replaces a file already at the path.
    fs::rename(placeholder, path, ec);
    if (ec) return false;
    postUpdate();
    return true;
}

bool UbiquityQuery::evictUbiquitousItem(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    fs::rename(path, placeholderOf(path), ec);
    if (ec) return false;
    postUpdate();
    return true;
}

bool UbiquityQuery::setUploading(const fs::path& path, bool uploading) {
    std::error_code ec;
    const fs::path mark = uploadingMarkOf(path);
    if (uploading) {
        // The mark is an empty file, as scan looks only at whether it exists.
        FILE* f = std::fopen(mark.c_str(), "w");
        if (!f) return false;
        std::fclose(f);
    } else {
        // Removing a mark that is not there is no error.
        fs::remove(mark, ec);
    }
    postUpdate();
    return true;
}

void UbiquityQuery::postUpdate() {
    // refresh only queues work, so handlers do not run inside this loop and may start or stop
    // queries without disturbing the list.
    for (const auto& weak : running())
        if (auto q = weak.lock()) q->refresh();
}

}  // namespace sharing

/*
 * Keeps the pictures of records as files plus rows that name them. A new picture goes through
 * storePhotoFile, which reuses the file of an identical one, and then addPhoto, which fills a row
 * and ends in updatePhoto to stamp and save it. Removing a record's photo only marks its row;
 * listDeleteSyncedPhoto later hands synced deletions out or drops their rows. Since rows can share
 * a file, getListByFileName is asked before a file is removed. The repairs at the end rename old
 * files and reconnect photos to their records.
 */
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "foundation/DateHelper.h"
#include "foundation/MD5Util.h"
#include "foundation/PathUtil.h"
#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "storage/AddPhoto.h"
#include "storage/RecordPhotos.h"
#include "storage/InOutComeRepository.h"
#include "storage/StoreStack.h"
#include "storage/LiveRows.h"
#include "storage/Photo.h"
#include "storage/StoreCodes.h"
#include "storage/StoreStack.h"

using store::Predicate;

namespace {

constexpr std::string_view kInOutComeRepositoryPhotoTag = "InOutComeRepository";
// Holds the date on which photoFileNameFix280 last ran to its end.
constexpr std::string_view kFix280Key = "photoFileNameFix280LastFixDate";
// One clean-up pass examines at most this many rows past the first and
// hands at most kDeleteBatch files to the sync engine.
constexpr std::size_t kDeleteWalkLast = 500;
constexpr std::size_t kDeleteBatch = 20;

// The file in the folder, or nothing for a name that is not one safe
// component (a row's name may come from another device).
std::optional<std::filesystem::path> fileIn(const std::optional<std::filesystem::path>& folder,
                                            const std::string& name) {
    if (!folder || !PathUtil::isSafeFileName(name)) return std::nullopt;
    return *folder / name;
}

std::optional<std::filesystem::path> photoFile(const std::string& name) {
    return fileIn(PathUtil::photoFolder(), name);
}

// Both states release the file in updatePhoto, and listDeleteSyncedPhoto queries the same two.
bool isDeletedState(int isDel) {
    return isDel == mb::IsDel::Deleted || isDel == mb::IsDel::AssetRemoved;
}

std::optional<nlohmann::json> jsonObject(const std::string& text) {
    // The last argument turns exceptions off, so empty or malformed text yields a discarded value.
    // An array or a number parses but is refused as well, because the callers look up keys.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

}  // namespace

// ---- AddPhoto's readers of orgFileName

std::string AddPhoto::getCheckSumOrgFileName(const std::string& orgFileName) {
    auto j = jsonObject(orgFileName);
    if (!j) return "";
    auto it = j->find("checksum");
    return it != j->end() && it->is_string() ? it->get<std::string>() : "";
}

std::int64_t AddPhoto::getCtimeOrgFileName(const std::string& orgFileName) {
    auto j = jsonObject(orgFileName);
    if (!j) return 0;
    auto it = j->find("ctime");
    // Zero stands for "no ctime"; addPhoto then falls back to another time.
    if (it == j->end() || !it->is_number()) return 0;
    // A fractional number is cut toward zero: 1500.9 reads as 1500.
    return it->is_number_float() ? static_cast<std::int64_t>(it->get<double>())
                                 : it->get<std::int64_t>();
}

std::string AddPhoto::orgFileNameMake(const std::string& orgFileName, int order,
                                      const std::string& checkSum, std::int64_t ctime) {
    // Other keys of an existing object survive; text that is no JSON object is dropped and a new
    // object begun.
    nlohmann::json j = jsonObject(orgFileName).value_or(nlohmann::json::object());
    j["order"] = order;
    j["checksum"] = checkSum;
    j["ctime"] = ctime;
    // Writes compact text and replaces invalid UTF-8, where the default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// ---- adding and copying

std::optional<bool> RecordPhotos::storePhotoFile(AddPhoto& p) {
    // The answer has three cases: true when a new file was made, false when none was needed or an
    // existing one is reused, and nothing on failure. A caller can thus tell whether there is a
    // new file to take back with removeMadePhotoFile.
    if (!p.uid.empty() || p.isDel == mb::IsDel::Deleted || !p.photoFileName.empty()) return false;
    if (!p.thumNailImage) return std::nullopt;
    auto png = p.thumNailImage->pngData();
    if (!png) return std::nullopt;
    const std::string checkSum = MD5Util::hashMakeWithData(*png);
    if (checkSum.empty()) return std::nullopt;
    std::string fileName;
    double fileSize = 0;
    // Re-use the file of an identical image already on the device.
    auto same = photoListWithCheckSum(checkSum);
    if (!same.empty() && !same.front()->fileName().empty()) {
        const std::string& name = same.front()->fileName();
        auto local = photoFile(name);
        auto cloud = fileIn(PathUtil::cloudPhotoDirectoryPath(), name);
        // A matching row is not enough: its file must still exist in the local or the cloud
        // folder, otherwise a new file is written.
        if ((local && Util::fileExistsAtPath(*local)) ||
            (cloud && Util::fileExistsAtPath(*cloud))) {
            fileName = name;
            fileSize = same.front()->fileSize();
        }
    }
    const bool made = fileName.empty();
    if (made) {
        fileName = newPhotoFileName();
        fileSize = Util::saveResizeImage(*p.thumNailImage, fileName);
        // A size of -1 means the file was not written. Up to here `p` is unchanged, so a failed
        // call leaves the caller's photo as it was.
        if (fileSize == -1) return std::nullopt;
    }
    // With the name set, a second call for the same photo returns false at the first test and does
    // not store the picture twice.
    p.photoFileName = fileName;
    p.fileSize = fileSize;
    p.photoOrgFileName = AddPhoto::orgFileNameMake(p.photoOrgFileName, p.order, checkSum,
                                                   DateHelper::timeIntervalMillisecondNow());
    return made;
}

void RecordPhotos::removeMadePhotoFile(const std::string& fileName) {
    // Identical pictures share a file, so a live row naming it keeps it in place.
    if (!getListByFileName(fileName).empty()) return;
    auto path = photoFile(fileName);
    if (path && path->has_extension()) Util::removeItemAtPath(*path);
}

// Works in two ways. A copy, or a picture just stored, gets a new row filled from `photo`; a photo
// with a uid updates its stored row, which keeps its file name, size and checksum. Returns nullptr
// when the picture cannot be stored, the row is not found or made, or the save fails.
RecordPhotos::PhotoPtr RecordPhotos::addPhoto(
    const AddPhoto& photo, const std::optional<std::string>& newInOutComeId, bool isCopy) {
    // A photo added and removed before saving leaves nothing.
    if (photo.uid.empty() && photo.isDel == mb::IsDel::Deleted) return nullptr;
    AddPhoto p = photo;
    if (!isCopy && p.uid.empty()) {
        // A picture not yet stored: its file first, then a row naming it.
        p.photoFileName.clear();
        // The name is cleared first because storePhotoFile passes over a photo that already has
        // one. Only an empty answer is a failure here: false, for a reused file, goes on.
        if (!storePhotoFile(p)) return nullptr;
        isCopy = true;
    }

    std::string fileName, checkSum;
    double fileSize = 0;
    std::int64_t ctime = 0;
    PhotoPtr row;
    if (isCopy) {
        fileName = p.photoFileName;
        fileSize = p.fileSize;
        checkSum = p.getCheckSum();
        ctime = p.getCtime();
        // The creation time falls back in steps: ctime 0 with utime 5000 gives 5000, and if both
        // are 0 a new row takes the current time.
        if (ctime == 0) ctime = p.utime;
    } else {
        row = getPhotoByUid(p.uid);
        if (!row) return nullptr;
        fileName = row->fileName();
        fileSize = row->fileSize();
        checkSum = AddPhoto::getCheckSumOrgFileName(row->orgFileName());
        ctime = AddPhoto::getCtimeOrgFileName(row->orgFileName());
        if (ctime == 0) ctime = row->utime();
    }

    if (!row) {
        if (ctime == 0) ctime = DateHelper::timeIntervalMillisecondNow();
        std::string uid = newUid();
        if (getPhotoByUid(uid)) uid = newUid();
        row = mb::entity::as<Photo>(newObjectForEntityForName(Photo::kEntityName, uid));
        if (!row) return nullptr;
    }
    // The order and the other JSON keys come from the form's photo, while a stored row's checksum
    // and creation time are carried over from the row.
    row->setOrgFileName(AddPhoto::orgFileNameMake(p.photoOrgFileName, p.order, checkSum, ctime));
    row->setOrgFilePath(p.photoOrgFilePath);
    row->setTxUid(newInOutComeId);
    // A stored photo removed on the form also comes this way: its deleted state is set here and
    // updatePhoto then releases the file.
    row->setIsDel(p.isDel);
    row->setFileSize(fileSize);
    row->setFileName(fileName);
    return updatePhoto(row) ? row : nullptr;
}

// Replaces the target's photos by new rows that name the source's files; no file is copied. The
// source's live rows keep a shared file in place while the target's old rows are deleted. Orders
// are numbered again from 1 in the source's list order.
void RecordPhotos::copyUpdatePhoto(const InOutCome& target, const InOutCome& source) {
    deletePhotoByInOutCome(target);
    int order = 0;
    for (const auto& photo : source.listPhoto()) {
        AddPhoto copy;
        copy.photoFileName = photo->fileName();
        copy.photoOrgFileName = photo->orgFileName();
        copy.photoOrgFilePath = photo->orgFilePath();
        copy.fileSize = photo->fileSize();
        copy.order = ++order;
        addPhoto(copy, target.uid(), true);
    }
}

// ---- saving and deleting

bool RecordPhotos::updatePhoto(const PhotoPtr& photo) {
    if (!photo) return false;
    // The new time and the Pending state go into the same save as the caller's changes, so callers
    // set their fields first and then call this.
    photo->setUtime(DateHelper::timeIntervalMillisecondNow());
    photo->setIsSynced(mb::SyncState::Pending);
    if (!save("updatePhoto")) return false;
    fnd::Log::info(kInOutComeRepositoryPhotoTag,
                   fnd::format("Success %@ %@ %d", photo->uid(), photo->txUid(), photo->isDel()));

    const std::string name = photo->fileName();
    if (name.empty() || !isDeletedState(photo->isDel())) return true;
    // Inside a batch the file goes only once the deletion is in the file: a
    // batch that gives up keeps the row live, and its file with it.
    StoreStack* stack = appDelegate();
    // The callback holds the stack and the name by value and builds its own repository, since it
    // may run after this object is gone.
    stack->whenSaved([stack, name] {
        // Asked when the callback runs, not before, so a row that took the same file name within
        // the batch still keeps the file.
        if (!RecordPhotos(*stack).getListByFileName(name).empty()) return;
        auto path = photoFile(name);
        if (path && path->has_extension()) Util::removeItemAtPath(*path);
    });
    return true;
}

void RecordPhotos::deletePhotoByInOutCome(const InOutCome& record) {
    for (const auto& photo : record.listPhoto()) {
        photo->setIsDel(mb::IsDel::Deleted);
        // The first failed save ends the loop; the photos after it are not marked.
        if (!updatePhoto(photo)) return;
    }
}

// The photo is found by its uid; getPhotoByAid is the lookup that uses the deviceId column.
void RecordPhotos::deletePhotoByDeviceId(const std::string& uid) {
    auto photo = getPhotoByUid(uid);
    if (!photo) return;
    photo->setIsDel(mb::IsDel::Deleted);
    // A failure is rolled back and logged by the save, all this can do.
    static_cast<void>(updatePhoto(photo));
}

// Removes the rows themselves instead of marking them, in one save, and leaves the files alone.
// Null entries are passed over.
void RecordPhotos::deletePhotoByList(const Photos& photos) {
    if (photos.empty()) return;
    store::Context* ctx = getContext();
    if (!ctx) return;
    for (const auto& photo : photos)
        if (photo) ctx->deleteObject(photo);
    saveLogged("deletePhotoByList");
}

void RecordPhotos::deletePhotoAll() {
    // True includes the rows already marked as deleted.
    deletePhotoByList(listPhoto(true));
}

// Deletes at most one row with this name, whatever its isDel, and does not save here.
void RecordPhotos::deletePhotoWithPhotoName(const std::string& fileName) {
    store::Context* ctx = getContext();
    if (!ctx) return;
    store::FetchRequest request(Photo::kEntityName, Predicate::parse("fileName = %@", {fileName}));
    request.fetchLimit = 1;
    auto rows = ctx->fetch(request);
    if (rows && !rows->empty()) ctx->deleteObject(rows->front());
}

// ---- lists and lookups

namespace {

// A missing context or a failed fetch gives an empty list, so callers cannot tell either from
// having no rows; only the failed fetch is logged.
RecordPhotos::Photos fetchPhotos(store::Context* ctx, const store::FetchRequest& request) {
    if (!ctx) return {};
    auto rows = ctx->fetch(request);
    if (!rows) {
        fnd::Log::error(kInOutComeRepositoryPhotoTag, "photo fetch failed: " + rows.error().message);
        return {};
    }
    return mb::entity::as<Photo>(*rows);
}

}  // namespace

RecordPhotos::Photos RecordPhotos::getListByFileName(const std::string& fileName) {
    return fetchPhotos(
        getContext(),
        store::FetchRequest(Photo::kEntityName,
                            mb::liveRows() && Predicate::equal(Photo::Key::fileName, fileName)));
}

// The checksum lies inside the JSON text of orgFileName, so it is searched as a part of that text,
// ignoring case and accents.
RecordPhotos::Photos RecordPhotos::photoListWithCheckSum(
    const std::string& checkSum) {
    return fetchPhotos(
        getContext(),
        store::FetchRequest(
            Photo::kEntityName,
            mb::liveRows() && Predicate::parse("orgFileName CONTAINS[cd] %@", {checkSum})));
}

RecordPhotos::Photos RecordPhotos::listPhoto(bool all) {
    store::FetchRequest request(Photo::kEntityName,
                                all ? Predicate::parse("1 = 1", {}) : mb::liveRows());
    request.sortDescriptors = {{Photo::Key::utime, true}};
    return fetchPhotos(getContext(), request);
}

// Splits the deleted rows that are already synced. Those with nothing left to remove, or whose
// file a live row still names, are dropped from the store; the others are returned, one for each
// file name and at most kDeleteBatch of them.
RecordPhotos::Photos RecordPhotos::listDeleteSyncedPhoto() {
    store::FetchRequest request(
        Photo::kEntityName,
        Predicate::parse("(isDel = %d || isDel = %d) && isSynced = %d",
                         {mb::IsDel::Deleted, mb::IsDel::AssetRemoved, mb::SyncState::Synced}));
    request.sortDescriptors = {{Photo::Key::utime, true}};
    const Photos rows = fetchPhotos(getContext(), request);
    fnd::Log::info(kInOutComeRepositoryPhotoTag, fnd::format("============================= listDeleteSyncedPhoto count %d",
                                     static_cast<int>(rows.size())));

    Photos forget, result;
    std::set<std::string> returned;
    // The bound is inclusive: of 600 rows, the indexes 0 to 500 are examined, 501 rows in all.
    for (std::size_t i = 0; i < rows.size() && i <= kDeleteWalkLast; ++i) {
        const auto& row = rows[i];
        const std::string name = row->fileName();
        if (name.empty() || !Util::isUUID(name) || !getListByFileName(name).empty()) {
            forget.push_back(row);
        } else if (returned.insert(name).second) {
            result.push_back(row);
            // Rows after this point are not examined in this pass, neither returned nor dropped.
            if (result.size() >= kDeleteBatch) break;
        }
        // A further row naming a returned file waits for a later pass.
    }
    // Only the dropped rows leave the store; the returned ones stay and can be returned again by a
    // later call.
    deletePhotoByList(forget);
    return result;
}

RecordPhotos::PhotoPtr RecordPhotos::getPhotoByUid(const std::string& uid) {
    // Both values stand for "no photo" and are answered without a fetch.
    if (uid.empty() || uid == "0") return nullptr;
    store::FetchRequest request(Photo::kEntityName, Predicate::parse(" uid = %@", {uid}));
    request.fetchLimit = 1;
    auto rows = fetchPhotos(getContext(), request);
    return rows.empty() ? nullptr : rows.front();
}

RecordPhotos::PhotoPtr RecordPhotos::getPhotoByAid(const std::string& deviceId) {
    store::FetchRequest request(Photo::kEntityName, Predicate::parse("deviceId = %@", {deviceId}));
    request.fetchLimit = 1;
    auto rows = fetchPhotos(getContext(), request);
    return rows.empty() ? nullptr : rows.front();
}

// ---- repairs

void RecordPhotos::photoFileNameFix280() {
    if (auto last = Util::getUserDefaultStandard(kFix280Key).asDate()) {
        // Runs at most once a day: a last date less than one day back ends the call, and no stored
        // date lets it run.
        if (DateHelper::newDiffDayOfDaysBetween(*last, fnd::Date::now()) < 1) return;
    }
    Photos old;
    for (const auto& photo : listPhoto(false)) {
        // A UUID name is already in the wanted form, so rows renamed by an earlier run are
        // skipped.
        if (photo->fileName().empty() || Util::isUUID(photo->fileName())) continue;
        fnd::Log::info(kInOutComeRepositoryPhotoTag, fnd::format("################################ %@", photo->fileName()));
        old.push_back(photo);
    }
    fnd::Log::info(kInOutComeRepositoryPhotoTag,
                   fnd::format("################################ photoFileNameFix280 count %d",
                               static_cast<int>(old.size())));
    for (const auto& photo : old) {
        auto source = photoFile(photo->fileName());
        // A photo whose file is not in the local folder keeps its old name and is looked at again
        // in a later run.
        if (!source || !source->has_extension() || !Util::fileExistsAtPath(*source)) continue;
        const std::string newName = newPhotoFileName();
        // The file is copied, not moved, so the old name stays valid if the save fails or another
        // row uses it.
        if (!Util::copyItemAtPath(*source, PathUtil::photoFolder() / newName)) continue;
        photo->setFileName(newName);
        if (!updatePhoto(photo)) {
            // Left for the next start: the row still names the old file.
            Util::removeItemAtPath(PathUtil::photoFolder() / newName);
            return;
        }
    }
    // Reached only when no save failed; after the early return above the date stays as it was and
    // the next call tries again.
    Util::setUserDefaultStandard(kFix280Key, fnd::DefaultsValue(fnd::Date::now()));
}

void RecordPhotos::photoInOutComeAidFix() {
    // The comparison is of text: "-5" sorts before "0" because the minus sign precedes the digits,
    // and so does an empty text, while "0" and "12" are left out.
    store::FetchRequest request(
        Photo::kEntityName, mb::liveRows() && Predicate::parse("txUid < %@", {std::string("0")}));
    const Photos photos = fetchPhotos(getContext(), request);
    if (photos.empty()) return;
    fnd::Log::info(kInOutComeRepositoryPhotoTag,
                   fnd::format("### photo wrong txUid count %d", static_cast<int>(photos.size())));
    // Such a photo is matched by the older layouts' keys: its inOutComeId
    // names the record's aId.
    const Records records = recordStore().inOutComeAll();
    for (const auto& photo : photos) {
        // Zero means the row carries no older key, so it cannot be matched.
        if (photo->inOutComeId() == 0) continue;
        for (const auto& record : records) {
            if (record->aId() != photo->inOutComeId()) continue;
            fnd::Log::info(kInOutComeRepositoryPhotoTag, fnd::format("------ photo %@ %@ %d", photo->uid(), photo->txUid(),
                                             photo->isDel()));
            // The first record with this aId wins. Unlike updatePhoto, this leaves utime and the
            // sync state as they are.
            photo->setTxUid(record->uid());
            break;
        }
    }
    // One save covers the whole repair.
    saveLogged("photoInOutComeAidFix");
}

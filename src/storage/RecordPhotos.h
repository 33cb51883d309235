#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/EasyDate.h"
#include "platform/foundation/Date.h"
#include "storage/InOutValues.h"
#include "storage/RecordRepositoryBase.h"

class Photo;
struct AddPhoto;

// The photos of the records: rows of the photo table and their files.
// File names from rows are used only when they are one safe name; the
// files live in PathUtil::photoFolder().
class RecordPhotos : public RecordRepositoryBase {
  public:
    using RecordRepositoryBase::RecordRepositoryBase;

    using PhotoPtr = std::shared_ptr<Photo>;
    using Photos = std::vector<PhotoPtr>;
    // Stores one photo of the entry screen (or, with isCopy, a new row naming
    // the photo's file) for the record uid; nullptr when nothing is stored.
    PhotoPtr addPhoto(const AddPhoto& photo, const std::optional<std::string>& newInOutComeId,
                      bool isCopy);
    // Stores the file of a picture not yet stored (no uid, no file name):
    // an identical image's file is re-used, else the picture is written to
    // a new file. Fills the photo's file name, size, checksum and time; true
    // when a new file was made, false when none was needed, nothing when the
    // picture could not be stored. Writes no row.
    std::optional<bool> storePhotoFile(AddPhoto& photo);
    // Removes a file storePhotoFile made when no live row names it (the
    // record it was made for was not written).
    void removeMadePhotoFile(const std::string& fileName);
    // Replaces the target's photos by copies naming the source's files.
    void copyUpdatePhoto(const InOutCome& target, const InOutCome& source);
    // Stamps and saves; a deleted row's file goes when no live row names it.
    // False when nothing was saved.
    [[nodiscard]] bool updatePhoto(const PhotoPtr& photo);
    void deletePhotoByInOutCome(const InOutCome& record);
    void deletePhotoByDeviceId(const std::string& uid);
    // Removes the rows from the store (files stay).
    void deletePhotoByList(const Photos& photos);
    void deletePhotoAll();
    // Deletes the first row naming the file from the context, unsaved.
    void deletePhotoWithPhotoName(const std::string& fileName);
    Photos getListByFileName(const std::string& fileName);  // live rows
    Photos photoListWithCheckSum(const std::string& checkSum);
    Photos listPhoto(bool all);  // by utime
    // Deleted, uploaded rows whose cloud files can go now: at most 20, each
    // naming another file. Rows with no cloud file to delete are dropped.
    Photos listDeleteSyncedPhoto();
    PhotoPtr getPhotoByUid(const std::string& uid);
    PhotoPtr getPhotoByAid(const std::string& deviceId);
    // Gives live photos with old-style file names a copy under a UUID name;
    // at most once per calendar day.
    void photoFileNameFix280();
    // Points photos with an old-style txUid at their record.
    void photoInOutComeAidFix();
};

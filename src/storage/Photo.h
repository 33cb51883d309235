/*
 * Declares the row that ties a picture file to a record: txUid holds the record's uid and fileName
 * names the file. Several rows may name one file. RecordPhotos keeps a JSON object with order,
 * checksum and ctime in orgFileName, and inOutComeId is matched with a record's aId in a repair.
 */
#pragma once

#include "storage/EntitySupport.h"

// A photo of a record (table ZPHOTO); fileSize in kilobytes.
#define MB_PHOTO_ATTRIBUTES(A)                    \
    A(String, uid, setUid, Indexed)               \
    A(String, txUid, setTxUid, Indexed)           \
    A(String, fileName, setFileName, Plain)       \
    A(String, filePath, setFilePath, Plain)       \
    A(Double, fileSize, setFileSize, Plain)       \
    A(String, orgFileName, setOrgFileName, Plain) \
    A(String, orgFilePath, setOrgFilePath, Plain) \
    A(Int32, isDel, setIsDel, Plain)              \
    A(Int64, utime, setUtime, Plain)              \
    A(Int32, isSynced, setIsSynced, Plain)        \
    A(Date, syncTime, setSyncTime, Plain)         \
    A(Int32, syncVersion, setSyncVersion, Plain)  \
    /* legacy */                                  \
    A(String, deviceId, setDeviceId, Plain)       \
    A(Int32, inOutComeId, setInOutComeId, Plain)

class Photo : public store::ManagedObject {
    MB_ENTITY_CLASS_BODY(Photo, "Photo", MB_PHOTO_ATTRIBUTES)
};

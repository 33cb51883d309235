#pragma once

#include "storage/EntitySupport.h"

// A settings row, one per data type (table ZETC); see EtcRepository.
#define MB_ETC_ATTRIBUTES(A)                        \
    A(Int32, DataType, setDataType, Plain)          \
    A(String, Data, setData, Plain)                 \
    A(String, zData, setZData, Plain)               \
    A(String, zData1, setZData1, Plain)             \
    A(String, zData2, setZData2, Plain)             \
    A(String, datayTypeKey, setDatayTypeKey, Plain) \
    A(String, uid, setUid, Indexed)                 \
    A(Int32, isDel, setIsDel, Plain)                \
    A(Int64, utime, setUtime, Plain)                \
    A(Int32, isSynced, setIsSynced, Plain)          \
    A(Date, syncTime, setSyncTime, Plain)           \
    A(Int32, syncVersion, setSyncVersion, Plain)

class Etc : public store::ManagedObject {
    MB_ENTITY_CLASS_BODY(Etc, "Etc", MB_ETC_ATTRIBUTES)
};

// A settings row as a plain value, detached from the store; nothing in the
// book builds one yet.
struct EtcData {
    int dataType = 0;
    std::string mainData;
    std::string data;
    std::string data1;
    std::string data2;
};

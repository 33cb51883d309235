#include "screenkit/base/DataService.h"

#include "platform/foundation/Installed.h"

DataService& DataService::current() {
    if (auto* installed = fnd::Installed<DataService>::current()) return *installed;
    static NoData none;
    return none;
}

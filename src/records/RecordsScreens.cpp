#include "records/RecordsScreens.h"

#include "platform/foundation/Installed.h"

namespace mb::records {

RecordsScreens& RecordsScreens::shared() {
    if (auto* installed = fnd::Installed<RecordsScreens>::current()) return *installed;
    static RecordsScreens screens;
    return screens;
}

}  // namespace mb::records

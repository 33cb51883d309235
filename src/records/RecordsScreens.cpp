#include "records/RecordsScreens.h"

namespace mb::records {

RecordsScreens& RecordsScreens::shared() {
    static RecordsScreens screens;
    return screens;
}

}  // namespace mb::records

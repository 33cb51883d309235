// The entry screen's photos, imported lines, instalment plans and recurring
// rules as the rest of the screen calls them.
// Until their editors exist each does the least the screen needs. The
// message paste is in MoneyInputPaste.cpp.

#include "entry/MoneyInputViewCon.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "storage/InOutComeRepository.h"
#include "storage/Photo.h"

std::vector<std::shared_ptr<Photo>> MoneyInputViewCon::updatePhoto() {
    return {};
}

void MoneyInputViewCon::updatePhotoTxUid(const std::vector<std::shared_ptr<Photo>>& photos,
                                         const std::string& txUid) {
    for (const auto& photo : photos) {
        photo->setTxUid(txUid);
        inOutComeRepository->updatePhoto(photo);
    }
}

void MoneyInputViewCon::showImages() {}


void MoneyInputViewCon::recoveryCashData() {}



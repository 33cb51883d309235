/*
 * Builds the tab's root screen and returns it as its base type, with the message queue already
 * set.
 */
#include "records/RecordsServices.h"

#include "records/InOutRootViewController.h"

namespace RecordsServices {

std::shared_ptr<BaseViewController> makeTabRoot(std::shared_ptr<SmsParsingMulti> messageQueue) {
    auto root = std::make_shared<InOutRootViewController>();
    root->smsParsingMulti = std::move(messageQueue);
    return root;
}

}  // namespace RecordsServices

#include "records/RecordsServices.h"

#include "screenkit/base/AppServices.h"
#include "records/InOutRootViewController.h"

namespace RecordsServices {

void install(AppServices& services,
             std::function<std::shared_ptr<SmsParsingMulti>()> messageQueue) {
    auto otherTabs = services.makeTabRoot;
    services.makeTabRoot = [otherTabs, messageQueue](int tab) -> std::shared_ptr<BaseViewController> {
        if (tab == 0) {
            auto root = std::make_shared<InOutRootViewController>();
            if (messageQueue) root->smsParsingMulti = messageQueue();
            return root;
        }
        return otherTabs ? otherTabs(tab) : nullptr;
    };
}

}  // namespace RecordsServices

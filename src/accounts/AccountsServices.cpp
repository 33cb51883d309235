#include "accounts/AccountsServices.h"

#include "accounts/AccountBalanceRepository.h"
#include "accounts/CardAutoPayment.h"
#include "app/AppServices.h"

namespace AccountsServices {

void install(AppServices& services) {
    services.sumAssetAll = [](const std::shared_ptr<Asset>& asset) {
        return AccountBalanceRepository().sumAssetAll(asset);
    };
    services.funcAutoPayment = [] { return CardAutoPayment().funcAutoPayment(); };
}

}  // namespace AccountsServices

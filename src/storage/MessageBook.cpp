#include "storage/MessageBook.h"

#include "platform/foundation/Installed.h"

namespace {

void uninstalled() {
    fnd::reportUninstalled("MessageBook");
}

}  // namespace

std::vector<std::string> NoMessageBook::builtInMacroNames() {
    uninstalled();
    return {};
}

std::vector<std::string> NoMessageBook::removalWords() {
    uninstalled();
    return {};
}

std::vector<std::shared_ptr<InOutCome>> NoMessageBook::liveRecords() {
    uninstalled();
    return {};
}

std::shared_ptr<InOutCome> NoMessageBook::recordBySmsOrigine(const std::string&) {
    uninstalled();
    return nullptr;
}

std::vector<std::shared_ptr<CategoryMO>> NoMessageBook::categories() {
    uninstalled();
    return {};
}

std::shared_ptr<Currency> NoMessageBook::subCurrencyByIso(const std::string&) {
    uninstalled();
    return nullptr;
}

std::shared_ptr<Currency> NoMessageBook::mainCurrency() {
    uninstalled();
    return nullptr;
}

bool NoMessageBook::isUseSubCategory() {
    uninstalled();
    return false;
}

std::string NoMessageBook::regionCode() {
    uninstalled();
    return {};
}

const std::vector<MessageMacroData>& NoMessageBook::userMacros() {
    uninstalled();
    // The result is a reference, so an empty member has to back it; a temporary would dangle.
    return noUserMacros_;
}

const std::vector<std::shared_ptr<MessageMacro2>>& NoMessageBook::builtInMacros() {
    uninstalled();
    return noMacros_;
}

std::shared_ptr<Asset> NoMessageBook::liveAsset(const std::string&) {
    uninstalled();
    return nullptr;
}

bool NoMessageBook::turkishApp() {
    uninstalled();
    return false;
}

MessageBook& MessageBook::current() {
    return fnd::Installed<MessageBook>::currentOr<NoMessageBook>();
}

MessageBook& MessageBook::handedOr(MessageBook* handed) {
    // A handed book is used without looking up the installed one, so it causes no report of a
    // missing installation.
    return handed ? *handed : current();
}

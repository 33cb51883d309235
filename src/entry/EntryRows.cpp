/*
 * Builds the short texts for list rows: an account's name, a from and to pair, and the first line
 * of a longer text.
 */
#include "entry/EntryRows.h"

#include "foundation/Util.h"
#include "platform/foundation/Format.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"

namespace entryrows {

std::string accountName(const std::string& assetUid) {
    auto account = CommonData::assetByUid(assetUid);
    return account ? account->NicName() : Util::AssetNameException();
}

std::string arrow(const std::string& from, const std::string& to) {
    return fnd::format("%@ → %@", from, to);
}

std::string firstLine(const std::string& text) {
    // Without a line break find returns npos, and substr then takes the whole text.
    return text.substr(0, text.find('\n'));
}

}  // namespace entryrows

// Macro matching: the user's keyword macro (longest keyword) and the
// built-in macro named earliest in the message.
#include <algorithm>
#include <array>

#include "messages/SmsParsing.h"
#include "messages/SmsParsingHelper.h"
#include "messages/SmsParsingHelperNames.h"
#include "messages/SmsText.h"
#include "platform/foundation/Text.h"
#include "storage/Asset.h"
#include "storage/MessageMacro2.h"

using smstext::contains;

namespace smsnames {

const BuiltInNames& builtInNames(const std::vector<std::shared_ptr<MessageMacro2>>& rows) {
    static std::unique_ptr<BuiltInNames> cached;
    // The rows are kept alive by the cache, so equal pointers are the same rows.
    if (cached && cached->rows.size() == rows.size() &&
        std::equal(rows.begin(), rows.end(), cached->rows.begin()))
        return *cached;
    static const std::array<const char*, 8> excluded = {"롯데",       "삼성", "부산", "W",
                                                        "농협",       "카카오뱅크", "우리",
                                                        "신한"};
    auto built = std::make_unique<BuiltInNames>();
    built->rows = rows;
    std::vector<std::string> keys, split;
    for (const auto& row : rows) {
        const std::string& name = row->macroAssetName();
        keys.push_back(SmsParsingHelper::macroNameAddEmtpy(name));
        split.push_back(SmsParsingHelper::assetNameModifyCase(name));
        built->excludedFromSplit.push_back(
            std::find(excluded.begin(), excluded.end(), name) != excluded.end());
    }
    built->keys = SmsNameIndex(std::move(keys));
    built->splitNames = SmsNameIndex(std::move(split));
    cached = std::move(built);
    return *cached;
}

}  // namespace smsnames

namespace {

std::size_t keywordCount(const MessageMacroData& macro) {
    if (!macro.conAsset) return 1;
    return fnd::text::componentsSeparatedBy(macro.conAsset->smsString(), ";").size();
}

}  // namespace

std::string SmsParsingHelper::macroNameAddEmtpy(const std::string& name) {
    if (name == "롯데" || name == "삼성" || name == "하나" || name == "부산") return name + " ";
    return name;
}

FindMacro SmsParsingHelper::findMacroFromSMS(const std::string& text) const {
    FindMacro found;
    const std::vector<MessageMacroData>* users =
        services_.userMacros ? &services_.userMacros() : nullptr;
    const std::vector<std::shared_ptr<MessageMacro2>>* builtIn =
        services_.builtInMacros ? &services_.builtInMacros() : nullptr;
    // Without macros nothing can match: the text needs no preparing.
    if ((!users || users->empty()) && (!builtIn || builtIn->empty())) return found;
    const std::string t1 = SmsParsing::lineBreaksAsBlanks(text);

    if (users) {
        const MessageMacroData* best = nullptr;
        std::size_t bestLength = 0;
        for (const auto& user : *users) {
            if (user.smsString.empty() || !contains(t1, user.smsString)) continue;
            const std::size_t length = fnd::text::length(user.smsString);
            if (!best || length > bestLength ||
                (length == bestLength && keywordCount(user) > keywordCount(*best))) {
                best = &user;
                bestLength = length;
            }
        }
        if (best) {
            found.userMacro = *best;
            found.userMacroName = best->smsString;
        }
    }

    if (!builtIn || builtIn->empty()) return found;
    const auto& rows = *builtIn;
    const std::string t2 = SmsParsing::removeWordNotNecessary(t1);
    auto win = [&](const std::shared_ptr<MessageMacro2>& row, std::string name) {
        found.macro = row;
        found.macroName = std::move(name);
        return found;
    };

    for (const auto& row : rows)
        if (row->macroAssetName() == "하나") {
            if (contains(t2, "하나,")) return win(row, "하나,");
            if (contains(t2, "하나(")) return win(row, "하나(");
        }

    const bool holdNongHyup = contains(t2, "농협하나로") || contains(t2, "농협로컬푸드");
    auto heldBack = [&](const std::string& name) {
        return name == "네이버페이" || name == "삼성화재" || (holdNongHyup && name == "농협");
    };
    const bool china = contains(t2, "차이나");
    const auto& names = smsnames::builtInNames(rows);
    std::size_t offset = 0, index = 0;
    if (names.keys.earliest(
            t2,
            [&](std::size_t i) {
                return heldBack(rows[i]->macroAssetName()) ||
                       (china && names.keys.names()[i] == "차이");
            },
            offset, index))
        return win(rows[index], names.keys.names()[index]);

    for (const auto& row : rows) {
        const std::string& name = row->macroAssetName();
        if (name != "삼성" && name != "하나" && name != "롯데") continue;
        for (char d = '0'; d <= '9'; ++d)
            if (contains(t2, name + d)) return win(row, name + d);
    }
    for (const auto& row : rows)
        if (heldBack(row->macroAssetName()) && contains(t2, row->macroAssetName()))
            return win(row, row->macroAssetName());
    return found;
}

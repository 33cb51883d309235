// Macro matching: the user's keyword macro (longest keyword) and the
// built-in macro named earliest in the message.
#include <algorithm>
#include <array>
#include <bit>

#include "messages/SmsParsing.h"
#include "messages/SmsParsingHelper.h"
#include "messages/SmsParsingHelperNames.h"
#include "messages/SmsText.h"
#include "platform/foundation/Text.h"
#include "storage/Asset.h"
#include "storage/CommonData.h"
#include "storage/MessageMacro2.h"

using smstext::contains;

namespace smsnames {

// Rebuilds the searchable names only when the macro generation, the row count or a row pointer
// differs from the cached build. The reference returned points into the cache, and the next
// rebuild replaces that object, so use it before calling again with other rows and don't store it.
const BuiltInNames& builtInNames(const std::vector<std::shared_ptr<MessageMacro2>>& rows) {
    static std::unique_ptr<BuiltInNames> cached;
    // The rows are kept alive by the cache, so equal pointers are the same rows.
    const std::uint64_t generation = CommonData::macroGeneration();
    // The size test must come before std::equal, which reads as many cached rows as the new list
    // has.
    if (cached && cached->generation == generation && cached->rows.size() == rows.size() &&
        std::equal(rows.begin(), rows.end(), cached->rows.begin()))
        return *cached;
    static const std::array<const char*, 8> excluded = {"롯데",       "삼성", "부산", "W",
                                                        "농협",       "카카오뱅크", "우리",
                                                        "신한"};
    auto built = std::make_unique<BuiltInNames>();
    built->rows = rows;
    built->generation = generation;
    std::vector<std::string> keys, split;
    using HeldBack = BuiltInNames::HeldBack;
    // Every row adds exactly one entry to each per-row vector and to both key lists. A position
    // found by an index search is therefore also the row's position; skipping a row here would
    // pair names with the wrong macros.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string name = rows[r]->macroAssetName();
        keys.push_back(SmsParsingHelper::macroNameAddEmtpy(name));
        split.push_back(SmsParsingHelper::assetNameModifyCase(name));
        built->excludedFromSplit.push_back(
            std::find(excluded.begin(), excluded.end(), name) != excluded.end());
        // A held-back row is passed over by the earliest-name search and gets its turn only in the
        // last loop of findMacroFromSMS.
        built->heldBack.push_back(name == "네이버페이" || name == "삼성화재" ? HeldBack::Always
                                  : name == "농협"                        ? HeldBack::WithoutNongHyupShops
                                                                          : HeldBack::No);
        built->chaiKey.push_back(keys.back() == "차이");
        if (name == "하나") built->hanaRows.push_back(r);
        if (name == "삼성" || name == "하나" || name == "롯데") built->digitRows.push_back(r);
        built->names.push_back(name);
    }
    built->keys = SmsNameIndex(std::move(keys));
    built->splitNames = SmsNameIndex(std::move(split));
    cached = std::move(built);
    return *cached;
}

}  // namespace smsnames

namespace {

// Breaks ties between user macros of equal length: "a;b" in the asset counts as 2, and a macro
// without an asset counts as 1.
std::size_t keywordCount(const MessageMacroData& macro) {
    if (!macro.conAsset) return 1;
    return fnd::text::componentsSeparatedBy(macro.conAsset->smsString(), ";").size();
}

}  // namespace

// The blank keeps these short names from matching inside longer words: "하나 " is not found in
// "하나로". Forms followed by a comma, bracket or digit are tried separately in findMacroFromSMS.
std::string SmsParsingHelper::macroNameAddEmtpy(const std::string& name) {
    if (name == "롯데" || name == "삼성" || name == "하나" || name == "부산") return name + " ";
    return name;
}

// Fills the user macro and the built-in macro independently, so both can be set. The built-in
// search goes from the special "하나" forms to the earliest key, then names with a digit, then
// held-back names, and the first hit ends it.
FindMacro SmsParsingHelper::findMacroFromSMS(const std::string& text) const {
    FindMacro found;
    const std::vector<MessageMacroData>* users = &book().userMacros();
    const std::vector<std::shared_ptr<MessageMacro2>>* builtIn = &book().builtInMacros();
    // Without macros nothing can match: the text needs no preparing.
    if ((!users || users->empty()) && (!builtIn || builtIn->empty())) return found;
    const std::string t1 = SmsParsing::lineBreaksAsBlanks(text);

    if (users) {
        const MessageMacroData* best = nullptr;
        std::size_t bestLength = 0;
        // Each text is read once for all its searches (folded once when it
        // does not search on bytes), not once per name.
        const smstext::TextSearch in1(t1);
        for (const auto& user : *users) {
            if (user.smsString.empty() || !in1.contains(user.smsString)) continue;
            const std::size_t length = fnd::text::length(user.smsString);
            // On equal length and equal keyword count the earlier macro stays, so the list's order
            // decides.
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
    // Only the built-in search uses this reduced text; the user's keywords were matched before any
    // words were taken out.
    const std::string t2 = SmsParsing::removeWordNotNecessary(t1);
    const smstext::TextSearch in2(t2);
    // Returns the whole result, including a user macro found above.
    auto win = [&](const std::shared_ptr<MessageMacro2>& row, std::string name) {
        found.macro = row;
        found.macroName = std::move(name);
        return found;
    };

    const auto& names = smsnames::builtInNames(rows);
    // These forms win wherever they stand, even behind another issuer's name, and the comma form
    // beats the bracket form.
    for (std::size_t r : names.hanaRows) {
        if (in2.contains("하나,")) return win(rows[r], "하나,");
        if (in2.contains("하나(")) return win(rows[r], "하나(");
    }

    using HeldBack = smsnames::BuiltInNames::HeldBack;
    // With one of these shop names in the text, "농협" may be only part of the shop, so its row has
    // to wait behind the other names.
    const bool holdNongHyup = in2.contains("농협하나로") || in2.contains("농협로컬푸드");
    auto heldBack = [&](std::size_t r) {
        return names.heldBack[r] == HeldBack::Always ||
               (holdNongHyup && names.heldBack[r] == HeldBack::WithoutNongHyupShops);
    };
    // "차이나" contains "차이", so that key is skipped for the whole text, even if "차이" also stands
    // alone elsewhere.
    const bool china = in2.contains("차이나");
    std::size_t offset = 0, index = 0;
    if (names.keys.earliest(
            t2, [&](std::size_t i) { return heldBack(i) || (china && names.chaiKey[i]); }, offset,
            index))
        return win(rows[index], names.keys.names()[index]);

    // The first of these rows, then the first digit, that follows the name.
    const bool onBytes = fnd::text::searchesOnBytes(t2);
    for (std::size_t r : names.digitRows) {
        const std::string& name = names.names[r];
        if (onBytes) {
            // On bytes, the name with a digit is where the name's bytes are
            // followed by the digit's.
            unsigned digits = 0;
            for (std::size_t at = t2.find(name); at != std::string::npos; at = t2.find(name, at + 1)) {
                const std::size_t next = at + name.size();
                if (next < t2.size() && t2[next] >= '0' && t2[next] <= '9')
                    digits |= 1u << (t2[next] - '0');
            }
            // The lowest digit wins, not the first in the text: "삼성7" followed by "삼성2" sets bits
            // 7 and 2, and countr_zero gives 2, so the name is "삼성2". The loop from '0' below
            // picks the same one.
            if (digits != 0)
                return win(rows[r], name + static_cast<char>('0' + std::countr_zero(digits)));
            continue;
        }
        for (char d = '0'; d <= '9'; ++d)
            if (in2.contains(name + d)) return win(rows[r], name + d);
    }
    // Last resort, in row order rather than text order: a held-back name counts only when nothing
    // else matched.
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (heldBack(r) && in2.contains(names.names[r])) return win(rows[r], names.names[r]);
    return found;
}

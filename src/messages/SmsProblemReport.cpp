/*
 * Runs a new parse of the pasted text and prints what it yields as labelled lines. The helper
 * picks the parser, whose result goes to the resolver for the category objects, while macro, asset
 * and message count are read from the helper after that choice. With no parser the labels are
 * still printed, with doType 0, followed by the raw text.
 */
#include "messages/SmsProblemReport.h"

#include "foundation/Config.h"
#include "foundation/DateHelper.h"
#include "foundation/Util.h"
#include "messages/SmsParseResolver.h"
#include "messages/SmsParsing.h"
#include "messages/SmsParsingHelper.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/Asset.h"
#include "storage/CategoryMO.h"

namespace SmsProblemReport {

namespace {

// Each text starts with "#", so "a" and "b" give "#a" and "#b" on their own lines; a missing suite
// or key gives an empty string.
std::string savedTexts() {
    std::string out;
    auto group = fnd::UserDefaults::initWithSuiteName(AppUserDefaultGroupName());
    if (!group) return out;
    group->synchronize();
    for (const std::string& text :
         group->stringArrayForKey("textClipMulti").value_or(std::vector<std::string>{}))
        out += "#" + text + "\n";
    return out;
}

}  // namespace

std::string reportText(const SmsParsingServices& services) {
    const std::string pasted = Util::stringPastBoard();
    SmsParsingHelper helper(services);
    const std::unique_ptr<SmsParsing> parser = helper.methodForPaste(pasted);
    // A default result stands in when there is no parser, so payee, date and time below need no
    // null test; calls on the parser itself still do.
    const SmsParseResult parse = parser ? parser->result() : SmsParseResult{};
    const SmsResolvedParse resolved =
        parser ? SmsParseResolver(services).resolve(parse, parse.message) : SmsResolvedParse{};

    std::string macro = helper.theMacroObject ? helper.theMacroObject->smsString : std::string();
    std::string account;
    // An asset is shown only together with a macro. Nickname "Card" with text "1234" gives
    // "Card(1234)".
    if (helper.theMacroObject && helper.assetObject) {
        account = helper.assetObject->NicName();
        if (!helper.assetObject->smsString().empty())
            account += "(" + helper.assetObject->smsString() + ")";
    }
    std::string category = resolved.cateObject ? resolved.cateObject->Name() : std::string();
    if (resolved.cateSubObject && !resolved.cateSubObject->Name().empty())
        category += "/" + resolved.cateSubObject->Name();
    const std::string day =
        parse.date ? DateHelper::localStringWithFormat(*parse.date, "y. M. d.") : std::string();
    const int count = helper.resultSmsStrCut ? helper.resultSmsStrCut->collectCount : 0;

    return "doType:" + std::to_string(parser ? parse.kind.code() : 0) + "\nmacro:" + macro +
           "\nasset:" + account + "\ncategory:" + category +
           "\nmoney:" + (parser ? parser->moneyMainStr() : std::string()) +
           "\ncontent:" + parse.payee + "\ndate:" + day + "\ntime:" + parse.timeText() +
           "\nInstallment:" + (parser ? parser->installment() : std::string()) +
           "\nsmsCount:" + std::to_string(count) + "\n\n" + pasted + "\n" + savedTexts();
}

}  // namespace SmsProblemReport

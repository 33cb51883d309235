#pragma once

#include <string>

#include "messages/SmsParsingServices.h"

// What the program reads from the pending message, written out for a
// problem report by mail: direction, macro, account, category, amount,
// payee, day, time, instalment and message count, then the pending text and
// the saved texts as they are stored.
namespace SmsProblemReport {

// The report of a fresh parse of the pending text (Util::stringPastBoard).
std::string reportText(const SmsParsingServices& services);

}  // namespace SmsProblemReport

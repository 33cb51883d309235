#pragma once

#include <functional>
#include <memory>

struct AppServices;
class SmsParsingMulti;

// The records subsystem's answers to the shell: the records tab's root
// screen, given the app's message queue when it is made. Installed by the
// app's wiring at start.
namespace RecordsServices {
void install(AppServices& services, std::function<std::shared_ptr<SmsParsingMulti>()> messageQueue);
}

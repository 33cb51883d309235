#pragma once

#include <memory>

class BaseViewController;
class SmsParsingMulti;

// The records subsystem's answers to the shell: the records tab's root
// screen, given the app's message queue.
namespace RecordsServices {
std::shared_ptr<BaseViewController> makeTabRoot(std::shared_ptr<SmsParsingMulti> messageQueue);
}

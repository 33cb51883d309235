// The hand-over message reader on any bytes: what it takes keeps its caps
// and reads back the same after encoding.
#include "FuzzSupport.h"
#include "app/HandOffChannel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto message = HandOffMessage::decode(std::string(mbfuzz::bytes(data, size)));
    if (!message) return 0;
    if (message->kind == HandOffMessage::Kind::OpenURL) {
        mbfuzz::require(!message->url.empty() &&
                        message->url.size() <= HandOffChannel::kMaxURLBytes);
        mbfuzz::require(message->url.find_first_of(std::string("\0\r\n", 3)) == std::string::npos);
    }
    const auto again = HandOffMessage::decode(message->encode());
    mbfuzz::require(again && again->kind == message->kind && again->url == message->url &&
                    again->activityType == message->activityType && again->text == message->text);
    return 0;
}

// Any bytes as a tab-separated import file: the text layer cuts them into
// lines whose raw bytes join back to the very same file (what keeps an
// unread tail intact), and every line's cells and date cell are read under
// each date order without fault.
#include "FuzzSupport.h"
#include "backup/RecoveryLineReader.h"
#include "platform/foundation/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        mbfuzz::useThrowAwayHome();
        return true;
    }();
    (void)ready;
    using Enc = fnd::TextFile::Encoding;
    const std::string_view input = mbfuzz::bytes(data, size);
    for (Enc preferred : {Enc::Utf8, Enc::Utf16LE, Enc::Utf16BE}) {
        const fnd::TextFile file = fnd::TextFile::decode(input, preferred);
        std::vector<std::string_view> raw;
        for (const auto& line : file.lines()) raw.push_back(line.raw);
        mbfuzz::require(file.join(raw) == input);
        for (const auto& line : file.lines()) {
            const std::string text = RecoveryLineReader::withoutQuotes(line.text);
            const auto cells = RecoveryLineReader::cells(text);
            if (!RecoveryLineReader::isDataLine(text, cells.size())) continue;
            using Order = RecoveryLineReader::DateOrder;
            for (Order order : {Order::yyyyMMdd, Order::yyyyddMM, Order::ddMMyyyy, Order::MMddyyyy,
                                Order::Unknown}) {
                const auto date = RecoveryLineReader::readDate(cells[0], order);
                if (order == Order::Unknown) mbfuzz::require(date && !date->date);
            }
            // Text that came through the decoder encodes again.
            (void)file.encode(line.text);
        }
    }
    return 0;
}

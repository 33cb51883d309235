// The tag chips of a shown record wrap onto rows of their own, and the memo
// field starts under the last row instead of covering it.

#include "EntryTestKit.h"
#include "screenkit/controls/HTagView.h"
#include "screenkit/controls/HTextView.h"
#include "storage/StoreCodes.h"
#include "storage/TagRepository.h"

namespace mb::entry {
namespace {

using entrytest::text;

class EntryTagRowsTest : public entrytest::EntryTest {};

TEST_F(EntryTagRowsTest, WrappedChipsPushTheMemoDown) {
    auto& t = *this;
    t.openNewExpense();
    t.tap("Transfer");
    t.keys("5 0 OK");
    t.tap("Credit Card");
    t.tap("Cash");
    t.tap(text("save_short_text"));
    mbtest::pump(1);
    std::shared_ptr<InOutCome> out;
    for (const auto& r : t.liveRecords())
        if (r->kind().code() == mb::RecordKind::TransferOut.code()) out = r;
    ASSERT_TRUE(out);
    TagRepository tags;
    tags.initTag();
    // Wrapping can only show with at least two chips, so two tags are linked. They are linked
    // before the screen is built from the record, so that the form starts out with both.
    for (std::string_view uid : {mb::SystemTag::Prepayment, mb::SystemTag::CardUsageException})
        ASSERT_TRUE(tags.addTxTag(std::string(uid), out));

    auto shown = MoneyInputViewCon::initInput(Mode::Show, mb::RecordKind::Income, Back::Normal, out);
    t.records()->pushViewController(shown, false);
    mbtest::pump(1);
    const auto& chips = shown->controls().tagView->arrayTagView();
    ASSERT_EQ(chips.size(), 2u);
    ASSERT_GT(chips[1]->frame().minY(), chips[0]->frame().minY()) << "the two chips share one row";
    // A chip's frame counts from the top of the tag view, while the memo's frame is measured in
    // the same space as the tag view's own; adding tagTop brings the chip's lower edge into that
    // space. With tagTop 300 and a chip's maxY 60, the memo has to start at 360 or below.
    const double tagTop = shown->controls().tagView->frame().minY();
    for (const auto& chip : chips)
        EXPECT_LE(tagTop + chip->frame().maxY(), shown->controls().memoTextView->frame().minY());
}

}  // namespace
}  // namespace mb::entry

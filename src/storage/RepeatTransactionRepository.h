#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Date.h"
#include "storage/BaseRepository.h"
#include "storage/RepeatTransaction.h"

// The recurring rules and the generator that writes every due occurrence of
// a rule as ordinary records. Times are Unix milliseconds. Main thread only;
// the generator saves once per run.
class RepeatTransactionRepository : public BaseRepository {
  public:
    using Rule = std::shared_ptr<RepeatTransaction>;
    using Rules = std::vector<Rule>;
    using Completion = std::function<void(bool)>;

    using BaseRepository::BaseRepository;

    // Every rule, deleted ones included, unsorted.
    Rules getListAll();
    // The live rules, earliest next occurrence first.
    Rules takeOutDataRepeat();
    // The instant before which an occurrence is due: the start of tomorrow,
    // or of the day after the current month period when settings row 10009
    // is "1".
    std::int64_t toDayIntRepeatDp_new_2_11_12();
    // Live rules with nextDate below the limit, by nextDate ascending.
    Rules listInputWillRepeat(std::int64_t limit);
    // Writes every due occurrence of every live rule; the number written.
    int repeatDataInputAll();
    // Writes the due occurrences of the rules (in the given order) through
    // the record writer and advances the rules, all in one transaction; the
    // number of occurrences written (0 when the save fails, and then
    // nothing was written).
    int repeatDataInput(const Rules& rules, std::int64_t todayInt);
    // Stamps and saves the rule; with isSync and not isAdd asks the cloud at
    // once and takes the change back when refused. The completion gets
    // false when the change was not saved or was taken back.
    void updateRepeat(const Rule& rule, bool isAdd, bool isSync, Completion completion);
    // Removes every rule from the store (book reset).
    void deleteAll();

    // Data-version conversions.
    void migrationRepeatCurrency();
    void migration2192();
    void migration2192Fix();
    void migration2192(const Rules& rules);
    void migration2194();

    // The occurrence after `current` for the recurrence code; nothing for a
    // code outside the table (0 included).
    static std::optional<fnd::Date> nextOccurrence(fnd::Date current, int repeatType);

  private:
    Rules fetch(const store::FetchRequest& request);
};

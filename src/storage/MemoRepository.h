#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "storage/BaseRepository.h"

class Memo;
class Property;

// The dated notes kept beside the records, and the conversion of the notes
// of the old format (Property rows of type "MEMO"). Main thread only.
class MemoRepository : public BaseRepository {
  public:
    using BaseRepository::BaseRepository;
    using MemoPtr = std::shared_ptr<Memo>;
    using MemoList = std::vector<MemoPtr>;

    // List types of the period list.
    static constexpr int kListUnpinned = 0;
    static constexpr int kListPinned = 1;
    static constexpr int kListAll = 3;

    // The first memo of the uid, deleted ones included; nullptr when none.
    MemoPtr memoWithUid(const std::string& uid);
    // By orderSeq descending; only live memos unless includeDeleted.
    MemoList listAll(bool includeDeleted);
    // Live memos whose memoTime lies from the first day's instant up to one
    // day after the last day (exclusive), newest first. Type 0 unpinned
    // only, 1 pinned only, any other both; a non-empty search text must be
    // in the title or the body, ignoring case and diacritics. Empty when
    // either day is missing.
    MemoList listWithStartEndDate(std::optional<fnd::Date> startDate,
                                  std::optional<fnd::Date> endDate);
    MemoList listWithStartEndDate(std::optional<fnd::Date> startDate,
                                  std::optional<fnd::Date> endDate, int listType,
                                  const std::string& searchText);
    // Every live pinned memo of any day, last pinned first.
    MemoList listPinned(const std::string& searchText);

    // Stamps and saves the memo, then asks every screen to reload; with
    // isSync it is also marked for upload. The add flag changes nothing.
    // False (and a log line) when the save fails.
    bool updateMemo(const MemoPtr& memo, bool isAdd);
    bool updateMemo(const MemoPtr& memo, bool isAdd, bool isSync);
    // Soft delete, marked for upload.
    bool deleteMemo(const MemoPtr& memo);

    // Every legacy Property row, unsorted.
    std::vector<std::shared_ptr<Property>> listProperty();
    // One memo (not marked for upload) for every "MEMO" row; a month key
    // lands on the month's start day. The rows stay in place.
    void migrationPropertyToMemo();

  private:
    MemoList fetch(const store::FetchRequest& request);
};

#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class InOutCome;

// What the category guess reads of the records, gathered once for a run of
// messages by one statement over the live records: for each text (parsed
// content, content, memo; lower-cased) the newest record of each category
// and direction that carries it. Walking these candidates newest first gives
// the record the walk over every record would stop at, since only the
// category and direction decide whether a record's category may be taken.
class SmsRecordHints {
  public:
    enum Field { ParsedContent = 0, Content = 1, Memo = 2 };

    struct Use {
        std::string categoryUid;
        std::string doType;
        double date = 0;  // seconds since the reference date; very small when none
        std::string uid;
    };

    SmsRecordHints() = default;
    // The memo list points into the maps: no copies.
    SmsRecordHints(const SmsRecordHints&) = delete;
    SmsRecordHints& operator=(const SmsRecordHints&) = delete;

    // One statement over the live records of the current store.
    static std::shared_ptr<SmsRecordHints> gather();

    // Adds one record's texts (a record read or saved during the run).
    void add(Field field, const std::string& text, Use use);
    void note(const InOutCome& record);

    // The uses of texts equal to the lower-cased text, newest first.
    std::vector<const Use*> equalTo(Field field, const std::string& lowered) const;
    // The uses of memos that contain the lower-cased text, newest first.
    std::vector<const Use*> memoContaining(const std::string& lowered) const;

    std::size_t textCount() const;

  private:
    std::array<std::unordered_map<std::string, std::vector<Use>>, 3> byText_;
    // Raw text → lower-cased, so each distinct text is lower-cased once.
    std::unordered_map<std::string, std::string> lowered_;
    // Each distinct memo (a key of byText_[Memo]) and whether it searches
    // on bytes, so that a search reads no memo twice for that test.
    std::vector<std::pair<const std::string*, bool>> memos_;
};

// The hints of the run a resolver serves (the message queue's, gathered at
// its first ask); nullptr lets the guess walk the book's records.
class SmsRecordHintsSource {
  public:
    virtual std::shared_ptr<const SmsRecordHints> recordHints() = 0;

  protected:
    ~SmsRecordHintsSource() = default;
};

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/BaseRepository.h"

class InOutCome;
class Tag;
class TxTag;

// The tags of the book and their links to records. A link is identified by
// the pair (tagUid, txUid): at most one row per pair is made here, and
// unlinking only marks it deleted, so linking again revives the same row.
class TagRepository : public BaseRepository {
  public:
    using BaseRepository::BaseRepository;

    // Every tag row, deleted ones included, by orderSeq.
    std::vector<std::shared_ptr<Tag>> tagList();
    // The first live tag of the uid; nullptr when none.
    std::shared_ptr<Tag> tagByUid(const std::string& uid);
    // Inserts the two built-in tags under their fixed uids, named in the
    // current language, and saves. They carry no stamp, so they never enter
    // the change journal: every device makes them itself.
    void saveBasicTag();
    // saveBasicTag on a store that holds no tag row at all (deleted ones
    // count), so running it again adds nothing.
    void initTag();

    // Every link row, deleted ones included, unsorted.
    std::vector<std::shared_ptr<TxTag>> txTagList();
    // The first link of the pair, deleted ones included; nullptr when none.
    std::shared_ptr<TxTag> txTag(const std::string& tagUid, const std::string& txUid);
    // Links the tag to the record (reviving an unlinked row of the pair),
    // stamps it for the change journal and saves. A missing or deleted tag
    // is still linked by its uid, without the `tag` relation. nullptr when
    // the save failed (the changes are rolled back) or there is no record.
    std::shared_ptr<TxTag> addTxTag(const std::string& tagUid,
                                    const std::shared_ptr<InOutCome>& tx);
    // Marks the pair's link deleted, stamps it and saves; nothing when the
    // pair was never linked. A failed save is only logged.
    void removeTxTag(const std::string& tagUid, const std::shared_ptr<InOutCome>& tx);
    // Removes every link row from the store and saves.
    void deleteAllTxTagList();
};

#pragma once

#include <memory>
#include <vector>

#include "storage/BaseRepository.h"

class Tag;

// The tags of the book. Only what start-up needs lives here so far: the
// list of tag rows and the two built-in tags written on first run.
class TagRepository : public BaseRepository {
  public:
    using BaseRepository::BaseRepository;

    // Every tag row, deleted ones included, by orderSeq.
    std::vector<std::shared_ptr<Tag>> tagList();
    // Inserts the two built-in tags under their fixed uids, named in the
    // current language, and saves. They carry no stamp, so they never enter
    // the change journal: every device makes them itself.
    void saveBasicTag();
    // saveBasicTag on a store that holds no tag row at all (deleted ones
    // count), so running it again adds nothing.
    void initTag();
};

#pragma once

#include <memory>
#include <vector>

#include "storage/BaseRepository.h"
#include "storage/Property.h"

// The legacy key/value rows (entity Property) that older stores carry; their
// "MEMO" rows are turned into notes elsewhere.
class PropertyRepository : public BaseRepository {
  public:
    using BaseRepository::BaseRepository;

    // Every row.
    std::vector<std::shared_ptr<Property>> getListAll();
    // Rows without a usable uid take their legacy aId as uid; saves.
    void migration2192();
};

#pragma once

#include <memory>

#include "platform/store/Model.h"

// The book's model: every entity with its attributes (older layouts'
// attributes included, so old stores open and the migrations can read them),
// the TxTag relations, the indexes, and the class of each entity.
class QuentaModel {
  public:
    // A new, finalized model.
    static std::shared_ptr<store::Model> make();
    // One model for the process, made on first use.
    static std::shared_ptr<const store::Model> shared();
};

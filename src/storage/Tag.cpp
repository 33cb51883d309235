/*
 * Hands out a tag's links from its `txTags` relation, typed.
 */
#include "storage/Tag.h"

#include "storage/TxTag.h"

std::vector<std::shared_ptr<TxTag>> Tag::txTags() const {
    return mb::entity::as<TxTag>(relatedSet("txTags"));
}

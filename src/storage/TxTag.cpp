/*
 * Gives typed access to the link's two relations: getters cast the related object, and setters
 * hand back the store's own result.
 */
#include "storage/TxTag.h"

#include "storage/InOutCome.h"
#include "storage/Tag.h"

std::shared_ptr<Tag> TxTag::tag() const {
    return mb::entity::as<Tag>(related("tag"));
}

bool TxTag::setTag(const std::shared_ptr<Tag>& tag) {
    return setRelated("tag", tag);
}

std::shared_ptr<InOutCome> TxTag::tx() const {
    return mb::entity::as<InOutCome>(related("tx"));
}

bool TxTag::setTx(const std::shared_ptr<InOutCome>& tx) {
    return setRelated("tx", tx);
}

/*
 * Forwards both list queries to a MessageMacroRepository made for that call, so no rows are kept
 * here.
 */
#include "messages/MessageMacroLists.h"

#include "messages/MessageMacroRepository.h"

std::vector<MessageMacroData> MessageMacroLists::listOfUserCustom() {
    return MessageMacroRepository().listOfUserCustom();
}

std::vector<std::shared_ptr<MessageMacro2>> MessageMacroLists::listOfUpdate(bool excludeFixed) {
    return MessageMacroRepository().listOfUpdate(excludeFixed);
}

#include "storage/MessageMacroSeam.h"

MessageMacroSeam& MessageMacroSeam::shared() {
    static MessageMacroSeam seam;
    return seam;
}

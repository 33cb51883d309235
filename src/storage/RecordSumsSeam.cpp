#include "storage/RecordSumsSeam.h"

#include <nlohmann/json.hpp>

RecordSumsSeam& RecordSumsSeam::shared() {
    static RecordSumsSeam seam;
    return seam;
}

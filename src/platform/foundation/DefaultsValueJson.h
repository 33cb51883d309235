#pragma once

// For .cpp files only: brings in nlohmann-json.

#include <nlohmann/json.hpp>

#include "platform/foundation/DefaultsValue.h"

namespace fnd::defaults_json {

// Plain form: dates as seconds since 2001-01-01, bytes as base64 text.
nlohmann::json toPlain(const DefaultsValue& value);
DefaultsValue fromPlain(const nlohmann::json& json);

// Stored form: reads back exactly what was written. Dates are {"$date": s},
// bytes {"$data": base64}; a dictionary that would look like one of these
// tags is wrapped as {"$dict": {...}}.
nlohmann::json toStored(const DefaultsValue& value);
DefaultsValue fromStored(const nlohmann::json& json);

}  // namespace fnd::defaults_json

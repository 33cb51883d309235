/*
 * Answers biometric checks from the device settings. The constructor copies the sensor kind, the
 * permission and the prepared answer, so an existing context does not follow later changes.
 * evaluatePolicy() runs the same test as canEvaluatePolicy() and posts one code, with 0 for
 * success.
 */
#include "platform/biometrics/LAContext.h"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/foundation/Device.h"
#include "platform/foundation/RunLoop.h"

namespace la {

namespace {

// Any other text, "match" included, gives 0, which counts as success.
int answerCode(const std::string& answer) {
    if (answer == "noMatch") return LAError::AuthenticationFailed;
    if (answer == "cancel") return LAError::UserCancel;
    if (answer == "fallback") return LAError::UserFallback;
    return 0;
}

}  // namespace

LAContext::LAContext() {
    const auto device = fnd::Device::current();
    if (device->biometrics == "faceID") type_ = BiometryType::FaceID;
    else if (device->biometrics == "touchID") type_ = BiometryType::TouchID;
    // With exceptions off, bad JSON yields a discarded value that is not an object, and the member
    // defaults stand.
    const nlohmann::json j = nlohmann::json::parse(device->rawJson, nullptr, false);
    if (!j.is_object()) return;
    if (auto it = j.find("biometricsAllowed"); it != j.end() && it->is_boolean())
        allowed_ = it->get<bool>();
    if (auto it = j.find("biometricsAnswer"); it != j.end() && it->is_string())
        answerError_ = answerCode(it->get<std::string>());
}

bool LAContext::canEvaluatePolicy(int policy, std::optional<int>* error) const {
    int code = 0;
    if (policy != kPolicyDeviceOwnerAuthenticationWithBiometrics || type_ == BiometryType::None)
        code = LAError::BiometryNotEnrolled;
    else if (!allowed_)
        code = LAError::BiometryNotAvailable;
    // Success empties the caller's optional, so no old code lingers.
    if (error) *error = code ? std::optional<int>(code) : std::nullopt;
    return code == 0;
}

void LAContext::evaluatePolicy(int policy,
                               const std::function<void(bool success, int error)>& reply) {
    std::optional<int> error;
    const bool can = canEvaluatePolicy(policy, &error);
    const int code = can ? answerError_ : error.value_or(LAError::AuthenticationFailed);
    // The block holds copies and does not need the context to outlive it.
    fnd::RunLoop::main().async([reply, code] {
        if (reply) reply(code == 0, code);
    });
}

}  // namespace la

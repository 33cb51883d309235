#pragma once

#include <functional>
#include <optional>

namespace la {

// Error codes of a biometric check, as the callers compare them.
namespace LAError {
inline constexpr int AuthenticationFailed = -1;
inline constexpr int UserCancel = -2;
inline constexpr int UserFallback = -3;
inline constexpr int BiometryNotAvailable = -6;
inline constexpr int BiometryNotEnrolled = -7;
}  // namespace LAError

enum class BiometryType : int { None = 0, TouchID = 1, FaceID = 2 };

// Device owner authentication with biometrics.
inline constexpr int kPolicyDeviceOwnerAuthenticationWithBiometrics = 1;

// The biometric check. There is no sensor here: the answers are those of the
// data home's device.json as the device settings stand when the context is
// made, so a person or a test decides them:
//   "biometrics": "none" | "touchID" | "faceID"   (the kind of sensor)
//   "biometricsAllowed": true | false             (false: refused to this app)
//   "biometricsAnswer": "match" | "noMatch" | "cancel" | "fallback"
// A device without a sensor answers "not enrolled"; a refused one "not
// available". Main thread only; the reply comes through the main run loop,
// as it would from the system.
class LAContext {
  public:
    LAContext();

    // Whether the policy can be evaluated now; `error` gets the code when not.
    bool canEvaluatePolicy(int policy, std::optional<int>* error = nullptr) const;
    BiometryType biometryType() const { return type_; }
    // Asks the person; `reply` gets success, or the error code.
    void evaluatePolicy(int policy, const std::function<void(bool success, int error)>& reply);

  private:
    BiometryType type_ = BiometryType::None;
    bool allowed_ = true;
    int answerError_ = 0;  // 0: the face or finger matches
};

}  // namespace la

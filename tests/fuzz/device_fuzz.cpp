// The device file on any bytes, and the biometric answers read from it: a
// bad file gives the machine defaults, never a crash, and a context either
// evaluates or names why not.
#include <string>

#include "FuzzSupport.h"
#include "platform/biometrics/LAContext.h"
#include "platform/foundation/Device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fnd::Device::set(fnd::Device::parse(std::string(mbfuzz::bytes(data, size))));
    la::LAContext context;
    std::optional<int> error;
    const bool can = context.canEvaluatePolicy(la::kPolicyDeviceOwnerAuthenticationWithBiometrics, &error);
    mbfuzz::require(can != error.has_value());
    mbfuzz::require(can || context.biometryType() == la::BiometryType::None ||
                    *error == la::LAError::BiometryNotAvailable);
    return 0;
}

#pragma once

#include <memory>

struct AppServices;
class AdBannerSlots;

// Fills the shell's ad hooks with one AdBannerSlots, which the hooks own
// from then on (a fresh AppServices drops it); answers it for tests.
namespace AdsServices {
std::shared_ptr<AdBannerSlots> install(AppServices& services);
}

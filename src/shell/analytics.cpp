/*
 * Forwards start-up and progression events to the analytics client in the world's Services, looked
 * up again on each call, so callers hold no client pointer.
 */
#include "shell/analytics.h"

#include "platform/services/services.h"

namespace fb {

void initializeAnalytics(World& w) {
    if (auto& client = w.system<Services>().analytics) client->initialize();
}

void reportProgressionStart(World& w, const std::string& name) {
    if (auto& client = w.system<Services>().analytics) client->progressionStart(name);
}

void callAnalitcs::onEnable() {
    reportProgressionStart(world(), object()->name);
}

} // namespace fb

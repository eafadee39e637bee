// Progression events for the analytics client: the menus report their own start, and any object carrying
// callAnalitcs reports its name each time it is enabled.
#pragma once
#include "platform/core/behaviour.h"

#include <string>

namespace fb {

class World;

// Both do nothing when the world has no analytics client.
void initializeAnalytics(World& w);
void reportProgressionStart(World& w, const std::string& name);

class callAnalitcs : public Behaviour {
  protected:
    void onEnable() override;
};

} // namespace fb

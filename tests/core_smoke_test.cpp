/*
 * Runs one frame of an empty world and checks no values.
 */
#include "platform/core/world.h"
#include <gtest/gtest.h>
TEST(Core, Builds) { fb::World w; w.step(1/60.f); }

// Plates, the cracked screen and the bottle opener through their real scenes.
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "tests/toy_harness.h"
#include "toys/impact/smash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fb {
namespace {

using testing::ToyHarness;

std::vector<Object*> plates(World& w) {
    return w.findAllWithTag("plate");
}

TEST(PlateSmash, Debug) {
    ToyHarness h("PlateSmash");
    h.tap("Wall");
    ASSERT_EQ(plates(h.w).size(), 1u);
    Object* p = plates(h.w)[0];
    for (int i = 0; i < 40; ++i) {
        h.frames(1);
        if (i % 4 == 0)
            printf("%d plate %.2f %.2f %.2f shard %.2f %.2f %.2f kin %d\n", i, p->position().x, p->position().y,
                   p->position().z, p->child(0)->position().x, p->child(0)->position().y, p->child(0)->position().z,
                   p->child(0)->get<Rigidbody>()->isKinematic);
    }
}

} // namespace
} // namespace fb

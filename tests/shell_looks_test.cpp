// How the selection list lies on a portrait screen: what a player sees where the list comes to rest.
#include "platform/ui/ui.h"
#include "shell/navigation.h"
#include "tests/toy_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace fb {
namespace {

// At both places the list rests (its top, where the first visit glides to, and 0, after a restart), every
// card whose caption shows is whole above the banner: the rows end above it instead of being cut through
// their captions. Only the top of the next row may peek out. The decorative bubbles lie clear of every card,
// where they show whole rather than as slivers behind the cards.
TEST(SelectionLooks, RestingRowsShowWholeAndBubblesStayClearOfTheCards) {
    testing::ToyHarness toy("Selection");
    Ui& ui = toy.w.system<Ui>();
    Object* list = toy.get("Container");
    ASSERT_NE(list, nullptr);
    const UiRect view = *ui.screenRect(*toy.get("ToyList"));
    for (float rest : {selectionScene::kFirstVisitY, 0.0f}) {
        SCOPED_TRACE(rest);
        list->setLocalPosition({list->localPosition().x, rest, 0.0f});
        ui.layout();
        int whole = 0;
        for (Object* card : list->children()) {
            if (!card->get<Button>()) continue;
            const UiRect r = *ui.screenRect(*card);
            const UiRect caption = *ui.screenRect(*card->findChild("Label/Text"));
            if (caption.max.y < view.min.y || caption.min.y > view.max.y) continue; // scrolled away
            EXPECT_GE(r.min.y, view.min.y - 0.5f) << card->name << " is cut by the banner";
            EXPECT_LE(r.max.y, view.max.y + 0.5f) << card->name << " is cut by the header";
            ++whole;
        }
        EXPECT_EQ(whole, 6); // three rows of two
    }
    int bubbles = 0;
    for (Object* b : list->children()) {
        if (b->name != "Bubble") continue;
        ++bubbles;
        const UiRect br = *ui.screenRect(*b);
        for (Object* card : list->children()) {
            if (!card->get<Button>()) continue;
            const UiRect overlap = br.intersect(*ui.screenRect(*card));
            EXPECT_TRUE(overlap.size().x <= 0.0f || overlap.size().y <= 0.0f)
                << "a bubble behind " << card->name;
        }
    }
    EXPECT_GT(bubbles, 0);
}

} // namespace
} // namespace fb

// The hint places the levels mark: every level has some, a pointer that names a carrier stops
// hinting once that carrier is done (so the carrier must be a piece or a spot), and no pointer
// sits on a parallax layer, where a hint would chase a drifting place.
#include "game/dressing/ParallaxManager.h"
#include "game/hints/HintPointer.h"

#include "platform/engine/Transform.h"
#include "support/BundledLevelScenes.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Tovanel::ILVO;

bool IsBelow(Platform::Transform& t, Platform::Transform* layer) {
    for (Platform::Transform* p = &t; p; p = p->Parent()) {
        if (p == layer) return true;
    }
    return false;
}

TEST(LevelHintPointers, EveryLevelMarksHintPlacesWithCarriersThatCanFinish) {
    for (const std::string& level : IlvoTest::ReadBundledLevelScenes().levels) {
        SCOPED_TRACE(level);
        IlvoTest::HeadlessWorld w;
        ASSERT_TRUE(w.LoadSceneNow(level));
        auto pointers = w.Engine().FindObjectsOfType<HintPointer>(true);
        EXPECT_FALSE(pointers.empty()) << "no hint pointer";
        auto parallax = w.Engine().FindObjectsOfType<ParallaxManager>(true);
        for (HintPointer* pointer : pointers) {
            SCOPED_TRACE(pointer->GetGameObject().Name());
            if (pointer->hintCarrier.Get()) {
                EXPECT_NE(pointer->MyHint(), nullptr) << "the carrier is neither a piece nor a spot";
            }
            for (ParallaxManager* manager : parallax) {
                EXPECT_FALSE(IsBelow(pointer->GetTransform(), manager->backgroundContainer.Get()));
                EXPECT_FALSE(IsBelow(pointer->GetTransform(), manager->middlegroundContainer.Get()));
            }
        }
    }
}

} // namespace

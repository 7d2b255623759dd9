#pragma once

#include "framework/core/MonoListener.h"

#include "platform/content/FieldReaders.h"
#include "platform/render/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovanel::ILVO {

/// A tutorial trigger of a level scene (content type "ShowTutorial"): waitTime seconds after it
/// is created, at the first frame the game is in the state it asks for, it hands its pages (a
/// translation key and a picture each) to the game manager, which passes them to the tutorial
/// screen. It fires once in its life, whether or not a screen took the pages.
class ShowTutorial final : public Tovanel::Framework::MonoListener {
public:
    enum class ShowInState { ALL = 0, STORY = 1, GAME = 2 };

    /// Builds the pages and hands them over; stops the trigger.
    void OpenTutorial();

    void Awake() override;
    void OnUpdate() override;

    [[nodiscard]] bool HasFired() const { return fired; }

    std::vector<std::string> tutorialLocs;
    std::vector<std::shared_ptr<Platform::Sprite>> tutorialSprites;
    float waitTime = 1.0f;
    ShowInState showInState = ShowInState::ALL;
    /// The first page opens by itself the first time this tutorial comes (a player who has
    /// never seen it need not find the "?" first).
    bool opensItself = false;

    static void Describe(Platform::Fields<ShowTutorial>& f);

private:
    double showTime = 0.0;
    bool fired = false;
};

} // namespace Tovanel::ILVO

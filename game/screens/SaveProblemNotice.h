#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace Platform {
class GameObject;
template <class T>
class Fields;
} // namespace Platform

namespace Tovanel::ILVO {

/// Tells the player when progress cannot be saved (a full disk, a folder that cannot be
/// written): a sheet in the game's panel style arrives at the top of the screen while saving
/// fails and leaves once the progress is on disk again. It does not stop play; a tap puts it
/// away until the next failure.
class SaveProblemNotice final : public Platform::Component {
public:
    /// The sheet, standing hidden in the scene.
    Platform::Handle<Platform::GameObject> sheet;

    /// Puts the notice away (the sheet's own button).
    void ButtonDismiss();

    void Awake() override;
    void OnDestroy() override;

    static void Describe(Platform::Fields<SaveProblemNotice>& f);

private:
    void OnSaveProblem(bool failing);
};

} // namespace Tovanel::ILVO

#pragma once

#include "framework/core/GameManagerView.h"
#include "framework/core/UIScreen.h"

#include "platform/content/FieldReaders.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

#include <vector>

namespace Tovanel::ILVO {

/// The tutorial screen (content type "TutorialUI"). When a level's trigger sends pages, a small
/// button announces the tutorial; a tap opens the panel on the first page, the page button goes
/// forward and closes the screen on the last page. It is shown only through tutorials and hides
/// when the game leaves play and the story for any other state.
class TutorialUI final : public Tovanel::Framework::UIScreen {
public:
    using Pages = std::vector<Tovanel::Framework::GameManagerView::TutorialPage>;

    /// Handler of the game manager's OnShowTutorial: starts the pages with the announce button.
    void ActivateTutorial(const void* sender, const Tovanel::Framework::GameManagerView::TutorialEventArgs& e);
    /// Shows the page at currentPos.
    void ShowAssets();
    /// The announce button: opens the panel.
    void ButtonShowTutorial();
    /// The page button: the next page, or closes the screen on the last one.
    void ButtonOK();
    /// True while a page follows the current one.
    [[nodiscard]] bool HasNextTut() const;

    [[nodiscard]] int CurrentPos() const { return currentPos; }
    [[nodiscard]] std::size_t PageCount() const { return currentAssets.size(); }

    void Awake() override;
    void OnDestroy() override;
    void OnGameStateChanged(const void* sender, const Tovanel::Framework::GameStateEventArgs& e) override;
    bool ButtonBack() override;

    Platform::Handle<Platform::Text> tutorialText;
    Platform::Handle<Platform::UiImage> tutorialImage;
    Platform::Handle<Platform::Text> buttonText;
    Platform::Handle<Platform::GameObject> tutButton;
    Platform::Handle<Platform::GameObject> tutPanel;

    static void Describe(Platform::Fields<TutorialUI>& f);

private:
    int currentPos = 0;
    Pages currentAssets;
    Platform::Handle<Tovanel::Framework::GameManagerView> subscribedTo;
};

} // namespace Tovanel::ILVO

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
/// "?" button announces the tutorial; a tap opens the panel on the first page, and the page
/// button goes forward. A trigger may ask for the first page to open by itself the first time
/// its tutorial comes (its first page key not yet in the preferences). Closing the panel (the
/// last page's button, or Escape on any page) leaves the "?" for reading it again. It is shown only through tutorials
/// and hides when the game leaves play and the story for any other state.
class TutorialUI final : public Tovanel::Framework::UIScreen {
public:
    using Pages = std::vector<Tovanel::Framework::GameManagerView::TutorialPage>;

    /// Preference key prefix remembering that a tutorial was shown (followed by its first key).
    static constexpr const char* kSeenPrefix = "TutorialSeen.";

    /// Handler of the game manager's OnShowTutorial: starts the pages with the announce button.
    void ActivateTutorial(const void* sender, const Tovanel::Framework::GameManagerView::TutorialEventArgs& e);
    /// Shows the page at currentPos.
    void ShowAssets();
    /// Opens the shown tutorial's first page unless that tutorial was opened before (in any
    /// run); true when it opened.
    bool OpenIfNew();
    /// The announce button: opens the panel.
    void ButtonShowTutorial();
    /// The page button: the next page, or back to the announce button on the last one.
    void ButtonOK();
    /// True while a page follows the current one.
    [[nodiscard]] bool HasNextTut() const;

    [[nodiscard]] int CurrentPos() const { return currentPos; }
    [[nodiscard]] std::size_t PageCount() const { return currentAssets.size(); }

    void Awake() override;
    void OnDestroy() override;
    void OnGameStateChanged(const void* sender, const Tovanel::Framework::GameStateEventArgs& e) override;
    /// Closes an open panel back to the announce button; with the panel closed Escape is left
    /// to the screens below.
    bool ButtonBack() override;

    Platform::Handle<Platform::Text> tutorialText;
    Platform::Handle<Platform::UiImage> tutorialImage;
    Platform::Handle<Platform::Text> buttonText;
    Platform::Handle<Platform::GameObject> tutButton;
    Platform::Handle<Platform::GameObject> tutPanel;

    static void Describe(Platform::Fields<TutorialUI>& f);

private:
    void ClosePanel();
    /// The card shows its story side: the "?" stays away from its text.
    [[nodiscard]] static bool OverStory();

    int currentPos = 0;
    Pages currentAssets;
    Platform::Handle<Tovanel::Framework::GameManagerView> subscribedTo;
};

} // namespace Tovanel::ILVO

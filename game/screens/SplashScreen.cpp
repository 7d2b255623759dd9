/*
 * Boots the game from one routine, started in Awake, that requests the main scene and then writes
 * messages on a timer. The routine does not check whether the load worked; it relies on being
 * ended along with the boot scene.
 */
#include "game/screens/SplashScreen.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"

namespace Tovanel::ILVO {

void SplashScreen::Describe(Platform::Fields<SplashScreen>& f) {
    f.Field("warningText", &SplashScreen::warningText).Field("fontSet", &SplashScreen::fontSet);
}

void SplashScreen::Awake() {
    if (Platform::Text* text = warningText.Get()) {
        // Without a regular font in the set, the text keeps the font it already has.
        if (fontSet && fontSet->regularFont) text->SetFont(fontSet->regularFont);
    }
    SetWarning("");
    if (!obbCoroutine.IsRunning()) obbCoroutine = StartRoutine(ShowObbMessage());
}

Platform::Routine SplashScreen::ShowObbMessage() {
    co_await Platform::WaitSeconds(kLoadDelaySeconds);
    (void)GetEngine().Scenes().LoadScene(kMainSceneName);
    co_await Platform::WaitSeconds(kLoadingTextDelaySeconds);
    SetWarning("Loading...");
    co_await Platform::WaitSeconds(kMissingDataDelaySeconds);
    // The waits add up: loading text at about 3 seconds, this message at about 21.
    SetWarning("The game should load Android Extension Files (OBB). If the game is not running, try to redownload it "
               "from Google Play. If this doesn't help, feel free to contact us!");
    obbCoroutine = {};
}

void SplashScreen::SetWarning(const char* text) {
    if (Platform::Text* t = warningText.Get()) t->SetText(text);
}

} // namespace Tovanel::ILVO

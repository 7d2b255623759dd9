/*
 * Fills the screen after the last level with its actions. Describe registers the button methods
 * under string names, so content can refer to them by those names. The link buttons differ only in
 * the key they pass to OpenLink, which looks the address up in the project settings at each press
 * and hands it to the web service. Leaving, by button or by the back action, goes through
 * ButtonMainMenu.
 */
#include "game/screens/EndOfGameScreen.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"
#include "platform/services/PlatformServices.h"

namespace Tovanel::ILVO {
void EndOfGameScreen::Describe(Platform::Fields<EndOfGameScreen>& f) {
    f.Base<UIScreen>()
        .Method("ButtonNewsletter", &EndOfGameScreen::ButtonNewsletter)
        .Method("ButtonTwitter", &EndOfGameScreen::ButtonTwitter)
        .Method("ButtonInstagram", &EndOfGameScreen::ButtonInstagram)
        .Method("ButtonKoFi", &EndOfGameScreen::ButtonKoFi)
        .Method("ButtonMainMenu", &EndOfGameScreen::ButtonMainMenu);
}

void EndOfGameScreen::ButtonNewsletter() { OpenLink("newsletter"); }
void EndOfGameScreen::ButtonTwitter() { OpenLink("twitter"); }
void EndOfGameScreen::ButtonInstagram() { OpenLink("instagram"); }
void EndOfGameScreen::ButtonKoFi() { OpenLink("kofi"); }

void EndOfGameScreen::ButtonMainMenu() { SetState(Framework::GameState::START_MENU); }

bool EndOfGameScreen::ButtonBack() {
    ButtonMainMenu();
    return true;
}

void EndOfGameScreen::OpenLink(const std::string& name) {
    const Platform::ContentValue& project = GetEngine().Service<Platform::ContentDatabase>().Project();
    const Platform::ContentValue& address = project[kLinksSetting][name];
    // Covers an entry that holds something other than text. For "kofi" the warning names the path
    // /endOfGameLinks/kofi, so the setting can be found.
    if (!address.IsString()) {
        Platform::Log::Warning(std::string("project.json: /") + kLinksSetting + "/" + name +
                               ": no address set; the link opens nothing");
        return;
    }
    // The opener refuses, with a warning, anything but an http or https address.
    (void)Platform::Services().Web().Open(address.AsString());
}

} // namespace Tovanel::ILVO

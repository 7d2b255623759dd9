#pragma once

#include "framework/core/UIScreen.h"

#include <string>

namespace Tovanel::ILVO {

/// The screen after the last level: links to the studio's pages and the way back to the start
/// menu. The four addresses are settings of content/project.json ("endOfGameLinks": keys
/// "newsletter", "twitter", "instagram", "kofi"); only http and https addresses are opened.
class EndOfGameScreen final : public Framework::UIScreen {
public:
    static constexpr const char* kLinksSetting = "endOfGameLinks";

    void ButtonNewsletter();
    void ButtonTwitter();
    void ButtonInstagram();
    void ButtonKoFi();
    void ButtonMainMenu();

    /// Escape: back to the start menu.
    bool ButtonBack() override;

    static void Describe(Platform::Fields<EndOfGameScreen>& f);

private:
    void OpenLink(const std::string& name);
};

} // namespace Tovanel::ILVO

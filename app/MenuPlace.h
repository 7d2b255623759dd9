#pragma once

#include <optional>
#include <vector>

namespace Platform {
class Engine;
}

namespace Tovanel::ILVO {
class MainMenuScreen;
}

namespace Tovanel::ILVO::App {

/// Where a player is in the menu beyond what its scene holds: the panels open over the main menu,
/// and in the card collection the scroll position and the card shown close up. Taken before the
/// menu's scene is loaded again and given to the new screens once it is there, so that a designer
/// editing a panel keeps looking at it.
class MenuPlace {
public:
    [[nodiscard]] static MenuPlace Take(const Platform::Engine& engine);
    void GiveTo(const Platform::Engine& engine) const;

private:
    using PanelButton = void (MainMenuScreen::*)();
    std::vector<PanelButton> openPanels_; // each opens its panel again, in the order they stack
    std::optional<float> scroll_;
    std::optional<int> closeupLevel_;
};

} // namespace Tovanel::ILVO::App

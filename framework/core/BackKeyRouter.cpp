/*
 * Update polls for the key and RouteBack does the work: it collects the active screens, sorts them
 * by canvas order and walks the result backwards until one accepts the press.
 */
#include "framework/core/BackKeyRouter.h"

#include "framework/core/UIScreen.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Tovanel::Framework {
namespace {
// A screen with no canvas above it ranks as order 0.
int SortOrderOf(const UIScreen& screen) {
    const Platform::Canvas* canvas = screen.GetComponentInParent<Platform::Canvas>();
    return canvas ? canvas->SortOrder() : 0;
}
} // namespace

Event<> BackKeyRouter::OnBackUnhandled;

bool BackKeyRouter::RouteBack(Platform::Engine& engine) {
    // Objects are listed in creation order: a later screen on the same canvas lies on top.
    std::vector<UIScreen*> shown = engine.FindObjectsOfType<UIScreen>();
    std::vector<std::pair<int, UIScreen*>> ordered;
    ordered.reserve(shown.size());
    for (UIScreen* screen : shown) {
        if (screen->IsActiveAndEnabled()) ordered.emplace_back(SortOrderOf(*screen), screen);
    }
    // The sort must be stable to keep creation order among equals. Screens A, B, C with orders 0,
    // 5, 5 stay A, B, C, and the backward walk asks C, B, A.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        if (it->second->ButtonBack()) return true;
    }
    if (OnBackUnhandled.HasHandlers()) OnBackUnhandled.Raise();
    return false;
}

void BackKeyRouter::Update() {
    if (GetEngine().Service<Platform::Input>().GetKeyDown(Platform::Key::Escape)) (void)RouteBack(GetEngine());
}

} // namespace Tovanel::Framework

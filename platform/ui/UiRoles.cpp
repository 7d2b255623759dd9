/*
 * Tests a component against the user interface classes by dynamic_cast and returns the matches as
 * a bit set, remembered per concrete type. Later calls for that type cost one map lookup, and
 * FindUiComponent relies on the bits for its static_cast.
 */
#include "platform/ui/UiRoles.h"

#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/BackFaceCulling.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

#include <typeinfo>
#include <unordered_map>

namespace Platform {

std::uint32_t UiRolesOf(const Component& c) {
    // Keyed by the type_info object: a type seen through two of them merely gets two entries.
    static std::unordered_map<const std::type_info*, std::uint32_t> roles;
    // On a reference to a polymorphic object typeid names the concrete type, so a derived class
    // gets an entry of its own.
    const std::type_info* type = &typeid(c);
    auto it = roles.find(type);
    if (it != roles.end()) return it->second;
    // The tests are not exclusive: a type that is several of these carries several bits.
    std::uint32_t r = 0;
    if (dynamic_cast<const RectTransform*>(&c)) r |= kUiRectTransform;
    if (dynamic_cast<const Graphic*>(&c)) r |= kUiGraphic;
    if (dynamic_cast<const LayoutGroup*>(&c)) r |= kUiLayoutGroup;
    if (dynamic_cast<const RectMask*>(&c)) r |= kUiRectMask;
    if (dynamic_cast<const AspectRatioFitter*>(&c)) r |= kUiAspectRatioFitter;
    if (dynamic_cast<const ContentSizeFitter*>(&c)) r |= kUiContentSizeFitter;
    if (dynamic_cast<const LayoutElement*>(&c)) r |= kUiLayoutElement;
    if (dynamic_cast<const Canvas*>(&c)) r |= kUiCanvas;
    if (dynamic_cast<const BackFaceCulling*>(&c)) r |= kUiBackFaceCulling;
    roles.emplace(type, r);
    return r;
}

} // namespace Platform

#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Rgba.h"
#include "platform/render/ColorTarget.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"

#include <memory>
#include <string>

namespace Platform {

template <class T>
class Fields;

/// Base of the world renderers: a tint, a sorting layer (by name or identifier), an order in
/// the layer, and an optional material. It draws while it is enabled and its object is active.
/// Content fields: "color", "sortingLayer" (a layer name; an unknown name is a content error),
/// "sortingLayerId", "orderInLayer", "material" (a material asset path).
class Renderer : public Component, public DrawSource, public ColorTarget {
public:
    [[nodiscard]] Rgba GetColor() const override { return color_; }
    void SetColor(Rgba colour) override { color_ = colour; }

    [[nodiscard]] const std::string& SortingLayerName() const { return sortingLayerName_; }
    /// Sets the layer by name; false (and a warning, the layer unchanged) for an unknown name.
    bool SetSortingLayerName(const std::string& name);
    [[nodiscard]] int SortingLayerId() const { return sortingLayerId_; }
    /// Sets the layer by identifier; false (and a warning, unchanged) for an unknown one.
    bool SetSortingLayerId(int id);
    [[nodiscard]] int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    /// The rank of the sorting layer (draw order between layers).
    [[nodiscard]] int SortingLayerRank() const;

    /// The shared material (may be empty).
    [[nodiscard]] const std::shared_ptr<Material>& GetMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }
    /// The colour drawn: the tint with alpha scaled by the material's alpha property.
    [[nodiscard]] Rgba EffectiveColor() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Fields<Renderer>& f);

protected:
    Renderer() = default;

private:
    friend struct RendererFieldAccess;

    Rgba color_ = Rgba::White();
    std::string sortingLayerName_ = "Default";
    int sortingLayerId_ = 0;
    int sortingOrder_ = 0;
    std::shared_ptr<Material> material_;
};

} // namespace Platform

/*
 * Gives every world renderer its tint, sorting layer and place in the frame. The layer can be set
 * from content or at run time; both paths look it up in SortingLayers and change nothing when it
 * is unknown, the first reporting a content error and the second logging a warning. Enabling
 * registers the renderer as a draw source, and disabling removes it.
 */
#include "platform/render/Renderer.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/SortingLayers.h"
#include "platform/services/Log.h"

namespace Platform {

// A friend of Renderer, so that these readers can write the private layer fields directly.
struct RendererFieldAccess {
    static void ReadSortingLayer(Renderer& r, const ContentValue& j, BindContext& ctx, const std::string& ptr);
    static void ReadSortingLayerId(Renderer& r, const ContentValue& j, BindContext& ctx, const std::string& ptr);
};

void RendererFieldAccess::ReadSortingLayer(Renderer& r, const ContentValue& j, BindContext& ctx,
                                           const std::string& ptr) {
    if (!j.IsString()) {
        ctx.Error(ptr, Expected("a sorting layer name", j));
        return;
    }
    const std::string& name = j.AsString();
    Engine* engine = Engine::CurrentOrNull();
    // Without a current engine there are no layers to search, so any name is reported as unknown.
    auto layer = engine ? engine->Service<SortingLayers>().FindByName(name) : std::nullopt;
    if (!layer) {
        ctx.Error(ptr, "unknown sorting layer \"" + name + "\" (project.json lists the sorting layers)");
        return;
    }
    // Name and identifier are always written together from the record found, which keeps the pair
    // consistent; SortingLayerRank relies on the identifier alone.
    r.sortingLayerName_ = layer->name;
    r.sortingLayerId_ = layer->id;
}

void RendererFieldAccess::ReadSortingLayerId(Renderer& r, const ContentValue& j, BindContext& ctx,
                                             const std::string& ptr) {
    if (!j.IsInteger()) {
        ctx.Error(ptr, Expected("a sorting layer identifier", j));
        return;
    }
    int id = 0;
    if (!TryReadValue(j, id, ctx, ptr)) return;
    Engine* engine = Engine::CurrentOrNull();
    auto layer = engine ? engine->Service<SortingLayers>().FindById(id) : std::nullopt;
    if (!layer) {
        ctx.Error(ptr, "unknown sorting layer identifier " + j.Dump());
        return;
    }
    r.sortingLayerName_ = layer->name;
    r.sortingLayerId_ = layer->id;
}

void Renderer::Describe(Fields<Renderer>& f) {
    f.Field("color", &Renderer::color_)
        .Custom("sortingLayer", RendererFieldAccess::ReadSortingLayer)
        .Custom("sortingLayerId", RendererFieldAccess::ReadSortingLayerId)
        .Field("orderInLayer", &Renderer::sortingOrder_)
        .Field("material", &Renderer::material_);
}

bool Renderer::SetSortingLayerName(const std::string& name) {
    auto layer = GetEngine().Service<SortingLayers>().FindByName(name);
    if (!layer) {
        Log::Warning("Unknown sorting layer \"" + name + "\" on " + Name());
        return false;
    }
    sortingLayerName_ = layer->name;
    sortingLayerId_ = layer->id;
    return true;
}

bool Renderer::SetSortingLayerId(int id) {
    auto layer = GetEngine().Service<SortingLayers>().FindById(id);
    if (!layer) {
        Log::Warning("Unknown sorting layer identifier " + std::to_string(id) + " on " + Name());
        return false;
    }
    sortingLayerName_ = layer->name;
    sortingLayerId_ = layer->id;
    return true;
}

// Looked up on each call instead of being cached, so replaced layers take effect the next time a
// renderer submits its draws.
int Renderer::SortingLayerRank() const { return GetEngine().Service<SortingLayers>().RankOf(sortingLayerId_); }

Rgba Renderer::EffectiveColor() const {
    // Works on a copy, so the material's fade never builds up in the stored tint: alpha 0.5 with a
    // factor of 0.5 gives 0.25 on every call.
    Rgba c = color_;
    if (material_) c.a *= material_->AlphaFactor();
    return c;
}

// A subclass that overrides OnEnable or OnDisable must also call this version, or its registration
// no longer matches its enabled state.
void Renderer::OnEnable() { GetEngine().Service<FrameRenderer>().AddSource(this); }

void Renderer::OnDisable() { GetEngine().Service<FrameRenderer>().RemoveSource(this); }

} // namespace Platform

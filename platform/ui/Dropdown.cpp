/*
 * Runs a choice control whose list exists only while it is open. A click on the control reaches
 * Show, which builds a separate canvas object holding a full-size cover and one clickable entry
 * per option. Entries and cover hold a handle back to the dropdown: an entry sets the value and
 * then hides the list, the cover only hides it. Every change of value after loading goes through
 * Set or ClearOptions, and the list_ handle alone decides whether the control counts as expanded.
 */
#include "platform/ui/Dropdown.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

#include <algorithm>

namespace Platform {

namespace {

// An entry of the opened list: choosing it sets the dropdown's value.
class DropdownItem final : public Component, public IPointerClickHandler {
public:
    DropdownItem(Handle<Dropdown> owner, int index) : owner_(std::move(owner)), index_(index) {}
    void OnPointerClick(PointerEventData& data) override {
        if (data.button != PointerButton::Left) return;
        // Works from a local handle because the value handlers run inside SetValue and may destroy
        // the dropdown or this entry, so the handle is tested again before Hide.
        Handle<Dropdown> owner = owner_;
        if (!owner) return;
        owner->SetValue(index_);
        if (owner) owner->Hide();
    }

private:
    Handle<Dropdown> owner_;
    int index_;
};

// The cover behind the opened list: a press that misses the list closes it.
class DropdownBlocker final : public Component, public IPointerClickHandler {
public:
    explicit DropdownBlocker(Handle<Dropdown> owner) : owner_(std::move(owner)) {}
    // Unlike an entry, the cover reacts to every pointer button.
    void OnPointerClick(PointerEventData&) override {
        if (Dropdown* d = owner_.Get()) d->Hide();
    }

private:
    Handle<Dropdown> owner_;
};

void ReadOptions(Dropdown& d, const ContentValue& j, BindContext& ctx, const std::string& ptr,
                 std::vector<Dropdown::OptionData>& out) {
    (void)d;
    // A value that is not an array is reported and leaves the existing options as they were.
    if (!j.IsArray()) return ctx.Error(ptr, Expected("an array of options", j));
    out.clear();
    out.resize(j.Size());
    for (std::size_t i = 0; i < j.Size(); ++i) {
        // A bare string is shorthand for an option with only text; anything else is read field by
        // field, with the index added to the path so that an error names the entry, such as "/2"
        // for the third.
        if (j[i].IsString()) {
            out[i].text = j[i].AsString();
        } else {
            ReadValue(j[i], out[i], ctx, ptr + "/" + std::to_string(i));
        }
    }
}

Canvas* RootCanvas(const Component& c) {
    Canvas* canvas = c.GetComponentInParent<Canvas>();
    // Climbs from canvas to enclosing canvas until one is not nested, since only that one has a
    // size and sort order of its own. Null when the component is below no canvas.
    while (canvas && canvas->IsNested()) {
        Transform* parent = canvas->GetTransform().Parent();
        canvas = parent->GetGameObject().GetComponentInParent<Canvas>();
    }
    return canvas;
}

RectTransform& AddRect(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size, Vec2 position) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.Set(anchorMin, anchorMax, pivot, size, position);
    return rt;
}

} // namespace

void Dropdown::OptionData::Describe(Fields<OptionData>& f) {
    f.Field("text", &OptionData::text).Field("image", &OptionData::image);
}

void Dropdown::Describe(Fields<Dropdown>& f) {
    f.Base<Selectable>()
        .Custom("options", [](Dropdown& d, const ContentValue& j, BindContext& ctx,
                              const std::string& ptr) { ReadOptions(d, j, ctx, ptr, d.options_); })
        .Field("value", &Dropdown::value_)
        .Field("captionText", &Dropdown::captionText_)
        .Field("itemHeight", &Dropdown::itemHeight_)
        .Field("listColor", &Dropdown::listColor_)
        .Field("itemColor", &Dropdown::itemColor_)
        .Field("selectedItemColor", &Dropdown::selectedItemColor_)
        .Field("itemTextColor", &Dropdown::itemTextColor_)
        .Field("onValueChanged", &Dropdown::onValueChanged_);
}

int Dropdown::Clamp(int index) const {
    // Returns early because std::clamp needs its low bound not above its high one, and an empty
    // list would give 0 and -1.
    if (options_.empty()) return 0;
    return std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::ClearOptions() {
    options_.clear();
    // Written directly instead of through Set, so no handlers run.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options_.push_back({t, nullptr, nullptr});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::Set(int index, bool notify) {
    int v = Clamp(index);
    // The comparison uses the clamped index: with three options and value 2, asking for 7 changes
    // nothing and notifies nobody.
    if (v == value_) return;
    value_ = v;
    RefreshShownValue();
    if (!notify) return;
    Handle<Dropdown> self(this);
    // Runs a copy, because a handler may destroy this dropdown and its member vector with it; the
    // handle then tells whether the listeners still exist.
    std::vector<HandlerBinding> handlers = onValueChanged_;
    InvokeAll(handlers, ContentValue(v));
    if (self) onValueChangedEvent_.Invoke(v);
}

void Dropdown::SetValue(int index) { Set(index, true); }
void Dropdown::SetValueWithoutNotify(int index) { Set(index, false); }

void Dropdown::RefreshShownValue() {
    Text* caption = captionText_.Get();
    if (!caption) return;
    int v = Clamp(value_);
    if (options_.empty()) {
        caption->SetText(std::string());
        return;
    }
    const OptionData& chosen = options_[static_cast<std::size_t>(v)];
    if (chosen.font) caption->SetFont(chosen.font);
    caption->SetText(chosen.text);
}

void Dropdown::SetCaptionText(Text* text) {
    captionText_ = text;
    RefreshShownValue();
}

void Dropdown::Start() {
    // Content writes value_ without a range check, so it is brought into range here, without
    // notifying.
    value_ = Clamp(value_);
    RefreshShownValue();
}

void Dropdown::OnPointerClick(PointerEventData& data) {
    if (!IsInteractable() || data.button != PointerButton::Left) return;
    if (IsExpanded()) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::Show() {
    if (IsExpanded() || !IsInteractable()) return;
    Canvas* canvas = RootCanvas(*this);
    auto* own = GetComponent<RectTransform>();
    if (!canvas || !own) {
        Log::Warning("Dropdown outside a canvas cannot open its list: " + Name());
        return;
    }
    // Where the control is, in the canvas's own units (origin at the canvas centre).
    Vec2 corners[4];
    own->WorldCorners(corners);
    const Transform& ct = canvas->GetTransform();
    // Opposite corners of the control become the min and max of its rect in canvas space.
    UiRect at{ct.InverseTransformPoint(corners[0]).XY(), ct.InverseTransformPoint(corners[2]).XY()};
    float itemHeight = itemHeight_ > 0.0f ? itemHeight_ : std::max(1.0f, at.Height());
    float listHeight = itemHeight * static_cast<float>(options_.size());
    Vec2 canvasSize = canvas->Size();
    // Opens downwards when the list fits there, and also when it fits on neither side. On a canvas
    // 1920 high the bottom is -960: a control whose lower edge is at -700 with a 300 high list
    // would reach -1000, so it opens upwards if its top edge is at 660 or lower.
    bool below = at.min.y - listHeight >= -canvasSize.y * 0.5f || at.max.y + listHeight > canvasSize.y * 0.5f;

    Engine& engine = GetEngine();
    GameObject& root = engine.CreateGameObject("Dropdown List");
    root.AddComponent<RectTransform>();
    // The list gets a canvas of its own, scaled like the control's, so it covers every screen.
    if (auto* scaler = canvas->GetComponent<CanvasScaler>()) {
        auto& copy = root.AddComponent<CanvasScaler>();
        copy.SetScaleMode(scaler->GetScaleMode());
        copy.SetReferenceResolution(scaler->ReferenceResolution());
        copy.SetMatchWidthOrHeight(scaler->MatchWidthOrHeight());
        copy.SetScreenMatchMode(scaler->GetScreenMatchMode());
        copy.SetConstantScaleFactor(canvas->ScaleFactor());
    }
    root.AddComponent<Canvas>().SetSortOrder(kListSortOrder);

    Handle<Dropdown> self(this);
    // Created before the panel, so the later sibling draws over it and receives presses first.
    GameObject& blocker = engine.CreateGameObject("Blocker", &root.GetTransform());
    AddRect(blocker, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Invisible, but still a raycast target by default, which is what lets it catch presses.
    blocker.AddComponent<UiImage>().SetColor(Rgba::Clear());
    blocker.AddComponent<DropdownBlocker>(self);

    GameObject& panel = engine.CreateGameObject("List", &root.GetTransform());
    // The pivot sits on the edge touching the control, so the panel hangs from its lower edge or
    // stands on its upper one.
    AddRect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, below ? 1.0f : 0.0f}, {at.Width(), listHeight},
            {at.Center().x, below ? at.min.y : at.max.y});
    panel.AddComponent<UiImage>().SetColor(listColor_);

    Text* caption = captionText_.Get();
    for (std::size_t i = 0; i < options_.size(); ++i) {
        GameObject& item =
            engine.CreateGameObject("Item " + std::to_string(i) + ": " + options_[i].text, &panel.GetTransform());
        // Stretched across the panel and stacked down from its top: with height 60, entry 2 starts
        // at -120.
        AddRect(item, {0, 1}, {1, 1}, {0.5f, 1.0f}, {0, itemHeight}, {0, -itemHeight * static_cast<float>(i)});
        item.AddComponent<UiImage>().SetColor(static_cast<int>(i) == value_ ? selectedItemColor_ : itemColor_);
        item.AddComponent<DropdownItem>(self, static_cast<int>(i));
        GameObject& label = engine.CreateGameObject("Label", &item.GetTransform());
        // Narrower than the entry by 0.4 of its height and centred, leaving 12 units free on each
        // side at height 60.
        AddRect(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-itemHeight * 0.4f, 0}, {0, 0});
        auto& text = label.AddComponent<Text>();
        text.SetRaycastTarget(false);
        text.SetColor(itemTextColor_);
        text.SetAlignment(TextAnchor::MiddleLeft);
        if (caption) {
            text.SetFont(caption->GetFont());
            text.SetFontSize(caption->FontSize());
        }
        if (options_[i].font) text.SetFont(options_[i].font);
        text.SetText(options_[i].text);
    }
    list_ = &root;
}

void Dropdown::Hide() {
    GameObject* list = list_.Get();
    // Cleared before the object is deactivated, so the control already counts as closed, and a
    // repeated Hide, as from OnDisable and then OnDestroy, does nothing.
    list_.Reset();
    if (!list) return;
    list->SetActive(false);
    GetEngine().Destroy(*list);
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnDestroy() { Hide(); }

} // namespace Platform

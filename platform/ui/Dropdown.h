#pragma once

#include "platform/content/HandlerBinding.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform {

class Font;
class GameObject;
class Text;

/// A choice among options. The caption text shows the chosen option; clicking the control
/// opens a list of the options on top of every canvas (the control's own canvas scale, below
/// the control, or above it when there is no room), with a cover that closes it when the
/// press lands elsewhere. Choosing an entry sets the value and closes the list. A change of
/// value runs the "onValueChanged" handlers bound in content (an open argument receives the
/// index) and then OnValueChanged() listeners.
class Dropdown final : public Selectable, public IPointerClickHandler {
public:
    /// The sort order of the opened list's canvas: above any screen.
    static constexpr int kListSortOrder = 30000;

    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
        /// The font that draws this option's text, in the list and in the caption when it is
        /// chosen (an entry in a script of its own); null: the caption's font.
        std::shared_ptr<Font> font;
        static void Describe(Fields<OptionData>& f);
    };

    static void Describe(Fields<Dropdown>& f);

    [[nodiscard]] const std::vector<OptionData>& Options() const { return options_; }
    /// Removes every option; the value becomes 0 without notifying.
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& options);

    [[nodiscard]] int Value() const { return value_; }
    /// Sets the chosen index (clamped to the options); notifies when it changed.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    /// Shows the chosen option's text in the caption.
    void RefreshShownValue();
    [[nodiscard]] Text* CaptionText() const { return captionText_.Get(); }
    void SetCaptionText(Text* text);

    /// Opens or closes the list.
    void Show();
    void Hide();
    [[nodiscard]] bool IsExpanded() const { return static_cast<bool>(list_); }
    /// The open list's root object (tests), or nullptr.
    [[nodiscard]] GameObject* ListObject() const { return list_.Get(); }

    [[nodiscard]] UiEvent<int>& OnValueChanged() { return onValueChangedEvent_; }

    void OnPointerClick(PointerEventData& data) override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(int index, bool notify);
    [[nodiscard]] int Clamp(int index) const;

    std::vector<OptionData> options_;
    int value_ = 0;
    Handle<Text> captionText_;
    float itemHeight_ = 0.0f; // 0: the control's own height
    Rgba listColor_ = Rgba::White();
    Rgba itemColor_ = Rgba::White();
    Rgba selectedItemColor_{0.8f, 0.8f, 0.8f, 1.0f};
    Rgba itemTextColor_ = Rgba::Black();
    std::vector<HandlerBinding> onValueChanged_;
    UiEvent<int> onValueChangedEvent_;
    Handle<GameObject> list_;
};

} // namespace Platform

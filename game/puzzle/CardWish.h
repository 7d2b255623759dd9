#pragma once

#include "game/puzzle/QuestObjectView.h"

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace Platform {
class SpriteRenderer;
template <class T>
class Fields;
} // namespace Platform

namespace Tovanel::ILVO {

/// The thought of a piece that wants a card (content type "CardWish", on an object under that
/// piece, with the bubble's picture): the small picture of the card it waits for, shown in
/// `card`, so that the player can read which card to give. The wanted card always belongs to a
/// level played before, so its picture spoils nothing. The thought goes once the card is given.
class CardWish final : public Platform::Component {
public:
    /// Shows the wanted card's picture.
    Platform::Handle<Platform::SpriteRenderer> card;

    [[nodiscard]] const QuestObjectView* Wisher() const { return wisher.Get(); }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Platform::Fields<CardWish>& f);

private:
    void OnStateChanged(const void* sender, const QuestObjectView::StateChangedArgs& e);

    Platform::Handle<QuestObjectView> wisher;
};

} // namespace Tovanel::ILVO

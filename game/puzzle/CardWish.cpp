/*
 * Start climbs from the parent to the piece, finds the catalogue record whose levelIndex equals
 * the piece's cardWaitingFor and puts that level's card picture on the sprite in `card`. It keeps
 * the piece in wisher, which OnStateChanged compares with each sender. Without a fitting piece,
 * record or sprite, Start logs a warning and switches the object off.
 */
#include "game/puzzle/CardWish.h"

#include "game/levels/LevelContainer.h"

#include "framework/core/PrefabManager.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Log.h"

#include <string>

namespace Tovanel::ILVO {

void CardWish::Describe(Platform::Fields<CardWish>& f) { f.Field("card", &CardWish::card); }

void CardWish::OnEnable() { QuestObjectView::OnStateChanged.Add<&CardWish::OnStateChanged>(this); }

// The event is static and holds this pointer, so the subscription must end before the component
// goes.
void CardWish::OnDisable() { QuestObjectView::OnStateChanged.Forget(this); }

void CardWish::Start() {
    const Platform::Transform* parent = GetTransform().Parent();
    QuestObjectView* piece = parent ? parent->GetGameObject().GetComponentInParent<QuestObjectView>() : nullptr;
    if (!piece || piece->questType != QuestObjectView::Type::CARD_DROP) {
        Platform::Log::Warning("Card wish " + Name() + " is not under a piece that wants a card");
        GetGameObject().SetActive(false);
        return;
    }
    wisher = Platform::Handle<QuestObjectView>(piece);
    const int wanted = piece->questCardDrop.cardWaitingFor;
    const Framework::PrefabManager* registry = Framework::PrefabManager::Instance();
    const auto& catalogue = registry ? registry->allLevelsObject : nullptr;
    const LevelContainer* level = nullptr;
    // Matches levelIndex, not the position: wanted 7 may sit at position 3. Of duplicates the last
    // wins; without a catalogue the loop is skipped and level stays null.
    for (int i = 0; catalogue && i < catalogue->LevelCount(); ++i) {
        if (const LevelContainer* record = LevelContainer::From(catalogue->LevelAt(i));
            record && record->levelIndex == wanted) {
            level = record;
        }
    }
    Platform::SpriteRenderer* picture = card.Get();
    if (!level || !level->cardPreview || !picture) {
        Platform::Log::Warning("Card wish " + Name() + " has no picture for card " + std::to_string(wanted));
        GetGameObject().SetActive(false);
        return;
    }
    // The small copy made at build time keeps the card's size in the world.
    std::string error;
    auto small = GetEngine().Service<Platform::ContentDatabase>().Load<Platform::Sprite>(
        Platform::Sprite::ThumbnailPathOf(level->cardPreview->Path()), error);
    // When the small copy does not load, the full preview is shown instead.
    picture->SetSprite(small ? small : level->cardPreview);
}

void CardWish::OnStateChanged(const void* sender, const QuestObjectView::StateChangedArgs& e) {
    // Every piece raises this event, so only the wisher's own report counts; before Start, wisher
    // is empty and matches no piece.
    if (sender == static_cast<const void*>(wisher.Get()) && e.Value2().first) GetGameObject().SetActive(false);
}

} // namespace Tovanel::ILVO

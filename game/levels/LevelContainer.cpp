/*
 * Binds the data members of a level record to the names they carry in content. Each string must
 * match the key in the records; sceneName is registered through SceneName instead of the plain
 * Field.
 */
#include "game/levels/LevelContainer.h"

#include "platform/content/Registration.h"

namespace Tovanel::ILVO {
void LevelContainer::Describe(Platform::Fields<LevelContainer>& f) {
    f.SceneName("sceneName", &LevelContainer::sceneName)
        .Field("cardPreview", &LevelContainer::cardPreview)
        .Field("artistName", &LevelContainer::artistName)
        .Field("levelIndex", &LevelContainer::levelIndex)
        .Field("isUnlocked", &LevelContainer::isUnlocked)
        .Field("levelMusic", &LevelContainer::levelMusic)
        .Field("levelVocals", &LevelContainer::levelVocals)
        .Field("continueWithLevel", &LevelContainer::continueWithLevel);
}

} // namespace Tovanel::ILVO

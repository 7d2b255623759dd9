#pragma once

#include "framework/core/LevelCatalogue.h"
#include "framework/localization/FontManager.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/content/FieldReaders.h"
#include "platform/content/Template.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Transform.h"

#include <memory>
#include <string>

namespace Tovanel::Framework {

/// The registry through which code reaches the level catalogue and the content references it
/// needs (templates, the level parent, the music address). Created before the game manager;
/// a second registry removes itself together with its scene object.
class PrefabManager final : public Platform::Component {
public:
    static constexpr int kExecutionOrder = -90;

    /// The live registry, or null.
    [[nodiscard]] static PrefabManager* Instance();

    /// The regular level at a catalogue position (0-based); null outside the catalogue.
    [[nodiscard]] std::shared_ptr<ILevel> GetLevel(int levelNumber) const;
    /// The number of regular levels (the tutorial not counted).
    [[nodiscard]] int NumberOfLevels() const;

    /// Resource-path prefix of the initials pictures.
    [[nodiscard]] static const std::string& InitialsPath();
    /// Prefix of a level's story-text key (LVL_12).
    [[nodiscard]] static const std::string& LevelTextLoc();
    /// Prefix of a level's name key (LEVELNAME_12).
    [[nodiscard]] static const std::string& LevelNameLoc();

    /// Parent of the level content and the credits content.
    Platform::Handle<Platform::Transform> levelParent;
    std::shared_ptr<ILevelCatalogue> allLevelsObject;
    std::shared_ptr<Platform::Template> creditsLevel;
    std::shared_ptr<Platform::Template> goalParticles;
    std::shared_ptr<Platform::Template> defeatParticles;
    std::shared_ptr<Platform::Template> levelClearedParticles;
    std::shared_ptr<Platform::Template> tapParticles;
    std::shared_ptr<Platform::Template> cardDrag;
    /// The per-language font sets.
    std::shared_ptr<FontManager> fontManager;
    /// The base music, played whenever no level music does.
    std::shared_ptr<Platform::AudioClip> baseAudio;
    std::shared_ptr<Platform::AudioMixerGroup> vocalsMixer;
    /// Output of music and sound effects.
    std::shared_ptr<Platform::AudioMixerGroup> musicMixer;
    /// Base address of the downloadable music bundles.
    std::string assetBundleURL;

    static void Describe(Platform::Fields<PrefabManager>& f);
    void Awake() override;
};

} // namespace Tovanel::Framework

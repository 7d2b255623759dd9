/*
 * Compares each level record with the scenes, music clips and translations that the caller has
 * gathered, and writes what is missing into a report. CheckCatalogue lines up the tutorial and the
 * regular levels and sends each one through CheckLevel, which calls CheckText for the two texts
 * derived from the level's index. The checks don't stop at the first gap, so one run can list
 * several for the same level. BundleClipNames stands apart: it reads clip names from disk in the
 * form the music check compares against.
 */
#include "game/levels/CatalogueCheck.h"

#include "game/levels/AllLevelsObject.h"
#include "game/levels/LevelContainer.h"

#include "framework/core/PrefabManager.h"
#include "framework/localization/LocalizationContainer.h"
#include "framework/localization/LocalizationTable.h"

#include "platform/content/ContentReport.h"
#include "platform/services/Language.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace Tovanel::ILVO {
namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

void CheckText(const LevelContainer& level, const std::string& key, const CatalogueSources& sources,
               Platform::ContentReport& report) {
    // Without a table the text checks are skipped, while the other checks still run.
    if (!sources.table) return;
    for (const auto& container : sources.table->Containers()) {
        const std::string* text = container.FindTranslation(key);
        // A translation that exists but is empty counts as missing. The error points at
        // /levelIndex because the key is built from that number.
        if (!text || text->empty()) {
            report.Add(level.Path(), "/levelIndex",
                       "no " + std::string(Platform::LanguageName(container.ContainerLanguage())) + " text for " + key);
        }
    }
}

void CheckLevel(const LevelContainer& level, const CatalogueSources& sources, Platform::ContentReport& report) {
    const std::string& file = level.Path();
    if (level.sceneName.empty() || !sources.sceneNames.contains(level.sceneName)) {
        report.Add(file, "/sceneName", "no scene " + Quoted(level.sceneName));
    }
    if (!level.cardPreview) report.Add(file, "/cardPreview", "no card picture");
    if (level.artistName.empty()) report.Add(file, "/artistName", "no artist named");
    if (level.levelMusic.empty() || !sources.bundleClips.contains(level.levelMusic)) {
        report.Add(file, "/levelMusic", "no clip " + Quoted(level.levelMusic) + " in the music bundle");
    }
    // The index is the only link between a level and its texts: index 3 leads to the keys
    // LEVELNAME_3 and LVL_3.
    const std::string index = std::to_string(level.levelIndex);
    CheckText(level, Framework::PrefabManager::LevelNameLoc() + index, sources, report);
    CheckText(level, Framework::PrefabManager::LevelTextLoc() + index, sources, report);
}

} // namespace

void CheckCatalogue(const AllLevelsObject& catalogue, const CatalogueSources& sources,
                    Platform::ContentReport& report) {
    std::vector<std::shared_ptr<LevelContainer>> levels;
    levels.push_back(catalogue.tutorial);
    levels.insert(levels.end(), catalogue.allLevels.begin(), catalogue.allLevels.end());
    for (const auto& level : levels) {
        // A null entry, such as an unset tutorial, is passed over without an error.
        if (level) CheckLevel(*level, sources, report);
    }
}

std::set<std::string> BundleClipNames(const std::string& bundlesFolder) {
    std::set<std::string> names;
    std::error_code ec;
    // The error code makes a folder that cannot be opened yield no entries instead of throwing.
    for (const auto& bundle : std::filesystem::directory_iterator(bundlesFolder, ec)) {
        if (!bundle.is_directory()) continue;
        for (const auto& file : std::filesystem::directory_iterator(bundle.path(), ec)) {
            // Only the last extension is dropped, so "song.ogg" becomes "song", the form
            // levelMusic must have. The same name in two bundles is kept once.
            if (file.is_regular_file()) names.insert(file.path().stem().string());
        }
    }
    return names;
}

} // namespace Tovanel::ILVO

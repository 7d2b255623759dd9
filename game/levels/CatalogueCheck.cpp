/*
 * Compares a level catalogue with the scenes, clips and translations that exist and writes each
 * gap it finds into the content report, without changing a level. CheckCatalogue joins the
 * tutorial and the listed levels into one list, tests them one by one, then compares their numbers
 * and last follows their links. The report is all that the steps share, so a gap found early stops
 * none of the later checks. BundleClipNames gathers clip names from disk in the form the music and
 * vocals checks look up.
 */
#include "game/levels/CatalogueCheck.h"

#include "game/levels/AllLevelsObject.h"
#include "game/levels/LevelContainer.h"

#include "framework/core/PrefabManager.h"
#include "framework/localization/LocalizationContainer.h"
#include "framework/localization/LocalizationTable.h"

#include "platform/content/ContentReport.h"
#include "platform/services/Language.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace Tovanel::ILVO {
namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The entry points at /levelIndex because the key is built from that number. A key that lacks its
// text in two languages gives two entries.
void CheckText(const LevelContainer& level, const std::string& key, const CatalogueSources& sources,
               Platform::ContentReport& report) {
    // Without a table only the text checks are left out.
    if (!sources.table) return;
    for (const auto& container : sources.table->Containers()) {
        const std::string* text = container.FindTranslation(key);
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
    if (level.levelVocals.empty() || !sources.bundleClips.contains(level.levelVocals)) {
        report.Add(file, "/levelVocals", "no clip " + Quoted(level.levelVocals) + " in the music bundle");
    }
    const std::string index = std::to_string(level.levelIndex);
    CheckText(level, Framework::PrefabManager::LevelNameLoc() + index, sources, report);
    CheckText(level, Framework::PrefabManager::LevelTextLoc() + index, sources, report);
}

// The number is the level's identity in the save file and its text keys: two levels with one
// number would share progress and texts.
void CheckIndices(const std::vector<std::shared_ptr<LevelContainer>>& levels, Platform::ContentReport& report) {
    std::map<int, const LevelContainer*> first;
    for (const auto& level : levels) {
        if (!level) continue;
        // emplace keeps the first level met with a number and hands it back for later ones: with
        // the numbers 1, 2, 2, 2 the third and fourth level are each reported against the second.
        // The same record listed twice is not a clash of numbers.
        auto [it, fresh] = first.emplace(level->levelIndex, level.get());
        if (!fresh && it->second != level.get()) {
            report.Add(level->Path(), "/levelIndex",
                       "levelIndex " + std::to_string(level->levelIndex) + " is also the number of " +
                           it->second->Path());
        }
    }
}

// The game plays the levels by their continueWithLevel chain from the tutorial, and the
// selection shows them in catalogue order: the two must agree. Only the first place where they
// part is reported, as the one link that is wrong there (a missing or misdirected link).
void CheckChain(const AllLevelsObject& catalogue, Platform::ContentReport& report) {
    std::set<const LevelContainer*> visited;
    std::shared_ptr<LevelContainer> from = catalogue.tutorial;
    if (!from) return;
    visited.insert(from.get());
    // One pass more than there are listed levels, to check that the last one leads nowhere. For a
    // tutorial T and the list A, B the passes compare T's link with A, A's with B and B's with
    // nothing.
    for (std::size_t i = 0; i <= catalogue.allLevels.size(); ++i) {
        const std::shared_ptr<LevelContainer> listed =
            i < catalogue.allLevels.size() ? catalogue.allLevels[i] : std::shared_ptr<LevelContainer>{};
        const std::shared_ptr<LevelContainer>& next = from->continueWithLevel;
        if (!listed && !next) return;
        // Tested before the comparison with the list, so that a loop is reported as a loop even
        // where the list repeats the level.
        if (next && visited.contains(next.get())) {
            report.Add(from->Path(), "/continueWithLevel",
                       "leads back to " + next->Path() + ", which is played before it (the levels would repeat)");
            return;
        }
        if (next.get() != listed.get()) {
            const std::string listedText =
                listed ? "the catalogue lists " + listed->Path() + " next" : "the catalogue lists no further level";
            const std::string nextText = next ? "leads on to " + next->Path() : "leads nowhere";
            auto leadsToListed = [&](const auto& l) { return l && l->continueWithLevel == listed; };
            // Tells a level that is only out of order from one that neither the tutorial nor a
            // listed level links to.
            const bool unreached = listed && !leadsToListed(catalogue.tutorial) &&
                                   std::none_of(catalogue.allLevels.begin(), catalogue.allLevels.end(), leadsToListed);
            report.Add(from->Path(), "/continueWithLevel",
                       nextText + ", but " + listedText +
                           (unreached ? " (no level leads on to " + listed->Path() + ", so it is never played)" : ""));
            return;
        }
        visited.insert(next.get());
        from = next;
    }
}

} // namespace

void CheckCatalogue(const AllLevelsObject& catalogue, const CatalogueSources& sources,
                    Platform::ContentReport& report) {
    std::vector<std::shared_ptr<LevelContainer>> levels;
    levels.push_back(catalogue.tutorial);
    levels.insert(levels.end(), catalogue.allLevels.begin(), catalogue.allLevels.end());
    for (const auto& level : levels) {
        // CheckLevel takes a reference, so a missing tutorial or an empty list entry has to be
        // held back here.
        if (level) CheckLevel(*level, sources, report);
    }
    CheckIndices(levels, report);
    CheckChain(catalogue, report);
}

std::set<std::string> BundleClipNames(const std::string& bundlesFolder) {
    std::set<std::string> names;
    std::error_code ec;
    // Given an error code, a folder that cannot be opened yields an empty range instead of an
    // exception, and the set stays empty.
    for (const auto& bundle : std::filesystem::directory_iterator(bundlesFolder, ec)) {
        if (!bundle.is_directory()) continue;
        for (const auto& file : std::filesystem::directory_iterator(bundle.path(), ec)) {
            // Only the last extension is dropped, and equal names from two folders become one
            // entry.
            if (file.is_regular_file()) names.insert(file.path().stem().string());
        }
    }
    return names;
}

} // namespace Tovanel::ILVO

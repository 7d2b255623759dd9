#pragma once

#include <set>
#include <string>

namespace Platform {
class ContentReport;
}
namespace Tovanel::Framework {
class LocalizationTable;
}

namespace Tovanel::ILVO {

class AllLevelsObject;

/// What a level of the catalogue may refer to outside its own record.
struct CatalogueSources {
    /// Names of the scenes the content offers.
    std::set<std::string> sceneNames;
    /// Names of the clips in the music bundle (file names without their extension).
    std::set<std::string> bundleClips;
    /// The translations; every language with a column must have each level's name and story.
    const Framework::LocalizationTable* table = nullptr;
};

/// Checks that every level of the catalogue, the tutorial first, can be played whole: it has a
/// scene, a card picture, an artist, a music and a vocals clip in the bundle, and a name
/// ("LEVELNAME_n") and a story ("LVL_n") in every language of the table; that no two levels share
/// a levelIndex; and that the continueWithLevel chain from the tutorial plays the levels in
/// catalogue order and ends with the last one. Each gap is one error naming the record and field.
void CheckCatalogue(const AllLevelsObject& catalogue, const CatalogueSources& sources, Platform::ContentReport& report);

/// The clip names of every bundle folder under `bundlesFolder` (content/bundles).
[[nodiscard]] std::set<std::string> BundleClipNames(const std::string& bundlesFolder);

} // namespace Tovanel::ILVO

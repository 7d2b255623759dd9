// Checks every scene, template, data asset, animator controller, mixer and material of a content
// folder, and the project's settings, and prints every error as "file: /json/pointer: what is wrong". Exits 1 when
// there is any, 2 on a usage error.
//
//   content_check <content folder> [generated folder]

#include "game/GameTypes.h"
#include "game/levels/AllLevelsObject.h"
#include "game/levels/CatalogueCheck.h"

#include "framework/localization/CSVReader.h"
#include "framework/localization/LocalizationTable.h"

#include "platform/audio/AudioMixer.h"
#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/Material.h"
#include "platform/render/SortingLayers.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> JsonFiles(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Loads every file of a folder ending in `suffix` as an asset of type A.
template <class A>
int CheckAssets(Platform::ContentDatabase& db, const std::filesystem::path& root, const std::string& folder,
                const std::string& suffix, Platform::ContentReport& report) {
    int files = 0;
    for (const auto& file : JsonFiles(root / folder)) {
        if (!file.ends_with(suffix)) continue;
        std::string error;
        if (!db.Load<A>(folder + "/" + file, error)) report.AddFormatted(error);
        ++files;
    }
    return files;
}

// Reads the localisation table as the game does; every warning of the reader and of the
// translation table (a cell left open, a lost last line, a repeated key...) is an error here.
// True when `into` holds the translations.
bool CheckLocalizationTable(const std::filesystem::path& root, Platform::ContentReport& report,
                            Tovanel::Framework::LocalizationTable& into) {
    const std::filesystem::path table = root / "Localization.csv";
    if (!std::filesystem::is_regular_file(table)) {
        report.Add("Localization.csv", "", "missing file");
        return false;
    }
    const std::uint64_t listener =
        Platform::Log::AddListener([&report](const std::string& message, const std::string&, Platform::LogType type) {
            if (type != Platform::LogType::Info) report.AddFormatted("Localization.csv: " + message);
        });
    Tovanel::Framework::CSVReader reader;
    const bool read = reader.LoadFromFile(table) && into.SetupLocalizations(reader);
    Platform::Log::RemoveListener(listener);
    return read;
}

// Every level of the catalogue must be playable whole: scene, card, artist, music and texts.
void CheckLevelCatalogue(Platform::ContentDatabase& db, const std::filesystem::path& root,
                         const Tovanel::Framework::LocalizationTable* table, Platform::ContentReport& report) {
    const std::string path = "assets/AllLevels.json";
    if (!std::filesystem::is_regular_file(root / path)) return;
    std::string error;
    auto catalogue = db.Load<Tovanel::ILVO::AllLevelsObject>(path, error);
    if (!catalogue) return; // its own errors were reported with the assets
    Tovanel::ILVO::CatalogueSources sources;
    for (const auto& name : db.SceneNames()) sources.sceneNames.insert(name);
    sources.bundleClips = Tovanel::ILVO::BundleClipNames((root / "bundles").string());
    sources.table = table;
    Tovanel::ILVO::CheckCatalogue(*catalogue, sources, report);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: content_check <content folder> [generated folder]\n");
        return 2;
    }
    std::filesystem::path root = argv[1];
    if (!std::filesystem::is_directory(root)) {
        std::fprintf(stderr, "content_check: %s is not a folder\n", argv[1]);
        return 2;
    }
    Platform::Log::SetStderrLevel(Platform::LogType::Warning);
    Tovanel::ILVO::RegisterGameTypes();
    Platform::Engine engine;
    auto& db = engine.Service<Platform::ContentDatabase>();
    db.SetRoot(root);
    db.SetStrictAssets(true);
    if (argc == 3) db.AddOverlayRoot(argv[2]);

    Platform::ContentReport report;
    db.CheckProject(report);
    (void)Platform::SortingLayers::Parse(db.Project(), report);
    int files = 0;
    files += CheckAssets<Platform::AnimatorController>(db, root, "animations", ".json", report);
    files += CheckAssets<Platform::AudioMixer>(db, root, "audio", ".mixer.json", report);
    files += CheckAssets<Platform::Material>(db, root, "materials", ".json", report);
    for (const auto& name : db.SceneNames()) {
        db.CheckScene(name, report);
        ++files;
    }
    for (const auto& file : JsonFiles(root / "templates")) {
        std::string path = "templates/" + file;
        std::string error;
        auto tmpl = db.Load<Platform::Template>(path, error);
        ++files;
        if (!tmpl) {
            report.AddFormatted(error);
            continue;
        }
        Platform::Scene scratch("check", false);
        std::vector<Platform::Component*> created;
        if (auto* rootObject = db.BuildTree(tmpl->object, path, "/object", scratch, nullptr, created, report)) {
            engine.DestroyImmediate(*rootObject);
        }
    }
    for (const auto& file : JsonFiles(root / "assets")) {
        (void)db.LoadDataAsset("assets/" + file, report);
        ++files;
    }
    Tovanel::Framework::LocalizationTable table;
    const bool haveTable = CheckLocalizationTable(root, report, table);
    ++files;
    CheckLevelCatalogue(db, root, haveTable ? &table : nullptr, report);
    for (const auto& e : report.Errors()) std::printf("%s\n", e.c_str());
    std::printf("content_check: %d files, %zu errors\n", files, report.Errors().size());
    return report.HasErrors() ? 1 : 0;
}

// Checks every scene, template, data asset, animator controller, mixer, material and picture of a
// content folder, the project's settings, the level catalogue and the dressing of every level,
// and prints every error once as "file: /json/pointer (object name): what is wrong" on stderr and
// a summary on stdout. Exits 1 when there is any error, 2 on a usage error.

#include "game/GameTypes.h"
#include "game/levels/AllLevelsObject.h"
#include "game/levels/CatalogueCheck.h"
#include "game/levels/LevelContainer.h"
#include "game/levels/LevelDressingRules.h"

#include "framework/localization/CSVReader.h"
#include "framework/localization/LocalizationTable.h"

#include "platform/audio/AudioMixer.h"
#include "platform/content/ContentDatabase.h"
#include "platform/content/PointerNames.h"
#include "platform/content/TemplateLoops.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/SortingLayers.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: content_check <content folder> [generated folder]\n"
    "Checks every file of a content folder as the game reads it: project.json, the scenes (levels\n"
    "also for their dressing), templates, data assets, the level catalogue and its chain, animator\n"
    "controllers, mixers, materials, every PNG (also those in the generated folder, where the\n"
    "build writes the pictures made from SVG art) and Localization.csv.\n"
    "Errors go to stderr, one per line as \"file: /json/pointer (object): what is wrong\"; the\n"
    "summary goes to stdout. Exit status: 0 no errors, 1 errors, 2 usage.\n";

// Returns bare file names, not paths, and doesn't look into subfolders. A folder that doesn't
// exist gives an empty list, so a content folder may leave out a kind of asset without an error.
std::vector<std::string> JsonFiles(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path().filename().string());
    }
    // The order of a directory iterator is unspecified; sorting keeps the order of the checks the
    // same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Loads every file of a folder ending in `suffix` as an asset of type A.
template <class A>
int CheckAssets(Platform::ContentDatabase& db, const std::filesystem::path& root, const std::string& folder,
                const std::string& suffix, Platform::ContentReport& report) {
    int files = 0;
    for (const auto& file : JsonFiles(root / folder)) {
        // The suffix can be longer than the extension: in the audio folder only names ending in
        // ".mixer.json" are loaded, and other JSON files there are neither checked nor counted.
        if (!file.ends_with(suffix)) continue;
        std::string error;
        if (!db.Load<A>(folder + "/" + file, error)) report.AddFormatted(error);
        ++files;
    }
    return files;
}

// Decodes every PNG under a folder whole: a file cut short has a good header but no picture.
int CheckPictures(const std::filesystem::path& root, Platform::ContentReport& report) {
    int files = 0;
    std::error_code ec;
    // The error code overloads end the walk on a folder that can't be read, where the plain ones
    // would throw.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".png") continue;
        ++files;
        std::string error;
        if (!Platform::LoadPng(it->path(), error)) {
            // The decoder's message starts with the full path; the report names the file already.
            const std::string full = it->path().string() + ": ";
            // Cuts "<full path>: " off the front, so the report doesn't show the path twice. A
            // message that starts in another way is kept whole.
            if (error.starts_with(full)) error.erase(0, full.size());
            // The name is relative to the folder being walked, so a picture from the generated
            // folder is reported relative to that folder and not to the content folder.
            report.Add(std::filesystem::relative(it->path(), root).generic_string(), "", "does not decode: " + error);
        }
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
    // The reader and the table tell of their problems through the log, so a listener turns log
    // lines into report entries while they run. It holds a reference to the report and is removed
    // right after the read; left in place, it would file later log lines of other checks under
    // Localization.csv.
    const std::uint64_t listener =
        Platform::Log::AddListener([&report](const std::string& message, const std::string&, Platform::LogType type) {
            if (type != Platform::LogType::Info) report.AddFormatted("Localization.csv: " + message);
        });
    Tovanel::Framework::CSVReader reader;
    // The translations are set up only when the file was read, so a failed read leaves the table
    // as it was passed in.
    const bool read = reader.LoadFromFile(table) && into.SetupLocalizations(reader);
    Platform::Log::RemoveListener(listener);
    return read;
}

// The JSON pointer of an object built from a scene file, from its place among its parent's
// children (the file's order).
std::string ObjectPointer(const Platform::GameObject& object, const std::vector<Platform::GameObject*>& roots) {
    // Climbs to the root first and adds one step per level on the way back. The second child of
    // the first root gives "/objects/0" and then "/objects/0/children/1". The object must belong
    // to the tree under these roots, because its position is found by searching the lists.
    const Platform::Transform* parent = object.GetTransform().Parent();
    if (!parent) {
        const auto at = std::find(roots.begin(), roots.end(), &object);
        return "/objects/" + std::to_string(at - roots.begin());
    }
    const auto& siblings = parent->Children();
    const auto at = std::find(siblings.begin(), siblings.end(), &object.GetTransform());
    return ObjectPointer(parent->GetGameObject(), roots) + "/children/" + std::to_string(at - siblings.begin());
}

// The catalogue's level records (null when it does not load; its errors come with the assets).
std::shared_ptr<Tovanel::ILVO::AllLevelsObject> LoadCatalogue(Platform::ContentDatabase& db,
                                                              const std::filesystem::path& root) {
    const std::string path = "assets/AllLevels.json";
    // A content folder without a catalogue is accepted: main then skips the catalogue check, and
    // no scene counts as a level.
    if (!std::filesystem::is_regular_file(root / path)) return nullptr;
    std::string error;
    return db.Load<Tovanel::ILVO::AllLevelsObject>(path, error);
}

// The table may be null, which main passes when the translations could not be read; the catalogue
// is then checked without them.
void CheckLevelCatalogue(Platform::ContentDatabase& db, const Tovanel::ILVO::AllLevelsObject& catalogue,
                         const std::filesystem::path& root, const Tovanel::Framework::LocalizationTable* table,
                         Platform::ContentReport& report) {
    Tovanel::ILVO::CatalogueSources sources;
    for (const auto& name : db.SceneNames()) sources.sceneNames.insert(name);
    sources.bundleClips = Tovanel::ILVO::BundleClipNames((root / "bundles").string());
    sources.table = table;
    Tovanel::ILVO::CheckCatalogue(catalogue, sources, report);
}

// A null catalogue gives an empty set, which turns the dressing checks off for all scenes. Empty
// level entries are skipped here, and a scene used by several levels appears once.
std::set<std::string> LevelScenes(const Tovanel::ILVO::AllLevelsObject* catalogue) {
    std::set<std::string> scenes;
    if (!catalogue) return scenes;
    if (catalogue->tutorial) scenes.insert(catalogue->tutorial->sceneName);
    for (const auto& level : catalogue->allLevels) {
        if (level) scenes.insert(level->sceneName);
    }
    return scenes;
}

// Every scene builds; a level's scene is also held to the dressing rules.
int CheckScenes(Platform::ContentDatabase& db, const std::set<std::string>& levelScenes,
                Platform::ContentReport& report) {
    int files = 0;
    for (const auto& name : db.SceneNames()) {
        ++files;
        const std::string file = "scenes/" + name + ".json";
        // Handed to CheckScene to look at the built objects, since the dressing rules work on game
        // objects and not on the JSON. A problem that belongs to no single object is reported with
        // an empty pointer.
        auto inspect = [&](const std::vector<Platform::GameObject*>& roots) {
            if (!levelScenes.contains(name)) return;
            for (const auto& problem : Tovanel::ILVO::CheckLevelDressing(roots)) {
                report.Add(file, problem.object ? ObjectPointer(*problem.object, roots) : "", problem.message);
            }
        };
        db.CheckScene(name, report, inspect);
    }
    return files;
}

// Each template passes through loading, the search for a loop and a trial build, and a failure in
// one of the first two skips the rest. It is counted in either case.
int CheckTemplates(Platform::Engine& engine, Platform::ContentDatabase& db, const std::filesystem::path& root,
                   Platform::ContentReport& report) {
    int files = 0;
    for (const auto& file : JsonFiles(root / "templates")) {
        std::string path = "templates/" + file;
        std::string error;
        auto tmpl = db.Load<Platform::Template>(path, error);
        ++files;
        if (!tmpl) {
            report.AddFormatted(error);
            continue;
        }
        // This has to come before the build: the continue keeps BuildTree from being called on a
        // template that contains itself.
        if (std::optional<Platform::TemplateLoop> loop = Platform::FindTemplateLoop(db, path)) {
            report.Add(path, loop->pointer, "the template instantiates itself (" + loop->ChainText() + ")");
            continue;
        }
        Platform::Scene scratch("check", false);
        std::vector<Platform::Component*> created;
        if (auto* rootObject = db.BuildTree(tmpl->object, path, "/object", scratch, nullptr, created, report)) {
            // The tree was built only to collect its errors. It is destroyed before the scratch
            // scene it was built in goes out of scope.
            engine.DestroyImmediate(*rootObject);
        }
    }
    return files;
}

// "file: /pointer: message" with the name of the object the pointer goes into beside it.
std::string WithObjectName(const std::string& line, Platform::ContentDatabase& db,
                           std::map<std::string, std::optional<Platform::ContentValue>>& documents) {
    // Takes "scenes/A.json: /objects/2/name: must be text" apart. The file ends at 13, the pointer
    // starts at 15 with its slash and ends at 30, and the rest from 30 on is put back unchanged.
    // Lines without a pointer, or about files other than scenes and templates, come back as they
    // are.
    const std::size_t fileEnd = line.find(": /");
    if (fileEnd == std::string::npos) return line;
    const std::string file = line.substr(0, fileEnd);
    if (!file.ends_with(".json") || !(file.starts_with("scenes/") || file.starts_with("templates/"))) return line;
    const std::size_t pointerEnd = line.find(": ", fileEnd + 2);
    if (pointerEnd == std::string::npos) return line;
    // Each document is read at most once, however many errors name it. A failed read stays in the
    // map as an empty value and isn't tried again.
    auto [it, fresh] = documents.try_emplace(file);
    if (fresh) {
        // Errors of this second read go to a throwaway report, because main is walking the real
        // report's list while it calls this.
        Platform::ContentReport ignored;
        it->second = db.ReadJson(file, ignored);
    }
    if (!it->second) return line;
    const std::string pointer = line.substr(fileEnd + 2, pointerEnd - fileEnd - 2);
    return file + ": " + Platform::PointerWithObjectName(*it->second, pointer) + line.substr(pointerEnd);
}

} // namespace

int main(int argc, char** argv) {
    // Help is looked for among all arguments before they are counted, so it is printed with status
    // 0 even when the rest of the command line is wrong.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s", kUsage);
            return 0;
        }
    }
    // The count is tested first, so argv[1] and argv[2] are read only when they exist. A leading
    // dash is refused, which catches unknown options before they are taken for folders.
    if (argc < 2 || argc > 3 || argv[1][0] == '-' || (argc == 3 && argv[2][0] == '-')) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    std::filesystem::path root = argv[1];
    for (int i = 1; i < argc; ++i) {
        if (!std::filesystem::is_directory(argv[i])) {
            std::fprintf(stderr, "content_check: %s is not a folder\n%s", argv[i], kUsage);
            return 2;
        }
    }
    Platform::Log::SetStderrLevel(Platform::LogType::Warning);
    // Registered before the engine is made and before anything is loaded, as the content refers to
    // the game's own types.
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
    for (const auto& file : JsonFiles(root / "assets")) {
        (void)db.LoadDataAsset("assets/" + file, report);
        ++files;
    }
    // Comes after the loop over the assets folder, which has already reported any error of this
    // file; LoadCatalogue drops its own error text.
    const auto catalogue = LoadCatalogue(db, root);
    files += CheckScenes(db, LevelScenes(catalogue.get()), report);
    files += CheckTemplates(engine, db, root, report);
    files += CheckPictures(root, report);
    if (argc == 3) files += CheckPictures(argv[2], report);
    Tovanel::Framework::LocalizationTable table;
    const bool haveTable = CheckLocalizationTable(root, report, table);
    // The table counts as a checked file even when it is missing, as that is reported as an error
    // too.
    ++files;
    if (catalogue) CheckLevelCatalogue(db, *catalogue, root, haveTable ? &table : nullptr, report);

    // Object names are added only now, while printing, and the map is shared by all lines so that
    // a file with many errors is parsed once.
    std::map<std::string, std::optional<Platform::ContentValue>> documents;
    for (const auto& e : report.Errors()) std::fprintf(stderr, "%s\n", WithObjectName(e, db, documents).c_str());
    const std::size_t errors = report.Errors().size();
    std::printf("content_check: %d %s, %zu %s\n", files, files == 1 ? "file" : "files", errors,
                errors == 1 ? "error" : "errors");
    return report.HasErrors() ? 1 : 0;
}

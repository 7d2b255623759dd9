// The asset files beside scenes (animator controllers, mixers, materials, font descriptions,
// sprite sidecars, sorting layers) are read by the same field binder, so their errors name the
// file and the place as scene errors do.
#include "platform/audio/AudioMixer.h"
#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/Font.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/SortingLayers.h"
#include "platform/render/Sprite.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace Platform {
namespace {

namespace fs = std::filesystem;

// Every error of one asset file, as the game would see them.
using AssetReader = std::function<std::string(ContentDatabase&, const std::string& path)>;

// Makes a reader for assets of type A. Success becomes a fixed text, so both kinds of test can
// compare plain strings: a file that should be refused but loads shows up as a mismatch with this
// text.
template <class A>
AssetReader Loads() {
    return [](ContentDatabase& db, const std::string& path) {
        std::string error;
        if (db.Load<A>(path, error)) return std::string("(read without an error)");
        return error;
    };
}

// Sorting layers come from the project settings, not from a file chosen by path. The unused second
// parameter is there so that the function fits AssetReader.
std::string SortingLayerErrors(ContentDatabase& db, const std::string&) {
    ContentReport report;
    (void)SortingLayers::Parse(db.Project(), report);
    return report.Text();
}

class AssetReadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        db().SetRoot(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // Parent folders are made first, since a file stream does not create them. The stream is a
    // temporary that closes at the end of the statement, so the text is written out before
    // anything reads it.
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    ContentDatabase& db() { return engine.Service<ContentDatabase>(); }

    // The process id keeps test processes that run side by side out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("ilvo_asset_readers_" + std::to_string(::getpid()));
    Engine engine;
    IlvoTest::LogCapture log;
};

TEST_F(AssetReadersTest, MalformedFilesNameTheirPlace) {
    struct Case {
        const char* path;
        const char* text;
        AssetReader read;
        const char* error;
    };
    const AssetReader controller = Loads<AnimatorController>();
    const AssetReader mixer = Loads<AudioMixer>();
    // The place after the file name is a path of member names and zero-based indexes. An unknown
    // or wrong value is reported at the value itself, such as /states/0/speed, while a missing
    // member is reported at the object that lacks it, such as /transitions/0, or / for the whole
    // document.
    const Case cases[] = {
        {"animations/A.json", R"({"states": []})", controller,
         "animations/A.json: /states: a non-empty array of states expected, got array []"},
        {"animations/A.json", R"({"states": [{"name": "A", "speed": 2}]})", controller,
         "animations/A.json: /states/0/speed: unknown field \"speed\""},
        {"animations/A.json", R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A"}]})", controller,
         "animations/A.json: /transitions/0: missing \"trigger\""},
        {"animations/A.json", R"({"states": [{"name": "A"}], "clips": {"c": {"length": -1}}})", controller,
         "animations/A.json: /clips/c/length: a length in seconds (0 or more) expected, got number -1"},
        // A key's value takes the shape of its track's property, whatever order the file lists them in.
        {"animations/A.json",
         R"({"states": [{"name": "A"}], "clips": {"c": {"tracks": [{"keys": [[0, 1]], "property": "position"}]}}})",
         controller, "animations/A.json: /clips/c/tracks/0/keys/0/1: [x, y] or [x, y, z] expected, got number 1"},
        {"animations/A.json",
         R"({"states": [{"name": "A"}], "clips": {"c": {"tracks": [{"property": "alpha", "keys": [[1e40, 1]]}]}}})",
         controller, "animations/A.json: /clips/c/tracks/0/keys/0/0: number 1e+40 is beyond the range of a float"},
        {"audio/M.mixer.json", R"({"exposed": []})", mixer, "audio/M.mixer.json: /: missing \"groups\""},
        {"audio/M.mixer.json", R"({"groups": [{"name": ""}]})", mixer,
         "audio/M.mixer.json: /groups/0/name: a non-empty name expected, got string \"\""},
        {"audio/M.mixer.json", R"({"groups": [{"name": "A"}], "exposed": [{"name": "V", "group": "A", "min": 0}]})",
         mixer, "audio/M.mixer.json: /exposed/0/min: unknown field \"min\""},
        {"materials/M.json", R"({"floats": {"_Fade": "half"}})", Loads<Material>(),
         "materials/M.json: /floats/_Fade: a number expected, got string \"half\""},
        {"materials/M.json", R"([1])", Loads<Material>(), "materials/M.json: /: an object expected, got array [1]"},
        {"fonts/F.json", R"({"file": "fonts/x.ttf", "face": -1})", Loads<Font>(),
         "fonts/F.json: /face: a face index (0 or more) expected, got number -1"},
        {"fonts/F.json", R"({"size": 12})", Loads<Font>(), "fonts/F.json: /: missing \"file\""},
        {"sprites/s.png.json", R"({"pixelsPerUnit": 0})", Loads<Sprite>(),
         "sprites/s.png.json: /pixelsPerUnit: a positive number expected, got number 0"},
        {"sprites/s.png.json", R"({"pivot": [0.5, 0.5], "ppu": 100})", Loads<Sprite>(),
         "sprites/s.png.json: /ppu: unknown field \"ppu\""},
        {"project.json", R"({"sortingLayers": [{"name": "Back", "id": 2.5}]})", SortingLayerErrors,
         "project.json: /sortingLayers/0/id: an integer expected, got number 2.5"},
        {"project.json", R"({"sortingLayers": [{"name": "Back", "id": 10000000000}]})", SortingLayerErrors,
         "project.json: /sortingLayers/0/id: integer 10000000000 is out of range"},
        {"project.json", R"({"sortingLayers": [{"id": 1}]})", SortingLayerErrors,
         "project.json: /sortingLayers/0: missing \"name\""},
    };
    std::string error;
    fs::create_directories(root / "sprites");
    // The sprite rows read a sidecar that lies beside an image. A real PNG is put there once, so
    // that what fails in these rows is the sidecar and not the picture.
    ASSERT_TRUE(SavePng(Image(4, 4), root / "sprites/s.png", error)) << error;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Write(c.path, c.text);
        // Rows share paths, animations/A.json serving six of them, so an answer kept from one row
        // could otherwise be given to the next.
        db().SetRoot(root); // forgets the cached assets and project settings
        const std::string path = c.path;
        // A sprite is loaded by its image path, not by its sidecar. From sprites/s.png.json the
        // last 5 characters go and sprites/s.png is left; audio/M.mixer.json does not end in
        // .png.json and stays whole.
        const std::string asset = path.ends_with(".png.json") ? path.substr(0, path.size() - 5) : path;
        const std::string errors = c.read(db(), asset);
        EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
        fs::remove(root / c.path);
    }
}

// Lost has no id and the second Back repeats a name, so both drop out, while the valid entries
// around them stay.
TEST_F(AssetReadersTest, BrokenSortingLayersAreLeftOutAndTheRestKept) {
    Write("project.json", R"({"sortingLayers": [{"name": "Back", "id": 3, "rank": -1}, {"name": "Lost"},
                                               {"name": "Back", "id": 4}, {"name": "Front", "id": 5}]})");
    db().SetRoot(root);
    ContentReport report;
    const auto layers = SortingLayers::Parse(db().Project(), report);
    // Indexes in errors count the entries as written, from zero, so 2 is the second Back. One
    // repeated half is enough: the id 4 is new, the name is not.
    EXPECT_NE(report.Text().find("project.json: /sortingLayers/2: name \"Back\" or id 4 is used twice"),
              std::string::npos)
        << report.Text();
    // Default is not in the file; Parse puts it first. The count is asserted because the lines
    // below index up to 2.
    ASSERT_EQ(layers.size(), 3u) << "Default, Back and Front";
    EXPECT_EQ(layers[0].name, "Default");
    EXPECT_EQ(layers[1].rank, -1);
    EXPECT_EQ(layers[2].name, "Front");
    // Front stands at index 3 in the file though at index 2 in the result, so entries that were
    // left out still count for the rank.
    EXPECT_EQ(layers[2].rank, 3) << "a layer without a rank ranks by its place in the list";
}

struct LabelledProbe : Component {
    std::string label;
    static void Describe(Fields<LabelledProbe>& f) { f.Required("label", &LabelledProbe::label); }
};

// Only the first object lacks the label. The whole error text is compared, so the second object,
// which gives it, must add nothing.
TEST_F(AssetReadersTest, AComponentsRequiredFieldMustBeGiven) {
    // Static, so that a repeated run in the same process registers the type once and the
    // registration outlives the test's engine.
    static const ComponentRegistration<LabelledProbe> registration("LabelledProbe");
    Write("scenes/Needs.json", R"({"objects": [{"name": "a", "components": [{"type": "LabelledProbe"}]},
                                               {"name": "b", "components": [{"type": "LabelledProbe", "label": "x"}]}]})");
    auto load = engine.Scenes().LoadSceneNow("Needs");
    EXPECT_FALSE(load->succeeded);
    EXPECT_EQ(load->error, "scenes/Needs.json: /objects/0/components/0: missing \"label\" of LabelledProbe");
}

// The game's own asset files read without an error (sprite sidecars are written by the build).
TEST(AssetReadersContent, TheGamesOwnAssetFilesRead) {
    Engine engine;
    auto& db = engine.Service<ContentDatabase>();
    db.SetRoot(ILVO_CONTENT_DIR);
    const fs::path generated = fs::path(ILVO_BUILD_DIR) / "generated";
    // The build writes the sidecars outside the content folder. The overlay root lets the database
    // find them by a path relative to the generated folder.
    db.AddOverlayRoot(generated);
    // Counts what was really read: without it, empty folders or a wrong suffix would let the test
    // pass with nothing checked.
    int files = 0;
    // The search starts at folder, while paths are made relative to base. A file x.mixer.json in
    // the audio folder, with the content folder as base, becomes audio/x.mixer.json, the form that
    // Load is given.
    auto check = [&](const fs::path& folder, const fs::path& base, const AssetReader& read, const std::string& suffix) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string rel = fs::relative(entry.path(), base).generic_string();
            if (!rel.ends_with(suffix)) continue;
            const std::string asset = suffix == ".png.json" ? rel.substr(0, rel.size() - 5) : rel;
            EXPECT_EQ(read(db, asset), "(read without an error)") << asset;
            ++files;
        }
    };
    const fs::path content = ILVO_CONTENT_DIR;
    check(content / "animations", content, Loads<AnimatorController>(), ".json");
    check(content / "audio", content, Loads<AudioMixer>(), ".mixer.json");
    check(content / "materials", content, Loads<Material>(), ".json");
    check(generated / "art", generated, Loads<Sprite>(), ".png.json");
    EXPECT_GT(files, 20);
    EXPECT_EQ(SortingLayerErrors(db, ""), "");
    EXPECT_GT(engine.Service<SortingLayers>().All().size(), 5u);
}

} // namespace
} // namespace Platform

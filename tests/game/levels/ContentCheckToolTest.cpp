// The content checker is the gate a level designer passes: run on a copy of the shipped content
// with one mistake made in it, it reports that mistake as exactly one error, at the file that
// holds it, with the object's name beside the pointer.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, not as an error: Edit then fails on its
// search text, and RunChecker reports no error lines. Binary mode keeps line ends as they are,
// which matters for search texts that span two lines.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// checker process is started.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct CheckerRun {
    // Stays -1 when the pipe can't be opened or the process doesn't exit normally, so it can't be
    // mistaken for the 0, 1 or 2 that the tests expect.
    int status = -1;
    std::string out;
    std::vector<std::string> errors; // stderr, one per line
};

// Runs the built checker through the shell. popen carries one stream, so stdout comes through the
// pipe and stderr goes by way of a file in `scratch`, which must exist already. The shell splits
// `arguments` at spaces; that is how one string can hold two folders.
CheckerRun RunChecker(const std::string& arguments, const fs::path& scratch) {
    const fs::path errFile = scratch / "stderr.txt";
    const std::string command =
        std::string(ILVO_BUILD_DIR) + "/tools/content_check " + arguments + " 2>" + errFile.string();
    CheckerRun run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    // The output is drained before pclose, since a child blocked on a full pipe would never end.
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    // pclose returns a wait status, from which the exit code has to be unpacked.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read after pclose has waited for the process; earlier the file could still be incomplete.
    std::istringstream err(ReadFile(errFile));
    for (std::string line; std::getline(err, line);) run.errors.push_back(line);
    return run;
}

// A copy of the shipped content in a scratch folder, to make one mistake in.
class ContentCopy {
public:
    ContentCopy() {
        fs::remove_all(root_);
        // The name of a parameterised test holds a slash, as in
        // OneMistakeIsOneErrorAtItsFile/MissingVocalsClip, so root_ can be nested more than one
        // folder deep. The copy below creates its target folder but not that folder's parents.
        fs::create_directories(root_);
        fs::copy(ILVO_CONTENT_DIR, Content(), fs::copy_options::recursive);
    }
    ~ContentCopy() { fs::remove_all(root_); }
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    [[nodiscard]] fs::path Content() const { return root_ / "content"; }
    [[nodiscard]] const fs::path& Root() const { return root_; }
    // Static, because this folder belongs to the build and not to the copy. Tests read from it; a
    // picture to be damaged is copied out first.
    [[nodiscard]] static fs::path Generated() { return fs::path(ILVO_BUILD_DIR) / "generated"; }

    // Replaces the first `from` in a content file; the case is void when the text is not there.
    void Edit(const std::string& file, const std::string& from, const std::string& to) const {
        std::string text = ReadFile(Content() / file);
        const std::size_t at = text.find(from);
        // A fatal assertion leaves Edit but not the test, so the test wraps the whole mistake in
        // ASSERT_NO_FATAL_FAILURE. Without that the checker would run on unchanged content.
        ASSERT_NE(at, std::string::npos) << from << " is not in " << file;
        WriteFile(Content() / file, text.replace(at, from.size(), to));
    }
    // For changes that are easier to make on the tree than in the text. The file is written anew
    // with its object keys sorted, but arrays keep their order, and the pointers in the expected
    // errors depend on array positions.
    void EditJson(const std::string& file, const std::function<void(nlohmann::json&)>& change) const {
        nlohmann::json j = nlohmann::json::parse(ReadFile(Content() / file));
        change(j);
        WriteFile(Content() / file, j.dump(1));
    }
    [[nodiscard]] CheckerRun Check(const fs::path& generated = Generated()) const {
        return RunChecker(Content().string() + " " + generated.string(), root_);
    }

private:
    // The process id and the test name keep tests that run side by side out of each other's
    // folders. current_test_info() is null outside a running test, so a ContentCopy has to be made
    // inside one.
    fs::path root_ = fs::temp_directory_path() / ("ilvo_check_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// Searches depth first, an object before its children, and returns the first match, or null when
// there is none. The callers below dereference the result unchecked, so the name must be in the
// scene. The pointer leads into the tree and is good until the array that holds the object
// changes.
nlohmann::json* Named(nlohmann::json& objects, const std::string& name) {
    for (auto& o : objects) {
        if (o.value("name", "") == name) return &o;
        if (o.contains("children")) {
            if (nlohmann::json* found = Named(o["children"], name)) return found;
        }
    }
    return nullptr;
}

// The first half stays intact, so the file still begins like a PNG and decoding fails where the
// data runs out.
void CutInHalf(const fs::path& png) { fs::resize_file(png, fs::file_size(png) / 2); }

struct Mistake {
    const char* what;
    std::function<void(const ContentCopy&)> make;
    const char* error; // the one line the checker must print
};

// Names the case in test listings.
void PrintTo(const Mistake& m, std::ostream* os) { *os << m.what; }

// Built on the first call, so the list is ready whenever gtest asks for the parameters.
const std::vector<Mistake>& Mistakes() {
    static const std::vector<Mistake> mistakes = {
        {"MistypedFieldOfTheLastLevelsRecord",
         [](const ContentCopy& c) { c.Edit("assets/Level12.json", "\"artistName\"", "\"artistNme\""); },
         "assets/Level12.json: /artistNme: unknown field \"artistNme\" (did you mean artistName?)"},
        {"MissingVocalsClip",
         [](const ContentCopy& c) { c.Edit("assets/Level3.json", "\"level3Vocals\"", "\"level3Vocls\""); },
         "assets/Level3.json: /levelVocals: no clip \"level3Vocls\" in the music bundle"},
        {"TwoLevelsWithOneIndex",
         [](const ContentCopy& c) { c.Edit("assets/Level4.json", "\"levelIndex\": 4", "\"levelIndex\": 3"); },
         "assets/Level4.json: /levelIndex: levelIndex 3 is also the number of assets/Level3.json"},
        {"CatalogueOrderAgainstTheChain",
         [](const ContentCopy& c) {
             // The search text includes the line break and the indentation between the two
             // entries, so it depends on the layout of AllLevels.json. The level files are
             // untouched: Level5 still leads on to Level6, while the list now has Level7 after
             // Level5.
             c.Edit("assets/AllLevels.json", "\"assets/Level6.json\",\n               \"assets/Level7.json\"",
                    "\"assets/Level7.json\",\n               \"assets/Level6.json\"");
         },
         "assets/Level5.json: /continueWithLevel: leads on to assets/Level6.json, but the catalogue lists "
         "assets/Level7.json next"},
        {"LevelNoChainReaches",
         [](const ContentCopy& c) {
             // Here the catalogue stays as it is and the chain skips Level6. The wrong successor
             // and the unreachable level are expected together in one line, not as two errors.
             c.Edit("assets/Level5.json", "\"continueWithLevel\": \"assets/Level6.json\"",
                    "\"continueWithLevel\": \"assets/Level7.json\"");
         },
         "assets/Level5.json: /continueWithLevel: leads on to assets/Level7.json, but the catalogue lists "
         "assets/Level6.json next (no level leads on to assets/Level6.json, so it is never played)"},
        {"LevelChainEndsEarly",
         [](const ContentCopy& c) {
             c.Edit("assets/Level11.json", "\"continueWithLevel\": \"assets/Level12.json\"",
                    "\"continueWithLevel\": null");
         },
         "assets/Level11.json: /continueWithLevel: leads nowhere, but the catalogue lists assets/Level12.json next "
         "(no level leads on to assets/Level12.json, so it is never played)"},
        {"ContentPictureCutInHalf",
         [](const ContentCopy& c) {
             fs::create_directories(c.Content() / "sprites");
             // The source is one of the build's own pictures, so the cut is the one thing wrong
             // with it.
             fs::copy_file(ContentCopy::Generated() / "art/level1/background.png", c.Content() / "sprites/cut.png");
             CutInHalf(c.Content() / "sprites/cut.png");
         },
         "sprites/cut.png: /: does not decode: not a readable PNG (Read Error)"},
        {"TemplateThatInstantiatesItself",
         [](const ContentCopy& c) {
             c.EditJson("templates/TapParticles.json", [](nlohmann::json& j) {
                 // The new component is expected at index 1, so the template has one component
                 // before this.
                 j["object"]["components"].push_back(
                     {{"type", "HintManager"}, {"hintPrefab", "templates/TapParticles.json"}});
             });
         },
         "templates/TapParticles.json: /object/components/1/hintPrefab (TapParticles): the template instantiates "
         "itself (templates/TapParticles.json -> templates/TapParticles.json)"},
        {"MistypedComponentType",
         [](const ContentCopy& c) { c.Edit("scenes/Level2.json", "\"QuestObjectView\"", "\"QuestObjctView\""); },
         "scenes/Level2.json: /objects/1/children/6/components/2/type (HourHand): unknown component type "
         "\"QuestObjctView\" (did you mean QuestObjectView?)"},
        {"LevelWithoutCameraAspect",
         [](const ContentCopy& c) {
             c.EditJson("scenes/Level2.json", [](nlohmann::json& j) {
                 auto& components = (*Named(j["objects"], "LevelCamera"))["components"];
                 // Takes off the last component, so CameraAspectController must be the last one on
                 // LevelCamera.
                 components.erase(components.size() - 1);
             });
         },
         "scenes/Level2.json: /: no CameraAspectController (the picture would not fit other screens)"},
        {"PieceInsideAParallaxContainer",
         [](const ContentCopy& c) {
             c.EditJson("scenes/Level2.json", [](nlohmann::json& j) {
                 nlohmann::json& level = *Named(j["objects"], "TheClockTower");
                 // A copy and not a reference, because the original is erased from its array
                 // before the hand is added again.
                 nlohmann::json hand = *Named(level["children"], "HourHand");
                 auto& children = level["children"];
                 // The hand leaves its old place first, so that the scene still has a single
                 // HourHand. It was child 6, behind "Distance" at 2, so that index doesn't shift;
                 // the hand then becomes child 3 there, after the three already present.
                 for (std::size_t i = 0; i < children.size(); ++i) {
                     if (children[i]["name"] == "HourHand") children.erase(i);
                 }
                 (*Named(level["children"], "Distance"))["children"].push_back(hand);
             });
         },
         "scenes/Level2.json: /objects/1/children/2/children/3 (HourHand): \"HourHand\" is a piece, goal spot or "
         "collider inside the parallax middlegroundContainer \"Distance\" (a shift would move what the player aims "
         "at)"},
    };
    return mistakes;
}

class ContentCheckTool : public ::testing::TestWithParam<Mistake> {};

TEST_P(ContentCheckTool, OneMistakeIsOneErrorAtItsFile) {
    ContentCopy copy;
    ASSERT_NO_FATAL_FAILURE(GetParam().make(copy));
    const CheckerRun run = copy.Check();
    // 1 means that the content has errors; unusable arguments give 2.
    EXPECT_EQ(run.status, 1);
    // Comparing the whole list also catches follow-on errors that the one mistake might set off.
    EXPECT_EQ(run.errors, std::vector<std::string>{GetParam().error});
    // The comma in front rules out counts such as 11, and the line end rules out a plural.
    EXPECT_NE(run.out.find(", 1 error\n"), std::string::npos) << "the summary goes to stdout: " << run.out;
}

// The case name becomes part of the test name, so gtest needs it to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Content, ContentCheckTool, ::testing::ValuesIn(Mistakes()),
                         [](const ::testing::TestParamInfo<Mistake>& info) { return info.param.what; });

// The build's pictures made from SVG art are checked as closely as the content's own.
TEST(ContentCheckToolPictures, AGeneratedPictureCutInHalfFails) {
    ContentCopy copy;
    // A second generated folder inside the scratch folder, so the cut doesn't touch the build's
    // pictures. The content itself stays unchanged in this test.
    const fs::path generated = copy.Root() / "generated";
    fs::create_directories(generated);
    fs::copy(ContentCopy::Generated() / "art", generated / "art", fs::copy_options::recursive);
    CutInHalf(generated / "art/level1/background.png");
    const CheckerRun run = copy.Check(generated);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, std::vector<std::string>{
                              "art/level1/background.png: /: does not decode: not a readable PNG (Read Error)"});
}

TEST(ContentCheckToolUsage, HelpAndBadArgumentsAreTold) {
    const fs::path scratch = fs::temp_directory_path();
    const CheckerRun help = RunChecker("--help", scratch);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("usage: content_check <content folder> [generated folder]")) << help.out;
    EXPECT_TRUE(help.errors.empty());

    // No folder at all, a folder that doesn't exist, and an unknown option.
    for (const char* bad : {"", "/nonexistent/folder", "--frobnicate"}) {
        SCOPED_TRACE(bad);
        const CheckerRun run = RunChecker(bad, scratch);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        ASSERT_FALSE(run.errors.empty());
    }
    // The loop has already shown that this call writes to stderr, so front() has a line to return.
    EXPECT_EQ(RunChecker("/nonexistent/folder", scratch).errors.front(),
              "content_check: /nonexistent/folder is not a folder");
}

} // namespace

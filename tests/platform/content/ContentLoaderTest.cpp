/*
 * Loads scenes, templates, data assets and project settings from JSON and checks both the objects
 * that come out and the error texts, which name a file and a JSON pointer. Constants at namespace
 * scope register the test's own component, enum and asset types, so that content files can refer
 * to them by name. The fixture points the engine's content database at a fixed folder; tests that
 * need special files write them to a scratch folder and call SetRoot again before loading. Errors
 * arrive by three routes: the result of a scene load, an error string or ContentReport passed in,
 * and the captured log. The last test runs the content checker as a separate process and reads its
 * output and exit status.
 */
#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace Platform;

namespace {

// The numbers matter as well as the names: Slow is 0 and Fast is 1, and the tests expect "mode": 1
// to give Fast and the refusal of 99 to offer "0, 1".
enum class ProbeMode { Slow, Fast };
const EnumRegistration<ProbeMode> kProbeModes("ProbeMode", {{"Slow", ProbeMode::Slow}, {"Fast", ProbeMode::Fast}});

// Stands for a plain shared asset: a component refers to it through a shared_ptr, so two
// references to one file can be compared by address.
struct TestConfig : DataAsset {
    int level = 0;
    std::string title;
    static void Describe(Fields<TestConfig>& f) {
        f.Field("level", &TestConfig::level).Field("title", &TestConfig::title);
    }
};
const AssetRegistration<TestConfig> kConfigReg("TestConfig");

// The field has the asset's own type, so one file can name another of the same kind and a chain of
// files can close into a loop.
struct TestChain : DataAsset {
    std::shared_ptr<TestChain> next;
    static void Describe(Fields<TestChain>& f) { f.Field("next", &TestChain::next); }
};
const AssetRegistration<TestChain> kChainReg("TestChain");

struct ProbeRecord {
    int weight = 0;
    std::vector<std::string> tags;
    static void Describe(Fields<ProbeRecord>& f) {
        f.Field("weight", &ProbeRecord::weight).Field("tags", &ProbeRecord::tags);
    }
};

// Has a field for each kind of value the tests bind: numbers, text, enum, colour, vector, handles
// to an object and to a component, lists, a nested record, an asset, a template and handlers.
// Renaming a field means changing the JSON and the expected error pointers with it.
struct TestProbe : Component {
    float speed = 0;
    int count = 0;
    std::string label;
    ProbeMode mode = ProbeMode::Slow;
    Rgba tint;
    Vec2 offset;
    Handle<GameObject> target;
    Handle<TestProbe> other;
    std::vector<Vec2> points;
    ProbeRecord record;
    std::shared_ptr<TestConfig> config;
    std::shared_ptr<Template> spawn;
    std::vector<HandlerBinding> onPing;
    int pinged = 0;
    // Recorded inside Awake because a look at target after the load could not tell whether it was
    // bound before or after the hook ran.
    bool awakeSawTarget = false;
    // Adds instead of assigning, so a handler run twice with 7 would leave 14 and fail the check
    // for 7.
    void Ping(int n) { pinged += n; }
    void Awake() override { awakeSawTarget = static_cast<bool>(target); }
    // The strings are the member names the JSON has to use. pinged and awakeSawTarget are left
    // out, as they are results of a run and not content. Ping is listed as a method so that an
    // onPing handler can find it by name.
    static void Describe(Fields<TestProbe>& f) {
        f.Field("speed", &TestProbe::speed)
            .Field("count", &TestProbe::count)
            .Field("label", &TestProbe::label)
            .Field("mode", &TestProbe::mode)
            .Field("tint", &TestProbe::tint)
            .Field("offset", &TestProbe::offset)
            .Field("target", &TestProbe::target)
            .Field("other", &TestProbe::other)
            .Field("points", &TestProbe::points)
            .Field("record", &TestProbe::record)
            .Field("config", &TestProbe::config)
            .Field("spawn", &TestProbe::spawn)
            .Field("onPing", &TestProbe::onPing)
            .Method("Ping", &TestProbe::Ping);
    }
};
const ComponentRegistration<TestProbe> kProbeReg("TestProbe");

// The scene is held as a plain string but described with SceneName, not Field, which is what gets
// the name checked against the scene files.
struct TestLevel : DataAsset {
    std::string scene;
    static void Describe(Fields<TestLevel>& f) { f.SceneName("scene", &TestLevel::scene); }
};
const AssetRegistration<TestLevel> kLevelReg("TestLevel");

// A content folder of the test's own, removed afterwards.
struct ScratchContent {
    // The process id keeps parallel test runs apart and the test name keeps tests within one
    // process apart. current_test_info() is null when no test is running, so a ScratchContent may
    // only be created inside a test.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("ilvo_content_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ScratchContent() { std::filesystem::create_directories(root / "scenes"); }
    // Runs on leaving the test body, also when a failed ASSERT returns early. The fixture's engine
    // outlives the folder, so nothing may be loaded from it after that.
    ~ScratchContent() { std::filesystem::remove_all(root); }
    void Write(const std::string& path, const std::string& text) const {
        // An ofstream does not create folders, so the parents of a path such as "templates/A.json"
        // are made first.
        std::filesystem::create_directories((root / path).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text has been
        // handed to the file before a load can read it.
        std::ofstream(root / path, std::ios::binary) << text;
    }
};

// Wraps inner in depth pairs of open and close: Nested("[", "x", "]", 3) gives "[[[x]]]", for
// which 2 * 3 + 1 = 7 characters are reserved. It loops instead of recursing, so a depth of 100000
// uses no stack. The depth must not be negative, since it is converted to an unsigned size for the
// reserve.
std::string Nested(const std::string& open, const std::string& inner, const std::string& close, int depth) {
    std::string out;
    out.reserve((open.size() + close.size()) * depth + inner.size());
    for (int i = 0; i < depth; ++i) out += open;
    out += inner;
    for (int i = 0; i < depth; ++i) out += close;
    return out;
}

// GoogleTest builds a new fixture for each test, so objects, cached assets and strict mode set on
// one engine do not carry over to the next test.
class ContentLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { db().SetRoot(std::string(ILVO_TEST_DATA_DIR) + "/content"); }
    ContentDatabase& db() { return engine.Service<ContentDatabase>(); }
    Engine engine;
    IlvoTest::LogCapture log;
};

} // namespace

TEST_F(ContentLoaderTest, SceneFieldsReferencesAndHandlersAreBound) {
    auto load = engine.Scenes().LoadSceneNow("Good");
    ASSERT_TRUE(load->succeeded) << load->error;
    GameObject* holder = engine.Find("holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Layer(), 8);
    EXPECT_NEAR(holder->GetTransform().EulerAngles().z, 90.0f, 1e-3f);
    auto* probe = holder->GetComponent<TestProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_EQ(probe->count, 3);
    EXPECT_EQ(probe->label, "hello");
    EXPECT_EQ(probe->mode, ProbeMode::Fast);
    // 128 / 255 is about 0.502, the place of byte 0x80 on a scale of 0 to 1; hence the comparison
    // with a tolerance.
    EXPECT_NEAR(probe->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(probe->offset, Vec2(0.5f, 1.5f));
    EXPECT_EQ(probe->points.size(), 2u);
    EXPECT_EQ(probe->record.tags, (std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(probe->config);
    EXPECT_EQ(probe->config->Name(), "Config");
    EXPECT_EQ(probe->config->level, 3);
    EXPECT_TRUE(probe->awakeSawTarget); // references are bound before any creation hook runs
    GameObject* spot = probe->target.Get();
    ASSERT_NE(spot, nullptr);
    // An inactive object is still a valid target for a reference, and further down a disabled
    // component is too.
    EXPECT_FALSE(spot->IsActiveSelf());
    EXPECT_EQ(spot->GetTransform().LocalScale(), Vec3(2, 2, 2));
    TestProbe* spotProbe = spot->GetComponent<TestProbe>();
    // The two handles are bound separately, one to an object and one to a component, and have to
    // meet at the same object.
    EXPECT_EQ(probe->other.Get(), spotProbe);
    EXPECT_FALSE(spotProbe->IsEnabled());
    // The handler is stored on the holder's probe but acts on the other one, so the count is read
    // from spotProbe.
    InvokeAll(probe->onPing);
    EXPECT_EQ(spotProbe->pinged, 7);
    // Data assets are shared: a second reference gets the same object.
    std::string error;
    // Compares pointers, not contents: an equal but separately loaded copy would fail.
    EXPECT_EQ(db().Load<TestConfig>("assets/Config.json", error), probe->config);
}

// One load has to gather errors from several objects and stages: unknown members, wrong types,
// unresolved references and a path leaving the content folder. Errors for object 0 and object 3
// are both expected, so stopping at the first one would fail.
TEST_F(ContentLoaderTest, BrokenSceneIsRefusedWithEveryError) {
    auto load = engine.Scenes().LoadSceneNow("Broken");
    EXPECT_FALSE(load->succeeded);
    const std::vector<std::string> expected = {
        "scenes/Broken.json: /title: unknown member \"title\" of a scene",
        "scenes/Broken.json: /objects/0/layer: object layer must be 0-31, got 40",
        "scenes/Broken.json: /objects/0/components/0/type: unknown component type \"NoSuchType\"",
        "scenes/Broken.json: /objects/0/components/1/speed: a number expected, got string \"fast\"",
        "scenes/Broken.json: /objects/0/components/1/mode: unknown ProbeMode \"Sideways\" (expected one of Slow, Fast)",
        "scenes/Broken.json: /objects/0/components/1/unknownField: unknown field \"unknownField\" of TestProbe",
        "scenes/Broken.json: /objects/0/components/1/tint: a colour [r, g, b(, a)] or \"#rrggbb(aa)\" expected",
        "scenes/Broken.json: /objects/0/components/1/target: reference to a missing object \"nobody\"",
        "scenes/Broken.json: /objects/0/components/1/onPing/0/method: object \"a\" has no method \"Missing\"",
        "scenes/Broken.json: /objects/3/components/0/target: reference \"dup\" is ambiguous",
        "scenes/Broken.json: /objects/3/components/0/config: \"../escape.json\" is not a path inside the content "
        "folder",
    };
    // Each text is searched for on its own, so neither the order of the errors nor additional ones
    // matter here.
    for (const auto& e : expected) {
        EXPECT_NE(load->error.find(e), std::string::npos) << "missing: " << e << "\nin:\n" << load->error;
    }
    EXPECT_EQ(engine.Find("a"), nullptr); // nothing of a refused scene stays
    EXPECT_TRUE(log.Contains("Scene \"Broken\" refused", LogType::Error));
}

TEST_F(ContentLoaderTest, MissingSceneFileAndBadJsonAreReported) {
    ContentReport report;
    // Reading a missing file gives an empty optional and puts the reason in the report. The
    // pointer is "/" because the error concerns the file as a whole.
    EXPECT_FALSE(db().ReadJson("scenes/Nope.json", report).has_value());
    // at(0) throws on an empty list, which GoogleTest reports as a failure, where [0] would be
    // undefined behaviour.
    EXPECT_EQ(report.Errors().at(0), "scenes/Nope.json: /: missing file");
    EXPECT_FALSE(engine.Scenes().LoadSceneNow("Nope")->succeeded);
}

TEST_F(ContentLoaderTest, TemplateInstantiatesAtAPoseUnderAParent) {
    std::string error;
    auto spark = db().Load<Template>("templates/Spark.json", error);
    ASSERT_TRUE(spark) << error;
    GameObject& parent = engine.CreateGameObject("parent");
    // Moving the parent away from the origin shows which space the pose is in: a pose local to the
    // parent would put the instance at x = 11, while the test expects a world x of 1.
    parent.GetTransform().SetPosition({10, 0, 0});
    GameObject* a = Instantiate(*spark, {1, 1, 0}, Quat::AboutZ(90), &parent.GetTransform());
    GameObject* b = Instantiate(*spark, {2, 2, 0}, Quat::Identity());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetTransform().Parent(), &parent.GetTransform());
    EXPECT_NEAR(a->GetTransform().Position().x, 1.0f, 1e-5f);
    // Each instance's references point into its own copy.
    Transform* tipA = a->GetTransform().Find("tip");
    // Compares against the tip found under a itself. A reference still bound to the template, or
    // shared between instances, would fail here or in the next check.
    EXPECT_EQ(a->GetComponent<TestProbe>()->target.Get(), &tipA->GetGameObject());
    EXPECT_NE(b->GetComponent<TestProbe>()->target.Get(), &tipA->GetGameObject());
    EXPECT_NEAR(tipA->Position().x, 0.0f, 1e-5f); // (0, 1) turned by 90 degrees from (1, 1)
}

// The load has to end with a null asset and a readable error, with the loop reported against the
// file that was asked for.
TEST_F(ContentLoaderTest, AssetsReferringBackToThemselvesAreAnErrorNotARecursion) {
    ContentReport report;
    EXPECT_EQ(db().LoadDataAsset("assets/LoopA.json", report), nullptr);
    EXPECT_NE(report.Text().find("assets/LoopA.json: /: the asset refers back to itself"), std::string::npos)
        << report.Text();
}

TEST_F(ContentLoaderTest, TemplatesThatInstantiateThemselvesAreRefusedAtLoad) {
    ScratchContent content;
    // Builds a template whose child "inner" carries a TestProbe that spawns the target. The
    // reference sits on a child, so the search for loops has to look below the root object, and
    // the expected pointer runs through /object/children/0.
    auto probeSpawning = [](const std::string& target) {
        return R"({"object": {"name": "line", "children": [{"name": "inner", "components": [{"type": "TestProbe",
                   "spawn": ")" +
               target + R"("}]}]}})";
    };
    content.Write("templates/Self.json", probeSpawning("templates/Self.json"));
    content.Write("templates/A.json", probeSpawning("templates/B.json"));
    content.Write("templates/B.json", probeSpawning("templates/A.json"));
    // Outer is not part of the loop, it only leads into one: Outer -> A -> B -> A. It has to be
    // refused as well, with the chain starting at the file asked for.
    content.Write("templates/Outer.json", probeSpawning("templates/A.json"));
    content.Write("templates/Leaf.json", R"({"object": {"name": "leaf"}})");
    // The counterpart that must load: a template spawning another one is fine as long as the chain
    // ends.
    content.Write("templates/UsesLeaf.json", probeSpawning("templates/Leaf.json"));
    db().SetRoot(content.root);
    const std::pair<const char*, const char*> refused[] = {
        {"templates/Self.json", "templates/Self.json -> templates/Self.json"},
        {"templates/A.json", "templates/A.json -> templates/B.json -> templates/A.json"},
        {"templates/Outer.json", "templates/Outer.json -> templates/A.json -> templates/B.json -> templates/A.json"},
    };
    // The paths share one database, so Outer is loaded after A has already been refused and must
    // still report the full chain.
    for (const auto& [path, chain] : refused) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_EQ(db().Load<Template>(path, error), nullptr);
        // Compares the whole text, so a second error, for instance one for B on the way, would
        // fail the test.
        EXPECT_EQ(error, std::string(path) +
                             ": /object/children/0/components/0/spawn: the template instantiates itself (" + chain +
                             ")");
    }
    std::string error;
    auto fine = db().Load<Template>("templates/UsesLeaf.json", error);
    ASSERT_TRUE(fine) << error;
    GameObject* built = Instantiate(*fine, {0, 0, 0}, Quat::Identity());
    ASSERT_TRUE(built);
    EXPECT_TRUE(built->GetTransform().Find("inner")->GetGameObject().GetComponent<TestProbe>()->spawn);
}

TEST_F(ContentLoaderTest, ValuesTheLoaderCannotHoldAreErrorsWithTheirPointer) {
    // The name serves as both the file name under scenes/ and the scene to load. The objects
    // member is raw JSON text, needed because a value such as 1e400 cannot be held in a C++
    // double. The error only has to occur somewhere in the load's error text.
    struct Case {
        const char* name;
        std::string objects;
        const char* error;
    };
    // The fields are pasted in after a comma, so they must be at least one valid JSON member; the
    // closing braces are added here.
    auto probe = [](const std::string& fields) {
        return R"([{"name": "a", "components": [{"type": "TestProbe", )" + fields + "}]}]";
    };
    // The numbers step through the limits: 1e400 exceeds a double (about 1.8e308), 1e300 fits a
    // double but not a float (about 3.4e38), and 1e80 is whole but exceeds 64 bits (about 9.2e18).
    // The deep cases give only the start of the pointer, because it goes on for many more levels.
    const Case cases[] = {
        {"BeyondDouble", probe(R"("speed": 1e400)"),
         "scenes/BeyondDouble.json: /objects/0/components/0/speed: a number beyond the range of a double"},
        {"BeyondFloat", probe(R"("speed": 1e300)"),
         "scenes/BeyondFloat.json: /objects/0/components/0/speed: number 1e+300 is beyond the range of a float"},
        {"BeyondInt64", probe(R"("count": 1e80)"),
         "scenes/BeyondInt64.json: /objects/0/components/0/count: integer 1e+80 is out of range"},
        {"Fraction", probe(R"("count": 2.5)"),
         "scenes/Fraction.json: /objects/0/components/0/count: an integer expected, got number 2.5"},
        {"UnknownEnumNumber", probe(R"("mode": 99)"),
         "scenes/UnknownEnumNumber.json: /objects/0/components/0/mode: no ProbeMode has the number 99 (expected one of "
         "0, 1)"},
        {"HandlerComponent", probe(R"("onPing": [{"target": {"ref": "a"}, "component": [1], "method": "Ping"}])"),
         "scenes/HandlerComponent.json: /objects/0/components/0/onPing/0/component: a component type name expected, "
         "got array [1]"},
        {"DeepChildren", "[" + Nested(R"({"name": "n", "children": [)", "{}", "]}", 40000) + "]",
         "scenes/DeepChildren.json: /objects/0/children/0/children/0/children/0/"},
        {"DeepArrays", probe(R"("points": )" + Nested("[", "", "]", 100000)),
         "scenes/DeepArrays.json: /objects/0/components/0/points/0/0/0/0/0/"},
    };
    ScratchContent content;
    for (const Case& c : cases)
        content.Write(std::string("scenes/") + c.name + ".json", R"({"objects": )" + c.objects + "}");
    db().SetRoot(content.root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto load = engine.Scenes().LoadSceneNow(c.name);
        EXPECT_FALSE(load->succeeded);
        // The message is cut to 400 characters because the deep cases can carry very long
        // pointers.
        EXPECT_NE(load->error.find(c.error), std::string::npos) << load->error.substr(0, 400);
        // Goes by the name: a case called "Deep..." must also mention the limit of 128 levels, so
        // a new case needs a name that fits.
        if (std::string(c.name).starts_with("Deep")) {
            EXPECT_NE(load->error.find("nested deeper than 128 levels"), std::string::npos)
                << load->error.substr(0, 400);
        }
    }
    // A whole number written as a float is still an integer, and an enum may be given by number.
    content.Write("scenes/Whole.json", R"({"objects": )" + probe(R"("count": 3.0, "mode": 1)") + "}");
    // What counts is the value, not the notation: 3.0 is accepted for an int where 2.5 was refused
    // above.
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Whole")->succeeded);
    EXPECT_EQ(engine.Find("a")->GetComponent<TestProbe>()->count, 3);
    EXPECT_EQ(engine.Find("a")->GetComponent<TestProbe>()->mode, ProbeMode::Fast);
}

TEST_F(ContentLoaderTest, ProjectSettingsOfTheWrongKindAndMissingScenesAreFound) {
    ScratchContent content;
    content.Write("project.json", R"({"bootScene": 5, "layers": {"Held": 40}})");
    content.Write("scenes/Menu.json", R"({"objects": []})");
    content.Write("assets/Good.json", R"({"type": "TestLevel", "scene": "Menu"})");
    content.Write("assets/Lost.json", R"({"type": "TestLevel", "scene": "Level99"})");
    db().SetRoot(content.root);

    // The game's own read falls back to the default passed in and logs the error, while
    // CheckProject below puts it in a report with its own wording.
    EXPECT_EQ(db().ProjectText("bootScene", "Menu"), "Menu") << "the game starts with its default boot scene";
    EXPECT_TRUE(log.Contains("project.json: /bootScene: a text expected, got number 5", LogType::Error));
    ContentReport report;
    db().CheckProject(report);
    EXPECT_EQ(report.Errors(),
              (std::vector<std::string>{"project.json: /bootScene: a scene name expected, got number 5",
                                        "project.json: /layers/Held: an object layer 0-31 expected, got 40"}));

    // The game goes on with a level whose scene is missing (it logs it); the checker refuses it.
    ContentReport gameReport;
    // Without strict assets the level is still returned although its scene is missing; only the
    // log tells of it.
    EXPECT_NE(db().LoadDataAsset("assets/Lost.json", gameReport), nullptr);
    EXPECT_TRUE(log.Contains("assets/Lost.json: /scene: no scene \"Level99\"", LogType::Error));
    // Lost.json has just been loaded, and loaded assets are shared. Emptying the cache makes the
    // strict load read the file afresh instead of meeting the object made under the lenient rule.
    db().ClearCache();
    db().SetStrictAssets(true);
    ContentReport checkReport;
    EXPECT_EQ(db().LoadDataAsset("assets/Lost.json", checkReport), nullptr);
    EXPECT_NE(db().LoadDataAsset("assets/Good.json", checkReport), nullptr);
    // Both strict loads write to the same report, so the exact match also shows that Good.json
    // added no error.
    EXPECT_EQ(checkReport.Errors(),
              std::vector<std::string>{
                  "assets/Lost.json: /scene: no scene \"Level99\" (scenes/Level99.json does not exist)"});
}

// Puts one kind of bad content in each file and has the tool go through them in a single run, so
// it must carry on after each error. Running it as a process keeps a crash on the deep files from
// taking the tests down.
TEST_F(ContentLoaderTest, TheCheckerReportsWhatWouldAbortTheGame) {
    ScratchContent content;
    content.Write("project.json", R"({"bootScene": 5, "sortingLayers": [{"name": "Back"}]})");
    content.Write("animations/Fade.json", R"({"states": [{"name": "A", "clip": "none"}]})");
    content.Write("audio/Main.mixer.json", R"({"groups": "Master"})");
    content.Write("scenes/Huge.json", R"({"objects": [{"name": "a", "position": [1e400, 0]}]})");
    content.Write("scenes/Deep.json", R"({"objects": )" + Nested("[", "", "]", 5000) + "}");
    content.Write("templates/Deep.json",
                  R"({"object": {"name": "x", "children": [)" + Nested(R"({"children": [)", "", "]}", 2000) + "]}}");
    // popen with "r" passes on standard output only; 2>&1 adds standard error, so messages are
    // caught whichever stream they go to.
    const std::string command = std::string(ILVO_BUILD_DIR) + "/tools/content_check " + content.root.string() + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    // The pipe is read to its end before pclose, since a child with much to print would otherwise
    // block on a full pipe while the test waits for it.
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // pclose returns a wait status, not the exit code, so it is taken apart with the WIF macros.
    // It comes before the assertions so that a failing one cannot leave the pipe open.
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << "the checker crashed:\n" << output;
    // Exactly 1 is required: a shell answers 127 for a command it cannot find and 128 plus the
    // signal number for one that was killed, and neither may pass for errors found.
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    for (const char* line :
         {"project.json: /bootScene: a scene name expected, got number 5",
          "project.json: /sortingLayers/0: missing \"id\"",
          "animations/Fade.json: /states/0/clip: unknown clip \"none\"",
          "audio/Main.mixer.json: /groups: an array expected, got string \"Master\"",
          "scenes/Huge.json: /objects/0/position/0: a number beyond the range of a double",
          "scenes/Deep.json: /objects/0/0/0/", "templates/Deep.json: /object/children/0/children/0/"}) {
        EXPECT_NE(output.find(line), std::string::npos) << line << "\nin:\n" << output.substr(0, 2000);
    }
}

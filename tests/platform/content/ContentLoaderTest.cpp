#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Platform;

namespace {

enum class ProbeMode { Slow, Fast };
const EnumRegistration<ProbeMode> kProbeModes("ProbeMode", {{"Slow", ProbeMode::Slow}, {"Fast", ProbeMode::Fast}});

struct TestConfig : DataAsset {
    int level = 0;
    std::string title;
    static void Describe(Fields<TestConfig>& f) { f.Field("level", &TestConfig::level).Field("title", &TestConfig::title); }
};
const AssetRegistration<TestConfig> kConfigReg("TestConfig");

struct TestChain : DataAsset {
    std::shared_ptr<TestChain> next;
    static void Describe(Fields<TestChain>& f) { f.Field("next", &TestChain::next); }
};
const AssetRegistration<TestChain> kChainReg("TestChain");

struct ProbeRecord {
    int weight = 0;
    std::vector<std::string> tags;
    static void Describe(Fields<ProbeRecord>& f) { f.Field("weight", &ProbeRecord::weight).Field("tags", &ProbeRecord::tags); }
};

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
    std::vector<HandlerBinding> onPing;
    int pinged = 0;
    bool awakeSawTarget = false;
    void Ping(int n) { pinged += n; }
    void Awake() override { awakeSawTarget = static_cast<bool>(target); }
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
            .Field("onPing", &TestProbe::onPing)
            .Method("Ping", &TestProbe::Ping);
    }
};
const ComponentRegistration<TestProbe> kProbeReg("TestProbe");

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
    EXPECT_FALSE(spot->IsActiveSelf());
    EXPECT_EQ(spot->GetTransform().LocalScale(), Vec3(2, 2, 2));
    TestProbe* spotProbe = spot->GetComponent<TestProbe>();
    EXPECT_EQ(probe->other.Get(), spotProbe);
    EXPECT_FALSE(spotProbe->IsEnabled());
    InvokeAll(probe->onPing);
    EXPECT_EQ(spotProbe->pinged, 7);
    // Data assets are shared: a second reference gets the same object.
    std::string error;
    EXPECT_EQ(db().Load<TestConfig>("assets/Config.json", error), probe->config);
}

TEST_F(ContentLoaderTest, BrokenSceneIsRefusedWithEveryError) {
    auto load = engine.Scenes().LoadSceneNow("Broken");
    EXPECT_FALSE(load->succeeded);
    const std::vector<std::string> expected = {
        "scenes/Broken.json: /objects/0/layer: object layer must be 0-31, got 40",
        "scenes/Broken.json: /objects/0/components/0/type: unknown component type \"NoSuchType\"",
        "scenes/Broken.json: /objects/0/components/1/speed: a number expected, got string \"fast\"",
        "scenes/Broken.json: /objects/0/components/1/mode: unknown ProbeMode \"Sideways\" (expected one of Slow, Fast)",
        "scenes/Broken.json: /objects/0/components/1/unknownField: unknown field \"unknownField\" of TestProbe",
        "scenes/Broken.json: /objects/0/components/1/tint: a colour [r, g, b(, a)] or \"#rrggbb(aa)\" expected",
        "scenes/Broken.json: /objects/0/components/1/target: reference to a missing object \"nobody\"",
        "scenes/Broken.json: /objects/0/components/1/onPing/0/method: object \"a\" has no method \"Missing\"",
        "scenes/Broken.json: /objects/3/components/0/target: reference \"dup\" is ambiguous",
        "scenes/Broken.json: /objects/3/components/0/config: \"../escape.json\" is not a path inside the content folder",
    };
    for (const auto& e : expected) {
        EXPECT_NE(load->error.find(e), std::string::npos) << "missing: " << e << "\nin:\n" << load->error;
    }
    EXPECT_EQ(engine.Find("a"), nullptr); // nothing of a refused scene stays
    EXPECT_TRUE(log.Contains("Scene \"Broken\" refused", LogType::Error));
}

TEST_F(ContentLoaderTest, MissingSceneFileAndBadJsonAreReported) {
    ContentReport report;
    EXPECT_FALSE(db().ReadJson("scenes/Nope.json", report).has_value());
    EXPECT_EQ(report.Errors().at(0), "scenes/Nope.json: /: missing file");
    EXPECT_FALSE(engine.Scenes().LoadSceneNow("Nope")->succeeded);
}

TEST_F(ContentLoaderTest, TemplateInstantiatesAtAPoseUnderAParent) {
    std::string error;
    auto spark = db().Load<Template>("templates/Spark.json", error);
    ASSERT_TRUE(spark) << error;
    GameObject& parent = engine.CreateGameObject("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    GameObject* a = Instantiate(*spark, {1, 1, 0}, Quat::AboutZ(90), &parent.GetTransform());
    GameObject* b = Instantiate(*spark, {2, 2, 0}, Quat::Identity());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetTransform().Parent(), &parent.GetTransform());
    EXPECT_NEAR(a->GetTransform().Position().x, 1.0f, 1e-5f);
    // Each instance's references point into its own copy.
    Transform* tipA = a->GetTransform().Find("tip");
    EXPECT_EQ(a->GetComponent<TestProbe>()->target.Get(), &tipA->GetGameObject());
    EXPECT_NE(b->GetComponent<TestProbe>()->target.Get(), &tipA->GetGameObject());
    EXPECT_NEAR(tipA->Position().x, 0.0f, 1e-5f); // (0, 1) turned by 90 degrees from (1, 1)
}

TEST_F(ContentLoaderTest, AssetsReferringBackToThemselvesAreAnErrorNotARecursion) {
    ContentReport report;
    EXPECT_EQ(db().LoadDataAsset("assets/LoopA.json", report), nullptr);
    EXPECT_NE(report.Text().find("assets/LoopA.json: /: the asset refers back to itself"), std::string::npos) << report.Text();
}

/*
 * Drives an Engine frame by frame and checks when component callbacks run, when destroyed objects
 * go and when scene loads take effect. Recorder components append their callbacks to the global
 * gCalls, and tests compare that log with the exact sequence they expect. Scenes come from
 * TableSource, which the fixture hands to the engine before each test; its table has to be filled
 * before a load, because it is read when the scene is built.
 */
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;

namespace {

// Shared by all recorders and outlives a single test, so SetUp empties it; tests clear it again to
// drop the calls made while they were setting up.
std::vector<std::string> gCalls;

struct Recorder : Component {
    std::string tag;
    explicit Recorder(std::string t = "") : tag(std::move(t)) {}
    void Awake() override { gCalls.push_back(tag + ".Awake"); }
    void OnEnable() override { gCalls.push_back(tag + ".OnEnable"); }
    void Start() override { gCalls.push_back(tag + ".Start"); }
    void Update() override { gCalls.push_back(tag + ".Update"); }
    void LateUpdate() override { gCalls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { gCalls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { gCalls.push_back(tag + ".OnDestroy"); }
};

struct EarlyRecorder : Recorder {
    static constexpr int kExecutionOrder = -100;
    using Recorder::Recorder;
};

// Builds a scene from code: each object gets the recorders named in the table.
struct TableSource : SceneSource {
    std::vector<std::pair<std::string, std::vector<std::string>>> objects;
    bool fail = false;
    int preparations = 0;
    // rfind with position 0 can match only at the start, so this is a prefix test: Scene1 is
    // known, Nowhere is not.
    bool HasScene(const std::string& name) const override { return name.rfind("Scene", 0) == 0; }
    bool PrepareScene(const std::string&) override {
        ++preparations;
        return true;
    }
    // Creates every object and component of the table in order and lists the components in created
    // without waking them; their Awake and OnEnable come only after the whole scene has been
    // built. On failure it sets error and returns false, which leaves the old scene loaded.
    bool BuildScene(Engine& engine, Scene& into, std::vector<Component*>& created, std::string& error) override {
        if (fail) {
            error = "broken";
            return false;
        }
        for (auto& [name, tags] : objects) {
            GameObject& o = engine.CreateGameObjectInScene(name, into, nullptr);
            for (auto& t : tags) {
                gCalls.push_back(t + ".ctor");
                std::unique_ptr<Component> c =
                    t.starts_with("early") ? std::make_unique<EarlyRecorder>(t) : std::make_unique<Recorder>(t);
                int order = c->ExecutionOrder();
                // The tag decides the order here: early_b gets -100, while a1 keeps what
                // ExecutionOrder() returned.
                if (t.starts_with("early")) order = EarlyRecorder::kExecutionOrder;
                created.push_back(&o.Attach(std::move(c), order, "Recorder", false));
            }
        }
        return true;
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls.clear();
        engine.Scenes().SetSource(&source);
    }
    Engine engine;
    TableSource source;
};

} // namespace

TEST_F(LifecycleTest, LoadConstructsAllThenCreatesInLoadOrderWithExecutionOrder) {
    source.objects = {{"a", {"a1", "a2"}}, {"b", {"early_b"}}};
    engine.Scenes().LoadSceneNow("Scene1");
    // All three constructors run before the first Awake. early_b then goes first although its
    // object comes second, and each component gets Awake and OnEnable as a pair before the next
    // one's turn.
    EXPECT_EQ(gCalls,
              (std::vector<std::string>{"a1.ctor", "a2.ctor", "early_b.ctor", "early_b.Awake", "early_b.OnEnable",
                                        "a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable"}));
    gCalls.clear();
    engine.Step(1.0f / 60);
    // Start runs just before each component's first Update, in the order they were enabled.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"early_b.Start", "early_b.Update", "a1.Start", "a1.Update", "a2.Start",
                                                "a2.Update", "early_b.LateUpdate", "a1.LateUpdate", "a2.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedWhenFirstActivated) {
    GameObject& o = engine.CreateGameObject("o");
    o.SetActive(false);
    o.AddComponent<Recorder>("r");
    EXPECT_TRUE(gCalls.empty());
    o.SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    gCalls.clear();
    // Awake belongs to the first activation alone, so switching off and on again brings just
    // OnDisable and OnEnable.
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildren) {
    GameObject& parent = engine.CreateGameObject("p");
    GameObject& child = engine.CreateGameObject("c", &parent.GetTransform());
    child.AddComponent<Recorder>("c");
    gCalls.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.IsActiveInHierarchy());
    // The child's own flag stays set; only the state derived from its ancestors changed, which is
    // why leaving the parent makes it active again.
    EXPECT_TRUE(child.IsActiveSelf());
    EXPECT_EQ(gCalls, (std::vector<std::string>{"c.OnDisable"}));
    child.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(child.IsActiveInHierarchy());
}

TEST_F(LifecycleTest, DeferredDestroyHappensAtFrameEndAndEmptiesHandles) {
    // Asks for the victim's destruction from inside Update, then looks through the handle again to
    // see whether the object is still there.
    struct Killer : Component {
        Handle<GameObject> victim;
        bool sawAliveAfterRequest = false;
        void Update() override {
            if (GameObject* v = victim.Get()) {
                GetEngine().Destroy(*v);
                sawAliveAfterRequest = victim.Get() != nullptr;
            }
        }
    };
    GameObject& victim = engine.CreateGameObject("victim");
    victim.AddComponent<Recorder>("v");
    Handle<Component> component = victim.GetComponent<Recorder>();
    Killer& k = engine.CreateGameObject("killer").AddComponent<Killer>();
    k.victim = &victim;
    gCalls.clear();
    engine.Step(1.0f / 60);
    EXPECT_TRUE(k.sawAliveAfterRequest);
    EXPECT_TRUE(k.victim.IsEmpty());
    EXPECT_TRUE(component.IsEmpty());
    EXPECT_EQ(gCalls.back(), "v.OnDestroy");
    EXPECT_EQ(engine.Find("victim"), nullptr);
}

TEST_F(LifecycleTest, SceneLoadReplacesScenesAndKeepsSurvivors) {
    source.objects = {{"first", {}}};
    engine.Scenes().LoadSceneNow("Scene1");
    GameObject& keeper = engine.CreateGameObject("keeper");
    keeper.SetSurvivesSceneLoads(true);
    // The table is swapped before the request because BuildScene reads it when the load completes.
    source.objects = {{"second", {}}};
    auto request = engine.Scenes().LoadScene("Scene2");
    EXPECT_FALSE(request->done);
    engine.Step(1.0f / 60); // requested before this frame began: completes in it
    ASSERT_TRUE(request->done);
    EXPECT_TRUE(request->succeeded);
    EXPECT_EQ(engine.Scenes().ActiveSceneName(), "Scene2");
    EXPECT_FALSE(engine.Scenes().IsLoaded("Scene1"));
    EXPECT_EQ(engine.Find("first"), nullptr);
    EXPECT_NE(engine.Find("second"), nullptr);
    EXPECT_NE(engine.Find("keeper"), nullptr);
}

TEST_F(LifecycleTest, LoadRequestedDuringAFrameCompletesOnTheNext) {
    struct Loader : Component {
        std::shared_ptr<const SceneLoadRequest> request;
        // The null check makes one request only; a new one each frame would replace the one being
        // watched.
        void Update() override {
            if (!request) request = GetEngine().Scenes().LoadScene("Scene2");
        }
    };
    Loader& l = engine.CreateGameObject("loader").AddComponent<Loader>();
    // The load replaces the other scenes, so the loader must survive it or l would dangle at the
    // last check.
    l.GetGameObject().SetSurvivesSceneLoads(true);
    engine.Step(1.0f / 60);
    // The request was made inside this step, after the frame had begun, so it is still open when
    // the step ends.
    EXPECT_FALSE(l.request->done);
    engine.Step(1.0f / 60);
    EXPECT_TRUE(l.request->done);
}

TEST_F(LifecycleTest, AHeldLoadKeepsTheOldSceneWhileItsSourceGoesOnPreparing) {
    source.objects = {{"first", {}}};
    engine.Scenes().LoadSceneNow("Scene1");
    source.objects = {{"second", {}}};
    bool mayComplete = false;
    // The predicate holds mayComplete by reference and is asked in later steps, so the flag must
    // outlive the request.
    auto request = engine.Scenes().LoadScene("Scene2", [&] { return mayComplete; });
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
    EXPECT_FALSE(request->done);
    EXPECT_NE(engine.Find("first"), nullptr);
    // Two held steps give two calls; the earlier LoadSceneNow added none.
    EXPECT_EQ(source.preparations, 2) << "asked every frame while held";
    mayComplete = true;
    engine.Step(1.0f / 60);
    EXPECT_TRUE(request->succeeded);
    EXPECT_NE(engine.Find("second"), nullptr);
}

TEST_F(LifecycleTest, RefusedOrUnknownSceneKeepsTheLoadedOne) {
    source.objects = {{"first", {}}};
    engine.Scenes().LoadSceneNow("Scene1");
    source.fail = true;
    auto refused = engine.Scenes().LoadSceneNow("Scene2");
    EXPECT_FALSE(refused->succeeded);
    EXPECT_EQ(refused->error, "broken");
    // This name fails HasScene's prefix test, and the error has to mention it.
    auto unknown = engine.Scenes().LoadSceneNow("Nowhere");
    EXPECT_FALSE(unknown->succeeded);
    EXPECT_NE(unknown->error.find("Nowhere"), std::string::npos);
    EXPECT_NE(engine.Find("first"), nullptr);
}

TEST_F(LifecycleTest, ComponentLookupOnChildrenAndParents) {
    struct Marker : Component {};
    GameObject& root = engine.CreateGameObject("root");
    GameObject& mid = engine.CreateGameObject("mid", &root.GetTransform());
    GameObject& leaf = engine.CreateGameObject("leaf", &mid.GetTransform());
    Marker& m = leaf.AddComponent<Marker>();
    root.AddComponent<Recorder>("r");
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &m);
    EXPECT_NE(leaf.GetComponentInParent<Recorder>(), nullptr);
    EXPECT_EQ(root.GetTransform().Find("mid/leaf"), &leaf.GetTransform());
    leaf.SetActive(false);
    // Inactive objects are skipped unless the argument asks for them.
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &m);
    Component* asBase = root.GetComponent<Component>();
    EXPECT_NE(asBase, nullptr);
}

TEST_F(LifecycleTest, SurvivingTreeOutlivesTheNextLoad) {
    source.objects = {{"first", {}}};
    engine.Scenes().LoadSceneNow("Scene1");
    GameObject& root = engine.CreateGameObject("root");
    GameObject& child = engine.CreateGameObject("child", &root.GetTransform());
    root.SetSurvivesSceneLoads(true);
    EXPECT_EQ(child.GetScene(), &engine.Scenes().PersistentScene());
    source.objects = {{"second", {}}};
    engine.Scenes().LoadSceneNow("Scene2");
    // An object created after the load takes its scene from its parent, so it joins the persistent
    // one too.
    GameObject& late = engine.CreateGameObject("late", &child.GetTransform());
    EXPECT_EQ(late.GetScene(), &engine.Scenes().PersistentScene());
    EXPECT_NE(engine.Find("child"), nullptr);
}

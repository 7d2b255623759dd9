// With --watch a level designer sees a saved file in the running game: a scene edit restarts the
// level in play with the change, a saved table re-translates the texts, and a file with errors
// changes nothing but is reported. Headless frames only: the watcher is polled once a frame and
// each change is awaited for a bounded number of frames.

#include "app/LiveReload.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"
#include "framework/localization/LocalizationManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/ImageDecoder.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::GameState;
using Tovanel::Framework::LocalizationManager;
using Tovanel::Framework::StateLoop;

constexpr int kFrameCap = 900; // 15 s of game time: far more than a restart takes

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool InPlay() {
    auto* manager = GameManagerView::Instance();
    return manager && manager->LevelObject() &&
           manager->GameStateManager()->CurrentGameState() == GameState::MAIN_PHASE &&
           manager->GameStateManager()->State().CurrentStateLoop == StateLoop::IN_STATE;
}

class LiveReloadTest : public ::testing::Test {
protected:
    LiveReloadTest() {
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::copy(ILVO_CONTENT_DIR, Content(), fs::copy_options::recursive);
        world_ = std::make_unique<IlvoTest::HeadlessWorld>(Content());
        reload_ = std::make_unique<Tovanel::ILVO::App::LiveReload>(world_->Engine());
    }
    ~LiveReloadTest() override {
        reload_.reset();
        world_.reset();
        fs::remove_all(root_);
    }

    void SetUp() override {
        world_->Engine().Service<Platform::Screen>().SetSize(1080, 1920);
        ASSERT_TRUE(world_->LoadSceneNow(GameManagerView::kMainSceneName));
        world_->Step(2);
        GameManagerView& manager = *GameManagerView::Instance();
        manager.ExternalStartLevel(1);
        ASSERT_TRUE(world_->StepUntil([&] {
            return manager.LevelObject() && manager.GameStateManager()->CurrentGameState() == GameState::STORY_SCREEN &&
                   manager.GameStateManager()->State().CurrentStateLoop == StateLoop::IN_STATE;
        }));
        manager.GameStateManager()->StartStateChange(GameState::MAIN_PHASE);
        ASSERT_TRUE(world_->StepUntil(InPlay));
        std::string error;
        ASSERT_TRUE(reload_->Open(Content(), Content(), error)) << error;
    }

    [[nodiscard]] fs::path Content() const { return root_ / "content"; }

    // Steps frames, polling the watcher after each as the game does, until the condition holds.
    bool FramesUntil(const std::function<bool()>& condition, int cap = kFrameCap) {
        for (int i = 0; i < cap; ++i) {
            framesTaken_ = i;
            if (condition()) return true;
            world_->Step(1);
            reload_->Frame();
        }
        return condition();
    }

    void Save(const std::string& file, const std::string& text) const {
        std::ofstream(Content() / file, std::ios::binary) << text;
    }

    // Moves the first sugar cube of level 1 in its scene file by dx.
    void MoveSugarCube(float dx) const {
        nlohmann::json scene = nlohmann::json::parse(ReadFile(Content() / "scenes/Level1.json"));
        for (auto& child : scene["objects"][1]["children"]) {
            if (child["name"] == "SugarCube1") child["position"][0] = child["position"][0].get<float>() + dx;
        }
        Save("scenes/Level1.json", scene.dump(1));
    }

    [[nodiscard]] float SugarCubeX() const {
        Platform::GameObject* cube = world_->Engine().Find("SugarCube1");
        return cube ? cube->GetTransform().Position().x : -1000.0f;
    }

    fs::path root_ = fs::temp_directory_path() / ("ilvo_watch_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<IlvoTest::HeadlessWorld> world_;
    int framesTaken_ = 0; // by the last FramesUntil
    std::unique_ptr<Tovanel::ILVO::App::LiveReload> reload_;
};

TEST_F(LiveReloadTest, ASavedSceneRestartsTheLevelInPlayWithTheChange) {
    const float before = SugarCubeX();
    ASSERT_GT(before, -1000.0f);
    MoveSugarCube(1.0f);
    EXPECT_TRUE(FramesUntil([&] { return InPlay() && std::abs(SugarCubeX() - (before + 1.0f)) < 1e-3f; }))
        << "the cube stands at " << SugarCubeX();
    EXPECT_LE(framesTaken_, 60) << "the change shows within a second";
    EXPECT_EQ(reload_->Reloads(), 1);

    // A scene with an error is reported and changes nothing: the level plays on as it was.
    Platform::GameObject* level = GameManagerView::Instance()->LevelObject();
    const std::string good = ReadFile(Content() / "scenes/Level1.json");
    std::string broken = good;
    broken.replace(broken.find("\"SugarCube1\""), 12, "\"SugarCube1\", \"colour\": 3");
    Save("scenes/Level1.json", broken);
    FramesUntil([] { return false; }, 60);
    EXPECT_TRUE(world_->Log().Contains("scenes/Level1.json: /objects/1/children/"));
    EXPECT_TRUE(world_->Log().Contains("unknown object member \"colour\""));
    EXPECT_TRUE(world_->Log().Contains("Live reload: scenes/Level1.json has errors; nothing changed"));
    EXPECT_EQ(GameManagerView::Instance()->LevelObject(), level) << "the level was not restarted";
    EXPECT_TRUE(InPlay());
    EXPECT_EQ(reload_->Reloads(), 1);
}

// The picture is made again from the saved drawing and the level comes back with it; a drawing
// the converter refuses leaves the picture as it was.
TEST_F(LiveReloadTest, ASavedDrawingReplacesItsPicture) {
    auto kettleWidth = [&] {
        Platform::GameObject* kettle = world_->Engine().Find("Kettle");
        auto* sprite = kettle ? kettle->GetComponent<Platform::SpriteRenderer>() : nullptr;
        return sprite && sprite->GetSprite() ? sprite->GetSprite()->PixelWidth() : 0;
    };
    ASSERT_EQ(kettleWidth(), 300);
    const std::string drawing = ReadFile(Content() / "art/level1/kettle.svg");
    std::string wider = drawing;
    wider.replace(wider.find("width=\"300\""), 11, "width=\"360\"");
    Save("art/level1/kettle.svg", wider);
    EXPECT_TRUE(FramesUntil([&] { return InPlay() && kettleWidth() == 360; })) << "the kettle is " << kettleWidth();

    Save("art/level1/kettle.svg", "<svg");
    FramesUntil([] { return false; }, 30);
    EXPECT_TRUE(world_->Log().Contains("Live reload: art/level1/kettle.svg could not be converted"));
    EXPECT_EQ(kettleWidth(), 360);
}

TEST_F(LiveReloadTest, ASavedTableRetranslatesTheShownTexts) {
    LocalizationManager& texts = *LocalizationManager::Current();
    const std::string table = ReadFile(Content() / "Localization.csv");
    const std::string name = texts.GetTranslation("LEVELNAME_1");
    ASSERT_EQ(name, "Morning Tea");
    int retranslated = 0;
    LocalizationManager::OnUpdateLocalization.Add(&retranslated, [&] { ++retranslated; });

    std::string renamed = table;
    renamed.replace(renamed.find("\"Morning Tea\""), 13, "\"Morning Coffee\"");
    Save("Localization.csv", renamed);
    EXPECT_TRUE(FramesUntil([&] { return texts.GetTranslation("LEVELNAME_1") == "Morning Coffee"; }));
    EXPECT_EQ(retranslated, 1) << "every shown text is asked to translate itself again";

    // A damaged table (a quote left open) keeps the texts the game has.
    Save("Localization.csv", table + "LEVELNAME_99,\"open\n");
    FramesUntil([] { return false; }, 30);
    EXPECT_TRUE(world_->Log().Contains("Live reload: Localization.csv has errors; nothing changed"));
    EXPECT_EQ(texts.GetTranslation("LEVELNAME_1"), "Morning Coffee");
    EXPECT_EQ(retranslated, 1);
    LocalizationManager::OnUpdateLocalization.Remove(&retranslated);
}

// Restarting a level again and again keeps the game at one level's worth: after the first
// reloads have filled the pools (pooled sound sources, particle effects), the objects and the
// decoded pictures alive stay where they are for the next fifty.
TEST_F(LiveReloadTest, AHundredReloadsKeepObjectsAndPicturesFlat) {
    auto& engine = world_->Engine();
    std::size_t objectsAtHalf = 0;
    std::size_t picturesAtHalf = 0;
    for (int i = 1; i <= 100; ++i) {
        const float before = SugarCubeX();
        MoveSugarCube(i % 2 == 0 ? -0.01f : 0.01f);
        ASSERT_TRUE(FramesUntil([&] { return InPlay() && std::abs(SugarCubeX() - before) > 1e-4f; })) << "reload " << i;
        if (i == 50) {
            objectsAtHalf = engine.ObjectCount();
            picturesAtHalf = Platform::ImageDecoder::Instance().AliveCount();
        }
    }
    EXPECT_EQ(reload_->Reloads(), 100);
    EXPECT_LE(engine.ObjectCount(), objectsAtHalf) << "objects grew over the last fifty reloads";
    EXPECT_LE(Platform::ImageDecoder::Instance().AliveCount(), picturesAtHalf) << "pictures stayed alive";
}

} // namespace

// With --watch a level designer sees a saved file in the running game: a scene edit restarts the
// level in play with the change, or loads the menu again while it shows, a saved table
// re-translates the texts, and a file with errors changes nothing but is reported. Headless frames only: the watcher is
// polled once a frame and each change is awaited for a bounded number of frames.

#include "app/LiveReload.h"

#include "game/levels/LevelContainer.h"
#include "game/screens/LevelSelectionScreen.h"
#include "game/screens/MainMenuScreen.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/GameStateManagerView.h"
#include "framework/core/PrefabManager.h"
#include "framework/localization/LocalizationManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageDecoder.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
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

bool Settled(GameState state) {
    auto* manager = GameManagerView::Instance();
    return manager && manager->GameStateManager()->CurrentGameState() == state &&
           manager->GameStateManager()->State().CurrentStateLoop == StateLoop::IN_STATE;
}

// A headless game on a copy of the content, on its main menu, whose content folder is watched.
class WatchedGame : public ::testing::Test {
protected:
    WatchedGame() {
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::copy(ILVO_CONTENT_DIR, Content(), fs::copy_options::recursive);
        world_ = std::make_unique<IlvoTest::HeadlessWorld>(Content());
        reload_ = std::make_unique<Tovanel::ILVO::App::LiveReload>(world_->Engine());
    }
    ~WatchedGame() override {
        reload_.reset();
        world_.reset();
        fs::remove_all(root_);
    }

    void SetUp() override {
        world_->Engine().Service<Platform::Screen>().SetSize(1080, 1920);
        ASSERT_TRUE(world_->LoadSceneNow(GameManagerView::kMainSceneName));
        world_->Step(2);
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

    // Decodes the pixels of every picture on screen, as drawing a frame does.
    void DecodeShownPictures() const {
        auto decode = [](const std::shared_ptr<Platform::Sprite>& sprite) {
            if (sprite) (void)sprite->GetImage();
        };
        for (auto* r : world_->Engine().FindObjectsOfType<Platform::SpriteRenderer>()) decode(r->GetSprite());
        for (auto* i : world_->Engine().FindObjectsOfType<Platform::UiImage>()) decode(i->GetSprite());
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

// The same game in play on level 1.
class LiveReloadTest : public WatchedGame {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WatchedGame::SetUp());
        GameManagerView& manager = *GameManagerView::Instance();
        manager.ExternalStartLevel(1);
        ASSERT_TRUE(world_->StepUntil([&] { return manager.LevelObject() && Settled(GameState::STORY_SCREEN); }));
        manager.GameStateManager()->StartStateChange(GameState::MAIN_PHASE);
        ASSERT_TRUE(world_->StepUntil(InPlay));
    }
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
// pictures decoded for drawing stay where they are for the next fifty.
TEST_F(LiveReloadTest, AHundredReloadsKeepObjectsAndPicturesFlat) {
    auto& engine = world_->Engine();
    std::size_t objectsAtHalf = 0;
    std::size_t picturesAtHalf = 0;
    for (int i = 1; i <= 100; ++i) {
        const float before = SugarCubeX();
        MoveSugarCube(i % 2 == 0 ? -0.01f : 0.01f);
        ASSERT_TRUE(FramesUntil([&] { return InPlay() && std::abs(SugarCubeX() - before) > 1e-4f; })) << "reload " << i;
        if (i % 10 == 0) DecodeShownPictures(); // pixels kept by a leak would pile up
        if (i == 50) {
            objectsAtHalf = engine.ObjectCount();
            picturesAtHalf = Platform::ImageDecoder::Instance().AliveCount();
        }
    }
    EXPECT_EQ(reload_->Reloads(), 100);
    EXPECT_LE(engine.ObjectCount(), objectsAtHalf) << "objects grew over the last fifty reloads";
    EXPECT_LE(Platform::ImageDecoder::Instance().AliveCount(), picturesAtHalf) << "pictures stayed alive";
}

// While the menu shows, its scene saved again replaces the menu with the change. The player stays
// where they were: on the same screen, in the same language, under the same camera, with the
// panel they had opened.
class MenuLiveReloadTest : public WatchedGame {
protected:
    [[nodiscard]] Tovanel::ILVO::MainMenuScreen* Menu() const {
        return world_->Engine().FindObjectOfType<Tovanel::ILVO::MainMenuScreen>();
    }
    [[nodiscard]] Platform::Transform* MenuPart(const std::string& path) const {
        Platform::GameObject* canvas = world_->Engine().Find("MenuCanvas");
        return canvas ? canvas->GetTransform().Find(path) : nullptr;
    }
    [[nodiscard]] float PlayButtonY() const {
        Platform::Transform* play = MenuPart("MainMenu/Column/Play");
        auto* rect = play ? play->GetGameObject().GetComponent<Platform::RectTransform>() : nullptr;
        return rect ? rect->AnchoredPosition().y : 0.0f;
    }
    // Moves the play button (the only control below the title at -200 .. -299) to y.
    void MovePlayButtonTo(int y) const {
        std::string scene = ReadFile(Content() / "scenes/MainScene.json");
        const std::string place = "{\"name\": \"Play\",";
        const std::string field = "\"anchoredPosition\": [0, ";
        const std::size_t at = scene.find(field, scene.find(place)) + field.size();
        scene.replace(at, scene.find(']', at) - at, std::to_string(y));
        Save("scenes/MainScene.json", scene);
    }
};

TEST_F(MenuLiveReloadTest, ASavedMenuSceneReloadsTheMenuWhereThePlayerWas) {
    LocalizationManager::Current()->ChangeLanguage(Platform::Language::German);
    Tovanel::ILVO::MainMenuScreen* before = Menu();
    ASSERT_NE(before, nullptr);
    before->ButtonSettings();
    const Platform::Camera* camera = Platform::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const Platform::Vec3 cameraAt = camera->GetTransform().Position();
    const float cameraSize = camera->OrthographicSize();
    ASSERT_FLOAT_EQ(PlayButtonY(), -200.0f);

    MovePlayButtonTo(-260);
    EXPECT_TRUE(FramesUntil([&] { return Menu() != before && PlayButtonY() == -260.0f; }))
        << "the play button stands at " << PlayButtonY();
    EXPECT_LE(framesTaken_, 60) << "the change shows within a second";
    EXPECT_EQ(reload_->Reloads(), 1);
    EXPECT_TRUE(Settled(GameState::START_MENU));
    Tovanel::ILVO::MainMenuScreen* after = Menu();
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->settingsPanel.Get() && after->settingsPanel.Get()->GetGameObject().IsActiveSelf())
        << "the open settings panel stays open";
    EXPECT_EQ(LocalizationManager::Current()->CurrentLanguage(), Platform::Language::German);
    auto* label = MenuPart("MainMenu/Column/Play/Label")->GetGameObject().GetComponent<Platform::Text>();
    EXPECT_EQ(label->GetText(), "Spielen");
    camera = Platform::Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetTransform().Position(), cameraAt);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), cameraSize);

    // A level's scene saved meanwhile is not on screen: it is read when that level is played.
    Save("scenes/Level3.json", ReadFile(Content() / "scenes/Level3.json"));
    FramesUntil([] { return false; }, 30);
    EXPECT_TRUE(world_->Log().Contains("Live reload: scenes/Level3.json is read when it is next used"));
    EXPECT_EQ(Menu(), after);

    // A menu scene with an error is reported and the menu stays as it was.
    std::string broken = ReadFile(Content() / "scenes/MainScene.json");
    const std::string play = "{\"name\": \"Play\",";
    broken.replace(broken.find(play), play.size(), play + " \"colour\": 3,");
    Save("scenes/MainScene.json", broken);
    FramesUntil([] { return false; }, 60);
    EXPECT_TRUE(world_->Log().Contains("scenes/MainScene.json: /objects/"));
    EXPECT_TRUE(world_->Log().Contains("unknown object member \"colour\""));
    EXPECT_TRUE(world_->Log().Contains("Live reload: scenes/MainScene.json has errors; nothing changed"));
    EXPECT_EQ(Menu(), after) << "the menu was not replaced";
    EXPECT_EQ(PlayButtonY(), -260.0f);
    EXPECT_EQ(reload_->Reloads(), 1);
}

// The card collection comes back with a saved card template, scrolled where it was and with the
// same card close up.
TEST_F(MenuLiveReloadTest, ASavedTemplateReloadsTheCardCollectionWhereThePlayerWas) {
    using Tovanel::ILVO::UI::LevelSelectionScreen;
    auto collection = [&] { return world_->Engine().FindObjectOfType<LevelSelectionScreen>(); };
    GameManagerView::Instance()->GameStateManager()->StartStateChange(GameState::LEVEL_SELECTION);
    ASSERT_TRUE(world_->StepUntil([&] { return Settled(GameState::LEVEL_SELECTION) && collection(); }));
    LevelSelectionScreen* before = collection();
    before->myScrollRect.Get()->SetVerticalNormalizedPosition(0.4f);
    auto third = std::dynamic_pointer_cast<Tovanel::ILVO::LevelContainer>(
        Tovanel::Framework::PrefabManager::Instance()->allLevelsObject->LevelAt(2));
    before->RequestLevelStart(third);
    ASSERT_TRUE(before->startLevelPanel.Get()->IsActiveSelf());
    auto numberSize = [&] {
        LevelSelectionScreen* shown = collection();
        Platform::Transform* cards = shown ? shown->cardsParent.Get() : nullptr;
        Platform::Transform* number =
            cards && cards->ChildCount() > 0 ? cards->GetChild(0)->Find("FaceDown/Number") : nullptr;
        auto* text = number ? number->GetGameObject().GetComponent<Platform::Text>() : nullptr;
        return text ? text->FontSize() : 0;
    };
    ASSERT_EQ(numberSize(), 72);

    std::string card = ReadFile(Content() / "templates/CardButton.json");
    card.replace(card.find("\"fontSize\": 72"), 14, "\"fontSize\": 80");
    Save("templates/CardButton.json", card);
    EXPECT_TRUE(FramesUntil([&] { return collection() != before && numberSize() == 80; }))
        << "the card number is " << numberSize();
    EXPECT_LE(framesTaken_, 60);
    EXPECT_TRUE(Settled(GameState::LEVEL_SELECTION));
    LevelSelectionScreen* after = collection();
    ASSERT_NE(after, nullptr);
    EXPECT_NEAR(after->myScrollRect.Get()->VerticalNormalizedPosition(), 0.4f, 1e-3f);
    EXPECT_TRUE(after->startLevelPanel.Get()->IsActiveSelf());
    ASSERT_TRUE(after->currentlySelectedCard);
    EXPECT_EQ(after->currentlySelectedCard->levelIndex, third->levelIndex);
}

// Loading the menu again and again leaves one menu's worth of objects and pictures alive.
TEST_F(MenuLiveReloadTest, AHundredMenuReloadsKeepObjectsAndPicturesFlat) {
    auto& engine = world_->Engine();
    std::size_t objectsAtHalf = 0;
    std::size_t picturesAtHalf = 0;
    for (int i = 1; i <= 100; ++i) {
        const int y = i % 2 == 0 ? -200 : -201;
        MovePlayButtonTo(y);
        ASSERT_TRUE(FramesUntil([&] { return PlayButtonY() == static_cast<float>(y); })) << "reload " << i;
        if (i % 10 == 0) DecodeShownPictures(); // pixels kept by a leak would pile up
        if (i == 50) {
            objectsAtHalf = engine.ObjectCount();
            picturesAtHalf = Platform::ImageDecoder::Instance().AliveCount();
        }
    }
    EXPECT_EQ(reload_->Reloads(), 100);
    EXPECT_LE(engine.ObjectCount(), objectsAtHalf) << "objects grew over the last fifty reloads";
    EXPECT_LE(Platform::ImageDecoder::Instance().AliveCount(), picturesAtHalf) << "pictures stayed alive";
}

// The catalogue, the cards and the save file share one record per level: a saved record changes
// that one and keeps the game's unlock state and the records around it.
TEST_F(MenuLiveReloadTest, ASavedLevelRecordChangesTheRecordTheGameHolds) {
    using Tovanel::ILVO::LevelContainer;
    auto& catalogue = *Tovanel::Framework::PrefabManager::Instance()->allLevelsObject;
    auto first = std::dynamic_pointer_cast<LevelContainer>(catalogue.LevelAt(0));
    const auto second = first->continueWithLevel;
    first->SetUnlocked(true);
    GameManagerView::Instance()->GameStateManager()->StartStateChange(GameState::LEVEL_SELECTION);
    ASSERT_TRUE(world_->StepUntil([&] { return Settled(GameState::LEVEL_SELECTION); }));

    std::string record = ReadFile(Content() / "assets/Level1.json");
    record.replace(record.find("Tomas Errin"), 11, "Ada Quill");
    record.replace(record.find("art/level1/cardPreview.png"), 26, "art/level2/cardPreview.png");
    Save("assets/Level1.json", record);
    EXPECT_TRUE(FramesUntil([&] { return reload_->Reloads() == 1 && Settled(GameState::LEVEL_SELECTION); }));
    EXPECT_EQ(catalogue.LevelAt(0), first) << "the held record itself changed";
    EXPECT_EQ(first->artistName, "Ada Quill");
    ASSERT_TRUE(first->cardPreview);
    EXPECT_EQ(first->cardPreview->Path(), "art/level2/cardPreview.png");
    EXPECT_TRUE(first->IsUnlocked()) << "the unlock is the game's, not the file's";
    EXPECT_EQ(first->continueWithLevel, second) << "the next level is still the held one";

    // The catalogue and the font sets are read once, at start: saving them says so.
    for (const char* file : {"assets/AllLevels.json", "assets/LatinFontSet.json"}) {
        Save(file, ReadFile(Content() / file));
        FramesUntil([] { return false; }, 10);
        EXPECT_TRUE(world_->Log().Contains(std::string("Live reload: ") + file + " is read at the next start"));
    }
    EXPECT_EQ(reload_->Reloads(), 1);
}

} // namespace

/*
 * Drives the save manager against a real save.dat in the data folder of a headless world and
 * checks the bytes on disk, the levels' unlock flags and the log. Apart from the test that starts
 * in the main scene, the tests load the catalogue first, because the manager sets flags on its
 * level containers. A second manager that loads the file then shows what reached the disk. Those
 * flags are shared by all managers of a test, while each manager holds its own record in memory.
 * Read and write faults are hooks in the platform layer, so they outlive a manager and are taken
 * down by the fixture.
 */
#include "game/progress/SaveLoadManager.h"

#include "game/levels/LevelContainer.h"

#include "framework/core/GameExtensions.h"
#include "framework/core/GameManagerView.h"
#include "framework/core/PrefabManager.h"

#include "platform/services/AtomicFile.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using namespace Tovanel::ILVO;
using Platform::LogType;
using Tovanel::Framework::GameExtensions;
using Tovanel::Framework::GameManagerView;
using Tovanel::Framework::PrefabManager;

namespace {

// Catalogue of tests/data/progress: Meadow 1 (authored unlocked), Harbour 2, Orchard 3,
// Lighthouse 4, Glacier 5, Observatory 12; the tutorial (0) is authored unlocked too.
constexpr int kCatalogue[] = {1, 2, 3, 4, 5, 12};

// Goes through the game's own reader, which still works for fixtures while reads of the save file
// are made to fail, since that fault matches one path only. A fixture that cannot be read fails
// the test and yields an empty string.
std::string ReadFixture(const std::string& name) {
    std::string error;
    auto bytes = Platform::ReadWholeFile(std::filesystem::path(ILVO_TEST_DATA_DIR) / "nrbf" / name, error);
    EXPECT_TRUE(bytes.has_value()) << error;
    return bytes.value_or("");
}

// Read past the game's own file reader, so that faults injected into it do not hide the bytes.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A marker instead of an empty string, so that a missing file cannot pass for the empty one
    // that the damaged-file test writes and expects to find again.
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // The stream is a temporary: it truncates the old file, and it is flushed and closed at the
    // end of this statement, before a manager opens the path.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Only the save manager's factory is kept, so that no other service of the game starts here.
class ProgressTest : public ::testing::Test {
protected:
    ProgressTest() : world(std::filesystem::path(ILVO_TEST_DATA_DIR) / "progress") {
        GameExtensions& ext = GameExtensions::Instance();
        // The instance is held by reference, so the copy must be taken before the reset below; the
        // one factory that is kept is then read back from that copy.
        savedExtensions = ext;
        ext = GameExtensions{};
        ext.saveLoadManager = savedExtensions.saveLoadManager;
    }
    ~ProgressTest() override {
        GameExtensions::Instance() = savedExtensions;
        // The write hook may hold this fixture's pointer or a test's locals, so it must be gone
        // before another test writes. The body of the destructor runs before the world is
        // destroyed, so the teardown of the world sees no faults either.
        Platform::SetAtomicWriteFaultForTesting(nullptr);
        Platform::SetReadFaultForTesting(nullptr);
    }

    // Every read of the save file fails as an I/O error would, until cleared.
    void FailReadsOfTheSaveFile() {
        // The path is captured by value. An empty answer lets the read go ahead, any other text
        // becomes its error.
        Platform::SetReadFaultForTesting([path = SavePath()](const std::filesystem::path& read) {
            return read == path ? std::string("Input/output error") : std::string();
        });
    }

    // A failed ASSERT leaves only this helper, not the test that called it.
    void LoadCatalogue() { ASSERT_TRUE(world.LoadSceneNow("Catalogue")); }

    // Searches by levelIndex, not by position, because the numbers have a gap: 12 follows 5. An
    // unknown number fails the test and returns the first entry, only so that there is something
    // to refer to. The catalogue must be loaded before.
    static LevelContainer& Level(int levelIndex) {
        auto& catalogue = *PrefabManager::Instance()->allLevelsObject;
        for (int i = 0; i < catalogue.LevelCount(); ++i) {
            LevelContainer* level = LevelContainer::From(catalogue.LevelAt(i));
            if (level && level->levelIndex == levelIndex) return *level;
        }
        ADD_FAILURE() << "no level " << levelIndex;
        return *LevelContainer::From(catalogue.LevelAt(0));
    }
    // Walks kCatalogue, so the result is in ascending order and leaves out the tutorial, which is
    // why a first start gives {1} although level 0 is unlocked too.
    static std::vector<int> UnlockedLevels() {
        std::vector<int> unlocked;
        for (int index : kCatalogue)
            if (Level(index).isUnlocked) unlocked.push_back(index);
        return unlocked;
    }
    // Changes the flags in the scene only; no manager's record and no file is touched.
    static void SetAllUnlocked(bool unlocked) {
        for (int index : kCatalogue) Level(index).isUnlocked = unlocked;
    }

    // Counts atomic writes without failing them.
    void SpyOnWrites() {
        Platform::SetAtomicWriteFaultForTesting([this](std::size_t bytesWritten) {
            // The hook is asked more than once per write, first with 0 bytes written, so counting
            // only that call gives one per write.
            if (bytesWritten == 0) ++writes;
            return true;
        });
    }

    std::filesystem::path SavePath() const { return world.DataDir() / "save.dat"; }

    // Files beside the save file other than its lock: temporary files a write left behind.
    std::vector<std::string> LeftoverSaveFiles() const {
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(world.DataDir())) {
            const std::string name = item.path().filename();
            if (name.starts_with("save.dat.tmp")) names.push_back(name);
        }
        return names;
    }

    // Declared before the world, so it is destroyed after it.
    GameExtensions savedExtensions;
    IlvoTest::HeadlessWorld world;
    int writes = 0;
};

TEST_F(ProgressTest, FirstStartWithoutFileKeepsTheAuthoredFlagsAndWritesNothing) {
    LoadCatalogue();
    SpyOnWrites();
    SaveLoadManager manager;
    manager.LoadFile();
    EXPECT_TRUE(world.Log().Contains("No save file so far", LogType::Warning));
    EXPECT_EQ(manager.ContinueIndex(), -1);
    // With no file the authored flag of Meadow stays. A file with an empty list is different: it
    // locks Meadow as well.
    EXPECT_EQ(UnlockedLevels(), std::vector<int>{1});
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

TEST_F(ProgressTest, UnlocksWriteTheRuntimesBytesAndASecondUnlockOnlySetsTheFlag) {
    LoadCatalogue();
    SpyOnWrites();
    SaveLoadManager manager;
    // Meadow is unlocked by its authored flag but is not in the record yet, so its unlock is
    // written and reported like the others: five calls, five writes, five events.
    for (int index : {1, 2, 3, 4, 5}) manager.UnlockLevel(Level(index));

    // The runtime's serializer wrote five_unlocks.dat for the same five unlocks.
    EXPECT_EQ(ReadFile(SavePath()), ReadFixture("five_unlocks.dat"));
    EXPECT_EQ(manager.ContinueIndex(), 5);
    EXPECT_EQ(writes, 5);
    ASSERT_EQ(world.AnalyticsEvents().size(), 5u);
    EXPECT_EQ(world.AnalyticsEvents()[1].name, "UnlockLevel");
    EXPECT_EQ(world.AnalyticsEvents()[1].parametersJson, R"({"Level":"Harbour"})");

    // Only the flag is taken away; the record still lists 2. The next unlock therefore restores
    // the flag and stops there, without a write or an event.
    Level(2).isUnlocked = false;
    manager.UnlockLevel(Level(2));
    EXPECT_TRUE(Level(2).isUnlocked);
    EXPECT_EQ(manager.ContinueIndex(), 5) << "the continue point only moves to a newly unlocked level";
    EXPECT_EQ(writes, 5);
    EXPECT_EQ(world.AnalyticsEvents().size(), 5u);
}

TEST_F(ProgressTest, SetContinueLevelWritesOnlyWhenAskedAndWhenThePointMoves) {
    LoadCatalogue();
    SpyOnWrites();
    SaveLoadManager manager;
    manager.SetContinueLevel(Level(3), false);
    EXPECT_EQ(manager.ContinueIndex(), 3);
    EXPECT_EQ(writes, 0);
    // The point already stands at 3 from the call that did not write, so asking for a write now
    // does nothing; the move from 3 to 4 is what causes one.
    manager.SetContinueLevel(Level(3), true);
    EXPECT_EQ(writes, 0);
    manager.SetContinueLevel(Level(4), true);
    EXPECT_EQ(writes, 1);
}

TEST_F(ProgressTest, FilesOfTheRuntimeLoadAndLockEveryLevelMissingFromTheList) {
    struct Case {
        const char* file;
        int continueIndex;
        std::vector<int> unlocked;
    };
    const Case cases[] = {
        {"fresh.dat", -1, {}},
        {"one_unlock.dat", 1, {1}},
        {"five_unlocks.dat", 5, {1, 2, 3, 4, 5}}, // capacity 8, size 5: the zeros behind are no unlocks
        {"seventeen_unlocks.dat", 17, {1, 2, 3, 4, 5, 12}},
        {"cleared_over_longer.dat", -1, {}}, // the old list's tail lies behind the end marker
    };
    LoadCatalogue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFile(SavePath(), ReadFixture(c.file));
        // Every flag starts as true, so a level missing from the list passes only if loading
        // really locks it, and nothing carries over from the case before.
        SetAllUnlocked(true);
        SaveLoadManager manager;
        manager.LoadFile();
        // The continue point is kept as read, even 17, which no level in the catalogue has, and
        // that is not logged as an error.
        EXPECT_EQ(manager.ContinueIndex(), c.continueIndex);
        EXPECT_EQ(UnlockedLevels(), c.unlocked);
        EXPECT_EQ(world.Log().Count(LogType::Error), 0);
    }
}

TEST_F(ProgressTest, ClearAfterALongerFileLeavesAnEmptyRecordThatLoadsEmpty) {
    LoadCatalogue();
    WriteFile(SavePath(), ReadFixture("seventeen_unlocks.dat"));
    SaveLoadManager manager;
    manager.LoadFile();
    manager.UnlockLevel(Level(12)); // already in the list: nothing changes on disk
    EXPECT_EQ(ReadFile(SavePath()), ReadFixture("seventeen_unlocks.dat"));

    manager.Clear();
    EXPECT_EQ(manager.ContinueIndex(), -1);
    EXPECT_TRUE(UnlockedLevels().empty());
    // Replaced as a whole: no tail of the longer record is left behind.
    EXPECT_EQ(ReadFile(SavePath()), ReadFixture("fresh.dat"));

    // The flags are raised again so that the empty result below must come from loading the file,
    // not from the Clear above.
    SetAllUnlocked(true);
    SaveLoadManager reloaded;
    reloaded.LoadFile();
    EXPECT_EQ(reloaded.ContinueIndex(), -1);
    EXPECT_TRUE(UnlockedLevels().empty());
}

TEST_F(ProgressTest, ProgressReadFromAFileKeepsTheListsBookkeeping) {
    // extreme.dat: change counter int.MaxValue, capacity 8, five entries.
    LoadCatalogue();
    WriteFile(SavePath(), ReadFixture("extreme.dat"));
    SaveLoadManager manager;
    manager.LoadFile();
    EXPECT_EQ(manager.Data().levelUnlocks.Capacity(), 8);
    // One unlock is one change to the list: five entries become six, which still fit the capacity
    // of 8, and the counter steps from 2147483647 to -2147483648. Plain signed addition would be
    // undefined in C++ at that point.
    manager.UnlockLevel(Level(12));
    SaveLoadManager reloaded;
    reloaded.LoadFile();
    EXPECT_EQ(reloaded.ContinueIndex(), 12);
    EXPECT_EQ(reloaded.Data().levelUnlocks.Count(), 6u);
    EXPECT_EQ(reloaded.Data().levelUnlocks.Capacity(), 8);
    EXPECT_EQ(reloaded.Data().levelUnlocks.Version(), std::numeric_limits<std::int32_t>::min())
        << "wraps like the runtime";
}

TEST_F(ProgressTest, ADamagedFileIsMovedAsideAndTheGameStartsWithoutProgress) {
    const std::string five = ReadFixture("five_unlocks.dat");
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"truncated", five.substr(0, five.size() / 2)},
        {"foreign", "{\"continueIndex\": 3}"},
        {"wrong record", std::string("\x05") + five.substr(1)},
    };
    LoadCatalogue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A damaged file left by the case before would send this one to a numbered name, and the
        // checks below look for the plain one.
        std::filesystem::remove(SavePath().string() + ".damaged");
        world.Log().Clear();
        WriteFile(SavePath(), c.bytes);
        SaveLoadManager manager;
        manager.LoadFile();

        // Must stop the test on failure, since the first message is indexed on the next line.
        ASSERT_EQ(world.Log().Messages(LogType::Error).size(), 1u);
        const std::string line = world.Log().Messages(LogType::Error)[0];
        EXPECT_NE(line.find(SavePath().string()), std::string::npos) << line;
        EXPECT_NE(line.find("save.dat.damaged"), std::string::npos) << line;
        EXPECT_EQ(ReadFile(SavePath().string() + ".damaged"), c.bytes);
        EXPECT_FALSE(std::filesystem::exists(SavePath()));
        EXPECT_EQ(manager.ContinueIndex(), -1);
        // The authored flags are left alone, whereas a readable record with an empty list would
        // have locked level 1.
        EXPECT_EQ(UnlockedLevels(), std::vector<int>{1}) << "as on a first start";
    }
}

TEST_F(ProgressTest, ASecondDamagedFileDoesNotReplaceTheFirst) {
    LoadCatalogue();
    WriteFile(SavePath(), "first");
    SaveLoadManager first;
    first.LoadFile();
    first.UnlockLevel(Level(2)); // a fresh save file is written beside the damaged one
    EXPECT_EQ(ReadFile(SavePath().string() + ".damaged"), "first");

    WriteFile(SavePath(), "second");
    SaveLoadManager second;
    second.LoadFile();
    EXPECT_EQ(ReadFile(SavePath().string() + ".damaged"), "first");
    // The unnumbered name counts as the first, so numbering starts at 2.
    EXPECT_EQ(ReadFile(SavePath().string() + ".damaged.2"), "second");
}

TEST_F(ProgressTest, AFileThatCannotBeReadIsKeptUntouchedUntilItReadsAgain) {
    LoadCatalogue();
    const std::string five = ReadFixture("five_unlocks.dat");
    WriteFile(SavePath(), five);
    FailReadsOfTheSaveFile();
    SaveLoadManager manager;
    manager.LoadFile();
    // A read error says nothing about the content, so the file is held where it is; only content
    // that was read and not understood is moved aside.
    EXPECT_TRUE(world.Log().Contains("cannot be read", LogType::Error));
    EXPECT_TRUE(manager.IsHoldingUnreadableFile());
    EXPECT_FALSE(std::filesystem::exists(SavePath().string() + ".damaged")) << "a good file is not set aside";
    EXPECT_EQ(manager.ContinueIndex(), -1);

    manager.UnlockLevel(Level(12)); // the session's own progress: kept in memory only
    EXPECT_EQ(ReadFile(SavePath()), five);
    EXPECT_TRUE(world.Log().Contains("is not overwritten", LogType::Error));

    Platform::SetReadFaultForTesting(nullptr);
    manager.UnlockLevel(Level(2)); // the file reads now: its progress and the session's are joined
    EXPECT_FALSE(manager.IsHoldingUnreadableFile());
    SaveLoadManager reloaded;
    reloaded.LoadFile();
    // The file gives 1 to 5 and the session 12 and 2; level 2 is in both and is listed once.
    EXPECT_EQ(reloaded.Data().levelUnlocks.Items(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 12}));
    // The session's point went to 12 and then to 2 with the later unlock, so the larger of 5 and 2
    // wins, although 12 is in the list.
    EXPECT_EQ(reloaded.ContinueIndex(), 5) << "the furthest continue point of the file and the session";
}

TEST_F(ProgressTest, AnUnreadableFileIsReplacedOnlyByProgressThatUnlocksEveryLevel) {
    LoadCatalogue();
    WriteFile(SavePath(), ReadFixture("five_unlocks.dat"));
    FailReadsOfTheSaveFile();
    SaveLoadManager manager;
    manager.LoadFile();
    for (int index : {1, 2, 3, 4, 5}) manager.UnlockLevel(Level(index));
    EXPECT_EQ(ReadFile(SavePath()), ReadFixture("five_unlocks.dat")) << "left as it was";
    // With 12 the session holds all six numbered levels, so the file can contain no unlock of the
    // catalogue that would be lost by replacing it. The tutorial is not needed for this.
    manager.UnlockLevel(Level(12));
    // Lifted only after the last unlock, so the replacement was made while the file still could
    // not be read.
    Platform::SetReadFaultForTesting(nullptr);
    EXPECT_FALSE(manager.IsHoldingUnreadableFile());
    SaveLoadManager reloaded;
    reloaded.LoadFile();
    EXPECT_EQ(reloaded.Data().levelUnlocks.Items(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 12}));
}

TEST_F(ProgressTest, AnInterruptedWriteLeavesTheOldProgressAndTheGameGoesOn) {
    struct Case {
        const char* what;
        bool failBeforeAnyByte;
    };
    for (Case c : {Case{"before the first byte", true}, Case{"after the last byte, before the rename", false}}) {
        SCOPED_TRACE(c.what);
        // Each case starts from a restarted world, an empty log and no save file, so the three
        // unlocks below build the same old progress both times.
        world.Restart();
        world.Log().Clear();
        std::filesystem::remove(SavePath()); // the first case's file
        LoadCatalogue();
        SaveLoadManager manager;
        for (int index : {1, 2, 3}) manager.UnlockLevel(Level(index));
        const std::string before = ReadFile(SavePath());

        // Returning false makes the write fail. The first case refuses every call; the second
        // accepts the call at 0 bytes and refuses the one after the data is written.
        Platform::SetAtomicWriteFaultForTesting(
            [&](std::size_t bytesWritten) { return c.failBeforeAnyByte ? false : bytesWritten == 0; });
        manager.UnlockLevel(Level(4));
        Platform::SetAtomicWriteFaultForTesting(nullptr);

        EXPECT_TRUE(world.Log().Contains("Could not write the save file", LogType::Error));
        EXPECT_EQ(ReadFile(SavePath()), before);
        EXPECT_TRUE(LeftoverSaveFiles().empty());
        EXPECT_EQ(manager.ContinueIndex(), 4) << "the progress stays in memory";

        SaveLoadManager reloaded;
        reloaded.LoadFile();
        EXPECT_EQ(reloaded.ContinueIndex(), 3);

        // The next successful write carries what was kept in memory.
        manager.UnlockLevel(Level(5));
        SaveLoadManager later;
        later.LoadFile();
        // Level 4 never reached the disk in its own write; it arrives here together with 5, from
        // the manager's memory.
        EXPECT_EQ(later.Data().levelUnlocks.Items(), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    }
}

TEST_F(ProgressTest, TheGameManagerLoadsAtStartUpAndProgressSurvivesARestart) {
    ASSERT_TRUE(world.LoadSceneNow("MainScene"));
    GameManagerView* manager = GameManagerView::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(world.Log().Contains("No save file so far", LogType::Warning));

    // A fresh game: the tutorial, then the first level, each cleared.
    manager->Continue();
    // The scene does not load within Continue itself, so the world is stepped until the log
    // reports it; clearing the level before that would come too early.
    ASSERT_TRUE(world.StepUntil([&] { return world.Log().Contains("Scene loaded: TutorialScene"); }));
    manager->LevelCleared(); // unlocks Meadow and writes the file
    EXPECT_TRUE(std::filesystem::exists(SavePath()));
    manager->Continue();
    ASSERT_TRUE(world.StepUntil([&] { return world.Log().Contains("Scene loaded: MeadowScene"); }));
    manager->LevelCleared(); // unlocks Harbour

    // Without this the warning of the first start would still be in the log and the check after
    // the restart would find it.
    world.Log().Clear();
    world.Restart();
    ASSERT_TRUE(world.LoadSceneNow("MainScene"));
    // Fetched anew, because the pointer from before the restart belongs to the old session.
    manager = GameManagerView::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(world.Log().Contains("No save file so far"));
    EXPECT_EQ(UnlockedLevels(), (std::vector<int>{1, 2}));
    EXPECT_EQ(manager->UnlockedCardsPool().size(), 2u);
    manager->Continue();
    ASSERT_NE(manager->CurrentLevel(), nullptr);
    EXPECT_EQ(manager->CurrentLevel()->LevelIndex(), 2) << "continues with the unlocked level";
}

// Two instances of the game on one data folder, each with its own progress in memory.
TEST_F(ProgressTest, TwoInstancesOnOneFolderJoinTheirProgressInsteadOfDroppingIt) {
    LoadCatalogue();
    SaveLoadManager first;
    SaveLoadManager second;
    first.LoadFile();
    second.LoadFile();
    for (int index : {1, 2, 3, 4, 5, 12}) first.UnlockLevel(Level(index));
    // Both managers set flags on the same containers here, so the flags are lowered to give the
    // second game a view without the first one's unlocks.
    SetAllUnlocked(false);
    for (int index : {1, 2, 3}) second.UnlockLevel(Level(index));

    SaveLoadManager reloaded;
    reloaded.LoadFile();
    EXPECT_EQ(reloaded.Data().levelUnlocks.Items(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 12}));
    EXPECT_EQ(reloaded.ContinueIndex(), 12) << "the furthest continue point is kept";
    EXPECT_EQ(UnlockedLevels(), (std::vector<int>{1, 2, 3, 4, 5, 12}))
        << "the second game shows what the first unlocked";
    // The second manager loaded when there was no file and unlocked only up to 3 itself, so 12
    // came from the file when its own save joined the two.
    EXPECT_EQ(second.ContinueIndex(), 12);
}

TEST_F(ProgressTest, AHardResetInOneInstanceStaysAResetForTheOther) {
    LoadCatalogue();
    SaveLoadManager first;
    for (int index : {1, 2}) first.UnlockLevel(Level(index));
    SaveLoadManager second;
    second.LoadFile();
    for (int index : {3, 4}) second.UnlockLevel(Level(index));

    first.Clear(); // the file held 1..4; the reset is written as it is, not joined
    EXPECT_EQ(ReadFile(SavePath()), ReadFixture("fresh.dat"));

    // The other game still holds 1..4 in memory; only what it unlocks from now on comes back.
    second.UnlockLevel(Level(5));
    SaveLoadManager reloaded;
    reloaded.LoadFile();
    // A plain union of memory and file would bring 1 to 4 back. What the second game had already
    // saved counts as removed by the reset, and only the new 5 is added.
    EXPECT_EQ(reloaded.Data().levelUnlocks.Items(), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(reloaded.ContinueIndex(), 5);
}

TEST_F(ProgressTest, ADataFolderRemovedWhilePlayingIsMadeAgainAndWritten) {
    LoadCatalogue();
    SaveLoadManager manager;
    manager.UnlockLevel(Level(1));
    std::filesystem::remove_all(world.DataDir());
    manager.UnlockLevel(Level(2));
    EXPECT_FALSE(manager.IsSavePending());
    SaveLoadManager reloaded;
    reloaded.LoadFile();
    // Level 1 was lost with the folder and is written again from memory, since the whole record is
    // saved each time and not just the new unlock.
    EXPECT_EQ(reloaded.Data().levelUnlocks.Items(), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(ProgressTest, AFailedSaveIsRetriedWithABackOffAtTheNextClearAndAtQuit) {
    LoadCatalogue();
    // The manager reads the time from this variable, so its back-off passes only when the test
    // moves it.
    auto now = std::chrono::steady_clock::time_point{};
    std::vector<bool> problems;
    int key = 0;
    // The address of key identifies the subscription. OnSaveProblem is static and the callback
    // refers to a local, so it has to be removed at the end of the test.
    SaveLoadManager::OnSaveProblem.Add(&key, [&](bool failing) { problems.push_back(failing); });
    auto reloadedUnlocks = [] {
        SaveLoadManager reloaded;
        reloaded.LoadFile();
        return reloaded.Data().levelUnlocks.Items();
    };
    bool diskFull = false;
    // Refers to diskFull, so flipping that variable switches the fault on and off without setting
    // the hook again.
    Platform::SetAtomicWriteFaultForTesting([&](std::size_t) { return !diskFull; });

    SaveLoadManager manager([&] { return now; });
    manager.UnlockLevel(Level(1));
    diskFull = true;
    manager.UnlockLevel(Level(2));
    EXPECT_TRUE(manager.IsSavePending());
    EXPECT_EQ(problems, std::vector<bool>{true}) << "the player is told once";

    // Back-off: 2 s, then 4 s after the next failure.
    now += std::chrono::milliseconds(1900);
    // At 1900 ms, before the 2 s are over, so nothing is tried.
    manager.OnUpdate();
    now += std::chrono::milliseconds(200);
    // At 2100 ms the retry fails, which puts the next one 4 s later, at 6100 ms.
    manager.OnUpdate(); // tried and failed again
    // From here a write would succeed, so at 6000 ms only the back-off can be holding the save; at
    // 6200 ms it goes through.
    diskFull = false;
    now += std::chrono::milliseconds(3900);
    manager.OnUpdate();
    EXPECT_EQ(reloadedUnlocks(), (std::vector<std::int32_t>{1})) << "not tried before its back-off";
    now += std::chrono::milliseconds(200);
    manager.OnUpdate();
    EXPECT_EQ(reloadedUnlocks(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_FALSE(manager.IsSavePending());
    // Two failed attempts gave a single true; the false comes with the write that succeeded.
    EXPECT_EQ(problems, (std::vector<bool>{true, false}));

    // The next clear retries at once, whatever the back-off says.
    diskFull = true;
    manager.UnlockLevel(Level(3));
    diskFull = false;
    manager.UnlockLevel(Level(3)); // cleared again: nothing new, but the pending save is written
    EXPECT_EQ(reloadedUnlocks(), (std::vector<std::int32_t>{1, 2, 3}));

    // At quit.
    diskFull = true;
    manager.UnlockLevel(Level(4));
    diskFull = false;
    // No time has passed since the failure, so this save does not wait for the back-off either.
    manager.SaveBeforeQuit();
    EXPECT_EQ(reloadedUnlocks(), (std::vector<std::int32_t>{1, 2, 3, 4}));
    SaveLoadManager::OnSaveProblem.Remove(&key);
}

} // namespace

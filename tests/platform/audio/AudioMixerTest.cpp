/*
 * Checks the audio mixer from its decibel arithmetic up to loading it as content. Exposed
 * parameters set the level of a group, and the gain heard is the product of the gains of the group
 * and its parents. Groups are reached through the file of their mixer, and all users of one file
 * share one mixer. Mixer files with errors give null and a report that lists the problems by their
 * place in the JSON.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/ContentJson.h"
#include "platform/engine/Engine.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Platform;

namespace {

const std::filesystem::path kContent = std::filesystem::path(ILVO_TEST_DATA_DIR) / "audio" / "content";

// Gives each test a new engine whose content root is the audio fixture folder, so changes to the
// shared mixer do not carry over from one test to another.
class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override { db().SetRoot(kContent); }
    ContentDatabase& db() { return engine.Service<ContentDatabase>(); }
    // Records a failure but still returns null if loading fails, so a caller has to check before
    // using the mixer.
    std::shared_ptr<AudioMixer> LoadMain() {
        std::string error;
        auto mixer = db().Load<AudioMixer>("audio/Main.mixer.json", error);
        EXPECT_NE(mixer, nullptr) << error;
        return mixer;
    }
    Engine engine;
    IlvoTest::LogCapture log;
};

} // namespace

// Gain is 10 to the power of dB/20: -20 dB gives 0.1 and 20 dB gives 10, where it stops, so 35 dB
// gives 10 as well. At -79.9 dB the gain is still about 0.0001, then it drops to exactly 0 at -80.
TEST(Decibels, MapToGain) {
    // Above 0 dB a group boosts (up to +20 dB); -80 dB and below are silence.
    const std::pair<float, float> table[] = {
        {0.0f, 1.0f},   {-6.0f, 0.50119f}, {-20.0f, 0.1f},    {-40.0f, 0.01f}, {-79.9f, 1.0116e-4f},
        {-80.0f, 0.0f}, {-200.0f, 0.0f},   {10.0f, 3.16228f}, {20.0f, 10.0f},  {35.0f, 10.0f},
    };
    // The tolerance grows with the gain; the small constant is what remains for the rows whose
    // gain is 0.
    for (auto [db, gain] : table) EXPECT_NEAR(Decibels::ToGain(db), gain, gain * 1e-4f + 1e-7f) << db << " dB";
    EXPECT_EQ(Decibels::ToGain(std::nanf("")), 0.0f);
}

TEST_F(AudioMixerTest, ExposedParametersSetGroupLevelsAlongTheChain) {
    auto mixer = LoadMain();
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->Name(), "Main");
    AudioMixerGroup* music = mixer->FindGroup("Music");
    AudioMixerGroup* vocals = mixer->FindGroup("Vocals");
    ASSERT_TRUE(music && vocals);
    ASSERT_EQ(music->Parent(), mixer->FindGroup("Master")) << "a parent may be listed after its child";

    // The parameter gives the group's own level in dB, without the share of its parents, which
    // shows only in ChainGain.
    EXPECT_EQ(mixer->GetFloat("MusicVolume"), 0.0f);
    EXPECT_NEAR(music->ChainGain(), 0.50119f, 1e-4f) << "Master is at -6 dB";
    EXPECT_EQ(mixer->GetFloat("VocalsVolume"), -80.0f);
    EXPECT_EQ(vocals->ChainGain(), 0.0f);

    // Table: value set -> value read back, Music chain gain.
    const struct {
        // Master stays at -6 dB (0.50119) in all rows. Music at -6 dB gives 0.50119 * 0.50119 =
        // 0.25119, at 6 dB the two cancel to 1, and 50 is held at 20 dB, so 10 * 0.50119 = 5.0119.
        float set, readBack, chainGain;
    } table[] = {{-6.0f, -6.0f, 0.25119f},
                 {6.0f, 6.0f, 1.0f},
                 {-80.0f, -80.0f, 0.0f},
                 {-300.0f, -80.0f, 0.0f},
                 {50.0f, 20.0f, 5.0119f}};
    for (const auto& row : table) {
        EXPECT_TRUE(mixer->SetFloat("MusicVolume", row.set));
        EXPECT_EQ(mixer->GetFloat("MusicVolume"), row.readBack) << row.set;
        EXPECT_NEAR(music->ChainGain(), row.chainGain, row.chainGain * 1e-4f + 1e-7f) << row.set;
    }
    // Music still has the 20 dB of the last row, so with Master at 0 dB its own gain of 10 is all
    // that is left.
    mixer->FindGroup("Master")->SetVolumeDb(0.0f);
    EXPECT_NEAR(music->ChainGain(), 10.0f, 1e-3f);

    EXPECT_FALSE(mixer->SetFloat("Volume", 0.0f));
    EXPECT_TRUE(log.Contains("mixer Main has no exposed parameter 'Volume'", LogType::Warning));
    // NaN is refused, not clamped like values out of range, so the 20 dB set before remain.
    EXPECT_FALSE(mixer->SetFloat("MusicVolume", std::nanf("")));
    EXPECT_EQ(mixer->GetFloat("MusicVolume"), 20.0f);
    EXPECT_EQ(mixer->GetFloat("Volume"), std::nullopt);
}

TEST_F(AudioMixerTest, GroupsAreReferencedThroughTheirMixer) {
    std::string error;
    // The part after # picks a group out of the mixer that the path before it loads.
    auto music = db().Load<AudioMixerGroup>("audio/Main.mixer.json#Music", error);
    ASSERT_NE(music, nullptr) << error;
    EXPECT_EQ(music->Name(), "Music");
    EXPECT_EQ(&music->Mixer(), LoadMain().get()) << "one mixer per file";

    // Three different failures: a group the mixer lacks, a path without # that leads to the mixer
    // itself, and a missing file, which is reported without the group part.
    const std::pair<const char*, const char*> bad[] = {
        {"audio/Main.mixer.json#Drums", "audio/Main.mixer.json: no group named \"Drums\""},
        {"audio/Main.mixer.json", "is not a mixer group"},
        {"audio/Absent.mixer.json#Music", "audio/Absent.mixer.json: /: missing file"},
    };
    for (auto [path, expected] : bad) {
        EXPECT_EQ(db().Load<AudioMixerGroup>(path, error), nullptr) << path;
        EXPECT_NE(error.find(expected), std::string::npos) << path << " gave: " << error;
    }
}

TEST_F(AudioMixerTest, ReportsEveryErrorOfAMixerFile) {
    std::string error;
    EXPECT_EQ(db().Load<AudioMixer>("audio/Broken.mixer.json", error), nullptr);
    // All of these must be in the text of a single load, so the parser has to go on after an error
    // and keep the index of each faulty entry.
    for (const char* expected : {
             "audio/Broken.mixer.json: /groups/0/volumeDb: a number expected, got string \"loud\"",
             "audio/Broken.mixer.json: /groups/1/name: second group named \"Master\"",
             "audio/Broken.mixer.json: /groups/2/pan: unknown field \"pan\"",
             "audio/Broken.mixer.json: /groups/2/parent: no group named \"Nowhere\"",
             "audio/Broken.mixer.json: /exposed/0/group: no group named \"Missing\"",
             "audio/Broken.mixer.json: /exposed/1: missing \"name\"",
         }) {
        EXPECT_NE(error.find(expected), std::string::npos) << expected << "\nin:\n" << error;
    }

    // A and B name each other as parent, so a walk up the chain would find no end; parsing has to
    // refuse this before a gain is asked for.
    ContentReport report;
    auto circle = ParseContentJson(R"({"groups": [{"name": "A", "parent": "B"}, {"name": "B", "parent": "A"}]})",
                                   "circle.mixer.json", report)
                      .value();
    EXPECT_EQ(AudioMixer::Parse(circle, "circle.mixer.json", report), nullptr);
    EXPECT_NE(report.Text().find("circle.mixer.json: /groups/0/parent: the parents of this group form a circle"),
              std::string::npos)
        << report.Text();
    // Without this the circle's error would still be in the report and blur the next check.
    report.Clear();
    // Two parameters for one group would overwrite each other's level, so the second is an error
    // even though its name is new.
    auto twice =
        ParseContentJson(
            R"({"groups": [{"name": "A"}], "exposed": [{"name": "X", "group": "A"}, {"name": "Y", "group": "A"}]})",
            "twice.mixer.json", report)
            .value();
    EXPECT_EQ(AudioMixer::Parse(twice, "twice.mixer.json", report), nullptr);
    EXPECT_NE(report.Text().find("/exposed/1/group: the level of group \"A\" is already exposed"), std::string::npos)
        << report.Text();
}

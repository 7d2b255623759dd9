/*
 * Checks what AudioClip reads from WAV and Ogg Vorbis data and how it refuses data it can't use:
 * with a null clip and an error text that names the source. The same decoding is reached from raw
 * bytes, a file, the content database and a packed bundle, and the tests go through each of these
 * routes. Inputs are generated WAVs, fixture files and copies of both with single bytes changed or
 * the end cut off.
 */
#include "platform/audio/AudioClip.h"

#include "TestWav.h"
#include "platform/content/ContentDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/services/AssetBundle.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/BundlePacker.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Platform;

namespace {

// The folder's parent serves as the content root further down, which is why content paths there
// begin with "audio/".
const std::filesystem::path kAudioData = std::filesystem::path(ILVO_TEST_DATA_DIR) / "audio" / "content" / "audio";

// A failed read is reported but doesn't stop the test; the caller then goes on with an empty
// string.
std::string ReadFixture(const std::string& name) {
    std::string error;
    auto bytes = ReadWholeFile(kAudioData / name, error);
    EXPECT_TRUE(bytes) << error;
    return bytes.value_or("");
}

// The process id keeps test runs at the same time apart. The folder is emptied first because an id
// can come round again and leave old files in the way.
std::filesystem::path FreshFolder(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("ilvo_audio_test_" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

TEST(AudioClip, ReadsLengthRateAndChannelsOfWavAndOgg) {
    struct Case {
        const char* what;
        std::string bytes;
        double length;
        int rate;
        int channels;
        AudioEncoding encoding;
    };
    // The length is frames divided by rate: 4000 / 8000 = 0.5 seconds. Frames count once for all
    // channels, so 44100 stereo frames at 44100 Hz last 1 second, not half of one.
    const Case cases[] = {
        {"generated mono", IlvoTest::MakeWav(4000, 8000, 1), 0.5, 8000, 1, AudioEncoding::Wav},
        {"generated stereo", IlvoTest::MakeWav(44100, 44100, 2), 1.0, 44100, 2, AudioEncoding::Wav},
        {"8-bit fixture", ReadFixture("tone.wav"), 0.5, 8000, 1, AudioEncoding::Wav},
        {"vorbis fixture", ReadFixture("tone.ogg"), 0.25, 8000, 1, AudioEncoding::OggVorbis},
    };
    for (const Case& c : cases) {
        std::string error;
        // The clip's name and its source are separate arguments: the name ends up in the clip, the
        // source in error texts.
        auto clip = AudioClip::FromBytes(c.bytes, "clip", c.what, error);
        ASSERT_NE(clip, nullptr) << c.what << ": " << error;
        EXPECT_NEAR(clip->LengthSeconds(), c.length, 1e-9) << c.what;
        EXPECT_EQ(clip->SampleRate(), c.rate) << c.what;
        EXPECT_EQ(clip->Channels(), c.channels) << c.what;
        EXPECT_EQ(clip->Encoding(), c.encoding) << c.what;
        EXPECT_EQ(clip->Name(), "clip");
    }
}

TEST(AudioClip, BytesThatAreNotAudioGiveAnErrorNamingTheSource) {
    std::string wav = IlvoTest::MakeWav(800);
    std::string adpcm = wav;
    // The RIFF header takes 12 bytes and the chunk header 8, so the format tag starts at byte 20
    // with its low byte first.
    adpcm[20] = 2; // format tag: MS ADPCM
    std::string ogg = ReadFixture("tone.ogg");
    std::string damagedOgg = ogg;
    // With one segment the first page's body begins at byte 27 + 1 = 28, so this byte is body
    // data. The page structure stays intact and only the checksum can give the damage away.
    damagedOgg[40] ^= 0x55; // inside the first page: its checksum no longer holds
    struct Case {
        const char* what;
        std::string bytes;
        const char* expected;
    };
    // The WAV cases fail at successive stages: 12 bytes hold just the RIFF header with no chunk
    // after it, while the truncated one has its chunks but not all the samples they announce.
    const Case cases[] = {
        {"text", "this is not a sound", "not an audio file"},
        {"empty", "", "not an audio file"},
        {"truncated wav", wav.substr(0, wav.size() - 100), "truncated WAV data"},
        {"header only", wav.substr(0, 12), "without a format chunk"},
        {"adpcm wav", adpcm, "unsupported WAV encoding"},
        {"damaged ogg", damagedOgg, "damaged Ogg file"},
        {"ogg headers only", ogg.substr(0, 2668), "without audio pages"},
        {"ogg cut in its last page", ogg.substr(0, ogg.size() - 10), "without audio pages"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(AudioClip::FromBytes(c.bytes, "clip", std::string("src/") + c.what, error), nullptr) << c.what;
        // With the source "src/text" the error must contain "src/text: ", followed by the reason
        // checked next.
        EXPECT_NE(error.find(std::string("src/") + c.what + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << " gave: " << error;
    }
}

// One real page, then megabytes of page headers that each claim a full page of body: a scan
// that checked every candidate page would compute checksums over gigabytes.
TEST(AudioClip, AnOggOfEndlessPageHeadersIsRefusedAfterAFewPages) {
    // An Ogg page is 27 fixed bytes, then one length byte per segment, then the body. With a
    // single segment, byte 27 is the body's length.
    const std::string ogg = ReadFixture("tone.ogg");
    // The identification page: one segment.
    const std::size_t firstPage = 27 + 1 + static_cast<unsigned char>(ogg[27]);
    // Copied from the real page so that the capture pattern and the stream's serial number still
    // match.
    std::string header = ogg.substr(0, 27);
    header[5] = 0; // no flags
    for (int i = 6; i < 14; ++i) header[i] = 1; // an audio granule position
    // Byte 26 holds the number of segments, and 255 is the most it can express.
    header[26] = static_cast<char>(255);
    // Each header is 27 + 255 = 282 bytes long but claims 255 * 255 = 65025 bytes of body, so the
    // body of one candidate page covers some 230 of the headers after it.
    header += std::string(255, static_cast<char>(255)); // 255 segments of 255 bytes
    std::string hostile = ogg.substr(0, firstPage);
    while (hostile.size() < std::size_t{3} * 1024 * 1024) hostile += header;

    // The counter runs on across clips, so only the difference belongs to this call.
    const std::uint64_t before = AudioClip::OggBytesChecksummed();
    std::string error;
    EXPECT_EQ(AudioClip::FromBytes(hostile, "clip", "music/hostile.ogg", error), nullptr);
    EXPECT_NE(error.find("music/hostile.ogg: Ogg file without audio pages"), std::string::npos) << error;
    // 512 KiB is about eight such pages of 65307 bytes each, out of more than ten thousand
    // candidates.
    EXPECT_LT(AudioClip::OggBytesChecksummed() - before, std::uint64_t{512} * 1024);
}

TEST(AudioClip, LoadsFromFilesAndContent) {
    std::string error;
    auto clip = AudioClip::FromFile(kAudioData / "tone.wav", error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->Name(), "tone");

    EXPECT_EQ(AudioClip::FromFile(kAudioData / "absent.wav", error), nullptr);
    EXPECT_NE(error.find("absent.wav: missing file"), std::string::npos) << error;

    Engine engine;
    ContentDatabase& db = engine.Service<ContentDatabase>();
    db.SetRoot(kAudioData.parent_path());
    auto loaded = db.Load<AudioClip>("audio/tone.ogg", error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->Name(), "tone");
    // Compares pointers: the second load must return the very same clip.
    EXPECT_EQ(db.Load<AudioClip>("audio/tone.ogg", error), loaded) << "loaded once";

    EXPECT_EQ(db.Load<AudioClip>("audio/absent.ogg", error), nullptr);
    // The whole text is compared here, so the path must appear as it was asked for, not joined to
    // the root.
    EXPECT_EQ(error, "audio/absent.ogg: missing file");
    EXPECT_EQ(db.Load<AudioClip>("audio/notaudio.ogg", error), nullptr);
    EXPECT_NE(error.find("audio/notaudio.ogg: not an audio file"), std::string::npos) << error;
}

TEST(AudioClip, LoadsFromABundleByName) {
    auto folder = FreshFolder("bundle");
    std::filesystem::create_directories(folder / "src" / "music");
    // The copy gets a new name, so a clip called "Level1" can only have taken its name from the
    // entry in the bundle.
    std::filesystem::copy_file(kAudioData / "tone.ogg", folder / "src" / "music" / "Level1.ogg");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // folder is packed.
    std::ofstream(folder / "src" / "readme.txt") << "not a sound";
    std::string error;
    ASSERT_TRUE(PackBundleFolder(folder / "src", folder / "music.zip", error)) << error;
    auto bundle = AssetBundle::OpenFile(folder / "music.zip", error);
    ASSERT_NE(bundle, nullptr) << error;

    // Looked up without folder or extension, although the entry was packed from music/Level1.ogg.
    auto clip = AudioClip::FromBundle(*bundle, "Level1", error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->Name(), "Level1");
    EXPECT_NEAR(clip->LengthSeconds(), 0.25, 1e-9);

    IlvoTest::LogCapture log;
    EXPECT_EQ(AudioClip::FromBundle(*bundle, "Level9", error), nullptr);
    EXPECT_NE(error.find("has no audio clip named 'Level9'"), std::string::npos) << error;
    // Unlike "Level9" this name does match an entry, so the failure comes from its contents and
    // the error names the file.
    EXPECT_EQ(AudioClip::FromBundle(*bundle, "readme", error), nullptr);
    EXPECT_NE(error.find("readme.txt: not an audio file"), std::string::npos) << error;
}

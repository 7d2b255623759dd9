#include "platform/services/AssetBundle.h"

#include "LocalHttpServer.h"
#include "ServicesTestFolder.h"
#include "platform/services/AssetBundleCache.h"
#include "platform/services/AssetBundleRequest.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/BundlePacker.h"
#include "platform/services/BundleVersion.h"
#include "platform/services/Crc32.h"
#include "platform/services/Md5.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <thread>

using namespace Platform;
using namespace std::chrono_literals;
using IlvoTest::LocalHttpServer;
using IlvoTest::LogCapture;

namespace {

// Gives up after ten seconds without reporting it, so a request that hangs shows up in the
// caller's check of the result. A request that is done from the start is never polled.
void PollUntilDone(AssetBundleRequest& request) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!request.IsDone() && std::chrono::steady_clock::now() < deadline) {
        request.Poll();
        // Waiting for up to 20 ms keeps the loop from spinning; the second IsDone check avoids a
        // wait after the poll that finished the work.
        if (!request.IsDone()) request.WaitForActivity(20ms);
    }
}

// For literals known to be valid: value() throws on any other text, which fails the test at once.
BundleVersion Version(const char* text) {
    std::string error;
    return BundleVersion::Parse(text, error).value();
}

// Creates the parent folders and replaces an existing file. The unnamed stream closes at the end
// of its statement, so the bytes are on hand for the next call.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A packed music bundle with two clips, as the build makes them.
std::string MusicBundleBytes(const std::string& tag) {
    auto folder = IlvoTest::FreshServicesFolder() / "source";
    // The tag goes into the content, so different tags give bundles with different bytes and
    // therefore different MD5 versions.
    WriteFile(folder / "Level1.ogg", "OggS level one " + tag);
    WriteFile(folder / "vocals" / "Level1Vocals.ogg", "OggS vocals");
    std::string error;
    // The archive is written beside the folder, as "source.zip", and so cannot become one of its
    // own entries.
    EXPECT_TRUE(PackBundleFolder(folder, folder.string() + ".zip", error)) << error;
    return ReadWholeFile(folder.string() + ".zip", error).value();
}

// The same bundle with one bit of its first entry's data flipped: the archive still opens.
std::string WithOneBitFlipped(std::string zip) {
    // Zip numbers have the low byte first. The casts to unsigned char matter: a plain char of 0x90
    // may be negative and would spoil the sum.
    auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(zip[at]) |
                                        (static_cast<unsigned char>(zip[at + 1]) << 8));
    };
    // The header has 30 fixed bytes, with the name's length at 26 and the extra field's at 28. For
    // "Level1.ogg" without an extra field the data starts at 30 + 10 = 40.
    const std::size_t data = 30 + u16(26) + u16(28); // behind the first local file header
    // Only the entry's data changes. Lengths and directory still agree, so the damage shows only
    // when the entry is unpacked and compared with its stored checksum.
    zip[data + 2] = static_cast<char>(zip[data + 2] ^ 0x10);
    return zip;
}

} // namespace

TEST(BundleVersion, ParsesTextForms) {
    struct Case {
        std::string text;
        bool valid;
        std::string formatted; // the text form after a round trip
    };
    // The empty text stands for the zero version, and capitals come back as small letters. The
    // forms with a leading space and with "0x" are 32 characters long, so a check of the length
    // alone would let them through.
    const Case cases[] = {
        {"", true, std::string(32, '0')},
        {"0123456789abcdef0123456789abcdef", true, "0123456789abcdef0123456789abcdef"},
        {"0123456789ABCDEF0123456789ABCDEF", true, "0123456789abcdef0123456789abcdef"},
        {"0123456789abcdef0123456789abcde", false, ""}, // 31 digits
        {"0123456789abcdef0123456789abcdef0", false, ""}, // 33 digits
        {"0123456789abcdefg123456789abcdef", false, ""},
        {" 123456789abcdef0123456789abcdef", false, ""},
        {"0x23456789abcdef0123456789abcdef", false, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<BundleVersion> version = BundleVersion::Parse(c.text, error);
        EXPECT_EQ(version.has_value(), c.valid) << c.text;
        if (version) {
            EXPECT_EQ(version->ToString(), c.formatted);
            EXPECT_EQ(version->IsZero(), c.text.empty());
        } else {
            EXPECT_NE(error.find(c.text), std::string::npos) << error;
        }
    }
}

TEST(AssetBundle, EntriesThatAreNotPlainNamesAreIgnored) {
    // Entries are sorted out while the archive is opened, so the capture has to exist before
    // OpenFile.
    LogCapture log;
    std::string error;
    auto bundle = AssetBundle::OpenFile(ILVO_TEST_DATA_DIR "/bundles/unsafe_names.zip", error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(bundle->GetEntryNames(), (std::vector<std::string>{"music/Level1.ogg", "notes.txt"}));
    for (const char* name : {"../escape.txt", "/etc/absolute.txt", "C:/drive.txt", "music/../../deep.txt"}) {
        EXPECT_TRUE(log.Contains(std::string("ignoring entry '") + name, LogType::Warning)) << name;
        EXPECT_FALSE(bundle->Contains(name));
    }
    // One warning more than the four names tried above, so the archive holds a further entry that
    // is ignored.
    EXPECT_EQ(log.Count(LogType::Warning), 5);
    EXPECT_EQ(bundle->ReadEntry("Level1"), "level one"); // by asset name
    EXPECT_EQ(bundle->ReadEntry("music/Level1.ogg"), "level one"); // by entry name
}

TEST(AssetBundle, MissingAssetGivesNothingAndAWarning) {
    std::string error;
    auto bundle = AssetBundle::OpenFile(ILVO_TEST_DATA_DIR "/bundles/unsafe_names.zip", error);
    ASSERT_TRUE(bundle) << error;
    // Set up after opening, so the warnings about ignored entries are not in this log.
    LogCapture log;
    EXPECT_EQ(bundle->ReadEntry("Level9"), std::nullopt);
    EXPECT_TRUE(log.Contains("no asset named 'Level9'", LogType::Warning));
    EXPECT_EQ(bundle->ReadEntry("escape"), std::nullopt); // the ignored entry cannot be reached by its stem
}

TEST(AssetBundle, BytesThatAreNotAZipAreAnError) {
    std::string zip = MusicBundleBytes("notzip");
    // A zip keeps its directory at the end, so the last body, short by a single byte, is as
    // unreadable as the half one.
    for (const std::string& bytes : {std::string("<html>maintenance</html>"), std::string(),
                                     zip.substr(0, zip.size() / 2), zip.substr(0, zip.size() - 1)}) {
        std::string error;
        EXPECT_EQ(AssetBundle::OpenBytes(bytes, "download", error), nullptr) << bytes.size();
        // The label given to OpenBytes appears in the message, which is how bytes without a file
        // name can be told apart.
        EXPECT_NE(error.find("bundle download is not a readable zip archive"), std::string::npos) << error;
    }
}

TEST(BundlePacker, PacksAFolderByRelativeNameReproducibly) {
    auto folder = IlvoTest::FreshServicesFolder();
    WriteFile(folder / "src" / "Level2.ogg", "two");
    WriteFile(folder / "src" / "sub" / "deeper" / "Theme.ogg", "theme");
    WriteFile(folder / "src" / ".hidden", "x");
    WriteFile(folder / "src" / ".git" / "config", "x");
    std::string error;
    ASSERT_TRUE(PackBundleFolder(folder / "src", folder / "first", error)) << error;
    ASSERT_TRUE(PackBundleFolder(folder / "src", folder / "second", error)) << error;
    // A bundle's version can be the MD5 of its bytes, so packing the same files twice must not
    // change a byte.
    EXPECT_EQ(ReadWholeFile(folder / "first", error), ReadWholeFile(folder / "second", error));

    auto bundle = AssetBundle::OpenFile(folder / "first", error);
    ASSERT_TRUE(bundle) << error;
    // Hidden files are left out, and so is everything in a hidden folder, even "config", whose own
    // name has no dot. Names are relative to the packed folder.
    EXPECT_EQ(bundle->GetEntryNames(), (std::vector<std::string>{"Level2.ogg", "sub/deeper/Theme.ogg"}));
    EXPECT_EQ(bundle->ReadEntry("Theme"), "theme");

    std::filesystem::create_directories(folder / "empty");
    // An empty folder is valid and gives an archive without entries; an absent one is an error and
    // leaves no file behind.
    ASSERT_TRUE(PackBundleFolder(folder / "empty", folder / "empty.zip", error)) << error;
    auto empty = AssetBundle::OpenFile(folder / "empty.zip", error);
    ASSERT_TRUE(empty) << error;
    EXPECT_TRUE(empty->GetEntryNames().empty());

    EXPECT_FALSE(PackBundleFolder(folder / "absent", folder / "absent.zip", error));
    EXPECT_FALSE(std::filesystem::exists(folder / "absent.zip"));
}

TEST(AssetBundleCache, ListsVersionsOldestFirstAndSkipsStrayFiles) {
    auto folder = IlvoTest::FreshServicesFolder();
    AssetBundleCache cache(folder);
    std::string error;
    // The older version has the larger number and is stored last, so neither sorting by value nor
    // the order of storing gives the expected list. Only the file times do.
    BundleVersion older = Version("11111111111111111111111111111111");
    BundleVersion newer = Version("00000000000000000000000000000002");
    ASSERT_TRUE(cache.Store("music", newer, "b", error)) << error;
    ASSERT_TRUE(cache.Store("music", older, "a", error)) << error;
    auto now = std::filesystem::file_time_type::clock::now();
    // The times are set by hand because two files stored in quick succession may carry the same
    // one.
    std::filesystem::last_write_time(folder / "music" / older.ToString(), now - 1h);
    std::filesystem::last_write_time(folder / "music" / newer.ToString(), now);
    WriteFile(folder / "music" / (older.ToString() + ".tmp"), "left by a crash");
    WriteFile(folder / "music" / "notes", "x");

    EXPECT_EQ(cache.GetCachedVersions("music"), (std::vector<BundleVersion>{older, newer}));
    EXPECT_TRUE(cache.IsCached("music", older));
    // The bundle name has to match as a whole; sharing the start "music" is not enough.
    EXPECT_FALSE(cache.IsCached("musicAndroid", older));
    // A name that leads out of the cache folder finds nothing when read and is refused when
    // stored.
    EXPECT_TRUE(cache.GetCachedVersions("../music").empty());
    EXPECT_FALSE(cache.Store("../music", older, "x", error));
}

TEST(AssetBundleRequest, FirstStartDownloadsLaterStartLoadsFromTheCacheOffline) {
    auto folder = IlvoTest::FreshServicesFolder();
    AssetBundleCache cache(folder / "cache");
    std::string bytes = MusicBundleBytes("online");
    auto server = std::make_unique<LocalHttpServer>();
    server->Route("/bundles/music", 200, bytes);

    AssetBundleRequestDef def;
    def.url = server->Url("/bundles/music");
    AssetBundleRequest first(def, cache);
    PollUntilDone(first);
    ASSERT_EQ(first.Result(), AssetBundleResult::Success) << first.Error();
    EXPECT_FALSE(first.IsLoadedFromCache());
    EXPECT_EQ(first.GetName(), "music");
    // No version was asked for, so the bundle gets the MD5 of the body as its version and is
    // cached under it.
    EXPECT_EQ(first.GetVersion(), BundleVersion(Md5(bytes)));
    EXPECT_EQ(first.TakeBundle()->ReadEntry("Level1"), "OggS level one online");
    EXPECT_EQ(cache.GetCachedVersions("music"), std::vector<BundleVersion>{first.GetVersion()});

    // The server is gone before the next request is made, so a success can come only from the
    // cache.
    server->Stop();
    def.version = first.GetVersion();
    AssetBundleRequest offline(def, cache);
    // Checked without a single poll: a cached version is loaded while the request is being
    // constructed.
    EXPECT_TRUE(offline.IsDone()); // no network involved
    EXPECT_EQ(offline.Result(), AssetBundleResult::Success);
    EXPECT_TRUE(offline.IsLoadedFromCache());
    auto bundle = offline.TakeBundle();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->ReadEntry("Level1Vocals"), "OggS vocals");
    // TakeBundle hands the bundle over once; after that the request has none to give.
    EXPECT_EQ(offline.TakeBundle(), nullptr);

    def.version = BundleVersion(); // "whatever the server has" always asks the server
    AssetBundleRequest latest(def, cache);
    PollUntilDone(latest);
    // The cache still holds a good copy, but a request without a version does not fall back on it.
    EXPECT_TRUE(latest.IsNetworkError());
    EXPECT_FALSE(latest.Error().empty());
    EXPECT_EQ(latest.TakeBundle(), nullptr);
}

TEST(AssetBundleRequest, RequestedVersionAndChecksum) {
    auto folder = IlvoTest::FreshServicesFolder();
    std::string bytes = MusicBundleBytes("checksum");
    std::ofstream(folder / "music", std::ios::binary) << bytes;
    AssetBundleCache cache(folder / "cache");

    AssetBundleRequestDef def;
    def.url = "file://" + (folder / "music").string();
    // This is not the MD5 of the body. The version asked for serves as the key in the cache, while
    // the checksum decides whether the body is accepted.
    def.version = Version("00112233445566778899aabbccddeeff");
    // Flipping the lowest bit gives a value that is certain to differ from the real checksum.
    def.checksum = Crc32(bytes) ^ 1;
    LogCapture log;
    AssetBundleRequest wrong(def, cache);
    PollUntilDone(wrong);
    EXPECT_EQ(wrong.Result(), AssetBundleResult::DataError);
    // A body that arrived whole but is wrong counts neither as a network nor as an HTTP error.
    EXPECT_FALSE(wrong.IsNetworkError() || wrong.IsHttpError());
    EXPECT_TRUE(log.Contains("checksum", LogType::Warning));
    EXPECT_TRUE(cache.GetCachedVersions("music").empty());

    def.checksum = Crc32(bytes);
    AssetBundleRequest right(def, cache);
    PollUntilDone(right);
    EXPECT_EQ(right.Result(), AssetBundleResult::Success) << right.Error();
    EXPECT_EQ(cache.GetCachedVersions("music"), std::vector<BundleVersion>{def.version});
}

TEST(AssetBundleRequest, FailedDownloadsGiveNoBundleAndCacheNothing) {
    LocalHttpServer server;
    server.Route("/error/music", 500, "<html>server broke</html>");
    server.Route("/page/music", 200, "<html>captive portal login</html>");
    server.RouteTruncated("/cut/music", MusicBundleBytes("cut").substr(0, 40), 4000);
    server.RouteSilent("/silent/music");
    struct Case {
        std::string url;
        AssetBundleResult result;
        bool networkError;
        bool httpError;
    };
    // A page sent with status 200 is a data error: the transfer worked, but the body is no zip.
    // Requests refused as invalid have their own result and still report a network error. The bare
    // "/" is one of them, having no last part to name a bundle after.
    const Case cases[] = {
        {server.Url("/missing/music"), AssetBundleResult::HttpError, false, true},
        {server.Url("/error/music"), AssetBundleResult::HttpError, false, true},
        {server.Url("/page/music"), AssetBundleResult::DataError, false, false},
        {server.Url("/cut/music"), AssetBundleResult::NetworkError, true, false},
        {server.Url("/silent/music"), AssetBundleResult::NetworkError, true, false},
        {"ftp://127.0.0.1/music", AssetBundleResult::InvalidRequest, true, false},
        {server.Url("/"), AssetBundleResult::InvalidRequest, true, false},
    };
    auto folder = IlvoTest::FreshServicesFolder();
    AssetBundleCache cache(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        AssetBundleRequestDef def;
        def.url = c.url;
        // Lets the silent server run into the request's own time-out, long before PollUntilDone
        // gives up.
        def.options.totalTimeout = 300ms;
        AssetBundleRequest request(def, cache);
        PollUntilDone(request);
        EXPECT_EQ(request.Result(), c.result) << request.Error();
        EXPECT_EQ(request.IsNetworkError(), c.networkError);
        EXPECT_EQ(request.IsHttpError(), c.httpError);
        EXPECT_FALSE(request.Error().empty());
        EXPECT_EQ(request.TakeBundle(), nullptr);
    }
    // The folder is shared by all cases and must be quite empty, so not even the piece received
    // from the cut-off body is kept.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(AssetBundleRequest, DamagedCachedCopyIsFetchedAgain) {
    auto folder = IlvoTest::FreshServicesFolder();
    AssetBundleCache cache(folder);
    BundleVersion version = Version("0000000000000000000000000000abcd");
    std::string error;
    // Store takes the bytes as they are; whether they form a bundle is found out only when a
    // request loads them.
    ASSERT_TRUE(cache.Store("music", version, "PK\x03\x04 half a file", error));
    std::string bytes = MusicBundleBytes("damaged");
    LocalHttpServer server;
    server.Route("/music", 200, bytes);

    LogCapture log;
    AssetBundleRequestDef def;
    def.url = server.Url("/music");
    def.version = version;
    AssetBundleRequest request(def, cache);
    PollUntilDone(request);
    ASSERT_EQ(request.Result(), AssetBundleResult::Success) << request.Error();
    EXPECT_FALSE(request.IsLoadedFromCache());
    // One request is enough: the damaged copy is noticed before the server is asked, and the
    // download is not repeated.
    EXPECT_EQ(server.RequestCount(), 1);
    EXPECT_TRUE(log.Contains("dropping a damaged copy of 'music'", LogType::Warning));
    // The fresh bytes take the place of the damaged ones under the version that was asked for.
    EXPECT_EQ(ReadWholeFile(folder / "music" / version.ToString(), error), bytes);
}

TEST(AssetBundleRequest, AnEntryWithOneBitFlippedIsNeverCached) {
    auto folder = IlvoTest::FreshServicesFolder();
    const std::string good = MusicBundleBytes("good");
    const std::string damaged = WithOneBitFlipped(good);
    std::string error;
    // Opening succeeds, so a request that only opened the archive would cache the damage. It has
    // to read the entries as well.
    ASSERT_TRUE(AssetBundle::OpenBytes(damaged, "damaged", error)) << "the archive itself still opens";

    // From the server: refused, nothing kept.
    AssetBundleCache cache(folder / "cache");
    LocalHttpServer server;
    server.Route("/music", 200, damaged);
    AssetBundleRequestDef def;
    def.url = server.Url("/music");
    AssetBundleRequest fetched(def, cache);
    PollUntilDone(fetched);
    EXPECT_EQ(fetched.Result(), AssetBundleResult::DataError);
    // The error names the entry that failed, not only the bundle.
    EXPECT_NE(fetched.Error().find("Level1.ogg' is damaged"), std::string::npos) << fetched.Error();
    EXPECT_TRUE(cache.GetCachedVersions("music").empty());

    // In the cache already: dropped, and the server's good copy fetched and kept.
    server.Route("/music", 200, good);
    def.version = Version("0000000000000000000000000000abcd");
    // Puts the damaged bundle straight into the cache, past the check that a download goes
    // through.
    ASSERT_TRUE(cache.Store("music", def.version, damaged, error));
    // Begins after the refused download, so the warning found below comes from the cached copy.
    LogCapture log;
    AssetBundleRequest again(def, cache);
    PollUntilDone(again);
    ASSERT_EQ(again.Result(), AssetBundleResult::Success) << again.Error();
    EXPECT_FALSE(again.IsLoadedFromCache());
    EXPECT_TRUE(log.Contains("dropping a damaged copy of 'music'", LogType::Warning));
    EXPECT_EQ(ReadWholeFile(folder / "cache" / "music" / def.version.ToString(), error), good);
}

TEST(AssetBundle, EntriesDeclaringMoreThanTheLimitAreLeftOut) {
    auto folder = IlvoTest::FreshServicesFolder() / "source";
    WriteFile(folder / "huge.ogg", std::string(5000, '\0')); // deflates to a few bytes
    WriteFile(folder / "small.ogg", "OggS small");
    std::string error;
    ASSERT_TRUE(PackBundleFolder(folder, folder.string() + ".zip", error)) << error;
    std::string bytes = ReadWholeFile(folder.string() + ".zip", error).value();

    // The limit is static and holds for every bundle opened from here on. It is set back right
    // after the opening, before the ASSERT, which could otherwise leave the test with the small
    // limit in force.
    AssetBundle::SetMaxEntryBytesForTesting(1000);
    LogCapture log;
    auto bundle = AssetBundle::OpenBytes(bytes, "big.zip", error);
    AssetBundle::SetMaxEntryBytesForTesting(0);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(bundle->GetEntryNames(), std::vector<std::string>{"small.ogg"});
    // The declared size of 5000 is what counts; the few bytes the entry takes in the archive would
    // pass any such limit.
    EXPECT_TRUE(log.Contains("ignoring entry 'huge.ogg': it declares 5000 bytes, more than the limit of 1000",
                             LogType::Warning));
    // The normal limit is back by now, yet the entry stays out of reach, since it was left out
    // when the bundle was opened.
    EXPECT_FALSE(bundle->ReadEntry("huge"));
    EXPECT_EQ(bundle->ReadEntry("small"), "OggS small");
}

TEST(AssetBundleCache, StoringANewVersionDropsTheOldestBeyondTwo) {
    auto folder = IlvoTest::FreshServicesFolder();
    AssetBundleCache cache(folder);
    std::string error;
    const BundleVersion first = Version("00000000000000000000000000000001");
    const BundleVersion second = Version("00000000000000000000000000000002");
    const BundleVersion third = Version("00000000000000000000000000000003");
    ASSERT_TRUE(cache.Store("music", first, "a", error)) << error;
    ASSERT_TRUE(cache.Store("music", second, "b", error)) << error;
    auto now = std::filesystem::file_time_type::clock::now();
    // With the first version two hours old and the second one hour old, it is clear which one the
    // third has to push out.
    std::filesystem::last_write_time(folder / "music" / first.ToString(), now - 2h);
    std::filesystem::last_write_time(folder / "music" / second.ToString(), now - 1h);
    ASSERT_TRUE(cache.Store("music", third, "c", error)) << error;
    EXPECT_EQ(cache.GetCachedVersions("music"), (std::vector<BundleVersion>{second, third}));

    // The version just stored stays even when the clock makes it look older than the others.
    std::filesystem::last_write_time(folder / "music" / third.ToString(), now + 1h);
    // At this point the second version is an hour old and the third is dated an hour ahead, so the
    // second is the one to go.
    ASSERT_TRUE(cache.Store("music", first, "a", error)) << error;
    EXPECT_TRUE(cache.IsCached("music", first));
    EXPECT_TRUE(cache.IsCached("music", third));
    EXPECT_FALSE(cache.IsCached("music", second));
}

TEST(AssetBundleRequest, TheFinishingWorkRunsOffThePollingThread) {
    auto folder = IlvoTest::FreshServicesFolder();
    std::string bytes = MusicBundleBytes("worker");
    std::ofstream(folder / "music", std::ios::binary) << bytes;
    AssetBundleCache cache(folder / "cache");
    std::thread::id writer;
    // The hook runs inside the cache's file write, on whichever thread does it, and notes that
    // thread. Returning true lets the write go on. It holds a reference to a local, so it is taken
    // out again before the test can end.
    SetAtomicWriteFaultForTesting([&](std::size_t) {
        writer = std::this_thread::get_id();
        return true;
    });
    AssetBundleRequestDef def;
    def.url = "file://" + (folder / "music").string();
    // Has to be set before the request is made. The setting is static and so also holds for
    // requests made later in the same process.
    AssetBundleRequest::SetFinishOnWorkerThread(true);
    AssetBundleRequest request(def, cache);
    PollUntilDone(request);
    SetAtomicWriteFaultForTesting(nullptr);
    ASSERT_EQ(request.Result(), AssetBundleResult::Success) << request.Error();
    // A default id would mean that the hook never ran; the comparison with this thread would then
    // pass without proving anything.
    EXPECT_NE(writer, std::thread::id());
    EXPECT_NE(writer, std::this_thread::get_id()) << "the cache write (with its fsync) held the frame";
    EXPECT_EQ(request.TakeBundle()->ReadEntry("Level1"), "OggS level one worker");
    EXPECT_TRUE(cache.IsCached("music", BundleVersion(Md5(bytes))));
}

TEST(AssetBundleRequest, ABodyAboveTheLimitIsRefusedAndNothingIsCached) {
    LocalHttpServer server;
    server.Route("/music", 200, MusicBundleBytes("big"));
    auto folder = IlvoTest::FreshServicesFolder();
    AssetBundleCache cache(folder);
    AssetBundleRequestDef def;
    def.url = server.Url("/music");
    // Any real bundle is larger than 64 bytes, so the download is stopped for its size before its
    // content matters.
    def.options.maxBodyBytes = 64;
    LogCapture log;
    AssetBundleRequest request(def, cache);
    PollUntilDone(request);
    // A body that is too large counts as a network error, not as a data error.
    EXPECT_EQ(request.Result(), AssetBundleResult::NetworkError);
    EXPECT_NE(request.Error().find("larger than the limit of 64 bytes"), std::string::npos) << request.Error();
    EXPECT_TRUE(log.Contains("Download refused", LogType::Error));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(AssetBundleRequest, ASlowServerThatBreaksOffIsResumedWhereItStoppedAtTheNextStart) {
    // Every connection to this server ends after 25 KB, as a line too slow for the time-out
    // would; each start asks only for the rest, so the third start has the whole bundle.
    auto folder = IlvoTest::FreshServicesFolder();
    std::string noise(100'000, ' ');
    // The fixed seed gives the same letters in every run, so the packed size and the number of
    // slices stay the same.
    std::mt19937 random(5);
    for (char& c : noise) c = static_cast<char>('a' + random() % 26); // packs to about 64 KB: three slices
    const std::string bundle = MusicBundleBytes(noise);
    LocalHttpServer server;
    LocalHttpServer::Response slow;
    slow.mode = LocalHttpServer::Mode::Ranges;
    slow.body = bundle;
    slow.etag = "\"v1\"";
    slow.sliceBytes = 25'000;
    server.Route("/music", slow);
    AssetBundleCache cache(folder);
    AssetBundleRequestDef def;
    def.url = server.Url("/music");

    std::vector<AssetBundleResult> results;
    // Each round makes a new request, as a new start of the program would; only the cache carries
    // the received part from one to the next. The limit of four rounds ends the loop if resuming
    // makes no progress.
    for (int start = 0; start < 4 && (results.empty() || results.back() != AssetBundleResult::Success); ++start) {
        AssetBundleRequest request(def, cache);
        PollUntilDone(request);
        results.push_back(request.Result());
        if (request.Result() == AssetBundleResult::Success) {
            EXPECT_EQ(request.TakeBundle()->ReadEntry("Level1"), "OggS level one " + noise);
        }
    }
    // A size above 50,000 and up to 75,000 takes exactly three slices of 25,000. Outside that
    // range the results expected below would not apply.
    ASSERT_TRUE(bundle.size() > 50'000 && bundle.size() <= 75'000) << bundle.size();
    EXPECT_EQ(results, (std::vector<AssetBundleResult>{AssetBundleResult::NetworkError, AssetBundleResult::NetworkError,
                                                       AssetBundleResult::Success}));
    // The first start asks without a range. The later ones begin at the first byte they lack: with
    // bytes 0 to 24999 kept, that is 25000.
    EXPECT_EQ(server.RangesAsked(), (std::vector<std::string>{"", "bytes=25000-", "bytes=50000-"}));
    // The version is the MD5 of the whole joined body, so a gap or an overlap between the slices
    // would show here.
    EXPECT_EQ(cache.GetCachedVersions("music"), std::vector<BundleVersion>{BundleVersion(Md5(bundle))});
    EXPECT_FALSE(cache.FindPartial("music")) << "nothing is left to resume";

    // A kept start of another version of the body is not glued to this one: the server sends
    // the whole body, since If-Range names the old version.
    std::string error;
    ASSERT_TRUE(cache.StorePartial("music", {def.url, "\"v0\"", 0}, std::string(40'000, 'x'), error)) << error;
    // With no slice size the server sends the body in one piece, so this single request can
    // succeed.
    slow.sliceBytes = 0;
    server.Route("/music", slow);
    // The finished bundle is in the cache, but def names no version, so the server is asked again
    // and the kept start comes into play.
    AssetBundleRequest fresh(def, cache);
    PollUntilDone(fresh);
    ASSERT_EQ(fresh.Result(), AssetBundleResult::Success) << fresh.Error();
    // Had the 40,000 x's been kept as the start of the body, the MD5 would differ.
    EXPECT_EQ(fresh.GetVersion(), BundleVersion(Md5(bundle)));
}

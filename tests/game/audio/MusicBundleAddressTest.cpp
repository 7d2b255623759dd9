/*
 * Covers the two steps that lead to the bundle's address: choosing one of three sources, then
 * turning a content folder into a file address. The environment variable belongs to the whole
 * process, so the first test clears it at both ends and other tests do not inherit it.
 */
#include "game/audio/MusicBundleAddress.h"

#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace Tovanel::ILVO {
namespace {

TEST(MusicBundleAddress, TheEnvironmentThenTheSceneThenTheProjectChooseTheAddress) {
    IlvoTest::HeadlessWorld world;
    ::unsetenv("ILVO_MUSIC_BUNDLE_URL");
    // An empty scene address counts as not set, which lets the project's own address through.
    EXPECT_EQ(ChooseMusicBundleAddress("", world.Content()), "bundleserver/") << "content/project.json's address";
    EXPECT_EQ(ChooseMusicBundleAddress("https://scene.example/", world.Content()), "https://scene.example/");
    ::setenv("ILVO_MUSIC_BUNDLE_URL", "https://override.example/b/", 1);
    EXPECT_EQ(ChooseMusicBundleAddress("https://scene.example/", world.Content()), "https://override.example/b/");
    ::unsetenv("ILVO_MUSIC_BUNDLE_URL");
}

TEST(MusicBundleAddress, AContentFolderBecomesTheFileAddressOfThePackedBundleAndServerAddressesStay) {
    IlvoTest::HeadlessWorld world;
    EXPECT_EQ(ResolveMusicBundleAddress("https://cdn.example/ilvo/", "music", world.Content()),
              "https://cdn.example/ilvo/");
    const std::string resolved = ResolveMusicBundleAddress("bundleserver/", "music", world.Content());
    ASSERT_EQ(resolved.rfind("file://", 0), 0u) << resolved;
    const std::filesystem::path packed = resolved.substr(7) + "music";
    EXPECT_TRUE(std::filesystem::is_regular_file(packed)) << packed << ": the packed bundle, not its source folder";
    EXPECT_EQ(ResolveMusicBundleAddress("../outside/", "music", world.Content()), "../outside/")
        << "a path leaving the content is left for the download to refuse";
}

} // namespace
} // namespace Tovanel::ILVO

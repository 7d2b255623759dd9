#pragma once
// Compares a screenshot with a stored reference picture, as a player would see a difference: both
// are shrunk by averaging blocks of pixels (so a glyph drawn a pixel to the side, or a rounding of
// one step, disappears), and the shrunk pictures may differ in only a few places. A moved panel, a
// missing button or text in the wrong place changes many blocks and fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace IlvoTest {

struct ScreenshotTolerance {
    int shrink = 6; // blocks of shrink x shrink pixels are averaged
    int channelDelta = 40; // a block differs when a channel moved by more than this (of 255)
    double differing = 0.002; // the share of blocks that may differ (a 150 px button is 0.3 %)
};

/// Compares the PNG `actual` with `reference` (a picture stored shrunk). Without a reference the
/// shrunk picture is written as the reference; with ILVO_UPDATE_SCREENSHOTS=1 in the environment a
/// reference that does not match is written again; either passes with a note. On a mismatch a picture of the differing
/// blocks is written beside `actual` (name ending in "_diff.png") and named in the failure.
[[nodiscard]] ::testing::AssertionResult MatchesReference(const std::filesystem::path& actual,
                                                          const std::filesystem::path& reference,
                                                          const ScreenshotTolerance& tolerance = {});

} // namespace IlvoTest

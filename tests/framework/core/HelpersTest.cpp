/*
 * Checks small framework helpers against exact results: preference flags, null checks with a log
 * line, choosing among raycast hits, shuffling, matrix rows and columns, and the model shared by a
 * view and its controller. Flags are written through the helpers and read back as raw integers
 * from the world's preferences, and log output is read from a capture made before the calls. The
 * hit cases are table rows run through one parameterized test, which checks the chosen index and
 * also how many hits were examined.
 */
#include "framework/core/Helpers.h"

#include "framework/core/BaseNonMonoView.h"
#include "framework/core/ClassExtensions.h"

#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Tovanel::Framework {
namespace {

TEST(HelpersTest, PreferenceBoolsReadOneAsTrueAndEverythingElseAsFalse) {
    IlvoTest::HeadlessWorld world;
    EXPECT_FALSE(Helpers::GetPlayerPrefsBool("flag"));
    Helpers::SetPlayerPrefsBool("flag", true);
    EXPECT_TRUE(Helpers::GetPlayerPrefsBool("flag"));
    EXPECT_EQ(world.Services().Preferences().GetInt("flag"), 1);
    Helpers::SetPlayerPrefsBool("flag", false);
    // The fallback of 9 tells a stored 0 from a missing key, which would read as 9.
    EXPECT_EQ(world.Services().Preferences().GetInt("flag", 9), 0);
    world.Services().Preferences().SetInt("flag", 2);
    EXPECT_FALSE(Helpers::GetPlayerPrefsBool("flag"));
}

TEST(HelpersTest, CheckIfNullLogsTheCallersTextOnlyForNull) {
    IlvoTest::LogCapture log;
    int present = 0;
    EXPECT_FALSE(Helpers::CheckIfNull(&present, "not logged"));
    EXPECT_TRUE(Helpers::CheckIfNull(nullptr, "the button is missing"));
    EXPECT_EQ(log.Messages(Platform::LogType::Error), (std::vector<std::string>{"the button is missing"}));
    // Counts lines of every type, so the call with a valid pointer wrote nothing at all.
    EXPECT_EQ(log.Lines().size(), 1u);
}

// Hits as (has sprite, sorting-layer id, order), nearest first.
struct Hit {
    bool sprite;
    int layer;
    int order;
};
struct PickCase {
    const char* name;
    std::vector<Hit> hits;
    // Index into hits, or empty when there is nothing to pick.
    std::optional<std::size_t> expected;
};

// Names the case in the test list, not its bytes.
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class PickWithOrder : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickWithOrder, ChoosesTheHitDrawnOnTop) {
    IlvoTest::LogCapture log;
    const PickCase& c = GetParam();
    std::size_t examined = 0;
    auto picked = ClassExtensions::PickWithOrder(c.hits, [&](const Hit& h) -> std::optional<SpriteSortKey> {
        ++examined;
        if (!h.sprite) return std::nullopt;
        return SpriteSortKey{h.layer, h.order};
    });
    EXPECT_EQ(picked, c.expected);
    if (c.hits.empty()) {
        EXPECT_TRUE(log.Lines().empty());
    } else {
        EXPECT_EQ(log.Messages(),
                  (std::vector<std::string>{"Number of raycast hits: " + std::to_string(c.hits.size())}));
    }
    // The scan stops at the first hit without a sprite.
    std::size_t stop = 0;
    while (stop < c.hits.size() && c.hits[stop].sprite) ++stop;
    // For sprite, no sprite, sprite, stop is 1 and two hits are examined. The minimum covers lists
    // without a stopper, where stop already equals the size, and the empty list, which gives 0.
    EXPECT_EQ(examined, std::min(stop + 1, c.hits.size()));
}

// Layer is compared before order: layer 3 with order -5 beats layer 7 with order 100. Orders 5, 9,
// 9 give index 1, as an equal key does not replace the nearer hit.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickWithOrder,
    ::testing::Values(PickCase{"NoHit", {}, std::nullopt},
                      PickCase{"GreatestOrderWithinALayerNearerOnATie", {{true, 0, 5}, {true, 0, 9}, {true, 0, 9}}, 1},
                      PickCase{"SmallestLayerIdentifierWins", {{true, 7, 100}, {true, 3, -5}}, 1},
                      PickCase{"NoSpriteStopsTheScan", {{true, 0, 1}, {false, 0, 0}, {true, 0, 50}}, 0},
                      PickCase{"FirstHitWithoutSprite", {{false, 0, 0}, {true, -4, 3}}, 0},
                      PickCase{"NegativeLayerIdentifiers", {{true, 2, 0}, {true, -1, 0}, {true, -1, -3}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClassExtensionsTest, ShuffleMovesEveryElement) {
    IlvoTest::HeadlessWorld world;
    std::vector<char> two{'a', 'b'};
    ClassExtensions::Shuffle(two);
    EXPECT_EQ(two, (std::vector<char>{'b', 'a'}));
    // Three elements have two valid results, b c a and c a b, so each position is checked instead
    // of one fixed order.
    for (int run = 0; run < 50; ++run) {
        std::vector<char> three{'a', 'b', 'c'};
        ClassExtensions::Shuffle(three);
        EXPECT_NE(three[0], 'a');
        EXPECT_NE(three[1], 'b');
        EXPECT_NE(three[2], 'c');
    }
    // A single element has nowhere to move and must stay as it is.
    std::vector<char> empty, one{'x'};
    ClassExtensions::Shuffle(empty);
    ClassExtensions::Shuffle(one);
    EXPECT_EQ(one, std::vector<char>{'x'});
}

TEST(ClassExtensionsTest, RowsAndColumnsOfATwoByThreeMatrix) {
    Matrix<int> m{{1, 2, 3}, {4, 5, 6}};
    EXPECT_EQ(ClassExtensions::GetRow(m, 1), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(ClassExtensions::GetCol(m, 2), (std::vector<int>{3, 6}));
    ClassExtensions::SetRow(m, 0, {7, 8, 9, 10}); // longer vectors are fine
    // Runs after SetRow, so its 0 replaces the 8 just written to the top row.
    ClassExtensions::SetCol(m, 1, {0, -1});
    EXPECT_EQ(m, (Matrix<int>{{7, 0, 9}, {4, -1, 6}}));
}

struct ProbeModel : BaseModel {
    int value = 0;
};
struct ProbeController : BaseController<ProbeModel> {
    ProbeModel* Seen() const { return Model(); }
};
struct ProbeView : BaseNonMonoView<ProbeModel, ProbeController> {
    // Compares addresses, since a separate model with equal values would otherwise pass.
    bool SharesModel() const { return Controller().Seen() == &Model(); }
};

TEST(BaseViewTest, APlainViewsControllerWorksOnTheViewsOwnModel) {
    ProbeView view;
    EXPECT_TRUE(view.SharesModel());
}

} // namespace
} // namespace Tovanel::Framework

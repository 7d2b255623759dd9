/*
 * Checks the painters' names of the credits twice: as the vector the static function returns, and
 * as the newline-joined text the component puts on a mesh.
 */
#include "game/screens/CreditsArtistList.h"

#include "ScreensWorld.h"
#include "platform/render/TextMesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CreditsArtistList, NamesThePaintersOfTheLevelRecordsInPlayOrder) {
    IlvoTest::ScreensWorld w;
    // The tutorial first; a record without a painter adds no empty line.
    EXPECT_EQ(Tovanel::ILVO::CreditsArtistList::ArtistsInPlayOrder(),
              (std::vector<std::string>{"Ines Marlowe", "Tomas Errin", "Hedda Varn", "Olek Brandt"}));
    auto& list = w.world.Engine().CreateGameObject("Artists");
    auto& text = list.AddComponent<Platform::TextMesh>();
    // No frame is stepped before the text is read, so the mesh has to exist already.
    list.AddComponent<Tovanel::ILVO::CreditsArtistList>();
    EXPECT_EQ(text.Text(), "Ines Marlowe\nTomas Errin\nHedda Varn\nOlek Brandt");
}

} // namespace

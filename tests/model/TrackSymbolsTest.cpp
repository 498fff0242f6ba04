/*
 * Drives a track's symbol list through inserting, deleting, shifting, pasting and range edits, and
 * compares the outcome as text. The fixture gives each test a fresh song with one track, which the
 * tests fill with numbered test symbols. Listing() then walks the track's symbols in stored order,
 * so one string checks order, start ticks and the end ticks of spanning symbols together.
 */
#include "model/MidiTrack.h"

#include "model/MusicScore.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nvtest::Symbol;

class TrackSymbols : public ::testing::Test {
protected:
    void SetUp() override { m_track = &nvtest::AddTrack(m_song); }

    // "id@tick" per symbol, with "-end" for spanning symbols.
    std::string Listing() const {
        std::string text;
        for (const auto& symbol : m_track->GetSymbols()) {
            if (!text.empty())
                text += ' ';
            // The cast is unchecked, so a test may put only symbols made by nvtest::Symbol into
            // the track.
            text += std::to_string(static_cast<nvtest::CTestSymbol&>(*symbol).Id());
            text += '@';
            text += std::to_string(symbol->GetTick());
            if (symbol->IsSpanning()) {
                text += '-';
                text += std::to_string(symbol->GetEndTick());
            }
        }
        return text;
    }

    CMusicScore m_song;
    midi::CMidiTrack* m_track = nullptr;
};

TEST_F(TrackSymbols, InsertKeepsTickOrderAndGoesBeforeEqualTicks) {
    for (auto [id, tick] : {std::pair{1, 480}, {2, 0}, {3, 480}, {4, 960}, {5, 480}})
        m_track->InsertSymbol(Symbol(id, tick));
    // Each new symbol goes in front of those at its own tick: 3 lands before 1, then 5 before 3.
    EXPECT_EQ(Listing(), "2@0 5@480 3@480 1@480 4@960");

    int first = 0;
    int last = 0;
    // The end tick is exclusive: 100 to 960 covers indexes 1 to 3, and the symbol at 960 stays
    // out. A range without symbols sets both results to -1.
    m_track->Symbols().FindInRange(100, 960, first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
    m_track->Symbols().FindInRange(961, 2000, first, last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);

    m_track->Symbols().Delete(0);
    EXPECT_EQ(Listing(), "5@480 3@480 1@480 4@960");
}

TEST_F(TrackSymbols, DeletingARangeClosesTheGap) {
    m_track->InsertSymbol(Symbol(1, 100));
    m_track->InsertSymbol(Symbol(2, 480));
    m_track->InsertSymbol(Symbol(3, 900, kSymbolArc, 1100));
    m_track->InsertSymbol(Symbol(4, 1000));
    m_track->InsertSymbol(Symbol(5, 960, kSymbolLine, 1200));
    // The bounds come in reverse order and still mean 480 up to 960. Symbols 2 and 3 start inside
    // and go, even though 3 ends at 1100. Symbol 5 at 960 stays, and closing the gap takes 480 off
    // the rest: 960-1200 becomes 480-720, and 1000 becomes 520.
    m_track->Symbols().DeleteInRange(960, 480, 1);
    EXPECT_EQ(Listing(), "1@100 5@480-720 4@520");
}

TEST_F(TrackSymbols, DeletingWithoutClosingLeavesTheRest) {
    m_track->InsertSymbol(Symbol(1, 100));
    m_track->InsertSymbol(Symbol(2, 1000));
    m_track->Symbols().DeleteInRange(0, 480, 0);
    EXPECT_EQ(Listing(), "2@1000");
}

TEST_F(TrackSymbols, ShiftMovesTheSymbolsFromTheTickWithTheirEnds) {
    m_track->InsertSymbol(Symbol(1, 100));
    m_track->InsertSymbol(Symbol(2, 480, kSymbolGraph, 600));
    // The start tick is inclusive, so the symbol at exactly 480 moves, and its end moves along
    // from 600 to 696.
    m_track->Symbols().ShiftLater(480, 96);
    EXPECT_EQ(Listing(), "1@100 2@576-696");
    m_track->Symbols().ShiftLater(0, 0);
    EXPECT_EQ(Listing(), "1@100 2@576-696");
}

TEST_F(TrackSymbols, PasteScalesTimesAndTakesTheCurrentTrack) {
    nvtest::AddTrack(m_song);
    m_song.SetCurrentTrack(1);
    m_track->InsertSymbol(Symbol(1, 500));
    std::vector<std::unique_ptr<CSymbolBase>> clip;
    clip.push_back(Symbol(7, 1000));
    clip.push_back(Symbol(8, 1100, kSymbolPicture, 1300));
    // A pasted time is 384 + (tick - 1000) * 0.5, so 1100 gives 434 and the end 1300 gives 534.
    // The symbols take the index of the song's current track, not that of the track they are
    // pasted into.
    m_track->Symbols().Paste(384, 1000, 0.5f, std::move(clip));
    EXPECT_EQ(Listing(), "7@384 8@434-534 1@500");
    EXPECT_EQ(m_track->GetSymbols()[0]->GetTrackIndex(), 1);
}

TEST_F(TrackSymbols, RangeOperationsReachOnlyTheRange) {
    EXPECT_EQ(m_track->Symbols().MoveInRange(0, 100, 1.0f, 1.0f), 0) << "a track without symbols";
    m_track->InsertSymbol(Symbol(1, 0, kSymbolSelf));
    m_track->InsertSymbol(Symbol(2, 96, kSymbolLabel));
    m_track->InsertSymbol(Symbol(3, 192, kSymbolSymbol));

    EXPECT_EQ(m_track->Symbols().SetColorInRange(0, 192, 0xFF0000u), 1);
    // The result is a flag and not a count: two symbols get the size, yet it is 1. SetTrackIndex
    // below does return the number of symbols.
    EXPECT_EQ(m_track->Symbols().SetSizeInRange(0, 1000, 30), 1);
    // The end is 193 so that the symbol at 192 falls inside the exclusive range.
    EXPECT_EQ(m_track->Symbols().MoveInRange(96, 193, 2.5f, -1.0f), 1);
    const auto& symbols = m_track->GetSymbols();
    const auto size = [&](int i) { return static_cast<nvtest::CTestSymbol&>(*symbols[i]).Size(); };
    EXPECT_EQ(symbols[0]->GetColor(), 0xFF0000u);
    EXPECT_EQ(symbols[2]->GetColor(), 0u);
    EXPECT_EQ(size(0), 30);
    EXPECT_EQ(size(1), 0) << "labels have no size";
    EXPECT_EQ(size(2), 30);
    EXPECT_FLOAT_EQ(symbols[0]->GetXOffset(), 0.0f);
    EXPECT_FLOAT_EQ(symbols[1]->GetXOffset(), 2.5f);
    EXPECT_FLOAT_EQ(symbols[2]->GetYOffset(), -1.0f);
    EXPECT_EQ(m_track->Symbols().SetTrackIndex(4), 3);
    EXPECT_EQ(symbols[1]->GetTrackIndex(), 4);
}

} // namespace

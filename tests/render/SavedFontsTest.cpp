/*
 * Checks that a font's description outlives saving, drawing and being handed to a track's symbols.
 * The first test writes a song to bytes, reads it back, measures a text with the loaded font and
 * then repeats the round trip, so that anything drawing changed would show in the second copy. The
 * other two work on a track in memory: one applies a font by symbol kind and counts the changes,
 * the other draws with the track's note font and reads the recorded command.
 */
#include "model/MidiTrack.h"
#include "model/SongBuilder.h"
#include "model/MusicScore.h"
#include "render/NotationPainter.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/LabelCtrl.h"
#include "symbols/OrnamentCtrls.h"
#include "tests/fileio/ScoreFileTest.h"
#include "tests/support/SharedPainter.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

class SavedFonts : public nvtest::ScoreFileTest {};

// The reference cast throws when the first symbol is no label, and at() throws when there is none,
// so a label lost in saving fails the test at once.
const CLabelCtrl& FirstLabel(CMusicScore& song) {
    return dynamic_cast<const CLabelCtrl&>(*song.GetTrack(1)->GetSymbols().at(0));
}

TEST_F(SavedFonts, ASongSavedWithArialLabelsKeepsArialAfterDrawing) {
    CMusicScore song;
    CSongBuilder(song).NewSong();
    auto label = std::make_unique<CLabelCtrl>(0, 1);
    label->SetLabelText(QStringLiteral("Allegro"));
    CScoreFont arial(1.0f);
    arial.Describe(CScoreFont::PlainDescription(QStringLiteral("Arial"), 18));
    label->SetFont(arial);
    CSongBuilder(song).Track(1)->InsertSymbol(std::move(label));
    const nvtest::ByteVector first = Write(song);

    CMusicScore read;
    ASSERT_EQ(Read(first, read), fileio::ReadStatus::kRead);
    // Drawing realises the label's font, through its stand-in.
    CScoreFont& font = const_cast<CLabelCtrl&>(FirstLabel(read)).GetFont();
    QRect rect;
    nvtest::SharedPainter().MeasureTextRect(rect, nullptr, font, QStringLiteral("Allegro"), 0);
    // The two names must differ here: the realised font resolves to DejaVu Sans while the
    // description still says Arial.
    EXPECT_EQ(QFontInfo(font.Font()).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(font.GetDescription().FaceName(), QStringLiteral("Arial"));

    CMusicScore again;
    // This save starts from the song whose font was already realised, which the first save could
    // not cover.
    ASSERT_EQ(Read(Write(read), again), fileio::ReadStatus::kRead);
    EXPECT_EQ(FirstLabel(again).GetFont().GetDescription().FaceName(), QStringLiteral("Arial"));
}

TEST_F(SavedFonts, ATrackFontGoesToEverySymbolOfItsKind) {
    midi::CMidiTrack track(nullptr);
    for (int tick : {0, 96}) {
        auto note = std::make_unique<CFreeNoteCtrl>();
        note->SetTick(tick);
        track.InsertSymbol(std::move(note));
    }
    track.InsertSymbol(std::make_unique<COrnamentCtrls>());
    track.InsertSymbol(std::make_unique<CLabelCtrl>(0, 1));
    CScoreFont chosen(1.0f);
    LogFont description = CScoreFont::PlainDescription(QStringLiteral("Notavera Num3"), 22);
    chosen.CreateScaled(description, 1.0f);
    // The changed count is what ApplyFont returns: 2 for the two free notes, 1 for the ornament.
    // The track holds a label too, yet its kind gives 0.
    struct Case {
        int kind;
        int changed;
    };
    for (const Case& c : {Case{kSymbolFreeNote, 2}, Case{kSymbolOrnament, 1}, Case{kSymbolLabel, 0}, Case{99, 0}})
        EXPECT_EQ(track.Symbols().ApplyFont(chosen, c.kind), c.changed) << c.kind;
    for (const auto& symbol : track.GetSymbols()) {
        if (const auto* note = dynamic_cast<const CFreeNoteCtrl*>(symbol.get())) {
            // The description asked for 22 and was scaled by 1.0, so the height arrives unchanged.
            EXPECT_EQ(note->GetTextFont().GetBaseHeight(), 22);
        }
        if (const auto* ornament = dynamic_cast<const COrnamentCtrls*>(symbol.get())) {
            EXPECT_EQ(ornament->GetDigitFont().GetDescription().FaceName(), QStringLiteral("Notavera Num3"));
        }
    }
}

TEST_F(SavedFonts, ATracksNoteFontDrawsInTheNoteColour) {
    CMusicScore song;
    CSongBuilder(song).NewSong();
    midi::CMidiTrack& track = *CSongBuilder(song).Track(1);
    // The three colour bytes differ, so swapped channels would fail the last check.
    track.Settings().SetNoteColor(0x00C08040);
    gdi::CDcState graphics;
    CScoreFont& noteFont = track.GetNotation().noteFont;
    nvtest::SharedPainter().DrawColoredText(&graphics, 0, 0, QStringLiteral("1"), &noteFont,
                                            track.Settings().GetNoteColor());
    // An assertion, because the next lines index the first command.
    ASSERT_EQ(graphics.Commands().size(), 1u);
    EXPECT_EQ(graphics.Commands()[0].face, noteFont.GetDescription().FaceName());
    EXPECT_EQ(QFontInfo(noteFont.Font()).family(), noteFont.GetDescription().FaceName()) << "the face is there to draw";
    EXPECT_EQ(graphics.Commands()[0].colour, 0x00C08040u);
}

} // namespace

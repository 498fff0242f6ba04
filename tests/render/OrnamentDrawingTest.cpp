// Grace-note ornaments on a track: measured and placed, drawn as numbered
// notation (digits, accidentals, duration lines, octave dots, the slur) and
// over a staff (lines, stem, hook, digits at their notes' staff steps, the
// selection frame on screen only), and sounded into the play list just before
// their tick.
#include "model/Clef.h"
#include "model/SongBuilder.h"
#include "model/MidiTrack.h"
#include "model/SymbolScene.h"
#include "render/NotationPainter.h"
#include "symbols/OrnamentCtrls.h"
#include "tests/render/PainterHost.h"
#include "tests/support/NoteInputScene.h"
#include "tests/support/ServicesOverSong.h"
#include "tests/support/SongTicks.h"
#include "tests/support/StaffGlyphs.h"
#include "tests/support/TrackNotes.h"
#include "tests/support/SharedPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using gdi::DrawCommand;
using nvtest::kQuarter;
using nvtest::kSharp;
using nvtest::kSixteenth;
using nvtest::PlayedNote;

constexpr int kFrontSlur = 225;
constexpr int kBackSlur = 224;
// 60 by 40 pixels with its centre at (130, 120), the point numbered groups are laid out around.
constexpr platform::Rect kBox{100, 100, 160, 140};

// Steps count from 0, so step 0 is the digit 1. Octave 3 has no dots, accidental 2 has no sign,
// and the final 1 marks the entry as used. The arguments come as step, octave, accidental, while
// the entry stores the accidental before the octave.
GraceNoteEntry Note(int step, int octave = 3, int accidental = 2) { return {step, accidental, octave, 1, 1}; }
const GraceNoteEntry kUnused{0, 2, 3, 1, 0};

class Ornaments : public ::testing::Test, protected nvtest::CServicesOverSong {
protected:
    // The staff test expects its digits at the heights of C4 and E4, which depend on the clef.
    Ornaments() { Track().Settings().SetTrackClef(ClefItem::kTreble); }

    midi::CMidiTrack& Track() { return *CSongBuilder(document.Song()).Track(1); }

    // Builds an ornament with every entry set. Places past the end of the list are filled with
    // kUnused, so no entry keeps what the constructor gave it, and a list longer than kEntryCount
    // is cut.
    static COrnamentCtrls Made(const std::vector<GraceNoteEntry>& entries, int placement = kNumberedRows) {
        COrnamentCtrls ornament(kOnTick, placement);
        for (int i = 0; i < COrnamentCtrls::kEntryCount; ++i)
            ornament.SetEntry(i, i < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(i)]
                                                                         : kUnused);
        return ornament;
    }

    // The digits alone: music glyphs also arrive as Text commands but carry a code of 0 or more,
    // and octave dots are the text ".".
    static std::vector<DrawCommand> Texts(const gdi::CDcState& dc) {
        std::vector<DrawCommand> texts = nvtest::CommandsOfKind(dc, DrawCommand::Kind::Text);
        std::erase_if(texts, [](const DrawCommand& c) { return c.code >= 0 || c.text == QStringLiteral("."); });
        return texts;
    }
    static std::vector<DrawCommand> Dots(const gdi::CDcState& dc) {
        std::vector<DrawCommand> dots = nvtest::CommandsOfKind(dc, DrawCommand::Kind::Text);
        std::erase_if(dots, [](const DrawCommand& c) { return c.text != QStringLiteral("."); });
        return dots;
    }
    // Music glyphs, such as accidentals and the slur, told from plain text by their code.
    static std::vector<DrawCommand> Glyphs(const gdi::CDcState& dc) {
        std::vector<DrawCommand> glyphs = nvtest::CommandsOfKind(dc, DrawCommand::Kind::Text);
        std::erase_if(glyphs, [](const DrawCommand& c) { return c.code < 0; });
        return glyphs;
    }
    static std::vector<DrawCommand> Lines(const gdi::CDcState& dc) {
        return nvtest::CommandsOfKind(dc, DrawCommand::Kind::Line);
    }
    // Keeps the horizontal lines, which in a numbered group are the duration lines.
    static std::vector<DrawCommand> Level(const std::vector<DrawCommand>& lines) {
        std::vector<DrawCommand> level = lines;
        std::erase_if(level, [](const DrawCommand& c) { return c.pos.y() != c.end.y(); });
        return level;
    }

    // Puts a copy of the ornament on the track at the given tick and returns the notes the track's
    // play list gets from it. Track and tick are set after CopyFrom so that the copied values
    // can't replace them. The symbols are cleared once the list is built; otherwise the next case
    // would hear this ornament too.
    std::vector<PlayedNote> Played(COrnamentCtrls ornament, int tick) {
        auto placed = std::make_unique<COrnamentCtrls>(kOnTick, kNumberedRows);
        placed->CopyFrom(ornament);
        placed->SetTrackIndex(1);
        placed->SetTick(tick);
        Track().InsertSymbol(std::move(placed));
        const auto list = midi::CTrackPlayList::Build(Track(), &m_scene);
        Track().Symbols().Clear();
        return nvtest::PlayListNotes(*list);
    }

    nvtest::CNoteInputScene m_scene{services, &nvtest::SharedPainter()};
};

TEST_F(Ornaments, GroupsMeasureTheirUsedNotesOnly) {
    // The unused entries stand before and between the used ones, so a width that counted them
    // would show at once.
    COrnamentCtrls numbered = Made({kUnused, Note(2, 3, 3), kUnused, Note(4)});
    const QSize sharp = numbered.MeasureAccidental(nullptr, 3, 1);
    const QSize three = numbered.MeasureDigit(nullptr, 2, 1);
    const QSize five = numbered.MeasureDigit(nullptr, 4, 1);
    EXPECT_GT(sharp.width(), 0);
    // Either an accidental of 2 or a last argument of 0, for an unused note, measures as nothing.
    EXPECT_EQ(numbered.MeasureAccidental(nullptr, 2, 1), QSize(0, 0)) << "no accidental, no glyph";
    EXPECT_EQ(numbered.MeasureAccidental(nullptr, 3, 0), QSize(0, 0));
    EXPECT_EQ(numbered.MeasureDigit(nullptr, 2, 0), QSize(0, 0));
    // Widths add up, but the height comes from the digits alone; the sharp's height plays no part.
    EXPECT_EQ(numbered.MeasureGraceNotes(nullptr),
              QSize(sharp.width() + three.width() + five.width(), std::max(three.height(), five.height())));

    COrnamentCtrls staff = Made({Note(2)}, kStaffRows);
    EXPECT_EQ(staff.MeasureDigit(nullptr, 2, 1).width(), three.width() + 3) << "staff digits stand further apart";

    nvtest::CNoteInputScene scene{services};
    // The drag from (0, 20) to (500, 500) is far larger than the group, so a width taken from it
    // couldn't be mistaken for the measured one.
    numbered.SetBounds(scene, 0, 20, 500, 500, nullptr);
    EXPECT_EQ(numbered.GetWidth(), numbered.MeasureGraceNotes(nullptr).width()) << "the measured size, not the drag";
    EXPECT_EQ(numbered.GetTrackIndex(), 1) << "bound to the current track";
}

TEST_F(Ornaments, NumberedGroupsDrawDigitsLinesDotsAndTheSlur) {
    // Slur is the glyph code expected for the side, and slurDrop the extra pixels it moves down to
    // make room for octave dots below the digits.
    struct Case {
        const char* name;
        std::vector<GraceNoteEntry> entries;
        int side;
        int noteValue;
        std::vector<QString> digits;
        int lines;
        int dotsAbove;
        int dotsBelow;
        int slur;
        int slurDrop;
    };
    // Eighths, sixteenths and thirty-seconds have one, two and three lines. Octaves 6 and 0 are
    // three away from the plain octave 3, hence three dots above or below.
    const Case cases[] = {
        {"a new ornament", {Note(0)}, COrnamentCtrls::kFront, COrnamentCtrls::kSixteenth, {"1"}, 2, 0, 0,
         kFrontSlur, 0},
        {"entries 2 and 4 only", {kUnused, Note(2), kUnused, Note(4)}, COrnamentCtrls::kBack,
         COrnamentCtrls::kEighth, {"3", "5"}, 1, 0, 0, kBackSlur, 0},
        {"three octaves up", {Note(1, 6)}, COrnamentCtrls::kFront, COrnamentCtrls::kThirtySecond, {"2"}, 3, 3, 0,
         kFrontSlur, 0},
        {"three octaves down", {Note(1, 0)}, COrnamentCtrls::kFront, COrnamentCtrls::kSixteenth, {"2"}, 2, 0, 3,
         kFrontSlur, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COrnamentCtrls ornament = Made(c.entries);
        ornament.SetSide(c.side);
        ornament.SetNoteValue(c.noteValue);
        gdi::CDcState dc;
        ornament.DrawInRect(m_scene, dc, kBox);

        const int xc = (kBox.left + kBox.right) / 2;
        const int yc = (kBox.top + kBox.bottom) / 2;
        const QSize group = ornament.MeasureGraceNotes(nullptr);
        const std::vector<DrawCommand> texts = Texts(dc);
        std::vector<QString> digits;
        for (const DrawCommand& text : texts)
            digits.push_back(text.text);
        EXPECT_EQ(digits, c.digits);
        // Side by side from the group's left, without room for the notes not used.
        int x = xc - group.width() / 2;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Digits hang from yc - height, so their feet meet the first duration line at yc.
            EXPECT_EQ(texts[i].pos, QPoint(x, yc - group.height())) << i;
            // The digit read back is turned into a step again by taking 1 off. No case here has an
            // accidental, so digit widths alone move x along.
            x += ornament.MeasureDigit(nullptr, texts[i].text.toInt() - 1, 1).width();
        }

        const std::vector<DrawCommand> lines = Level(Lines(dc));
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
        // Lines under a lone digit reach a pixel past it on both sides. The test goes by the
        // length of the list, so a case with one used note must not list unused ones.
        const int widen = c.entries.size() == 1 ? 1 : 0;
        for (int i = 0; i < c.lines; ++i) {
            EXPECT_EQ(lines[static_cast<std::size_t>(i)].pos, QPoint(xc - group.width() / 2 - widen, yc + 3 * i));
            EXPECT_EQ(lines[static_cast<std::size_t>(i)].end.x(), xc + group.width() / 2 + widen);
        }

        const std::vector<DrawCommand> glyphs = Glyphs(dc);
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_EQ(glyphs.front().code, c.slur);
        // The slur starts 3 pixels lower for each line, less one. With two lines that is 120 + 6 -
        // 1 = 125, and with three dots below 125 + 12 = 137.
        EXPECT_EQ(glyphs.front().pos.y(), yc + 3 * c.lines - 1 + c.slurDrop);

        const std::vector<DrawCommand> dots = Dots(dc);
        const int above = static_cast<int>(std::count_if(
            dots.begin(), dots.end(), [&](const DrawCommand& d) { return d.pos.y() < yc - group.height(); }));
        const int below = static_cast<int>(
            std::count_if(dots.begin(), dots.end(), [&](const DrawCommand& d) { return d.pos.y() > yc; }));
        EXPECT_EQ(above, c.dotsAbove);
        EXPECT_EQ(below, c.dotsBelow);
        // The two counts must make up all the dots, so none may lie within the height of the
        // digits.
        EXPECT_EQ(static_cast<int>(dots.size()), c.dotsAbove + c.dotsBelow);
    }
}

TEST_F(Ornaments, AccidentalsStandBeforeTheirDigitsAndSelectionTurnsTheGroupBlue) {
    // The digit 4 in the plain octave with a sharp, which is accidental 3.
    COrnamentCtrls ornament = Made({Note(3, 3, 3)});
    ornament.SetColor(0x00123456);
    ornament.SetSelected(m_scene, true);
    gdi::CDcState dc;
    ornament.DrawInRect(m_scene, dc, kBox);
    const std::vector<DrawCommand> glyphs = Glyphs(dc);
    // The slur is a glyph as well, so the sharp is looked up by its code and not by its place.
    const auto sharp = std::find_if(glyphs.begin(), glyphs.end(), [](const DrawCommand& c) { return c.code == kSharp; });
    ASSERT_NE(sharp, glyphs.end());
    const std::vector<DrawCommand> texts = Texts(dc);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.front().pos.x(), sharp->pos.x() + ornament.MeasureAccidental(nullptr, 3, 1).width());
    EXPECT_EQ(sharp->pos.y(), texts.front().pos.y() - 2);
    // Holds for each command, slur and duration lines included: selection overrides the ornament's
    // own colour set above.
    for (const DrawCommand& command : dc.Commands())
        EXPECT_EQ(command.colour, 0x00FF0000u) << "selected";
}

TEST_F(Ornaments, StaffGroupsHangFromTheTopWithAStemAndHookAndFrameOnlyOnScreen) {
    struct Case {
        const char* name;
        int side;
        int selected;
        bool printing;
        bool frame;
    };
    const Case cases[] = {
        {"front, not selected", COrnamentCtrls::kFront, 0, false, false},
        {"back, selected on screen", COrnamentCtrls::kBack, 1, false, true},
        {"selected, printed", COrnamentCtrls::kFront, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COrnamentCtrls ornament = Made({Note(0), Note(2)}, kStaffRows);
        ornament.SetTrackIndex(1);
        ornament.SetSide(c.side);
        // A fresh scene for each case keeps the preview flag and the selection out of the next one
        // and out of m_scene.
        nvtest::CNoteInputScene scene{services, &nvtest::SharedPainter()};
        ornament.SetSelected(scene, c.selected != 0);
        scene.preview = c.printing;
        gdi::CDcState dc;
        ornament.DrawInRect(scene, dc, kBox);

        const QSize group = ornament.MeasureGraceNotes(nullptr);
        const int xc = (kBox.left + kBox.right) / 2;
        const int x1 = xc - group.width() / 2;
        const int x2 = xc + group.width() / 2;
        // The lower of the two duration lines, 3 pixels under the first. The note value is left as
        // constructed, which gives two lines.
        const int last = kBox.top + 3;
        std::vector<std::pair<QPoint, QPoint>> lines;
        for (const DrawCommand& line : Lines(dc))
            lines.emplace_back(line.pos, line.end);
        // Listed in drawing order, since the whole sequence is compared. The stem runs from the
        // lower line at 103 down to 111, and the hook leaves its foot to the right for a front
        // ornament and to the left for a back one.
        std::vector<std::pair<QPoint, QPoint>> expected = {
            {{x1, kBox.top}, {x2, kBox.top}},
            {{x1, last}, {x2, last}},
            {{xc, last}, {xc, last + 8}},
            {{xc, last + 8}, {c.side == COrnamentCtrls::kFront ? x2 : x1, last + 8}},
        };
        if (c.frame) {
            // The box's right and bottom lie outside it, so the frame runs along 159 and 139,
            // clockwise from the top left corner.
            const int r = kBox.right - 1;
            const int b = kBox.bottom - 1;
            expected.insert(expected.end(), {{{kBox.left, kBox.top}, {r, kBox.top}},
                                             {{r, kBox.top}, {r, b}},
                                             {{r, b}, {kBox.left, b}},
                                             {{kBox.left, b}, {kBox.left, kBox.top}}});
        }
        EXPECT_EQ(lines, expected);

        // C4 and E4: the second digit two staff steps (8 pixels) above the first.
        const std::vector<DrawCommand> texts = Texts(dc);
        ASSERT_EQ(texts.size(), 2u);
        // Over a staff the digits stand on top of the box, with the lines and the stem inside it.
        EXPECT_EQ(texts[0].pos, QPoint(x1, kBox.top - group.height()));
        EXPECT_EQ(texts[1].pos.y(), texts[0].pos.y() - 8);
        EXPECT_TRUE(Dots(dc).empty());
        EXPECT_TRUE(Glyphs(dc).empty()) << "no slur over a staff";
    }
}

TEST_F(Ornaments, GraceNotesSoundJustBeforeTheirTick) {
    struct Case {
        const char* name;
        std::vector<GraceNoteEntry> entries;
        int noteValue;
        int sounds;
        // Each note is its start tick, key and length. The last note ends exactly at the
        // ornament's tick: two sixteenths start at t - 2d and t - d, and an unused entry takes up
        // no time.
        std::vector<PlayedNote> played;
    };
    constexpr int t = 2 * kQuarter;
    const int d = kSixteenth;
    // The song is in C: steps 1, 3 and 5 are keys 60, 64 and 67; an octave up adds 12.
    const Case cases[] = {
        {"two sixteenths", {Note(0), Note(2)}, COrnamentCtrls::kSixteenth, 1, {{t - 2 * d, 60, d}, {t - d, 64, d}}},
        {"thirty-seconds, gaps skipped",
         {kUnused, Note(4, 4), kUnused, Note(0)},
         COrnamentCtrls::kThirtySecond,
         1,
         {{t - d, 79, d / 2}, {t - d / 2, 60, d / 2}}},
        {"an eighth", {Note(0)}, COrnamentCtrls::kEighth, 1, {{t - 2 * d, 60, 2 * d}}},
        {"sounds off", {Note(0), Note(2)}, COrnamentCtrls::kSixteenth, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COrnamentCtrls ornament = Made(c.entries);
        ornament.SetNoteValue(c.noteValue);
        ornament.SetSounds(c.sounds);
        // Goes through the whole track's play list, while the call below asks the ornament
        // directly. That call returns 1 for a group that sounds, however many notes it has.
        EXPECT_EQ(Played(ornament, t), c.played);
        ornament.SetTrackIndex(1);
        ornament.SetTick(t);
        midi::CTrackPlayList alone;
        EXPECT_EQ(ornament.AppendPlayEvents(alone, Track(), &m_scene), c.played.empty() ? 0 : 1);
    }

    // Sounds are on and a note is used, so the track index that was never set is all that keeps it
    // silent.
    COrnamentCtrls unbound = Made({Note(0)});
    unbound.SetSounds(1);
    midi::CTrackPlayList alone;
    EXPECT_EQ(unbound.AppendPlayEvents(alone, Track(), &m_scene), 0) << "no track, nothing sounds";
    EXPECT_TRUE(alone.List().empty());
}

// A scene that counts the property dialogs asked for.
class CDialogCountScene final : public CSymbolScene {
public:
    CMusicScore* GetLiveSong() const override { return nullptr; }
    GridXScale GetXScale() const override { return {}; }
    int GetScrollViewTop() const override { return 0; }
    bool IsPrintPreview() const override { return false; }
    // Returns 7 so that an answer handed on from the dialog can be told from the 1 expected when
    // none opens.
    int OpenPropertyDialog(CSymbolBase&, QObject*) const override {
        ++opened;
        return 7;
    }
    // Mutable because the scene's dialog call is const and still has to count.
    mutable int opened = 0;
};

TEST_F(Ornaments, OnlyGlyphCode78OpensTheDialog) {
    // 77 is the direct neighbour of 78, so a test for a range of codes would fail here.
    for (const int code : {78, 77, 0}) {
        SCOPED_TRACE(code);
        COrnamentCtrls ornament(kOnTick, kNumberedRows, NewSymbolStyle{code, 0});
        CDialogCountScene scene;
        EXPECT_EQ(ornament.EditProperties(scene, nullptr, 1), code == 78 ? 7 : 1);
        EXPECT_EQ(scene.opened, code == 78 ? 1 : 0);
    }
}

} // namespace

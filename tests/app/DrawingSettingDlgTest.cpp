// The track layout dialog driven as a user drives it, on a song of three
// tracks saved and opened again as a score file here; the song is checked
// afterwards: what each button stores, through which copy of the tracks, and
// how many undo steps it takes.
#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "dialogs/DrawingSettingDlg.h"
#include "layout/SongPages.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/ScoreFont.h"
#include "model/SongBuilder.h"
#include "render/NotationPainter.h"
#include "shell/Global.h"
#include "symbols/LabelCtrl.h"
#include "texts/LangTexts.h"
#include "ui/FontNameCtrl.h"

#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/DialogControls.h"
#include "tests/support/SongEdits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using nvtest::Button;
using nvtest::Edit;

// What the dialog stores of a track, to compare.
struct Layout {
    // Values and face names are copied, so a snapshot stays as it was when the track is later
    // edited or replaced by a copy.
    int above;
    int below;
    int lyricDistance;
    int lyricRow;
    int showLyrics;
    // Taken from the first entry of the notation's dialogSettings, not from a flag of its own as
    // showLyrics is.
    int showNotes;
    int showBars;
    QString lyricFace;
    QString noteFace;
    QString substituteFace;

    explicit Layout(const midi::CMidiTrack& track)
        : above(track.GetNotation().spacingAbove), below(track.GetNotation().spacingBelow),
          lyricDistance(track.GetNotation().lyricDistance), lyricRow(track.GetNotation().lyricLineSpacing),
          showLyrics(track.GetNotation().showLyrics), showNotes(track.GetNotation().dialogSettings[0]),
          showBars(track.Settings().GetShowBarLines()),
          lyricFace(track.GetNotation().lyricFont.GetDescription().FaceName()),
          noteFace(track.GetNotation().noteFont.GetDescription().FaceName()),
          substituteFace(track.GetNotation().substituteFont.GetDescription().FaceName()) {}
    // Compares member by member, so a field added to the struct is compared without further work.
    friend bool operator==(const Layout&, const Layout&) = default;
};

// Supplies the reopened song, snapshots of its layouts and two ways to a dialog: Open shows one
// directly, Answer drives the one that a frame command runs modally.
class DrawingSetting : public nvtest::CScrollRowsTest {
protected:
    using Dlg = CDrawingSettingDlg;

    // The song makes a round trip through a score file, so the values the tests start from are
    // those read back and not those still in memory.
    void SetUp() override {
        g_LangTexts().SetLanguage(CLangTexts::kEnglish);
        const std::vector<nvtest::PlacedNote> notes = {{0, 96, 60}, {384, 96, 62}};
        OpenMidiFile({notes, notes, notes});
        // A layout of its own on the second track, which the score file keeps.
        nvtest::EditTrack(Frame().Document(), 2, [](midi::CMidiTrack& track) {
            track.GetNotation().spacingBelow = 80;
            track.GetNotation().lyricDistance = 14;
        });
        const QString score = QString::fromStdString((m_home.Folder() / "layout.jp").string());
        // Save and Open each take one path from the chooser, hence the same path is queued twice.
        m_files.Queue(score);
        Frame().OnCommand(commands::kFileSaveAs);
        m_files.Queue(score);
        Frame().OnCommand(commands::kFileOpen);
        ASSERT_EQ(Global::Instance().Song().CurrentFile(), score);
        // Three tracks of notes and track 0, which is why the tests count from 1.
        ASSERT_EQ(Score().GetTrackCount(), 4);
        ASSERT_EQ(Score().GetTrack(2)->GetNotation().spacingBelow, 80);
        // Makes track 1 the first visible one, on which the offer of the top gap depends.
        CSongBuilder(Score()).SetVisibleTracks({1, 2, 3});
        m_topGap = Frame().Painter().FirstTrackTopGap();
    }
    // The gap is put back while the frame is certain to be there, ahead of the base class's own
    // clearing up.
    void TearDown() override {
        Frame().Painter().SetFirstTrackTopGap(m_topGap);
        CScrollRowsTest::TearDown();
    }
    CMusicScore& Score() { return Frame().Document().Song(); }
    // Position in the undo history; tests compare differences, so steps taken by SetUp do not
    // matter.
    int Step() { return Frame().Document().Undo().GetCurrent(); }
    // Leaves out track 0, so entry 0 of the result describes track 1.
    std::vector<Layout> Layouts() {
        std::vector<Layout> layouts;
        for (int t = 1; t < Score().GetTrackCount(); ++t)
            layouts.emplace_back(*Score().GetTrack(t));
        return layouts;
    }
    // The dialog for a track, shown without a modal run.
    std::unique_ptr<Dlg> Open(int track, bool first) {
        // The frame is the parent, yet the caller owns the dialog. Deleting it first is fine in
        // Qt, since a child takes itself off its parent's list.
        auto dialog = std::make_unique<Dlg>(Frame().Document(), Frame().Painter(), track, first, &Frame());
        dialog->show();
        return dialog;
    }
    // Answers the frame's modal dialog with the test's steps.
    void Answer(std::function<void(Dlg&)> steps) {
        // The timer fires once an event loop runs, which is the dialog's own modal loop. Answer
        // must therefore be called before the command that opens the dialog. The steps are copied
        // into the lambda because the argument is gone by then.
        QTimer::singleShot(0, qApp, [this, steps] {
            auto* dialog = dynamic_cast<Dlg*>(QApplication::activeModalWidget());
            // With no such dialog active the steps are skipped and m_answered stays as it is,
            // which the tests check.
            if (dialog == nullptr)
                return;
            ++m_answered;
            steps(*dialog);
        });
    }

    int m_topGap = 0;
    int m_answered = 0;
};

TEST_F(DrawingSetting, OpensOnTheTracksValuesReadFromTheScoreFile) {
    const auto dialog = Open(2, false);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Display Setting for Track"));
    EXPECT_EQ(Edit(*dialog, Dlg::kSpaceBelowId)->text(), QStringLiteral("80"));
    EXPECT_EQ(Edit(*dialog, Dlg::kLyricDistanceId)->text(), QStringLiteral("14"));
    // Controls are found by object name, which is their id written as a decimal number.
    EXPECT_EQ(dialog->findChild<QLabel*>(QString::number(Dlg::kNameId))->text(), Score().GetTrack(2)->GetName());
    EXPECT_EQ(dialog->Sample(Dlg::kNoteSampleId)->Text(), QStringLiteral("1234567"));
    EXPECT_EQ(dialog->Sample(Dlg::kLyricSampleId)->Text(),
              Score().GetTrack(2)->GetNotation().lyricFont.GetDescription().FaceName());
}

// Letters in a number field: every button that reads the fields refuses them,
// keeps the dialog open and stores nothing.
TEST_F(DrawingSetting, LettersInSpaceToNextTrackAreRefusedByEveryButtonThatStores) {
    // The three buttons that read the fields; 1 is the id of OK.
    const struct {
        const char* name;
        int button;
    } cases[] = {{"Apply", Dlg::kApplyId}, {"Apply To All", Dlg::kApplyToAllId}, {"Ok", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Layout> before = Layouts();
        const int step = Step();
        const std::size_t boxes = m_boxes.Shown().size();
        const auto dialog = Open(2, false);
        // A valid number beside the bad one: it must not be stored either, so a refusal covers all
        // the fields together.
        Edit(*dialog, Dlg::kSpaceAboveId)->setText(QStringLiteral("33"));
        Edit(*dialog, Dlg::kSpaceBelowId)->setText(QStringLiteral("abc"));

        Button(*dialog, c.button)->click();

        ASSERT_EQ(m_boxes.Shown().size(), boxes + 1);
        EXPECT_EQ(m_boxes.Shown().back().text, QStringLiteral("DDX error during exchange with control: 1133"));
        EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("DovizezEredo1"));
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        // QDialog's result is 0 until the dialog is accepted, so OK did not accept it.
        EXPECT_EQ(dialog->result(), 0);
        EXPECT_EQ(Layouts(), before);
        EXPECT_EQ(Step(), step);
    }
}

TEST_F(DrawingSetting, DefaultThenCancelChangesNothing) {
    const std::vector<Layout> before = Layouts();
    // Storing puts a copy in the track's place, so an unchanged address shows that no copy was
    // made.
    const midi::CMidiTrack* track = Score().GetTrack(2);
    const int step = Step();
    // The command opens the dialog for the current track.
    Score().SetCurrentTrack(2);
    QString below;
    QString lyricFace;
    // The fields are read while the dialog is open and checked after the command has returned,
    // when it has been closed.
    Answer([&](Dlg& dialog) {
        Button(dialog, Dlg::kDefaultId)->click();
        below = Edit(dialog, Dlg::kSpaceBelowId)->text();
        lyricFace = dialog.Sample(Dlg::kLyricSampleId)->Text();
        // Cancel, with the id 2. It also ends the modal loop, without which the command below
        // would not return.
        Button(dialog, 2)->click();
    });

    Frame().OnCommand(commands::kScoreTrackSettings);

    // Had the steps not run, the layouts would be unchanged for the wrong reason.
    EXPECT_EQ(m_answered, 1);
    // The stored value is 80, so 50 can only come from Default.
    EXPECT_EQ(below, QStringLiteral("50")) << "Default filled the fields";
    EXPECT_EQ(lyricFace, QStringLiteral("宋体"));
    EXPECT_EQ(Layouts(), before);
    EXPECT_EQ(Score().GetTrack(2), track) << "the track was not even copied";
    EXPECT_EQ(Step(), step);
}

// Pressed on track 2, the button must reach the other tracks as well, and a track appended later
// must start with the same values.
TEST_F(DrawingSetting, ApplyToAllGivesEveryTrackTheValuesAndNewTracksTheFirstTracksSettings) {
    const int step = Step();
    const auto dialog = Open(2, false);
    // The four numbers differ from each other, so a value stored in the wrong field would be
    // noticed.
    Edit(*dialog, Dlg::kSpaceAboveId)->setText(QStringLiteral("30"));
    Edit(*dialog, Dlg::kSpaceBelowId)->setText(QStringLiteral("40"));
    Edit(*dialog, Dlg::kLyricDistanceId)->setText(QStringLiteral("12"));
    Edit(*dialog, Dlg::kLyricRowId)->setText(QStringLiteral("7"));
    dialog->findChild<QCheckBox*>(QString::number(Dlg::kShowLyricsId))->setChecked(false);
    CScoreFont note(1.0f);
    note.Describe(CScoreFont::PlainDescription(QStringLiteral("DejaVu Serif"), 20));
    dialog->Sample(Dlg::kNoteSampleId)->SetScoreFont(note, 1);
    // The addresses before the button, for comparing only. The undo history holds on to the old
    // tracks, so a new one cannot turn up at the same address.
    const std::vector<const midi::CMidiTrack*> shared = {Score().GetTrack(1), Score().GetTrack(2), Score().GetTrack(3)};

    Button(*dialog, Dlg::kApplyToAllId)->click();

    EXPECT_EQ(Step(), step + 1) << "one undo step";
    EXPECT_TRUE(dialog->isVisible());
    const std::vector<Layout> after = Layouts();
    for (std::size_t t = 0; t < after.size(); ++t) {
        SCOPED_TRACE(t + 1);
        EXPECT_EQ(after[t].above, 30);
        EXPECT_EQ(after[t].below, 40);
        EXPECT_EQ(after[t].lyricDistance, 12);
        EXPECT_EQ(after[t].lyricRow, 7);
        EXPECT_EQ(after[t].showLyrics, 0);
        EXPECT_EQ(after[t].noteFace, QStringLiteral("DejaVu Serif"));
        EXPECT_NE(Score().GetTrack(static_cast<int>(t) + 1), shared[t]) << "the undo history keeps the old track";
    }

    // Appended after the button and never shown in the dialog, so its 40 and its font come from
    // the song's settings and not from a default.
    CSongBuilder(Score()).AppendTrack(std::make_shared<midi::CMidiTrack>(&Score()));
    EXPECT_EQ(Layout(*Score().GetTrack(Score().GetTrackCount() - 1)).below, 40);
    EXPECT_EQ(Layout(*Score().GetTrack(Score().GetTrackCount() - 1)).noteFace, QStringLiteral("DejaVu Serif"));

    // The test counts on the append adding no undo step of its own, so that a single undo reaches
    // Apply To All.
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Layout(*Score().GetTrack(2)).below, 80) << "undo brings the track's own layout back";
}

// Apply and OK each store through a copy of the track as one undo step; the gap
// above the first row is offered, and stored, only for the first visible track.
TEST_F(DrawingSetting, ApplyAndOkEachTakeOneStepAndOnlyTheFirstTrackSetsTheTopGap) {
    const struct {
        const char* name;
        int track;
        bool gapShown;
    } cases[] = {{"the first visible track", 1, true}, {"a later track", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise the 25 added in the first case would still be there in the second and look
        // like a gap stored by the later track.
        Frame().Painter().SetFirstTrackTopGap(m_topGap);
        Score().SetCurrentTrack(c.track);
        const int step = Step();
        // Starts as the opposite of what is expected, so the check fails if the steps never ran;
        // the -1 below serves the same end.
        bool gapVisible = !c.gapShown;
        int afterApply = -1;
        Answer([&](Dlg& dialog) {
            // Must be asked while the dialog is up, since a Qt widget counts as visible only when
            // its window is shown.
            gapVisible = Edit(dialog, Dlg::kTopGapId)->isVisible() &&
                         dialog.findChild<QLabel*>(QString::number(Dlg::kTopGapLabelId))->isVisible();
            // Filled in even where the field is hidden, which shows that a later track ignores
            // what stands in it.
            Edit(dialog, Dlg::kTopGapId)->setText(QString::number(m_topGap + 25));
            Edit(dialog, Dlg::kSpaceBelowId)->setText(QStringLiteral("61"));
            Button(dialog, Dlg::kApplyId)->click();
            afterApply = Step();
            // Apply stored 61 and OK stores 62; the different values let the undo below tell the
            // two steps apart.
            Edit(dialog, Dlg::kSpaceBelowId)->setText(QStringLiteral("62"));
            Button(dialog, 1)->click();
        });

        Frame().OnCommand(commands::kScoreTrackSettings);

        EXPECT_EQ(m_answered, 1);
        // Reset for the next case, which expects 1 again.
        m_answered = 0;
        EXPECT_EQ(gapVisible, c.gapShown);
        EXPECT_EQ(afterApply, step + 1);
        EXPECT_EQ(Step(), step + 2);
        EXPECT_EQ(Score().GetTrack(c.track)->GetNotation().spacingBelow, 62);
        // With a gap of 10 to begin with, track 1 leaves 35 and track 3 leaves 10.
        EXPECT_EQ(Frame().Painter().FirstTrackTopGap(), c.gapShown ? m_topGap + 25 : m_topGap);
        Frame().OnCommand(commands::kEditUndo);
        EXPECT_EQ(Score().GetTrack(c.track)->GetNotation().spacingBelow, 61) << "OK's step undone alone";
    }
}

// The two colour buttons give the note sample's colour to the track's notes and
// symbols, or to the track's notes and everything on the pages; each is one
// undo step that brings the old colours back.
TEST_F(DrawingSetting, TheColourButtonsColourTheTrackOrThePagesAsOneStep) {
    // Red sits in the lowest byte here, unlike in a QRgb, where the same value would be blue.
    constexpr std::uint32_t kRed = 0x000000FF;
    // Gives the track a symbol for the track button to colour.
    nvtest::EditTrack(Frame().Document(), 2,
                      [](midi::CMidiTrack& track) { track.InsertSymbol(std::make_unique<CLabelCtrl>()); });
    // Recorded with the track's symbol: the step the buttons' undo returns to.
    Global::Instance().Pages().AddPageSymbol(std::make_unique<CLabelCtrl>(kOnPage));
    CSongPages& pages = SongPages(Score());
    // These lists must hold something: two empty colour lists are equal whatever a button does.
    ASSERT_FALSE(pages.GetPagesUndo().GetPages().empty());
    ASSERT_FALSE(pages.GetPagesUndo().GetPages().front().symbols.empty());
    ASSERT_FALSE(pages.GetTitle().VisibleItems().empty());
    // The title block and the page number stand outside the undo history, as
    // every change of theirs does; the page symbols are in it.
    const auto titleColours = [&] {
        std::vector<std::uint32_t> colours;
        for (CSymbolBase* item : SongPages(Score()).GetTitle().VisibleItems())
            colours.push_back(item->GetColor());
        colours.push_back(SongPages(Score()).GetPageNumber().GetFont().GetTextColor());
        return colours;
    };
    const auto pageSymbolColours = [&] {
        std::vector<std::uint32_t> colours;
        for (const PageSymbolList& page : SongPages(Score()).GetPagesUndo().GetPages()) {
            for (const auto& symbol : page.symbols)
                colours.push_back(symbol->GetColor());
        }
        return colours;
    };
    // This and noteColour look the track up at every call. An edit replaces the track by a copy,
    // and a reference kept from before would go on showing the old one.
    const auto trackSymbolColour = [&] { return Score().GetTrack(2)->GetSymbols().back()->GetColor(); };
    const auto noteColour = [&] { return Score().GetTrack(2)->GetNotation().noteFont.GetTextColor(); };
    const std::vector<std::uint32_t> titleBefore = titleColours();
    const std::vector<std::uint32_t> pageSymbolsBefore = pageSymbolColours();
    const std::uint32_t symbolBefore = trackSymbolColour();
    const std::uint32_t noteBefore = noteColour();
    // Were the notes red already, colouring them could not be seen.
    ASSERT_NE(noteBefore, kRed);
    // As many reds as the given list has entries, so the comparison also fails when an item has
    // gone missing.
    const auto allRed = [&](const std::vector<std::uint32_t>& like) {
        return std::vector<std::uint32_t>(like.size(), kRed);
    };

    // The order counts: undo does not bring the title's colours back, so the page button comes
    // last. Run first, it would leave a red title that no longer matches titleBefore in the other
    // pass.
    for (const int button : {Dlg::kTrackColourId, Dlg::kPageColourId}) {
        SCOPED_TRACE(button);
        const int step = Step();
        const auto dialog = Open(2, false);
        // The sample's own font with nothing but the colour changed, so face and size stay those
        // of the track.
        CScoreFont red = dialog->Sample(Dlg::kNoteSampleId)->GetScoreFont();
        red.SetTextColor(kRed);
        dialog->Sample(Dlg::kNoteSampleId)->SetScoreFont(red, 1);

        Button(*dialog, button)->click();

        EXPECT_EQ(Step(), step + 1);
        EXPECT_EQ(noteColour(), kRed);
        const bool pagesToo = button == Dlg::kPageColourId;
        // Each button leaves the other's symbols alone: the page button colours the notes but not
        // the track's label, the track button nothing on the pages.
        EXPECT_EQ(trackSymbolColour(), pagesToo ? symbolBefore : kRed);
        EXPECT_EQ(titleColours(), pagesToo ? allRed(titleBefore) : titleBefore);
        EXPECT_EQ(pageSymbolColours(), pagesToo ? allRed(pageSymbolsBefore) : pageSymbolsBefore);
        // Brings the notes and symbols back to their old colours, from which the second button
        // starts as well.
        Frame().OnCommand(commands::kEditUndo);
        EXPECT_EQ(noteColour(), noteBefore);
        EXPECT_EQ(trackSymbolColour(), symbolBefore);
        EXPECT_EQ(pageSymbolColours(), pageSymbolsBefore);
    }
}

} // namespace

// The selection range dialog driven as a user drives it: the fields it opens
// with, the range each choice selects (and marks) live, the pitch range, the
// scroll view following typed positions, and the two operations callers use
// without opening it.
#include "dialogs/ComboText.h"
#include "dialogs/EditSelectDlg.h"

#include "editing/EditSelection.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "shell/Global.h"
#include "texts/LangTexts.h"

#include "tests/support/DialogControls.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TrackBuilder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nvtest::Button;
using nvtest::Edit;
using nvtest::kBar;
using nvtest::kBeat;
using nvtest::Spin;
using nvtest::Type;

// The cursor: bar 3, beat 2.
constexpr int kCursorTick = 2 * kBar + kBeat;

// The scroll view as the dialog reaches it: what it was asked to do.
class CRecordedView final : public CSelectRangeView {
public:
    // Keeps the numbers as the dialog passes them, with bars and beats counted from 0: bar 3, beat
    // 4 is recorded as "2:3:0". The last argument is not recorded.
    void ScrollToPosition(int bar, int beat, int step, int) override {
        scrolls.push_back(std::to_string(bar) + ":" + std::to_string(beat) + ":" + std::to_string(step));
    }
    void RefreshAllViews(int currentOnly) override { refreshes.push_back(currentOnly); }
    void Redraw() override { ++redraws; }

    std::vector<std::string> scrolls;
    std::vector<int> refreshes;
    int redraws = 0;
};

// Controls carry their numeric id as object name. Gives null when the dialog has no such child.
QWidget* Control(const QDialog& dialog, int id) { return dialog.findChild<QWidget*>(QString::number(id)); }

// Track 1 "Melody" (current): notes of keys 55, 60, 66, 72 and 80 in bars 1 and
// 2, a note of key 48 in bar 8 (8 bars), labels at ticks 192 and 1000; track 2 an
// accompaniment track; track 3 "Bass". The grid runs past 20 bars; the cursor
// stands at bar 3, beat 2.
class SelectDialog : public ::testing::Test {
protected:
    SelectDialog() {
        m_melody = CSongBuilder(m_song).NewSong();
        m_melody->Properties().SetName(QStringLiteral("Melody"));
        int tick = 0;
        for (const int key : kKeys) {
            m_melody->InsertNote(tick, nvtest::NoteOnEvent(0, key, 100, kBeat));
            // Notes start every one and a half beats, at beats 0, 1.5, 3, 4.5 and 6, so with four
            // beats to the bar the last starts in bar 2. All lie before the cursor and the note in
            // bar 8 after it, which lets a range that ends at the cursor split them.
            tick += kBeat + kBeat / 2;
        }
        m_melody->InsertNote(7 * kBar, nvtest::NoteOnEvent(0, 48, 100, kBeat));
        m_melody->InsertSymbol(nvtest::Symbol(1, 192));
        m_melody->InsertSymbol(nvtest::Symbol(2, 1000));
        midi::CMidiTrack& accompaniment = nvtest::AddTrack(m_song);
        accompaniment.InsertNote(0, nvtest::NoteOnEvent(1, 40, 100, kBeat));
        // Gives the track an accompaniment kind, which is what keeps it out of the track choice;
        // hence tracks 1 and 3 are offered but not 2.
        accompaniment.Accompaniment().SetKind(0);
        midi::CMidiTrack& bass = nvtest::AddTrack(m_song);
        bass.InsertNote(0, nvtest::NoteOnEvent(2, 36, 100, 4 * kBar));
        bass.Properties().SetName(QStringLiteral("Bass"));
        // Makes the grid longer than the tracks, so that a limit of 8 or 5 in the tests can only
        // come from the track's own length.
        CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(0, 20);
        m_song.SetCurrentTrack(1);
        Global::Instance().Work().SetCursorTick(kCursorTick);
    }
    // m_language was read while the members were built, before a test could change it.
    ~SelectDialog() override { g_LangTexts().SetLanguage(m_language); }

    // The keys of the melody's notes whose note-on is marked selected.
    std::vector<int> MarkedKeys() const {
        std::vector<int> keys;
        for (const midi::CMidiEvent& event : m_melody->GetEvents()) {
            const midi::CMidiMessage* message = event.GetMessage();
            // Testing IsNoteOn() first means that the message is dereferenced for note-ons only.
            // Keys come out in event order, so 48 from bar 8 is last though it is the lowest.
            if (event.IsNoteOn() && m_song.Selection().IsSelected(*message))
                keys.push_back(event.AsChannelMessage()->GetData1());
        }
        return keys;
    }
    std::vector<int> MarkedSymbols() const {
        std::vector<int> marked;
        for (const auto& symbol : m_melody->GetSymbols()) {
            if (m_song.Selection().IsSelected(*symbol))
                marked.push_back(symbol->GetTick());
        }
        return marked;
    }
    std::vector<int> PitchFilter() const {
        int on = 0, highest = 0, lowest = 0;
        // The order is on, highest, lowest, the same as SetPitchFilter takes: {1, 72, 60} is on,
        // from 60 up to 72.
        m_selection.GetPitchFilter(on, highest, lowest);
        return {on, highest, lowest};
    }

    static constexpr int kKeys[] = {55, 60, 66, 72, 80};
    nvtest::CGlobalStateGuard m_guard;
    nvtest::CScriptedMessageBoxes m_boxes;
    std::int32_t m_language = g_LangTexts().GetLanguage();
    CMusicScore m_song;
    midi::CMidiTrack* m_melody = nullptr;
    ScoreViewState m_viewState;
    // Built from m_viewState, which therefore has to be declared above it.
    CEditSelection m_selection{m_viewState};
    CRecordedView m_view;
};

TEST_F(SelectDialog, OpensAtTheCursorWithoutSelectingOrScrolling) {
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    struct Case {
        const char* name;
        int start, end;
        int pitchChoice; // the radio button checked
    };
    // The selection's pitch range is on in both; an empty selection opens with
    // all notes.
    const Case cases[] = {
        {"empty selection", 0, 0, CEditSelectDlg::kAllNotes},
        {"a selection", 0, kBar, CEditSelectDlg::kPitchRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_selection.SetRange(1, c.start, c.end);
        m_selection.SetPitchFilter(1, 72, 60);
        m_view = CRecordedView();
        CEditSelectDlg dialog(m_song, m_selection, m_view, Global::Instance().Work());
        dialog.show();

        // The ids run in pairs, bar edit then beat edit, for the start, the end and the cursor;
        // stepping by 2 stays on the bar edits.
        for (int id = CEditSelectDlg::kStartBarEdit; id <= CEditSelectDlg::kCursorBeatEdit; id += 2) {
            SCOPED_TRACE(id);
            EXPECT_EQ(Edit(dialog, id)->text(), QStringLiteral("3"));
            EXPECT_EQ(Edit(dialog, id + 1)->text(), QStringLiteral("2"));
        }
        EXPECT_EQ(Spin(dialog, CEditSelectDlg::kStartBarSpin)->maximum(), 8);
        EXPECT_EQ(Spin(dialog, CEditSelectDlg::kCursorBarSpin)->maximum(), 8);
        // The end bar may go one past the track's 8 bars: an end is exclusive, so bar 9, beat 1 is
        // where the whole track ends.
        EXPECT_EQ(Spin(dialog, CEditSelectDlg::kEndBarSpin)->maximum(), 9);
        EXPECT_EQ(Spin(dialog, CEditSelectDlg::kEndBeatSpin)->maximum(), 4);
        EXPECT_EQ(Spin(dialog, CEditSelectDlg::kEndBeatSpin)->value(), 2);
        EXPECT_EQ(Spin(dialog, CEditSelectDlg::kHighestSpin)->maximum(), 128);
        EXPECT_TRUE(Button(dialog, CEditSelectDlg::kByBars)->isChecked());
        EXPECT_TRUE(Button(dialog, c.pitchChoice)->isChecked());
        const bool pitchRange = c.pitchChoice == CEditSelectDlg::kPitchRange;
        // The pitch controls have consecutive ids from kHighestEdit to kHighestLabel and are
        // enabled or disabled together.
        for (int id = CEditSelectDlg::kHighestEdit; id <= CEditSelectDlg::kHighestLabel; ++id)
            EXPECT_EQ(Control(dialog, id)->isEnabled(), pitchRange) << id;
        EXPECT_EQ(Edit(dialog, CEditSelectDlg::kHighestEdit)->text(), QStringLiteral("72"));
        EXPECT_EQ(Edit(dialog, CEditSelectDlg::kLowestEdit)->text(), QStringLiteral("60"));

        auto* tracks = dialog.findChild<QComboBox*>(QString::number(CEditSelectDlg::kTrackCombo));
        // Track 2 is left out, so an item's index is not its track number: item 1 is track 3. The
        // number in front of the name is the track's.
        ASSERT_EQ(tracks->count(), 2);
        EXPECT_EQ(tracks->itemText(0), QStringLiteral("1:Melody"));
        EXPECT_EQ(tracks->itemText(1), QStringLiteral("3:Bass"));
        EXPECT_EQ(tracks->currentIndex(), 0);

        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select"));
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("2864"))->text(), QStringLiteral("  Track:"));
        EXPECT_EQ(dialog.findChild<QGroupBox*>(QStringLiteral("2867"))->title(), QStringLiteral("Now Pos"));
        EXPECT_EQ(Button(dialog, CEditSelectDlg::kCursorToEnd)->text(), QStringLiteral("From Now, To End."));
        EXPECT_EQ(Button(dialog, CEditSelectDlg::kAllNotes)->text(), QStringLiteral("All Notes"));
        EXPECT_EQ(Button(dialog, 1)->text(), QStringLiteral("Ok"));

        // Filling the fields neither scrolls the view nor touches the selection.
        EXPECT_TRUE(m_view.scrolls.empty());
        EXPECT_TRUE(m_view.refreshes.empty());
        EXPECT_EQ(m_selection.GetStart(), c.start);
        EXPECT_EQ(m_selection.GetEnd(), c.end);
        dialog.reject();
    }
}

TEST_F(SelectDialog, EachChoiceSelectsItsRangeOfTheCurrentTrack) {
    struct Case {
        const char* name;
        int choice;
        // Typed over the start and end fields; null leaves them at the cursor.
        const char *startBar, *startBeat, *endBar, *endBeat;
        int start, end;
    };
    // A typed position counts from 1: bar "4", beat "3" gives 3 * kBar + 2 * kBeat. A start of bar
    // 5 with an end of bar 2 becomes an empty range at 4 * kBar, since the end is not let fall
    // before the start.
    const Case cases[] = {
        {"whole track of 8 bars", CEditSelectDlg::kWholeTrack, nullptr, nullptr, nullptr, nullptr, 0, 8 * kBar},
        {"start to cursor", CEditSelectDlg::kStartToCursor, nullptr, nullptr, nullptr, nullptr, 0, kCursorTick},
        {"cursor to end", CEditSelectDlg::kCursorToEnd, nullptr, nullptr, nullptr, nullptr, kCursorTick, 8 * kBar},
        {"by bars", CEditSelectDlg::kByBars, "2", "1", "4", "3", kBar, 3 * kBar + 2 * kBeat},
        {"by bars, start after end", CEditSelectDlg::kByBars, "5", "1", "2", "1", 4 * kBar, 4 * kBar},
        {"by bars, at the cursor", CEditSelectDlg::kByBars, nullptr, nullptr, nullptr, nullptr, kCursorTick,
         kCursorTick},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts on track 3, so that finding track 1 below shows that the dialog moved the
        // selection to the current track.
        m_selection.SetRange(3, 0, kBar);
        m_view = CRecordedView();
        CEditSelectDlg dialog(m_song, m_selection, m_view, Global::Instance().Work());
        dialog.show();
        const std::pair<int, const char*> typed[] = {{CEditSelectDlg::kStartBarEdit, c.startBar},
                                                     {CEditSelectDlg::kStartBeatEdit, c.startBeat},
                                                     {CEditSelectDlg::kEndBarEdit, c.endBar},
                                                     {CEditSelectDlg::kEndBeatEdit, c.endBeat}};
        for (const auto& [id, text] : typed) {
            if (text != nullptr)
                Type(Edit(dialog, id), text);
        }
        // By bars is checked already when the dialog opens, yet clicking it applies the range: the
        // last row types nothing, and its refresh comes from this click.
        Button(dialog, c.choice)->click();
        EXPECT_EQ(m_selection.GetTrack(), 1);
        EXPECT_EQ(m_selection.GetStart(), c.start);
        EXPECT_EQ(m_selection.GetEnd(), c.end);
        EXPECT_EQ(m_selection.IsSelected(), c.start < c.end ? 1 : 0);
        ASSERT_FALSE(m_view.refreshes.empty());
        EXPECT_EQ(m_view.refreshes.back(), 1);
        Button(dialog, 1)->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(m_selection.GetEnd(), c.end);
    }
}

TEST_F(SelectDialog, APitchRangeMarksOnlyItsNotesButEverySymbol) {
    CEditSelectDlg dialog(m_song, m_selection, m_view, Global::Instance().Work());
    dialog.show();
    Button(dialog, CEditSelectDlg::kPitchRange)->click();
    EXPECT_TRUE(Edit(dialog, CEditSelectDlg::kHighestEdit)->isEnabled());
    Type(Edit(dialog, CEditSelectDlg::kHighestEdit), "72");
    Type(Edit(dialog, CEditSelectDlg::kLowestEdit), "60");
    // Until this click the choice is by bars with start and end both at the cursor, an empty
    // range. Now the whole track is in range and only the keys decide: both bounds are included,
    // so 60 and 72 are marked, while 48, 55 and 80 are not.
    Button(dialog, CEditSelectDlg::kWholeTrack)->click();
    EXPECT_EQ(MarkedKeys(), (std::vector<int>{60, 66, 72}));
    EXPECT_EQ(MarkedSymbols(), (std::vector<int>{192, 1000}));
    EXPECT_EQ(PitchFilter(), (std::vector<int>{1, 72, 60}));

    // All notes again: every note of the track; then a shorter range unmarks
    // what it left out.
    Button(dialog, CEditSelectDlg::kAllNotes)->click();
    EXPECT_FALSE(Edit(dialog, CEditSelectDlg::kHighestEdit)->isEnabled());
    EXPECT_EQ(MarkedKeys(), (std::vector<int>{55, 60, 66, 72, 80, 48}));
    EXPECT_EQ(PitchFilter()[0], 0);
    // The range now ends at bar 3, beat 2, so key 48 in bar 8 and the label at tick 1000 lose
    // their marks. A new range has to clear old marks as well as set new ones.
    Button(dialog, CEditSelectDlg::kStartToCursor)->click();
    EXPECT_EQ(MarkedKeys(), (std::vector<int>{55, 60, 66, 72, 80}));
    EXPECT_EQ(MarkedSymbols(), (std::vector<int>{192}));
    dialog.reject();
}

TEST_F(SelectDialog, TypingAPositionAfterOpeningScrollsThereAndSelects) {
    CEditSelectDlg dialog(m_song, m_selection, m_view, Global::Instance().Work());
    dialog.show();
    ASSERT_TRUE(m_view.scrolls.empty());
    // Typing bar 1 leaves the start beat at 2, which the view gets counted from 0 as 0:1:0.
    Type(Edit(dialog, CEditSelectDlg::kStartBarEdit), "1");
    EXPECT_EQ(m_view.scrolls, std::vector<std::string>{"0:1:0"});
    // Choice 3 follows at once: bar 1 beat 2 to the cursor.
    EXPECT_EQ(m_selection.GetStart(), kBeat);
    EXPECT_EQ(m_selection.GetEnd(), kCursorTick);
    m_view.scrolls.clear();
    Type(Edit(dialog, CEditSelectDlg::kEndBeatEdit), "4");
    // The cursor fields scroll too, but under the by bars choice they do not move the range: the
    // end stays at bar 3, beat 4, from the line before.
    Type(Edit(dialog, CEditSelectDlg::kCursorBarEdit), "7");
    EXPECT_EQ(m_view.scrolls, (std::vector<std::string>{"2:3:0", "6:1:0"}));
    EXPECT_EQ(m_selection.GetEnd(), 2 * kBar + 3 * kBeat);
    dialog.reject();
}

TEST_F(SelectDialog, TheBarSpinsKeepTheStartBeforeTheEnd) {
    CEditSelectDlg dialog(m_song, m_selection, m_view, Global::Instance().Work());
    dialog.show();
    // Start and end both open at bar 3. Stepping the start to 4 would pass the end, so the end bar
    // is carried along.
    QTest::keyClick(Spin(dialog, CEditSelectDlg::kStartBarSpin), Qt::Key_Up);
    EXPECT_EQ(Edit(dialog, CEditSelectDlg::kStartBarEdit)->text(), QStringLiteral("4"));
    EXPECT_EQ(Edit(dialog, CEditSelectDlg::kEndBarEdit)->text(), QStringLiteral("4"));
    QTest::keyClick(Spin(dialog, CEditSelectDlg::kEndBarSpin), Qt::Key_Down);
    // Two steps, 4 to 3 to 2; the start bar follows so that it does not end up after the end.
    QTest::keyClick(Spin(dialog, CEditSelectDlg::kEndBarSpin), Qt::Key_Down);
    EXPECT_EQ(Edit(dialog, CEditSelectDlg::kEndBarEdit)->text(), QStringLiteral("2"));
    EXPECT_EQ(Edit(dialog, CEditSelectDlg::kStartBarEdit)->text(), QStringLiteral("2"));
    // Both positions are now bar 2, beat 2, an empty range; raising the end beat to 3 leaves one
    // beat selected, from kBar + kBeat to kBar + 2 * kBeat.
    QTest::keyClick(Spin(dialog, CEditSelectDlg::kEndBeatSpin), Qt::Key_Up);
    EXPECT_EQ(m_selection.GetStart(), kBar + kBeat);
    EXPECT_EQ(m_selection.GetEnd(), kBar + 2 * kBeat);
    dialog.reject();
}

TEST_F(SelectDialog, ChoosingATrackMakesItCurrentAndSelectsOnIt) {
    CEditSelectDlg dialog(m_song, m_selection, m_view, Global::Instance().Work());
    dialog.show();
    // The choice stays in force when the track changes, so the new track is selected whole without
    // another click.
    Button(dialog, CEditSelectDlg::kWholeTrack)->click();
    auto* tracks = dialog.findChild<QComboBox*>(QString::number(CEditSelectDlg::kTrackCombo));
    QTest::keyClick(tracks, Qt::Key_Down);
    EXPECT_EQ(m_song.GetCurrentTrack(), 3);
    EXPECT_EQ(m_selection.GetTrack(), 3);
    // The bass track's 4 bars.
    EXPECT_EQ(m_selection.GetEnd(), 5 * kBar);
    EXPECT_EQ(m_view.redraws, 1);
    EXPECT_EQ(Spin(dialog, CEditSelectDlg::kStartBarSpin)->maximum(), 5);
    // The melody's marks go when the selection moves to the bass; left behind, they would show
    // notes of another track as selected.
    EXPECT_TRUE(MarkedKeys().empty());
    dialog.reject();
}

TEST_F(SelectDialog, OkStopsAtAFieldThatHoldsNoNumber) {
    CEditSelectDlg dialog(m_song, m_selection, m_view, Global::Instance().Work());
    dialog.show();
    // Typing "x" raises no box by itself; the single box counted below comes from Ok.
    Type(Edit(dialog, CEditSelectDlg::kEndBarEdit), "x");
    Button(dialog, 1)->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("DDX error during exchange with control: 2265"));
    Type(Edit(dialog, CEditSelectDlg::kEndBarEdit), "5");
    Button(dialog, 1)->click();
    EXPECT_FALSE(dialog.isVisible());
    // Bar 5 with the end beat still at 2 gives 4 * kBar + kBeat.
    EXPECT_EQ(m_selection.GetEnd(), 4 * kBar + kBeat);
}

TEST_F(SelectDialog, SelectionTextNamesTheTrackAndTheBarsAndBeats) {
    struct Case {
        std::int32_t language;
        int start, end;
        const char* text;
    };
    // Both ends are told as positions counted from 1, and the end is the first position outside
    // the range: 8 * kBar reads as bar 9, beat 1.
    const Case cases[] = {
        {CLangTexts::kEnglish, kBar, kBar, "No Range For Modify,Please Select It!"},
        {CLangTexts::kSimplifiedChinese, 0, 0, "当前没有选择修改范围!"},
        {CLangTexts::kEnglish, kBar, 3 * kBar + 2 * kBeat,
         "Selected Track Is:Melody\r\n\r\nMeasure Start Is:2,Beat Start Is:1;    \r\n\r\n"
         "Measure End Is:4,Beat End Is:3.\r\n"},
        {CLangTexts::kSimplifiedChinese, 0, 8 * kBar,
         "当前选择的音轨是:Melody\r\n\r\n起始位置:第1小节,第1拍;    \r\n\r\n终止位置:第9小节,第1拍.\r\n"},
    };
    // Never opened: the text follows the selection and the language at the time of the call, so
    // one dialog serves all rows.
    CEditSelectDlg dialog(m_song, m_selection, m_view, Global::Instance().Work());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_LangTexts().SetLanguage(c.language);
        m_selection.SetRange(1, c.start, c.end);
        EXPECT_EQ(dialog.GetSelectionText(), QString::fromUtf8(c.text));
    }
}

TEST_F(SelectDialog, ClearingWithoutOpeningUnmarksAndKeepsThePitchRange) {
    m_selection.SetPitchFilter(1, 72, 60);
    m_selection.SetRange(1, 0, 2 * kBar);
    m_selection.MarkSelected(m_song, 1);
    // Marks must exist first, or the empty lists after clearing would prove nothing.
    ASSERT_EQ(MarkedKeys(), (std::vector<int>{60, 66, 72}));
    CEditSelectDlg dialog(m_song, m_selection, m_view, Global::Instance().Work());
    // Equal ends make an empty range, and applying it also takes the marks off, without the dialog
    // having been shown.
    dialog.SelectRange(0, 0);
    EXPECT_TRUE(MarkedKeys().empty());
    EXPECT_TRUE(MarkedSymbols().empty());
    EXPECT_EQ(m_selection.GetStart(), m_selection.GetEnd());
    EXPECT_EQ(m_selection.IsSelected(), 0);
    EXPECT_EQ(PitchFilter(), (std::vector<int>{1, 72, 60}));
    // ApplyRange waits for the dialog to be opened.
    dialog.ApplyRange();
    EXPECT_TRUE(m_view.refreshes.empty());
}

} // namespace

namespace {

// The track choice leaves out the tempo track and the accompaniment part;
// a current track that is not offered leaves the first item chosen.
TEST_F(SelectDialog, TheTrackChoiceSelectsTheCurrentTrackOrElseTheFirstItem) {
    struct Case {
        int current;
        int item;
    };
    const Case cases[] = {{1, 0}, {3, 1}, {2, 0}, {0, 0}};
    QComboBox combo;
    // A leftover entry, to show that the fill replaces the list; the combo box is reused for the
    // same reason and must stay at two items.
    std::vector<int> tracks = {7};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        m_song.SetCurrentTrack(c.current);
        // tracks maps an item's index to its track number, so current track 3 is found at item 1.
        // Tracks 2 and 0 are not in it and fall back to item 0.
        FillTrackCombo(combo, m_song, tracks);
        EXPECT_EQ(tracks, (std::vector<int>{1, 3}));
        ASSERT_EQ(combo.count(), 2);
        EXPECT_EQ(combo.itemText(1), QStringLiteral("3:Bass"));
        EXPECT_EQ(combo.currentIndex(), c.item);
    }
}

} // namespace

// The paste, delete-or-cut and insert-measure dialogs driven as a user drives
// them: the values they open with, what OK hands back or refuses, and a paste of
// the edit selection through the real paste dialog.
#include "dialogs/DeleteOrCutDlg.h"
#include "dialogs/InsertDurDlg.h"
#include "dialogs/PasteParaDlg.h"

#include "editing/EditSelection.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "texts/LangTexts.h"

#include "tests/support/DialogControls.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using nvtest::Button;
using nvtest::Edit;
using nvtest::kBar;
using nvtest::kBeat;
using nvtest::Spin;
using nvtest::Type;

// The labels are looked up by bare number, the id being their object name. The label must exist,
// since the pointer is used unchecked.
QString Label(const QDialog& dialog, int id) { return dialog.findChild<QLabel*>(QString::number(id))->text(); }

// Each spin's range, by the spin's id: {id, {minimum, maximum}}.
using SpinRange = std::pair<int, std::pair<int, int>>;
// Both ends are compared for each id, and the trace names the spin that fails.
void ExpectSpinRanges(const QDialog& dialog, std::initializer_list<SpinRange> ranges) {
    for (const auto& [id, range] : ranges) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Spin(dialog, id)->minimum(), range.first);
        EXPECT_EQ(Spin(dialog, id)->maximum(), range.second);
    }
}

// Runs the answer on the dialog once its modal run has begun; a dialog the answer
// left open is cancelled, so that the run always ends.
void Answer(QDialog& dialog, std::function<void(QDialog&)> answer) {
    // A timer of 0 ms fires once an event loop runs, which here is the dialog's own modal loop. So
    // Answer must be called before Ask or exec, and again for each opening, as the timer fires
    // once. The function is copied into the lambda because the parameter is gone by then; the
    // dialog as context drops the timer if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog, answer] {
        answer(dialog);
        // An answer that only checks fields, or an OK that is refused, leaves the dialog visible.
        // Without this the modal loop would never return and the test would hang.
        if (dialog.isVisible())
            dialog.reject();
    });
}

// "tick:key" of every note of the track.
std::string Notes(const midi::CMidiTrack& track) {
    std::string notes;
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        // The cast gives null for events that are not notes, such as labels.
        const auto* note = dynamic_cast<const midi::CNoteOnMessage*>(event.GetMessage());
        // A note-on of velocity 0 stands for a note-off, so it is not listed.
        if (note != nullptr && note->GetVelocity() > 0)
            notes += std::to_string(event.GetTick()) + ":" + std::to_string(note->GetData1()) + " ";
    }
    return notes;
}

// Remembers the language when it is built and puts it back when it is destroyed, so a test can
// switch languages and still leave early on a failed assertion.
class LanguageScope {
public:
    ~LanguageScope() { g_LangTexts().SetLanguage(m_language); }

private:
    std::int32_t m_language = g_LangTexts().GetLanguage();
};

// A new 4/4 song at 96 ticks per quarter with a bar grid of 600 bars; track 1,
// named "Lead", is current.
class PasteDialog : public ::testing::Test {
protected:
    PasteDialog() {
        m_track = CSongBuilder(m_song).NewSong();
        m_song.SetCurrentTrack(1);
        m_track->Properties().SetName(QStringLiteral("Lead"));
        // The grid reaches past bar 500, the highest the dialog takes, so even a bar held to that
        // limit has a start in the grid.
        CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(0, 600);
    }

    // What OK gives after the values are typed over the opening ones (null
    // leaves a field as it opened).
    std::optional<PasteChoice> AskTyping(int startTick, const char* bar, const char* beat, const char* tick,
                                         const char* repeat) {
        // Queued before Ask below, which does not return until the dialog has closed.
        Answer(m_dialog, [=](QDialog& dialog) {
            const std::pair<int, const char*> typed[] = {{CPasteParaDlg::kBarEdit, bar},
                                                         {CPasteParaDlg::kBeatEdit, beat},
                                                         {CPasteParaDlg::kTickEdit, tick},
                                                         {CPasteParaDlg::kRepeatEdit, repeat}};
            // Null leaves a field as it opened; the text "0" is typed like any other, so the two
            // cases stay apart.
            for (const auto& [id, text] : typed) {
                if (text != nullptr)
                    Type(Edit(dialog, id), text);
            }
            Button(dialog, 1)->click();
        });
        return m_dialog.Ask(m_song, startTick);
    }

    // Declared first and so destroyed last, after the dialog.
    LanguageScope m_language;
    nvtest::CScriptedMessageBoxes m_boxes;
    CMusicScore m_song;
    nvtest::CUndoRecorder m_history;
    midi::CMidiTrack* m_track = nullptr;
    CPasteParaDlg m_dialog;
};

TEST_F(PasteDialog, OpensAtTheBarBeatAndTickOfThePasteTick) {
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    struct Case {
        int tick;
        const char* bar;
        const char* beat;
        const char* tickInBeat;
    };
    // A bar is 384 ticks and a beat 96. The second tick is 2 * 384 + 96 + 48 = 912, bar 3, beat 2,
    // tick 48; the third is 2303, one tick short of bar 7.
    const Case cases[] = {
        {0, "1", "1", "0"},
        {2 * kBar + kBeat + 48, "3", "2", "48"},
        {5 * kBar + 3 * kBeat + 95, "6", "4", "95"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        // The checks sit in the answer because the dialog is open only while Ask runs.
        Answer(m_dialog, [&c](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("粘贴"));
            EXPECT_EQ(Edit(dialog, CPasteParaDlg::kBarEdit)->text(), QString::fromUtf8(c.bar));
            EXPECT_EQ(Edit(dialog, CPasteParaDlg::kBeatEdit)->text(), QString::fromUtf8(c.beat));
            EXPECT_EQ(Edit(dialog, CPasteParaDlg::kTickEdit)->text(), QString::fromUtf8(c.tickInBeat));
            EXPECT_EQ(Edit(dialog, CPasteParaDlg::kRepeatEdit)->text(), QStringLiteral("1"));
            // The beat ends at the bar's numerator. The tick range includes 96, which is already
            // the start of the next beat.
            ExpectSpinRanges(dialog, {{CPasteParaDlg::kBarSpin, {1, 500}},
                                      {CPasteParaDlg::kBeatSpin, {1, 4}},
                                      {CPasteParaDlg::kTickSpin, {0, 96}},
                                      {CPasteParaDlg::kRepeatSpin, {1, 50}}});
            EXPECT_EQ(Spin(dialog, CPasteParaDlg::kBarSpin)->value(), QString::fromUtf8(c.bar).toInt());
            EXPECT_EQ(Edit(dialog, CPasteParaDlg::kTrackName)->text(), QStringLiteral("Lead"));
            EXPECT_TRUE(Edit(dialog, CPasteParaDlg::kTrackName)->isReadOnly());
            EXPECT_EQ(Label(dialog, 2208), QStringLiteral("目标音轨:"));
            EXPECT_EQ(Label(dialog, 2667), QStringLiteral("小节"));
            EXPECT_EQ(Label(dialog, 2207), QStringLiteral("重复次数:"));
            EXPECT_EQ(Button(dialog, 1)->text(), QStringLiteral("确定"));
            EXPECT_EQ(Button(dialog, 2)->text(), QStringLiteral("取消"));
        });
        // The answer above presses no button, so the dialog is cancelled and nothing comes back.
        EXPECT_EQ(m_dialog.Ask(m_song, c.tick), std::nullopt);
    }
}

TEST_F(PasteDialog, TheBeatSpinRunsToTheNumeratorOfTheOpeningBar) {
    CMeasureInfo& grid = CSongBuilder(m_song).MeasureInfo();
    // Four bars of 384 ticks end at 1536, so 3/4 holds from bar 5 on.
    grid.InsertTimeSignatureAt(4 * kBar, 3, 4);
    // The grid is loaded and counted again after the new time signature; the assertion below makes
    // sure that the change took effect before the dialog is tried.
    grid.LoadMeterKeyFromSong();
    grid.UpdateMeasureCount(1, 600);
    ASSERT_EQ(grid.GetMeasure(5).numerator, 3);
    Answer(m_dialog, [](QDialog& dialog) { EXPECT_EQ(Spin(dialog, CPasteParaDlg::kBeatSpin)->maximum(), 3); });
    // The tick is 1920. Bar 5 begins at 1536 and is 288 long, so bar 6 begins at 1824 and the
    // dialog opens there on beat 2, in 3/4.
    m_dialog.Ask(m_song, 5 * kBar);
}

TEST_F(PasteDialog, OkGivesThePasteTickAndTheRepeatCountHeldToTheirRanges) {
    struct Case {
        const char* name;
        const char *bar, *beat, *tick, *repeat;
        int pasteTick;
        int repeatCount;
    };
    // Every value is held to its range before the tick is worked out. Beat 9 of bar 2 becomes beat
    // 4: 384 + 3 * 96 = 672. Tick 500 becomes 96, giving 384 + 96 = 480. A text that is no number
    // counts as the lowest value and not as the opening one: the dialog opens at bar 3, yet "x"
    // gives bar 1.
    const Case cases[] = {
        {"as opened", nullptr, nullptr, nullptr, nullptr, 2 * kBar, 1},
        {"bar 3, beat 2, tick 48", "3", "2", "48", "4", 912, 4},
        {"bar past 500", "600", "1", "0", "1", 499 * kBar, 1},
        {"beat past the bar", "2", "9", "0", "1", kBar + 3 * kBeat, 1},
        {"tick past the beat", "2", "1", "500", "1", kBar + kBeat, 1},
        {"repeat past 50", "1", "1", "0", "99", 0, 50},
        {"zeros and below", "0", "0", "-5", "0", 0, 1},
        {"no numbers", "x", "y", "z", "w", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PasteChoice> choice = AskTyping(2 * kBar, c.bar, c.beat, c.tick, c.repeat);
        // Asserted, because the lines below read through the optional.
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->tick, c.pasteTick);
        EXPECT_EQ(choice->repeatCount, c.repeatCount);
    }
    // Out-of-range values are corrected without a message, unlike in the insert-measure dialog,
    // which refuses them.
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(PasteDialog, EachOpeningStartsAgainFromItsTick) {
    // The same dialog object is used for both openings, so values left from this one would show up
    // in the next.
    ASSERT_TRUE(AskTyping(0, "7", "3", "10", "5").has_value());
    Answer(m_dialog, [](QDialog& dialog) {
        EXPECT_EQ(Edit(dialog, CPasteParaDlg::kBarEdit)->text(), QStringLiteral("2"));
        EXPECT_EQ(Edit(dialog, CPasteParaDlg::kRepeatEdit)->text(), QStringLiteral("1"));
        Button(dialog, 1)->click();
    });
    const std::optional<PasteChoice> choice = m_dialog.Ask(m_song, kBar);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->tick, kBar);
    EXPECT_EQ(choice->repeatCount, 1);
}

TEST_F(PasteDialog, TheSpinArrowsMoveTheFields) {
    Answer(m_dialog, [](QDialog& dialog) {
        // The Up key stands in for the arrow. The spin and its edit are separate controls, so the
        // edits are read to see that they follow.
        QTest::keyClick(Spin(dialog, CPasteParaDlg::kBeatSpin), Qt::Key_Up);
        QTest::keyClick(Spin(dialog, CPasteParaDlg::kRepeatSpin), Qt::Key_Up);
        EXPECT_EQ(Edit(dialog, CPasteParaDlg::kBeatEdit)->text(), QStringLiteral("2"));
        Button(dialog, 1)->click();
    });
    const std::optional<PasteChoice> choice = m_dialog.Ask(m_song, kBar);
    ASSERT_TRUE(choice.has_value());
    // Beat 2 of bar 2 is 384 + 96 = 480.
    EXPECT_EQ(choice->tick, kBar + kBeat);
    EXPECT_EQ(choice->repeatCount, 2);
}

// The clipboard holds bar 1 of track 1 (two notes and a label); the paste goes
// through the selection's paste with the real dialog, answered here.
TEST_F(PasteDialog, ThePasteOfTheSelectionTakesTheDialogsPositionAndRepeats) {
    // Notes at ticks 0 and 192, both within the bar that is copied.
    m_track->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, kBeat));
    m_track->InsertNote(2 * kBeat, nvtest::NoteOnEvent(0, 64, 100, kBeat));
    ScoreViewState view;
    CEditSelection selection(view);
    selection.SetRange(1, 0, kBar);
    ASSERT_FALSE(selection.CopyToClipboard(m_song).has_value());
    // Tick 1536 is the start of bar 5, which the dialog should therefore open on.
    selection.SetPasteTick(4 * kBar);

    // Cancel pastes nothing.
    Answer(m_dialog, [](QDialog& dialog) {
        EXPECT_EQ(Edit(dialog, CPasteParaDlg::kBarEdit)->text(), QStringLiteral("5"));
        Button(dialog, 2)->click();
    });
    // The clipboard is read anew ahead of each paste, the cancelled one included.
    ASSERT_EQ(selection.ReadClipboard().value, 1);
    {
        CSongEdit edit(m_song, m_history);
        // An empty box means that there is nothing to report; cancelling does not count as an
        // error.
        EXPECT_FALSE(selection.PasteWithDialog(edit, m_dialog).box.has_value());
    }
    // Only the two original notes are there.
    EXPECT_EQ(Notes(*m_song.GetTrack(1)), "0:60 192:64 ");

    // Bar 3, beat 2, tick 48, twice.
    Answer(m_dialog, [](QDialog& dialog) {
        Type(Edit(dialog, CPasteParaDlg::kBarEdit), "3");
        Type(Edit(dialog, CPasteParaDlg::kBeatEdit), "2");
        Type(Edit(dialog, CPasteParaDlg::kTickEdit), "48");
        Type(Edit(dialog, CPasteParaDlg::kRepeatEdit), "2");
        Button(dialog, 1)->click();
    });
    ASSERT_EQ(selection.ReadClipboard().value, 1);
    {
        CSongEdit edit(m_song, m_history);
        EXPECT_FALSE(selection.PasteWithDialog(edit, m_dialog).box.has_value());
        edit.Commit();
    }
    // Bar 3, beat 2, tick 48 is tick 912, and the second note keeps its distance of 192: 1104. The
    // repeat follows one copied bar later, 384 ticks on, at 1296 and 1488.
    EXPECT_EQ(Notes(*m_song.GetTrack(1)), "0:60 192:64 912:60 1104:64 1296:60 1488:64 ");
    // The paste leaves no events held by the selection.
    EXPECT_TRUE(selection.GetHeld().IsEmpty());
}

// ---- the delete-or-cut dialog ----

class DeleteOrCutDialog : public ::testing::Test {
protected:
    // The tests switch the language several times; this puts back the one found at the start.
    LanguageScope m_language;
};

TEST_F(DeleteOrCutDialog, TheCaptionTellsDeleteFromCut) {
    struct Case {
        int mode;
        std::int32_t language;
        const char* caption;
        const char* events;
        const char* allTracks;
    };
    // The mode changes the caption alone: the events box reads the same for a cut as for a delete.
    const Case cases[] = {
        {CDeleteOrCutDlg::kDelete, CLangTexts::kSimplifiedChinese, "删除", "删除MIDI事件", "应用到所有音轨"},
        {CDeleteOrCutDlg::kCut, CLangTexts::kSimplifiedChinese, "剪切", "删除MIDI事件", "应用到所有音轨"},
        {CDeleteOrCutDlg::kDelete, CLangTexts::kEnglish, "Delete", "Delete MIDI Event", "Apply To All Tracks"},
        {CDeleteOrCutDlg::kCut, CLangTexts::kEnglish, "Cut", "Delete MIDI Event", "Apply To All Tracks"},
        {CDeleteOrCutDlg::kCut, CLangTexts::kTraditionalChinese, "剪下", "刪除MIDI事件", "應用到所有音軌"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        SCOPED_TRACE(c.language);
        g_LangTexts().SetLanguage(c.language);
        // Built after the switch of language, so that its texts follow it.
        CDeleteOrCutDlg dialog(c.mode);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(Button(dialog, CDeleteOrCutDlg::kEvents)->text(), QString::fromUtf8(c.events));
        EXPECT_EQ(Button(dialog, CDeleteOrCutDlg::kAllTracks)->text(), QString::fromUtf8(c.allTracks));
        dialog.reject();
    }
}

TEST_F(DeleteOrCutDialog, OpensWithEventsAndSymbolsAndHandsBackTheBoxes) {
    struct Case {
        const char* name;
        int mode;
        std::vector<int> clicked;
        int button;
        std::array<int, 4> choices; // events, symbols, durations, all tracks
    };
    // The numbers are the boxes to click, and a click toggles. "Durations only" turns events and
    // symbols off and durations on. In the last case the getters still report the boxes as they
    // were clicked, although the dialog was cancelled, so a caller has to look at the result of
    // exec first.
    const Case cases[] = {
        {"delete as opened", CDeleteOrCutDlg::kDelete, {}, 1, {1, 1, 0, 0}},
        {"cut as opened", CDeleteOrCutDlg::kCut, {}, 1, {1, 1, 0, 0}},
        {"durations only", CDeleteOrCutDlg::kDelete, {2360, 2361, 2362}, 1, {0, 0, 1, 0}},
        {"all tracks, cancelled", CDeleteOrCutDlg::kCut, {2363, 2361}, 2, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDeleteOrCutDlg dialog(c.mode);
        // Twice on one object: the second opening starts afresh.
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            // Queued again for each run, since one answer serves one opening.
            Answer(dialog, [&c](QDialog& shown) {
                // In the same order as the four choices, so one index serves both.
                const int ids[] = {2360, 2361, 2362, 2363};
                const bool start[] = {true, true, false, false};
                for (std::size_t i = 0; i < 4; ++i)
                    EXPECT_EQ(Button(shown, ids[i])->isChecked(), start[i]) << ids[i];
                for (const int id : c.clicked)
                    Button(shown, id)->click();
                Button(shown, c.button)->click();
            });
            EXPECT_EQ(dialog.exec(), c.button == 1 ? QDialog::Accepted : QDialog::Rejected);
            EXPECT_EQ(dialog.GetMode(), c.mode);
            // The extra parentheses keep the commas of the braces from splitting the macro's
            // arguments.
            EXPECT_EQ((std::array<int, 4>{dialog.RemovesEvents(), dialog.RemovesSymbols(), dialog.RemovesDurations(),
                                          dialog.AppliesToAllTracks()}),
                      c.choices);
        }
    }
}

// ---- the insert-measure dialog ----

// A new song at 96 ticks per quarter, 4/4 for four bars and 3/4 from bar 5 on,
// with a bar grid of 600 bars; track 1, named "Lead", is current.
class InsertMeasureDialog : public ::testing::Test {
protected:
    // Three beats of 96 ticks, 288 in all, against 384 for a 4/4 bar.
    static constexpr int kThreeFourBar = 3 * kBeat;
    // Bar 6, the second bar of 3/4.
    static constexpr int kBarSix = 4 * kBar + kThreeFourBar;

    InsertMeasureDialog() {
        CSongBuilder(m_song).NewSong()->Properties().SetName(QStringLiteral("Lead"));
        m_song.SetCurrentTrack(1);
        CMeasureInfo& grid = CSongBuilder(m_song).MeasureInfo();
        // Bars 1 to 4 stay 4/4, so the tests have bars of both lengths to move between.
        grid.InsertTimeSignatureAt(4 * kBar, 3, 4);
        grid.LoadMeterKeyFromSong();
        grid.UpdateMeasureCount(1, 600);
    }

    // What OK gives after the fields are typed over the opening ones, in order;
    // a dialog that refuses is cancelled, which gives nothing.
    std::optional<InsertDurationChoice> AskTyping(int tick, std::vector<std::pair<int, const char*>> typed,
                                                  bool allTracks = false) {
        Answer(m_dialog, [typed, allTracks](QDialog& dialog) {
            // Typed in the order given, which matters where a new bar changes how many beats are
            // allowed.
            for (const auto& [id, text] : typed)
                Type(Edit(dialog, id), text);
            // Sets the state outright, where a click would toggle whatever the box opened with.
            Button(dialog, CInsertDurDlg::kAllTracks)->setChecked(allTracks);
            Button(dialog, 1)->click();
        });
        return m_dialog.Ask(m_song, tick);
    }

    LanguageScope m_language;
    nvtest::CScriptedMessageBoxes m_boxes;
    CMusicScore m_song;
    CInsertDurDlg m_dialog;
};

// The position is split into bar, beat and tick; the length starts as one bar
// of that bar's beats, and the beat's spin runs to them.
TEST_F(InsertMeasureDialog, OpensAtThePositionWithOneBarOfItsBeats) {
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    struct Case {
        int tick;
        const char* bar;
        const char* beat;
        const char* tickInBeat;
        const char* lengthBeats;
        int beats;
    };
    // Tick 581 is 384 + 2 * 96 + 5: bar 2, beat 3, tick 5. Bar 6 starts at 1536 + 288 = 1824, so
    // the last case, 1930, is beat 2, tick 10, and its length opens at three beats.
    const Case cases[] = {
        {0, "1", "1", "0", "4", 4},
        {kBar + 2 * kBeat + 5, "2", "3", "5", "4", 4},
        {kBarSix + kBeat + 10, "6", "2", "10", "3", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        Answer(m_dialog, [&c](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("插入时值"));
            EXPECT_EQ(Edit(dialog, CInsertDurDlg::kTrackName)->text(), QStringLiteral("Lead"));
            EXPECT_TRUE(Edit(dialog, CInsertDurDlg::kTrackName)->isReadOnly());
            EXPECT_EQ(Button(dialog, CInsertDurDlg::kAllTracks)->text(), QStringLiteral("插入时值到所有轨"));
            EXPECT_FALSE(Button(dialog, CInsertDurDlg::kAllTracks)->isChecked());
            EXPECT_EQ(Label(dialog, 2629), QStringLiteral("目标音轨:"));
            EXPECT_EQ(Label(dialog, 2209), QStringLiteral("四分音符的Tick值为:"));
            EXPECT_EQ(Edit(dialog, CInsertDurDlg::kPpqEdit)->text(), QStringLiteral("96"));
            EXPECT_EQ(Edit(dialog, CInsertDurDlg::kBarEdit)->text(), QString::fromUtf8(c.bar));
            EXPECT_EQ(Edit(dialog, CInsertDurDlg::kBeatEdit)->text(), QString::fromUtf8(c.beat));
            EXPECT_EQ(Edit(dialog, CInsertDurDlg::kTickEdit)->text(), QString::fromUtf8(c.tickInBeat));
            EXPECT_EQ(Edit(dialog, CInsertDurDlg::kLengthBeatsEdit)->text(), QString::fromUtf8(c.lengthBeats));
            EXPECT_EQ(Edit(dialog, CInsertDurDlg::kLengthTicksEdit)->text(), QStringLiteral("0"));
            // Only the beat's range depends on the bar; the others are fixed.
            ExpectSpinRanges(dialog, {{CInsertDurDlg::kBarSpin, {1, 500}},
                                      {CInsertDurDlg::kBeatSpin, {1, c.beats}},
                                      {CInsertDurDlg::kTickSpin, {0, 96}},
                                      {CInsertDurDlg::kLengthBeatsSpin, {0, 200}},
                                      {CInsertDurDlg::kLengthTicksSpin, {0, 96}}});
        });
        EXPECT_EQ(m_dialog.Ask(m_song, c.tick), std::nullopt) << "cancelled";
    }
}

// OK gives the start of the bar and beat plus the ticks, and the beats times the
// ticks per quarter plus the ticks; a field outside its spin's range or no number
// is refused with the data-exchange box, the first such field only.
TEST_F(InsertMeasureDialog, OkGivesThePositionAndLengthOrRefusesTheFirstBadField) {
    using Typed = std::vector<std::pair<int, const char*>>;
    struct Case {
        const char* name;
        int tick;
        Typed typed;
        // Start and length are expected only when OK is accepted. A refused case leaves them at 0,
        // and they are not compared.
        int start;
        int length;
        // Id of the field that the message must name, or 0 when OK is to be accepted.
        int refused;
    };
    // The limits themselves are accepted: bar 4, beat 4, tick 96 gives 1152 + 288 + 96 = 1536. The
    // highest beat is that of the bar typed, not of the opening one: beat 4 passes after a change
    // from bar 6 to bar 2 and fails the other way round. "1.5" is refused and not cut to 1. With
    // two bad fields the tick is named, though the length was typed first, so the dialog's own
    // order counts.
    const Case cases[] = {
        {"as opened in a 4/4 bar", kBar, {}, kBar, 4 * kBeat, 0},
        {"as opened in a 3/4 bar", kBarSix, {}, kBarSix, 3 * kBeat, 0},
        {"every field at its end",
         0,
         {{CInsertDurDlg::kBarEdit, "4"},
          {CInsertDurDlg::kBeatEdit, "4"},
          {CInsertDurDlg::kTickEdit, "96"},
          {CInsertDurDlg::kLengthBeatsEdit, "200"},
          {CInsertDurDlg::kLengthTicksEdit, "96"}},
         3 * kBar + 4 * kBeat,
         200 * kBeat + 96,
         0},
        {"nothing to insert",
         kBar,
         {{CInsertDurDlg::kLengthBeatsEdit, "0"}, {CInsertDurDlg::kLengthTicksEdit, "0"}},
         kBar,
         0,
         0},
        {"beat 4 of a 3/4 bar", kBarSix, {{CInsertDurDlg::kBeatEdit, "4"}}, 0, 0, CInsertDurDlg::kBeatEdit},
        {"beat 4 once a 4/4 bar is typed",
         kBarSix,
         {{CInsertDurDlg::kBarEdit, "2"}, {CInsertDurDlg::kBeatEdit, "4"}},
         kBar + 3 * kBeat,
         3 * kBeat,
         0},
        {"beat 4 once a 3/4 bar is typed",
         kBar,
         {{CInsertDurDlg::kBarEdit, "6"}, {CInsertDurDlg::kBeatEdit, "4"}},
         0,
         0,
         CInsertDurDlg::kBeatEdit},
        {"bar 501", kBar, {{CInsertDurDlg::kBarEdit, "501"}}, 0, 0, CInsertDurDlg::kBarEdit},
        {"bar 0", kBar, {{CInsertDurDlg::kBarEdit, "0"}}, 0, 0, CInsertDurDlg::kBarEdit},
        {"a tick past the beat", kBar, {{CInsertDurDlg::kTickEdit, "97"}}, 0, 0, CInsertDurDlg::kTickEdit},
        {"a negative tick", kBar, {{CInsertDurDlg::kTickEdit, "-1"}}, 0, 0, CInsertDurDlg::kTickEdit},
        {"negative beats", kBar, {{CInsertDurDlg::kLengthBeatsEdit, "-2"}}, 0, 0, CInsertDurDlg::kLengthBeatsEdit},
        {"201 beats", kBar, {{CInsertDurDlg::kLengthBeatsEdit, "201"}}, 0, 0, CInsertDurDlg::kLengthBeatsEdit},
        {"negative ticks", kBar, {{CInsertDurDlg::kLengthTicksEdit, "-96"}}, 0, 0, CInsertDurDlg::kLengthTicksEdit},
        {"length ticks that are no number",
         kBar,
         {{CInsertDurDlg::kLengthTicksEdit, "1.5"}},
         0,
         0,
         CInsertDurDlg::kLengthTicksEdit},
        {"the first of two bad fields",
         kBar,
         {{CInsertDurDlg::kLengthBeatsEdit, "x"}, {CInsertDurDlg::kTickEdit, "y"}},
         0,
         0,
         CInsertDurDlg::kTickEdit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes add up over the cases, so each one is measured against the count before it.
        const std::size_t boxes = m_boxes.Shown().size();
        const std::optional<InsertDurationChoice> choice = AskTyping(c.tick, c.typed, true);
        if (c.refused != 0) {
            EXPECT_EQ(choice, std::nullopt);
            // Exactly one box more, so a second bad field brings no message of its own.
            ASSERT_EQ(m_boxes.Shown().size(), boxes + 1);
            EXPECT_EQ(m_boxes.Shown().back().text,
                      QStringLiteral("DDX error during exchange with control: %1").arg(c.refused));
            EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("DovizezEredo1"));
            // A refused case has no choice to read, so the checks below are skipped.
            continue;
        }
        EXPECT_EQ(m_boxes.Shown().size(), boxes);
        ASSERT_TRUE(choice.has_value());
        // Every case ticks the box for all tracks, so the flag must come back set.
        EXPECT_TRUE(choice->allTracks);
        EXPECT_EQ(choice->tick, c.start);
        EXPECT_EQ(choice->length, c.length);
    }
}

} // namespace

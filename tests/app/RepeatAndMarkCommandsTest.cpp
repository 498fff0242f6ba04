// The repeat-play and marker commands of the main frame, end to end on a song
// opened from a file made here: the dialogs open through their commands, the
// play ranges set in one are heard at the output and kept in the score file,
// and the markers edited in the other are edits of the document.
#include "app/MainFrame.h"
#include "model/SongBuilder.h"
#include "commands/CommandIds.h"
#include "dialogs/MarkSettingDlg.h"
#include "dialogs/RepeatPlayDlg.h"
#include "fileio/MidiFileWriter.h"
#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TempoMap.h"
#include "model/UndoManager.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/NoteBalance.h"
#include "tests/support/SongTicks.h"
#include "tests/support/TrackBuilder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using nvtest::kBar;

// The key of the note that starts each bar, from bar 0.
constexpr int kFirstKey = 40;

// Each test starts from a file written and opened anew in SetUp, so the ranges, the markers and
// the modified flag come about as they would for a user's song. Dialog actions are handed to
// RunDialog together with the command that opens the dialog.
class RepeatAndMarkCommands : public nvtest::CFrameTest {
protected:
    static constexpr int kBars = 32;

    void SetUp() override {
        // A quick tempo, so that the whole song plays in a few seconds.
        CMusicScore song;
        CSongBuilder(song).NewSong();
        // At 20000 microseconds a quarter a bar of four quarters lasts 80 ms, so the 32 bars and
        // the 8 repeated ones take about 3.2 s.
        CSongBuilder(song).TempoMap().SetTempo(0, 20000, 0);
        for (int bar = 0; bar < kBars; ++bar)
            CSongBuilder(song).Track(1)->InsertNote(bar * kBar, nvtest::NoteOnEvent(0, kFirstKey + bar, 100, 96));
        const std::filesystem::path path = m_home.Folder() / "bars.mid";
        midi::CMidiFileWriter writer(song);
        ASSERT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
        // The name has to be queued before the command runs, as the command asks for its file
        // while it runs.
        m_files.Queue(QString::fromStdString(path.string()));
        Frame().OnCommand(commands::kFileOpen);
        // The expected ranges below are built from kBars, so a song opened with another length
        // must stop the test here.
        ASSERT_EQ(Frame().Document().Song().GetMeasureInfo().GetSongMeasureCount(), kBars);
        // Starts from an unmodified document, so that a set flag later can only come from what the
        // test did.
        Frame().Document().SetModified(false);
    }
    void TearDown() override {
        // A test that fails during playback leaves the engine running; it is stopped while the
        // frame is still there, before the base class takes the bench down.
        Frame().Engine().Stop();
        CFrameTest::TearDown();
    }

    static void SetRepeatFields(QWidget& dialog, const char* from, const char* to, const char* times) {
        Control<QLineEdit>(dialog, CRepeatPlayDlg::kFromEdit).setText(QString::fromUtf8(from));
        Control<QLineEdit>(dialog, CRepeatPlayDlg::kToEdit).setText(QString::fromUtf8(to));
        Control<QLineEdit>(dialog, CRepeatPlayDlg::kTimesEdit).setText(QString::fromUtf8(times));
    }
    std::vector<PlayRange> DocumentRanges() { return Frame().Document().PlayRanges().Get(); }
};

TEST_F(RepeatAndMarkCommands, RepeatsSetInTheDialogAreHeardAndKeptInTheScoreFile) {
    ASSERT_TRUE(RunDialog<CRepeatPlayDlg>(commands::kSettingRepeats, [](CRepeatPlayDlg& dialog) {
        SetRepeatFields(dialog, "5", "9", "2");
        Control<QAbstractButton>(dialog, CRepeatPlayDlg::kAdd).click();
        Control<QAbstractButton>(dialog, CRepeatPlayDlg::kClose).click();
    }));
    // The dialog counts bars from 1 and the ranges from 0, with the end left out: "5" to "9"
    // becomes bars 4 to 8, ticks 4 * kBar to 8 * kBar, heard as bars 5 to 8. The whole song played
    // once stands ahead of the added range.
    const std::vector<PlayRange> ranges = {{0, kBars, 0, kBars * kBar, 1}, {4, 8, 4 * kBar, 8 * kBar, 2}};
    EXPECT_EQ(DocumentRanges(), ranges);
    EXPECT_TRUE(Frame().Document().IsModified());

    Frame().OnCommand(commands::kPlayPlay);
    ASSERT_TRUE(Frame().Engine().IsPlaying());
    // The keys are read from the log only after the engine has stopped by itself; read earlier,
    // the list would be cut short.
    ASSERT_TRUE(nvtest::WaitFor([this] { return !Frame().Engine().IsPlaying(); })) << "the end was told";
    // The bars heard, from 1, by the keys of their notes.
    QStringList heard;
    // Each bar has a key of its own, so the key gives the bar back: key 44 is 44 - 40 + 1, bar 5.
    for (const int key : nvtest::NoteOnKeys(m_log->ShortMessages()))
        heard << QString::number(key - kFirstKey + 1);
    QStringList expected;
    for (int bar = 1; bar <= kBars; ++bar)
        expected << QString::number(bar);
    for (int time = 0; time < 2; ++time)
        for (int bar = 5; bar <= 8; ++bar)
            expected << QString::number(bar);
    EXPECT_EQ(heard.join(' ').toStdString(), expected.join(' ').toStdString()) << "the song, then bars 5 to 8 twice";

    const QString score = QString::fromStdString((m_home.Folder() / "bars.jp").string());
    m_files.Queue(score);
    Frame().OnCommand(commands::kFileSaveAs);
    // A new song empties the ranges, so those found after the file is opened again can only come
    // from the file.
    Frame().OnCommand(commands::kFileNew);
    EXPECT_TRUE(DocumentRanges().empty());
    m_files.Queue(score);
    Frame().OnCommand(commands::kFileOpen);
    EXPECT_EQ(DocumentRanges(), ranges) << "the score file keeps the ranges";
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(RepeatAndMarkCommands, TheDocumentsRangesChangeOnlyWhenClosedChanged) {
    struct Case {
        const char* name;
        std::function<void(CRepeatPlayDlg&)> action;
    };
    // The first two cases leave the dialog by ways that drop the added range. The third leaves by
    // Close, which stores, but Default has made the list equal to what the document holds, so that
    // is no change either.
    const Case cases[] = {
        {"Escape after Add",
         [](CRepeatPlayDlg& dialog) {
             SetRepeatFields(dialog, "5", "9", "2");
             Control<QAbstractButton>(dialog, CRepeatPlayDlg::kAdd).click();
             QTest::keyClick(&dialog, Qt::Key_Escape);
         }},
        {"the close box after Add",
         [](CRepeatPlayDlg& dialog) {
             SetRepeatFields(dialog, "5", "9", "2");
             Control<QAbstractButton>(dialog, CRepeatPlayDlg::kAdd).click();
             dialog.close();
         }},
        {"Close after Default",
         [](CRepeatPlayDlg& dialog) {
             Control<QAbstractButton>(dialog, CRepeatPlayDlg::kDefault).click();
             Control<QAbstractButton>(dialog, CRepeatPlayDlg::kClose).click();
         }},
    };
    const std::vector<PlayRange> whole = {{0, kBars, 0, kBars * kBar, 1}};
    // Gives the document the whole song as its one range; without it the Default case would differ
    // from the document and count as a change.
    Frame().Document().PlayRanges().Reset(Frame().Document().Song());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RunDialog<CRepeatPlayDlg>(commands::kSettingRepeats, c.action));
        EXPECT_EQ(DocumentRanges(), whole);
        EXPECT_FALSE(Frame().Document().IsModified());
    }
}

TEST_F(RepeatAndMarkCommands, MarkersAddedThroughTheCommandAreOneUndoStepEach) {
    // A tick inside bar 5 rather than at its start, so that a dialog rounding the cursor to the
    // bar would be noticed.
    Global::Instance().Work().SetCursorTick(4 * kBar + 96);
    const int steps = Frame().Document().Undo().GetCurrent();
    for (const char* text : {"A", "B"}) {
        ASSERT_TRUE(RunDialog<CMarkSettingDlg>(commands::kSettingMarks, [text](CMarkSettingDlg& dialog) {
            EXPECT_EQ(dialog.PositionToTick(), 4 * kBar + 96) << "opened at the cursor";
            Control<QLineEdit>(dialog, CMarkSettingDlg::kText).setText(QString::fromUtf8(text));
            Control<QAbstractButton>(dialog, CMarkSettingDlg::kAdd).click();
            Control<QAbstractButton>(dialog, CMarkSettingDlg::kClose).click();
        }));
    }
    // Reads the track again at each call, so the same check serves after the edits and after each
    // undo; markers at other ticks are left out.
    const auto markers = [this] {
        std::vector<QString> texts;
        for (const midi::CMidiEvent& event : Frame().Document().Song().GetTrack(0)->GetEvents())
            if (event.IsMarker() && event.GetTick() == 4 * kBar + 96)
                texts.push_back(event.AsMetaMessage()->GetText());
        return texts;
    };
    // A second marker at the same tick joins the first instead of replacing it, and the order of
    // adding is kept.
    EXPECT_EQ(markers(), (std::vector<QString>{"A", "B"}));
    EXPECT_EQ(Frame().Document().Undo().GetCurrent(), steps + 2);
    EXPECT_TRUE(Frame().Document().IsModified());
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(markers(), (std::vector<QString>{"A"}));
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_TRUE(markers().empty());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

} // namespace

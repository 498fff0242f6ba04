// The track selection dialog of the main frame on a four-track song opened
// through the program: what its list shows and checks, what applying, solo and
// the close box do to the song, the tracks manager and the player's mutes, and
// the note text of the checked tracks.
#include "app/MainFrame.h"
#include "model/SongBuilder.h"
#include "app/toolwindows/ToolWindow.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "dialogs/SelTracksDlg.h"
#include "dialogs/TrackCtrlDlg.h"
#include "dialogs/TracksManagerDlg.h"
#include "platform/TextCodec.h"
#include "shell/NoteText.h"
#include "texts/LangTexts.h"

#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SongTicks.h"

#include <QAbstractButton>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

using nvtest::kBar;

// Drives the track selection window by its commands and control ids and compares the song, the
// tracks manager and the player with what was checked. SetUp opens a fresh four-track song for
// each test; a test then sends the command, sets check boxes and clicks buttons, and reads the
// outcome back through the small state helpers. Widgets are looked up anew on each use. List rows
// count from 0 and tracks from 1, so row 0 stands for track 1, and track 0, the tempo track, has
// no row.
class SelTracksDialog : public nvtest::CScrollRowsTest {
protected:
    static constexpr int kTracks = 4;

    void SetUp() override {
        // The lengths differ so that a bar count shown for the wrong track is noticed: t = 0 gets
        // 2 notes of key 60, one per bar, and t = 3 gets 5 notes of key 63.
        std::vector<std::vector<nvtest::PlacedNote>> tracks(kTracks);
        for (int t = 0; t < kTracks; ++t) {
            // Track t + 1 is t + 2 bars long.
            for (int bar = 0; bar < t + 2; ++bar)
                tracks[t].push_back({bar * kBar, kBar, 60 + t});
        }
        OpenMidiFile(tracks);
        m_folder = QString::fromStdString(nvtest::CScratchFolder::ForRunningTest("", "").string());
        // The folder must exist before a test exports into it; the failed-export test relies on a
        // subfolder that is not created here.
        std::filesystem::create_directories(m_folder.toStdString());
    }

    CToolWindow& Window() { return *Frame().ToolWindows().Get(ToolWindowId::kSelTracks); }
    CSelTracksDlg& Dialog() { return *Window().findChild<CSelTracksDlg*>(); }
    // The list and the buttons carry their control id, written in decimal, as object name, which
    // is how they are found here and in Click.
    QTreeWidget& List() { return *Dialog().findChild<QTreeWidget*>(QString::number(CSelTracksDlg::kTrackList)); }
    void Click(int id) { Dialog().findChild<QAbstractButton*>(QString::number(id))->click(); }
    void Open() { Frame().OnCommand(commands::kScoreTrackSelection); }

    std::vector<bool> Checks() {
        std::vector<bool> checks;
        for (int row = 0; row < Dialog().RowCount(); ++row)
            checks.push_back(Dialog().IsRowChecked(row));
        return checks;
    }
    // Sets only the boxes in the list; the song changes when the checks are applied. Rows beyond
    // the end of the vector keep their state, and the vector must not be longer than the list.
    void Check(const std::vector<bool>& checks) {
        for (std::size_t row = 0; row < checks.size(); ++row)
            List().topLevelItem(static_cast<int>(row))->setCheckState(0, checks[row] ? Qt::Checked : Qt::Unchecked);
    }
    // The tracks' show flags, track 1 first.
    std::vector<int> ShowFlags() {
        std::vector<int> flags;
        // Starts at 1 to leave out the tempo track, so the result lines up row for row with
        // Checks.
        for (int t = 1; t < Song().GetTrackCount(); ++t)
            flags.push_back(Song().GetTrack(t)->Settings().GetVisible());
        return flags;
    }
    // The member pointer selects which state is read from each row of the tracks manager, so one
    // helper serves both the show and the mute buttons.
    std::vector<int> RowStates(int CTrackCtrlDlg::* state) {
        std::vector<int> states;
        CTracksManagerDlg& manager = Frame().Windows().TracksManager();
        for (int row = 0; row < manager.RowCount(); ++row)
            states.push_back(manager.Row(row).*state);
        return states;
    }
    QString File(const QString& name) const { return m_folder + QLatin1Char('/') + name; }
    QByteArray Read(const QString& path) {
        QFile file(path);
        // A function that returns a value cannot use ASSERT; a file that does not open records a
        // failure and reads as empty.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    QString m_folder;
};

TEST_F(SelTracksDialog, TheCommandShowsEveryTrackButTheTempoTrack) {
    // The channel and the program are set before Open, since the list takes its texts from the
    // song when it is filled.
    CSongBuilder(Song()).Track(3)->Properties().SetChannel(-1);
    midi::CTrackProperties& violin = CSongBuilder(Song()).Track(1)->Properties();
    ASSERT_NE(violin.SetProgramAt(0, 40, -1, -1), nullptr);
    violin.RebuildProgramList();
    Open();
    ASSERT_TRUE(Window().isVisible());
    ASSERT_EQ(Dialog().RowCount(), kTracks);
    const QTreeWidgetItem& first = *List().topLevelItem(0);
    EXPECT_EQ(first.text(0), QStringLiteral("01: ") + Song().GetTrack(1)->GetName());
    // Channels are stored from 0 and shown from 1: track 1 on channel 0 shows 1, and the -1 given
    // to track 3 shows 0.
    EXPECT_EQ(first.text(1), QStringLiteral("1"));
    EXPECT_EQ(first.text(2), QString::number(Song().GetTrackBarCount(1)));
    EXPECT_EQ(List().topLevelItem(3)->text(2), QString::number(Song().GetTrackBarCount(4)));
    EXPECT_NE(first.text(2), List().topLevelItem(3)->text(2)) << "each track's own length";
    EXPECT_EQ(List().topLevelItem(2)->text(1), QStringLiteral("0")) << "no channel";
    // The expected name is read from the language table at the row of program 40, so it holds in
    // whichever language is set.
    EXPECT_EQ(first.text(3), g_LangTexts().Row(CLangTexts::kProgramNameRow + 40));
    EXPECT_EQ(List().topLevelItem(1)->text(3), QString()) << "no program change";
}

// The song's selection as the list checks it when the dialog opens.
TEST_F(SelTracksDialog, TheListChecksTheSongsShownTracks) {
    struct Case {
        std::vector<int> shown;
        std::vector<bool> checks;
    };
    // An empty selection checks every row, and a number without a track, such as 9 in this song,
    // is passed over.
    const Case cases[] = {
        {{}, {true, true, true, true}},
        {{2, 4}, {false, true, false, true}},
        {{3, 9}, {false, false, true, false}},
    };
    for (const Case& c : cases) {
        // The window stays open from one case to the next, so from the second case on the command
        // has to refill a list already showing.
        CSongBuilder(Song()).SetVisibleTracks(c.shown);
        Open();
        EXPECT_EQ(Checks(), c.checks) << c.shown.size();
        // Unapplied checks go when the list is filled again.
        Click(CSelTracksDlg::kClearAll);
        // Every case has at least one checked row, so after clearing all of them only a refill
        // from the song can satisfy the next comparison.
        Click(CSelTracksDlg::kRefresh);
        EXPECT_EQ(Checks(), c.checks) << c.shown.size();
    }
}

TEST_F(SelTracksDialog, TheButtonsCheckAllNoneTheOthersOrTheChordTracks) {
    // The values stand on both sides of the boundary: -1 and 8 are not taken as chord tracks, 9
    // and 15 are.
    const int channels[kTracks] = {-1, 8, 9, 15};
    for (int t = 0; t < kTracks; ++t)
        CSongBuilder(Song()).Track(t + 1)->Properties().SetChannel(channels[t]);
    Open();
    Check({true, false, false, false});
    Click(CSelTracksDlg::kInvert);
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true, true, true}));
    Click(CSelTracksDlg::kClearAll);
    EXPECT_EQ(Checks(), std::vector<bool>(kTracks, false));
    Click(CSelTracksDlg::kSelectAll);
    EXPECT_EQ(Checks(), std::vector<bool>(kTracks, true));
    // Pressed while every row is checked, so the result also shows that the button unchecks the
    // other tracks instead of just adding its own.
    Click(CSelTracksDlg::kChordTracks);
    EXPECT_EQ(Checks(), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(List().topLevelItem(2)->text(1), QStringLiteral("10"));
}

// OK, the close box and Escape all hide the window and apply the checks.
TEST_F(SelTracksDialog, ClosingAppliesTheChecks) {
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    // The ids 1 and 2 are fixed dialog buttons, 1 being OK. Escape is sent to the list and not to
    // the window, so it has to work while the list handles the keys.
    const Case cases[] = {
        {"OK", [this] { Click(1); }},
        {"close box", [this] { Window().close(); }},
        {"Escape", [this] { QTest::keyClick(&List(), Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the case before applied; otherwise a way of closing that applied nothing
        // would still find tracks 2 and 4 shown.
        CSongBuilder(Song()).SetVisibleTracks({});
        Song().SetCurrentTrack(1);
        Open();
        Check({false, true, false, true});
        c.close();
        EXPECT_FALSE(Window().isVisible());
        EXPECT_EQ(Song().GetVisibleTracks(), (std::vector<int>{2, 4}));
        EXPECT_EQ(ShowFlags(), (std::vector<int>{0, 1, 0, 1}));
        EXPECT_EQ(RowStates(&CTrackCtrlDlg::m_showState), (std::vector<int>{0, 1, 0, 1}));
        // Track 1 was current and is now hidden, so the current track moves to 2, the first one
        // shown.
        EXPECT_EQ(Song().GetCurrentTrack(), 2);
    }
}

TEST_F(SelTracksDialog, ApplyingNothingHidesEveryTrackAndKeepsTheCurrentTrack) {
    // Track 3 and not 1, so that keeping the current track can be told from falling back to the
    // first.
    Song().SetCurrentTrack(3);
    Open();
    Click(CSelTracksDlg::kClearAll);
    Click(CSelTracksDlg::kApply);
    EXPECT_TRUE(Window().isVisible()) << "apply alone does not close";
    EXPECT_TRUE(Song().GetVisibleTracks().empty());
    // An empty selection is also what a song with every row checked can have, so the flags, all 0,
    // are what proves the tracks hidden.
    EXPECT_EQ(ShowFlags(), std::vector<int>(kTracks, 0));
    EXPECT_EQ(Song().GetCurrentTrack(), 3);
}

TEST_F(SelTracksDialog, SoloShowsAndUnmutesOnlyTheCheckedTracks) {
    Open();
    Check({true, false, true, false});
    Click(CSelTracksDlg::kSolo);
    EXPECT_EQ(Song().GetVisibleTracks(), (std::vector<int>{1, 3}));
    EXPECT_EQ(ShowFlags(), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(RowStates(&CTrackCtrlDlg::m_muteState), (std::vector<int>{0, 1, 0, 1}));
    // Solo sets the mute buttons of the manager's rows; this call hands them to the engine, which
    // is asked next. Tracks 2 and 4 must be muted, as in the row states 0, 1, 0, 1.
    Frame().Windows().TracksManager().ApplyMuteStates();
    for (int t = 1; t <= kTracks; ++t)
        EXPECT_EQ(Frame().Engine().IsTrackMuted(t), t % 2 == 0) << t;
}

// Both the dialog's button and the frame's command write every checked track,
// each block with its header.
TEST_F(SelTracksDialog, TheNoteTextHoldsEveryCheckedTrack) {
    // The exported file holds bytes in the ANSI code page, so the header is converted before it is
    // counted in them.
    const std::string header = platform::ToAnsi(u"TRK(音轨", platform::kDefaultAnsiCodePage);
    const QString reference = File(QStringLiteral("reference.txt"));
    // Exporting tracks 2 and 4 directly gives the bytes both user paths must reproduce; two
    // headers confirm that the reference itself holds both tracks.
    ASSERT_EQ(ExportNoteText(Song(), reference, {2, 4}, 1.0f).value, 1);
    const QByteArray expected = Read(reference);
    ASSERT_EQ(expected.count(QByteArray::fromStdString(header)), 2);

    Open();
    Check({false, true, false, true});
    // The chooser's answer must be queued before the click that asks for it. The name has no
    // suffix, and the export is expected to add .txt.
    m_files.Queue(File(QStringLiteral("button")));
    Click(CSelTracksDlg::kExport);
    EXPECT_EQ(Read(File(QStringLiteral("button.txt"))), expected);

    m_files.Queue(File(QStringLiteral("command.txt")));
    // No Apply was clicked, so the command has to work from the same checks as the button.
    Frame().OnCommand(commands::kFileExportNoteText);
    EXPECT_EQ(Read(File(QStringLiteral("command.txt"))), expected);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(SelTracksDialog, AFailedExportNamesTheFile) {
    Open();
    const QString path = File(QStringLiteral("missing/notes.txt"));
    m_files.Queue(path);
    Click(CSelTracksDlg::kExport);
    // Exactly one box may appear, and it must give the full path so the user can see which file
    // failed.
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_TRUE(m_boxes.Shown().front().text.contains(path)) << m_boxes.Shown().front().text.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SelTracksDialog, OpeningOrStartingASongTakesItsSelection) {
    Open();
    Check({true, false, false, false});
    // The window is open with an unapplied check; the new song must replace the rows without the
    // command being sent again.
    OpenMidiFile({{{0, kBar, 60}}, {{0, kBar, 62}}});
    ASSERT_EQ(Dialog().RowCount(), 2);
    const std::vector<int>& shown = Song().GetVisibleTracks();
    for (int row = 0; row < 2; ++row) {
        const bool listed = std::find(shown.begin(), shown.end(), row + 1) != shown.end();
        // The expectation follows the song's own selection: an empty one means every row is
        // checked, otherwise row r is checked if track r + 1 is listed.
        EXPECT_EQ(Dialog().IsRowChecked(row), shown.empty() || listed) << row;
    }
    Frame().Files().OpenNewDocument();
    EXPECT_EQ(Dialog().RowCount(), Song().GetTrackCount() - 1) << "a new song";
}

} // namespace

// The tracks manager over a real song, undo history and playback engine: its
// rows, the buttons that change the set of tracks, the show and mute states
// and the rows' own clicks.
#include "dialogs/TracksManagerDlg.h"
#include "model/SongBuilder.h"

#include "dialogs/TracksListContainer.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/UndoManager.h"
#include "platform/gdi/ColorRef.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"

#include "shell/UserSettings.h"
#include "tests/support/DialogColorOwner.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/LoopbackEngine.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/AddTrackAnswer.h"
#include "tests/support/TrackBuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

using platform::MsgResult;

// The program around the manager: a song with its undo history and an engine
// playing to a loopback output; the views and the tracks window are not there.
class CSongTracksHost final : public CTracksManagerHost {
public:
    // The dialog reads through Song and makes its changes through EditSong, so an edit passes
    // through the document, which holds both the undo history and the modified flag the tests look
    // at.
    CMusicScore& Song() override { return song; }
    CSongEdit EditSong() override { return document.Edit(); }
    // The host speaks in 0 and 1 where the engine uses bool. The track number is the song's index,
    // one more than the row: row 1 asks the engine about track 2.
    int IsTrackMuted(int track) const override { return output.engine.IsTrackMuted(track) ? 1 : 0; }
    void MuteTrack(int track, int muted) override { output.engine.MuteTrack(track, muted != 0); }
    // The engine takes -1 as its track number for every track at once, so this must not be
    // confused with a row that was not found.
    void MuteAllTracks(int muted) override { output.engine.MuteTrack(-1, muted != 0); }
    bool IsPlayingOrRecording() const override {
        return output.engine.IsPlaying() || output.engine.IsRecording();
    }
    // The engine works on the song it was handed last. Tests that grow the song and then look at
    // playback call this again after the tracks are in.
    void RebindPlayer() override { output.engine.SetSong(&song, 0); }
    void RefreshViews() override {}
    void UpdateVScrollBar() override {}
    void UpdateToolButtons() override {}
    void ScrollToPlayPosition() override {}
    // There is no plugin window here, so the request is only noted. The list keeps repeats, which
    // lets a test tell one request from two.
    void HidePluginWindow(int track) override { pluginWindowHiddenFor.push_back(track); }
    void MarkPageTrackRow(int track) override { pageRowsMarked.push_back(track); }
    void ArrangeTrackPanel(bool wide) override { panelWide = wide; }
    void ShowNavigator(bool shown) override { navigatorShown = shown; }

    CSongDocument document;
    // Bound to the document's own song. The reference and the one below need `document` to be
    // declared before them, because members are initialised in the order of their declaration.
    CMusicScore& song = document.Song();
    CUndoManager& undo = document.Undo();
    nvtest::CLoopbackEngine output;
    bool panelWide = false;
    bool navigatorShown = false;
    std::vector<int> pluginWindowHiddenFor;
    std::vector<int> pageRowsMarked;
};

// The accompaniment's part track as the manager sees it: a track appended with its row.
class CAppendingPartTracks final : public CPartTrackMaker {
public:
    explicit CAppendingPartTracks(CTracksManagerDlg& manager) : m_manager(manager) {}
    // Part 0 becomes a drum track and any other part an ordinary one. The track goes in through
    // the running edit's content, so it belongs to the same undo step as the rest of that edit,
    // and the empty name leaves the naming to the manager.
    midi::CMidiTrack* AddPartTrack(CSongEdit& edit, int part, int) override {
        parts.push_back(part);
        return m_manager.AddTrack(edit.Content(), part == 0, QString());
    }
    std::vector<int> parts;

private:
    // Held by reference: the maker must not outlive the manager it appends to.
    CTracksManagerDlg& m_manager;
};

// Each test starts from a new song with one row, that row current, and one undo step at index 0.
// The song counts two tracks at this point, because track 0 has no row; a row r therefore shows
// track r + 1 throughout these tests.
class TracksManager : public ::testing::Test {
protected:
    TracksManager() {
        // The language comes first: the names given to new tracks and the texts compared below
        // depend on it.
        g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
        CSongBuilder(m_host.song).NewSong();
        m_host.RebindPlayer();
        // Records the new song as step 0, the state that a first undo goes back to. Without it the
        // history would be empty and UndoSteps would start at -1.
        m_host.undo.AddStep(m_host.song, QString());
        m_owner.show();
        m_manager.show();
        m_manager.RebuildTrackRows();
        m_manager.SetCurrentTrack(0);
    }
    // A destructor's body runs before the members are destroyed, so playback ends while the song,
    // the rows and the manager all still exist.
    ~TracksManager() override { m_host.output.engine.Stop(); }

    CMusicScore& Song() { return m_host.song; }
    // Tracks appended until the song holds `count`, the rows with them.
    void GrowTo(int count) {
        // The count includes track 0, so GrowTo(4) gives three rows. It must not exceed 65: beyond
        // that AddTrack returns null without appending, and the loop would not end.
        while (Song().GetTrackCount() < count)
            m_manager.AddTrack(CSongBuilder(Song()), false, QString());
    }
    // The index of the current step, not a number of steps: 0 with one step recorded, -1 with an
    // empty history.
    int UndoSteps() const { return m_host.undo.GetCurrent(); }
    // The controls carry their id in decimal as their object name. An id that is not there gives
    // null, which the callers dereference without a check.
    QAbstractButton* Box(int id) const { return m_manager.findChild<QAbstractButton*>(QString::number(id)); }
    // The search starts at the row because the rows use the same ids; a search from the manager
    // would find some row's box, not necessarily the wanted one.
    QCheckBox* RowBox(int row, int id) const {
        return m_manager.Row(row).findChild<QCheckBox*>(QString::number(id));
    }
    // Takes a pointer to the state member, so one helper reads either the show or the mute states,
    // in row order.
    std::vector<int> RowStates(int CTrackCtrlDlg::*state) const {
        std::vector<int> states;
        for (int i = 0; i < m_manager.RowCount(); ++i)
            states.push_back(m_manager.Row(i).*state);
        return states;
    }
    // Reads the flags stored in the tracks themselves, not the boxes in the rows. Track 0 is left
    // out so that position r of the result matches row r.
    std::vector<int> ShowFlags() {
        std::vector<int> flags;
        for (int t = 1; t < Song().GetTrackCount(); ++t)
            flags.push_back(Song().GetTrack(t)->Settings().GetVisible());
        return flags;
    }

    // Declared first, so it is constructed before the other members and destroyed after them;
    // changes they make to the global state while being torn down still fall inside its lifetime.
    nvtest::CGlobalStateGuard m_guard;
    nvtest::CScriptedMessageBoxes m_boxes;
    CSongTracksHost m_host;
    // The pane the manager stands in, which hands it the dialog colour.
    nvtest::CDialogColorOwner<> m_owner{UserSettings{}.dialogColor};
    // Declared last because it uses the host and has the pane as its parent. It is destroyed
    // first, while both are still there, and so is not left for the pane to delete as its child.
    CTracksManagerDlg m_manager{m_host, Global::Instance().Work(), &m_owner};
};

TEST_F(TracksManager, ASongOfOneTrackRefusesTheDeleteAndDoesNotMoveIt) {
    // One row stands for two tracks in the song, hence the count of 2 further down, which must
    // still hold after the three refused commands.
    ASSERT_EQ(m_manager.RowCount(), 1);
    m_manager.OnDeleteTrack();
    // The refusal is a notice in place of the usual question, so no answer is queued for it.
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("程序至少需要保留一个音轨,不能删除?"));
    EXPECT_EQ(m_boxes.Shown()[0].caption, QStringLiteral("注意!"));
    m_manager.OnTrackUp();
    m_manager.OnTrackDown();
    EXPECT_EQ(Song().GetTrackCount(), 2);
    EXPECT_EQ(m_manager.RowCount(), 1);
    // Still the constructor's step: neither the refused delete nor the two moves without a
    // neighbour may record anything.
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(TracksManager, DeletingTheCurrentTrackLeavesTheRowAboveCurrentAsOneUndoStep) {
    struct Case {
        int current;
        MsgResult answer;
        int row;          // the current row after the delete
        int formerTrack;  // the track that row showed before
    };
    // Deleting row 0 has no row above to go to, so row 0 stays current and now shows what was
    // track 2. Deleting row 2 makes row 1 current, which shows track 2 as before. In the last case
    // the answer is No and row 1 simply stays.
    const Case cases[] = {
        {0, MsgResult::Yes, 0, 2}, {1, MsgResult::Yes, 0, 1}, {2, MsgResult::Yes, 1, 2}, {1, MsgResult::No, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        CSongBuilder(Song()).NewSong();
        GrowTo(4);
        nvtest::SettleTracks(Song());
        // The history is emptied and given one step holding the four tracks, so the delete must
        // bring the index from 0 to 1 and its undo must find four tracks again.
        m_host.undo.Reset();
        m_host.undo.AddStep(Song(), QString());
        m_manager.RebuildTrackRows();
        m_manager.SetCurrentTrack(c.current);
        // The track object is remembered rather than its name or number: after deleting row 0 the
        // same object has to turn up one place earlier, at index 1.
        const midi::CMidiTrack* former = Song().GetTrack(c.formerTrack);
        // The question is asked inside OnDeleteTrack, so the answer has to be waiting before the
        // call.
        m_boxes.QueueAnswer(c.answer);
        m_manager.OnDeleteTrack();
        EXPECT_EQ(m_boxes.Shown().back().text, QStringLiteral("当前音轨序号为%1,需要删除吗?").arg(c.current + 1));
        EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("警告!"));
        const bool deleted = c.answer == MsgResult::Yes;
        EXPECT_EQ(Song().GetTrackCount(), deleted ? 3 : 4);
        EXPECT_EQ(m_manager.RowCount(), deleted ? 2 : 3);
        EXPECT_EQ(m_manager.GetCurrentRow(), c.row);
        EXPECT_TRUE(m_manager.Row(c.row).IsCurrent());
        // The song keeps its own current track, and it must move along with the row.
        EXPECT_EQ(Song().GetCurrentTrack(), c.row + 1);
        EXPECT_EQ(Song().GetTrack(c.row + 1), former);
        EXPECT_EQ(UndoSteps(), deleted ? 1 : 0);
        if (deleted) {
            // This goes to the undo history directly, not through the manager. The next pass
            // therefore starts from a new song and rebuilds the rows before it looks at them.
            m_host.undo.Undo(Song(), 1);
            EXPECT_EQ(Song().GetTrackCount(), 4) << "the undo step gives the track back";
        }
    }
}

TEST_F(TracksManager, UpAndDownMoveTheCurrentTrackWithinTheSong) {
    struct Case {
        int current;
        bool up;
        int row; // the current row afterwards, -1 when nothing moved
    };
    // With three rows, row 1 can go either way, while row 0 going up and row 2 going down meet the
    // ends.
    const Case cases[] = {{1, true, 0}, {1, false, 2}, {0, true, -1}, {2, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        CSongBuilder(Song()).NewSong();
        m_host.undo.Reset();
        // The step is recorded before the song grows. That is enough here, since only the index is
        // compared: a move takes it from 0 to 1 and a refused move leaves it at 0.
        m_host.undo.AddStep(Song(), QString());
        GrowTo(4);
        nvtest::SettleTracks(Song());
        m_manager.RebuildTrackRows();
        m_manager.SetCurrentTrack(c.current);
        const midi::CMidiTrack* moved = Song().GetTrack(c.current + 1);
        c.up ? m_manager.OnTrackUp() : m_manager.OnTrackDown();
        // For a refused move the expected row is the one it started from, so the checks below
        // serve both outcomes.
        const int row = c.row == -1 ? c.current : c.row;
        EXPECT_EQ(m_manager.GetCurrentRow(), row);
        EXPECT_EQ(Song().GetTrack(row + 1), moved) << "the current row stays on the moved track";
        // The caption's number follows the position, not the track: the track of row 1 moved up
        // must now read " 1: ", although it was shown as 2 before.
        EXPECT_EQ(m_manager.Row(row).Caption().startsWith(QStringLiteral(" %1: ").arg(row + 1)), true);
        EXPECT_EQ(UndoSteps(), c.row == -1 ? 0 : 1);
    }
}

TEST_F(TracksManager, AMovedTracksSymbolsTakeItsNumberWhileTheUndoStepKeepsTheOldOnes) {
    GrowTo(4);
    nvtest::SettleTracks(Song());
    // Each track gets one symbol that carries the track's own number, so a symbol left with its
    // old number shows up after the move.
    for (int t = 1; t < 4; ++t) {
        CSongBuilder(Song()).Track(t)->GetSymbols().push_back(std::make_unique<nvtest::CTestSymbol>(t));
        CSongBuilder(Song()).Track(t)->GetSymbols().back()->SetTrackIndex(t);
    }
    // Recorded after the symbols are in, because `numbers` takes the front symbol of every track
    // in the snapshot and needs each list to have one.
    m_host.undo.AddStep(Song(), QString());
    const int steps = UndoSteps();
    m_manager.RebuildTrackRows();
    m_manager.SetCurrentTrack(0);
    m_manager.OnTrackDown();
    ASSERT_EQ(UndoSteps(), steps + 1);
    const auto numbers = [](const CMusicScore& song) {
        std::vector<int> indices;
        for (int t = 1; t < song.GetTrackCount(); ++t)
            indices.push_back(song.GetTrack(t)->GetSymbols().front()->GetTrackIndex());
        return indices;
    };
    // Tracks 1 and 2 have changed places. Had their symbols kept the old numbers, this would read
    // 2, 1, 3.
    EXPECT_EQ(numbers(Song()), (std::vector<int>{1, 2, 3}));
    // The snapshot has the tracks in their old order. If the move had renumbered symbols that the
    // snapshot shares with the song, it would read 2, 1, 3 here, and so would the song after the
    // undo.
    EXPECT_EQ(numbers(m_host.undo.GetSnapshot(steps)), (std::vector<int>{1, 2, 3}));
    m_host.undo.Undo(Song(), 1);
    EXPECT_EQ(numbers(Song()), (std::vector<int>{1, 2, 3}));
}

TEST_F(TracksManager, AMutedTrackStaysMutedWhereverItMoves) {
    GrowTo(4);
    m_manager.RebuildTrackRows();
    m_manager.SetCurrentTrack(1);
    // The argument is a row, so this mutes track 2. After the move up the mark has to be on row 0,
    // not on the row where it was set.
    m_manager.ToggleTrackMute(1);
    m_manager.OnTrackUp();
    EXPECT_EQ(RowStates(&CTrackCtrlDlg::m_muteState), (std::vector<int>{1, 0, 0}));
    m_boxes.QueueAnswer(MsgResult::Yes);
    m_manager.SetCurrentTrack(1);
    m_manager.OnDeleteTrack();
    // The delete takes away an unmuted row below the muted one; the muted track keeps its state
    // although the rows have been renewed or shifted.
    EXPECT_EQ(RowStates(&CTrackCtrlDlg::m_muteState), (std::vector<int>{1, 0}));
}

TEST_F(TracksManager, TheSixtyFifthTrackHasNoChannelAndTheSixtySixthIsRefused) {
    // Tracks 0 to 63, which makes 63 rows. The next one gets index 64 and is the last the song
    // accepts.
    GrowTo(64);
    midi::CMidiTrack* last = m_manager.AddTrack(CSongBuilder(Song()), false, QString());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(Song().GetTrackCount(), 65);
    EXPECT_EQ(Song().GetTrack(64), last);
    // The track exists and has its row, but its channel is -1, so code that uses a track's channel
    // has to expect that value.
    EXPECT_EQ(last->GetChannel(), -1);
    EXPECT_EQ(m_manager.RowCount(), 64);
    // A drum track is refused like any other: the limit counts tracks, whatever their kind. The
    // caller gets null and the song and rows stay as they are.
    EXPECT_EQ(m_manager.AddTrack(CSongBuilder(Song()), true, QString()), nullptr);
    EXPECT_EQ(Song().GetTrackCount(), 65);

    // Through the button the refusal is told and changes nothing.
    m_manager.SetCurrentTrack(3);
    // Prepares the choice for the dialog that OnAddTrack opens, so it has to come before the call.
    nvtest::AnswerAddTrack(2855);
    m_manager.OnAddTrack();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("音轨数已达上限(65个),不能再添加音轨!"));
    // The attempt must not leave an empty step in the history: the index is still that of the
    // constructor's step.
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_EQ(m_manager.GetCurrentRow(), 3);
    EXPECT_EQ(m_manager.RowCount(), 64);
}

TEST_F(TracksManager, ANewTrackIsNamedByItsNumberInTheLanguageAndGetsItsChannel) {
    struct Case {
        CLangTexts::UiLanguage language;
        bool drum;
        const char* name;
        int channel;
    };
    // The number in the name is the track's index in the song. An ordinary track 3 gets channel 2,
    // one less than its index, while the drum track gets channel 9 whatever its index.
    const Case cases[] = {{CLangTexts::kEnglish, false, "Track 3", 2},
                          {CLangTexts::kSimplifiedChinese, true, "鼓点 3", 9},
                          {CLangTexts::kTraditionalChinese, false, "音軌 3", 2}};
    for (const Case& c : cases) {
        // Set before any track is added, since the name is written into the track when it is made.
        g_LangTexts().SetLanguage(c.language);
        CSongBuilder(Song()).NewSong();
        m_manager.RebuildTrackRows();
        GrowTo(3);
        midi::CMidiTrack* track = m_manager.AddTrack(CSongBuilder(Song()), c.drum, QString());
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->GetName(), QString::fromUtf8(c.name));
        EXPECT_EQ(track->GetChannel(), c.channel);
        EXPECT_EQ(m_manager.Row(2).Caption(), QStringLiteral(" 3: ") + QString::fromUtf8(c.name));
        // A name passed in is used as it stands, without a number or translation.
        EXPECT_EQ(m_manager.AddTrack(CSongBuilder(Song()), false, QStringLiteral("Given"))->GetName(), QStringLiteral("Given"));
    }
    // The language lives outside the fixture, so the last case's choice is replaced by the one the
    // constructor set.
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
}

TEST_F(TracksManager, AddTrackThroughTheDialogIsOneUndoStepWithTheLastRowCurrent) {
    struct Case {
        int choiceId;
        bool withParts;
        int added;
        int volume;
    };
    // The last two choices need a part track maker. The final case offers none: the same choice
    // that added a track with volume 93 must then add nothing, without a message.
    const Case cases[] = {{2855, false, 1, 127}, {2856, false, 1, 127}, {2857, true, 1, 93},
                          {2858, true, 1, 100},  {2857, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choiceId);
        CSongBuilder(Song()).NewSong();
        m_manager.RebuildTrackRows();
        m_manager.SetCurrentTrack(0);
        // No step is recorded after the reset, so the index is -1. One added track brings it to
        // exactly 0; a second step for the same action would show as 1.
        m_host.undo.Reset();
        CAppendingPartTracks parts(m_manager);
        m_manager.SetPartTrackMaker(c.withParts ? &parts : nullptr);
        nvtest::AnswerAddTrack(c.choiceId);
        m_manager.OnAddTrack();
        EXPECT_EQ(Song().GetTrackCount(), 2 + c.added);
        EXPECT_EQ(UndoSteps(), c.added == 1 ? 0 : -1) << "one step recorded";
        // `added` doubles as the row: with one track added, the new row 1 is current, and with
        // none, row 0 remains.
        EXPECT_EQ(m_manager.GetCurrentRow(), c.added);
        if (c.added == 1) {
            EXPECT_EQ(Song().GetTrack(2)->Properties().GetVolume(), c.volume);
        }
    }
    // The manager keeps a plain pointer to a maker that lives for only one pass of the loop. It is
    // cleared here so that no ordering of the cases leaves it pointing at a destroyed one.
    m_manager.SetPartTrackMaker(nullptr);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(TracksManager, AStateOutsideTheCheckBoxStatesIsShownAndStoredAsZero) {
    CTrackCtrlDlg& row = m_manager.Row(0);
    // Written straight into the row, past the check boxes, to give it values no click can produce.
    row.m_showState = 5;
    row.m_muteState = 5;
    // Row 0 is current already; making it current once more is still enough to have its states
    // checked and shown again.
    m_manager.SetCurrentTrack(0);
    EXPECT_EQ(row.m_showState, 0);
    EXPECT_EQ(row.m_muteState, 0);
    EXPECT_FALSE(RowBox(0, CTrackCtrlDlg::kShowId)->isChecked());
    EXPECT_FALSE(RowBox(0, CTrackCtrlDlg::kMuteId)->isChecked());
}

TEST_F(TracksManager, ATrackSelectionShowsAndUnmutesItsRowsWithTheirShowFlags) {
    GrowTo(6);
    m_manager.RebuildTrackRows();
    // The selection holds track numbers: 2 and 4 are rows 1 and 3, and 9 has no row and is passed
    // over. Mute is the reverse of show here, so the rows that are not selected are hidden and
    // muted together.
    m_manager.ApplyTrackSelection({2, 4, 9});
    EXPECT_EQ(RowStates(&CTrackCtrlDlg::m_showState), (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(RowStates(&CTrackCtrlDlg::m_muteState), (std::vector<int>{1, 0, 1, 0, 1}));
    EXPECT_EQ(ShowFlags(), (std::vector<int>{0, 1, 0, 1, 0}));
    // At this point the rows and the engine differ on purpose: rows 1 and 3 are unmuted, yet the
    // engine still reports every track as muted, track 0 included.
    for (int t = 0; t < 6; ++t)
        EXPECT_TRUE(m_host.output.engine.IsTrackMuted(t)) << "the player waits for Play: " << t;
    // This hands the rows' states to the engine. The result is 5 for the five rows, not 2 for the
    // unmuted ones.
    EXPECT_EQ(m_manager.ApplyMuteStates(), 5);
    for (int t = 1; t < 6; ++t)
        EXPECT_EQ(m_host.output.engine.IsTrackMuted(t), t != 2 && t != 4) << t;
}

TEST_F(TracksManager, ASoloAndAShowOnlyLeaveOneTrackAndTheAllOperationsGiveEveryTrackBack) {
    GrowTo(4);
    m_manager.RebuildTrackRows();
    // Bound again because the song has grown since the constructor, and the mute states of the
    // added tracks are read from the engine below.
    m_host.RebindPlayer();
    midi::CMidiTrack* second = CSongBuilder(Song()).Track(2);

    // Unlike a track selection, a solo reaches the engine at once, and it makes the track's row
    // current.
    m_manager.SoloTrack(second);
    EXPECT_EQ(RowStates(&CTrackCtrlDlg::m_muteState), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(m_manager.GetCurrentRow(), 1);
    for (int t = 1; t < 4; ++t)
        EXPECT_EQ(m_host.output.engine.IsTrackMuted(t), t != 2) << t;
    m_manager.ShowOnlyTrack(second);
    // The set of visible tracks and the flags in the tracks are two records of the same choice, so
    // both are checked after every change.
    EXPECT_EQ(Song().GetVisibleTracks(), (std::vector<int>{2}));
    EXPECT_EQ(ShowFlags(), (std::vector<int>{0, 1, 0}));

    m_manager.UnmuteAllTracks();
    m_manager.ShowAllTracks();
    EXPECT_EQ(RowStates(&CTrackCtrlDlg::m_muteState), (std::vector<int>{0, 0, 0}));
    for (int t = 1; t < 4; ++t)
        EXPECT_FALSE(m_host.output.engine.IsTrackMuted(t)) << t;
    EXPECT_EQ(Song().GetVisibleTracks(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ShowFlags(), (std::vector<int>{1, 1, 1}));
    // The two boxes above the list have to follow operations that were not started by clicking
    // them.
    EXPECT_TRUE(Box(CTracksManagerDlg::kShowAllId)->isChecked());
    EXPECT_FALSE(Box(CTracksManagerDlg::kMuteAllId)->isChecked());

    CMusicScore other;
    CSongBuilder(other).NewSong();
    // This track is number 1 in a song of its own. A search by number would take it for row 0 and
    // mute the other two; it has to be looked up as an object, and then no row matches. The null
    // track below is turned away likewise.
    m_manager.SoloTrack(other.GetTrack(1));
    m_manager.ShowOnlyTrack(nullptr);
    EXPECT_EQ(RowStates(&CTrackCtrlDlg::m_muteState), (std::vector<int>{0, 0, 0}))
        << "a track of no row changes nothing";
    EXPECT_EQ(Song().GetVisibleTracks(), (std::vector<int>{1, 2, 3}));
}

TEST_F(TracksManager, DisplayAllAndMuteAllSetEveryRow) {
    GrowTo(4);
    m_manager.RebuildTrackRows();
    // The box starts out checked, so the first click clears it and hides the tracks, and the
    // second brings them back. The mute box further down starts cleared and goes the other way
    // round.
    Box(CTracksManagerDlg::kShowAllId)->click();
    EXPECT_TRUE(Song().GetVisibleTracks().empty()) << "the score views draw no track";
    EXPECT_EQ(RowStates(&CTrackCtrlDlg::m_showState), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(ShowFlags(), (std::vector<int>{0, 0, 0}));
    Box(CTracksManagerDlg::kShowAllId)->click();
    EXPECT_EQ(Song().GetVisibleTracks(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ShowFlags(), (std::vector<int>{1, 1, 1}));

    Box(CTracksManagerDlg::kMuteAllId)->click();
    EXPECT_EQ(RowStates(&CTrackCtrlDlg::m_muteState), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(m_host.output.engine.IsTrackMuted(3));
    Box(CTracksManagerDlg::kMuteAllId)->click();
    EXPECT_EQ(RowStates(&CTrackCtrlDlg::m_muteState), (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(m_host.output.engine.IsTrackMuted(3));
}

TEST_F(TracksManager, AShowClickRebuildsTheVisibleTracksFromEveryRowAndMakesItsRowCurrent) {
    GrowTo(4);
    m_manager.RebuildTrackRows();
    // Row 0's box is unchecked without a click of its own.
    RowBox(0, CTrackCtrlDlg::kShowId)->setChecked(false);
    // Only row 2 is clicked, yet track 1 disappears as well: the handler gathers the visible
    // tracks from the boxes of all rows. Rows 0 and 2 are now unchecked, which leaves track 2.
    QTest::mouseClick(RowBox(2, CTrackCtrlDlg::kShowId), Qt::LeftButton);
    EXPECT_EQ(Song().GetVisibleTracks(), (std::vector<int>{2}));
    EXPECT_EQ(ShowFlags(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(m_manager.GetCurrentRow(), 2);
    EXPECT_EQ(Song().GetCurrentTrack(), 3);
}

// A shown flag is kept in the score file: each way of changing it is one undo
// step that marks the song modified and leaves the step before as it was.
TEST_F(TracksManager, ShowingOrHidingTracksIsOneUndoStepThatUndoTakesBack) {
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<int> flags;
        std::vector<int> visible;
    };
    // Five ways to the same stored flags. The last asks for what is already there and has to leave
    // the history and the modified state untouched.
    const Case cases[] = {
        {"a row's show box",
         [this] { QTest::mouseClick(RowBox(1, CTrackCtrlDlg::kShowId), Qt::LeftButton); },
         {1, 0, 1},
         {1, 3}},
        {"show only", [this] { m_manager.ShowOnlyTrack(Song().GetTrack(3)); }, {0, 0, 1}, {3}},
        {"the show-all box cleared",
         [this] {
             // Checked first without a click, so that the click that follows is sure to clear it,
             // whatever state the earlier cases left.
             Box(CTracksManagerDlg::kShowAllId)->setChecked(true);
             Box(CTracksManagerDlg::kShowAllId)->click();
         },
         {0, 0, 0},
         {}},
        {"a listed selection", [this] { m_manager.ShowListedTracks({1, 3}); }, {1, 0, 1}, {1, 3}},
        {"every track shown already", [this] { m_manager.ShowAllTracks(); }, {1, 1, 1}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        CSongBuilder(Song()).NewSong();
        GrowTo(4);
        CSongBuilder(Song()).ShowAllTracks();
        m_manager.RebuildTrackRows();
        // The step is recorded with every track shown, and the modified mark is cleared after it,
        // so anything found later comes from the action alone.
        m_host.undo.AddStep(Song(), QString());
        m_host.document.SetModified(false);
        ASSERT_EQ(ShowFlags(), (std::vector<int>{1, 1, 1})) << c.what;
        // Shared owners keep these track objects alive even if the song replaces them. A flag
        // changed in place would show up here, and would have spoiled the recorded step too.
        std::vector<CMusicScore::SharedTrack> held;
        for (int t = 1; t < 4; ++t)
            held.push_back(Song().ShareTrack(t));
        const int steps = UndoSteps();

        c.act();
        EXPECT_EQ(ShowFlags(), c.flags) << c.what;
        EXPECT_EQ(Song().GetVisibleTracks(), c.visible) << c.what;
        for (const CMusicScore::SharedTrack& track : held)
            EXPECT_EQ(track->Settings().GetVisible(), 1) << c.what << ": the step before keeps its flag";
        // Whether a change is due is worked out from the expected flags, so a new case needs no
        // separate entry for it.
        const bool changed = c.flags != std::vector<int>{1, 1, 1};
        EXPECT_EQ(UndoSteps(), steps + (changed ? 1 : 0)) << c.what;
        EXPECT_EQ(m_host.document.IsModified(), changed) << c.what;
        if (!changed)
            continue;
        // False steps back through the history. It goes through the document, and the set of
        // visible tracks must return together with the flags.
        ASSERT_TRUE(m_host.document.StepThroughHistory(false)) << c.what;
        EXPECT_EQ(ShowFlags(), (std::vector<int>{1, 1, 1})) << c.what << ": undone";
        EXPECT_EQ(Song().GetVisibleTracks(), (std::vector<int>{1, 2, 3})) << c.what << ": undone";
    }
}

TEST_F(TracksManager, AMuteClickLeavesTheRowAndThePlayerAgreeing) {
    GrowTo(3);
    m_manager.RebuildTrackRows();
    // The same box is clicked twice: the first click mutes, the second unmutes. Row, box and
    // engine are compared after each, with row 1 standing for the engine's track 2.
    for (const int muted : {1, 0}) {
        QTest::mouseClick(RowBox(1, CTrackCtrlDlg::kMuteId), Qt::LeftButton);
        EXPECT_EQ(m_manager.Row(1).m_muteState, muted);
        EXPECT_EQ(RowBox(1, CTrackCtrlDlg::kMuteId)->isChecked(), muted == 1);
        EXPECT_EQ(m_host.output.engine.IsTrackMuted(2), muted == 1);
        EXPECT_EQ(m_manager.GetCurrentRow(), 1);
    }
}

TEST_F(TracksManager, APressOnARowMakesItCurrentInItsOwnColourWhateverTheSkin) {
    // Changed before LoadTexts so that the manager can pick up the new colour, while the rows must
    // keep their own two colours.
    m_owner.colour = 0x00123456;
    GrowTo(3);
    m_manager.RebuildTrackRows();
    m_manager.LoadTexts();
    QTest::mouseClick(&m_manager.Row(1), Qt::LeftButton, {}, QPoint(2, 2));
    // A second press on the row that is current by now must not ask for the plugin window to be
    // hidden again.
    QTest::mouseClick(&m_manager.Row(1), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(m_host.pluginWindowHiddenFor, (std::vector<int>{1})) << "once, for the track that was current";
    ASSERT_FALSE(m_host.pageRowsMarked.empty());
    EXPECT_EQ(m_host.pageRowsMarked.back(), 2) << "the page marks the row of the track made current";
    EXPECT_EQ(m_manager.GetCurrentRow(), 1);
    EXPECT_EQ(Song().GetCurrentTrack(), 2);
    EXPECT_EQ(m_manager.Row(1).BkColor(), CTrackCtrlDlg::kCurrentColor);
    EXPECT_EQ(m_manager.Row(0).BkColor(), CTrackCtrlDlg::kNormalColor);
    // -1 takes away the highlight only. Code that wants to know whether a row is highlighted has
    // to ask the row, since GetCurrentRow goes on returning 1.
    m_manager.SetCurrentTrack(-1);
    EXPECT_FALSE(m_manager.Row(1).IsCurrent()) << "no row is highlighted";
    EXPECT_EQ(m_manager.Row(1).BkColor(), CTrackCtrlDlg::kNormalColor);
    EXPECT_EQ(m_manager.GetCurrentRow(), 1) << "the current row stays";
    m_manager.SetCurrentTrack(1);
    EXPECT_EQ(m_manager.BkColor(), 0x00123456u) << "the manager itself takes the dialog colour";
    EXPECT_EQ(RowBox(0, CTrackCtrlDlg::kMuteId)->text(), QStringLiteral("静音"));
    EXPECT_EQ(RowBox(0, CTrackCtrlDlg::kShowId)->text(), QStringLiteral("显示"));
}

// The rows only read the song: a track without a name shows the name a read
// song would give it, and the song stays as it was (the same track objects,
// no undo step, not modified), whether the rows are built or their names
// brought up to date.
TEST_F(TracksManager, ARowShowsAnUnnamedTrackByItsDefaultNameAndAppendingChecksItsTrack) {
    // Added to the song behind the manager's back and without a name, so at first there is no row
    // for it.
    nvtest::AddTrack(Song());
    m_host.undo.AddStep(Song(), QString());
    m_host.document.SetModified(false);
    const int steps = UndoSteps();
    // Holding both tracks makes the comparison of addresses below sound: a replaced track could
    // not be freed and its address used again.
    const std::vector<CMusicScore::SharedTrack> held = {Song().ShareTrack(1), Song().ShareTrack(2)};
    const std::vector<std::function<void()>> rowUpdates = {[this] { m_manager.RebuildTrackRows(); },
                                                          [this] { m_manager.UpdateTrackNames(); }};
    for (const auto& update : rowUpdates) {
        update();
        ASSERT_EQ(m_manager.RowCount(), 2);
        // The texts are Simplified Chinese at this point, yet the default name reads Track 2:
        // unlike the name given to an added track, it does not follow the language.
        EXPECT_EQ(m_manager.Row(1).Caption(), QStringLiteral(" 2: Track 2"));
        EXPECT_TRUE(Song().GetTrack(2)->GetName().isEmpty()) << "the track keeps no name";
        EXPECT_EQ(Song().GetTrack(1), held[0].get());
        EXPECT_EQ(Song().GetTrack(2), held[1].get());
        EXPECT_EQ(UndoSteps(), steps);
        EXPECT_FALSE(m_host.document.IsModified());
    }

    // Neither call adds a row: one has no track, and the other has number 65, one past the highest
    // index a song of 65 tracks can have.
    m_manager.AppendTrackRow(nullptr, 3);
    m_manager.AppendTrackRow(CSongBuilder(Song()).Track(1), 65);
    EXPECT_EQ(m_manager.RowCount(), 2);

    // The name has 17 characters. The caption shows the first ten, "A name of " with its space,
    // and three dots; the track itself keeps the full name.
    CSongBuilder(Song()).Track(1)->Properties().SetName(QStringLiteral("A name of sixteen"));
    m_manager.UpdateTrackNames();
    EXPECT_EQ(m_manager.Row(0).Caption(), QStringLiteral(" 1: A name of ..."));
}

TEST_F(TracksManager, RowsAreCollapsedWithAWhiteOutlineOnTheListColour) {
    // The list's window around the row dialog, not the dialog itself; its height is the dialog's
    // part of 24 plus the edge above and below.
    CTracksListCtrlBase& row = *m_manager.List().RowWindow(0);
    EXPECT_EQ(row.height(), 24 + 2 * CTracksListCtrlBase::kEdge);
    EXPECT_FALSE(row.IsExpanded());
    const QImage image = row.grab().toImage();
    // The outline lies one pixel in from the corner, and the outermost pixel still has the colour
    // of the list.
    EXPECT_EQ(image.pixelColor(1, 1), ColorFromColorRef(CTracksListCtrlBase::kFrameColor));
    EXPECT_EQ(image.pixelColor(0, 0), ColorFromColorRef(CTracksListCtrlBase::kFillColor));
    // Above the caption's text, inside its edge.
    const QPoint inDialog = m_manager.Row(0).geometry().topLeft() + QPoint(50, 3);
    EXPECT_EQ(image.pixelColor(inDialog), ColorFromColorRef(CTrackCtrlDlg::kCurrentColor))
        << "the row dialog is painted in its own colour inside the list";
}

TEST_F(TracksManager, TheListScrollsByItsBarTheWheelAndDraggingARow) {
    // Twenty rows in a window of 300 by 300, so that the content is more than two pages high and a
    // whole page step is possible.
    GrowTo(21);
    m_manager.resize(300, 300);
    // Lets the resize take effect before the page height is read; every expected position below is
    // worked out from it.
    QApplication::processEvents();
    CTracksListContainer& list = m_manager.List();
    QScrollBar& bar = *list.verticalScrollBar();
    QWidget& row0 = *list.RowWindow(0);
    const int page = list.Scroll().PageHeight();
    ASSERT_GT(page, 0);
    ASSERT_GT(list.Scroll().ContentHeight(), 2 * page);
    // How many pages the content fills. The wheel and the drag move the rows by this factor: with
    // a content of 900 and a page of 300 it is 3.
    const double share = static_cast<double>(list.Scroll().ContentHeight()) / page;

    // The rows move up by as much as the bar goes forward, so the first row ends above the top of
    // the list at its gap less one page.
    bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar.value(), page);
    EXPECT_EQ(row0.y(), CTracksListContainer::kGap - page);

    QWheelEvent wheel(QPointF(10, 10), list.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &wheel);
    // One notch up brings the rows down by the share times 30, cut to whole pixels, which is 90
    // for a share of 3. The bar goes back by 40 whatever the share, so the two are checked
    // separately.
    EXPECT_EQ(row0.y(), CTracksListContainer::kGap - page + static_cast<int>(share * 30));
    EXPECT_EQ(bar.value(), page - 40);

    // A row's background dragged down moves the rows down with the pointer.
    list.LayoutRows();
    // Read after the rows have been laid out anew, so the drag is measured from there and not from
    // where the wheel left them.
    const int top = row0.y();
    QWidget& dialog = m_manager.Row(5);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), dialog.mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Sent directly to the row's dialog, which handles it before the call returns; no event loop
    // is needed between press and move.
    QApplication::sendEvent(&dialog, &press);
    // A move event names no button of its own; the left button appears only among those held down,
    // as Qt reports a drag. The pointer is ten pixels lower than at the press.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 12), dialog.mapToGlobal(QPointF(2, 12)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &move);
    // Ten pixels of the pointer become ten times the share: 30 for a share of 3.
    EXPECT_EQ(row0.y(), top + static_cast<int>(share * 10));
    EXPECT_EQ(m_manager.GetCurrentRow(), 5) << "the press made the row current as well";
}

TEST_F(TracksManager, TheButtonsThatChangeTheTracksAreOffWhileTheSongPlays) {
    // The song gets a note so that there is something to play, and the engine is bound to it again
    // before Play.
    CSongBuilder(Song()).Track(1)->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 960));
    m_host.RebindPlayer();
    ASSERT_EQ(m_host.output.engine.Play(), midi::PlaybackFault::kNone);
    // Starting or stopping the engine here does not tell the manager; the buttons are brought up
    // to date by this call, and again after the stop.
    m_manager.EnableButtons();
    for (const int id : {CTracksManagerDlg::kAddId, CTracksManagerDlg::kDeleteId, CTracksManagerDlg::kUpId,
                         CTracksManagerDlg::kDownId})
        EXPECT_FALSE(Box(id)->isEnabled()) << id;
    // Showing and hiding does not change which tracks there are, so this box stays usable during
    // playback.
    EXPECT_TRUE(Box(CTracksManagerDlg::kShowAllId)->isEnabled());
    m_host.output.engine.Stop();
    m_manager.EnableButtons();
    EXPECT_TRUE(Box(CTracksManagerDlg::kAddId)->isEnabled());
}

TEST_F(TracksManager, ThePanelWidthAndNavigatorTogglesAlternate) {
    QAbstractButton* width = Box(CTracksManagerDlg::kPanelWidthId);
    // The text points to what a click will do: >> while the panel is narrow, << once it is wide.
    EXPECT_EQ(width->text(), QStringLiteral(">>"));
    width->click();
    EXPECT_TRUE(m_host.panelWide);
    EXPECT_EQ(width->text(), QStringLiteral("<<"));
    width->click();
    EXPECT_FALSE(m_host.panelWide);
    EXPECT_TRUE(Box(CTracksManagerDlg::kNavigatorId)->isHidden());
    // The navigator's button is hidden, so its handler is called directly. It takes two calls to
    // show the navigator, since the first one ends in the hidden state.
    m_manager.OnToggleNavigator();
    EXPECT_FALSE(m_host.navigatorShown) << "the first click leaves the navigator hidden";
    m_manager.OnToggleNavigator();
    EXPECT_TRUE(m_host.navigatorShown);
}

} // namespace

// The tracks window as a user meets it in the main frame: a row per track of an
// opened MIDI file, a muted track silent at Play, tracks added, moved and
// deleted through the buttons and their dialogs, each change one undo step, and
// the close box with its save prompt.
#include "app/MainFrame.h"
#include "model/SongBuilder.h"
#include "commands/CommandIds.h"
#include "app/toolwindows/ToolWindows.h"
#include "dialogs/TracksManagerDlg.h"
#include "model/MidiTrack.h"
#include "shell/Global.h"
#include "texts/LangTexts.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/AddTrackAnswer.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/Utf8Texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QSplitter>

#include <gtest/gtest.h>

namespace {

using nvtest::PathText;
using platform::MsgResult;

// Runs a shown main frame over a three-track MIDI file written into the home folder, and checks
// four things against one another: the widgets, the song, the undo count and the logged MIDI
// messages. Answers for file dialogs, message boxes and the add-track dialog are queued before the
// action that asks for them. The constructor only writes the file; a test that needs its tracks
// calls Open() first. Rows count from 0 while track 0 of the song has no row, so row r stands for
// track r + 1.
class TracksWindow : public nvtest::CFrameTest {
protected:
    // The boxes this test reads are those of a simplified-Chinese desktop.
    nvtest::CLocaleScope m_locale{"zh_CN.UTF-8"};
    // The modified flag is cleared last, so a later IsModified() of 1 comes from the test's own
    // edits and not from the setup.
    TracksWindow() {
        Frame().show();
        m_midi = m_home.Folder() / "three.mid";
        EXPECT_TRUE(nvtest::WriteThreeTrackMidi(m_midi));
        Global::Instance().Song().SetModified(0);
    }
    // This body runs before the members and the base fixture are destroyed, so playback is stopped
    // while the frame and the message log still exist, even when a failed ASSERT left a test
    // early.
    ~TracksWindow() override { Frame().Engine().Stop(); }

    // The path has to be queued first, because the open command asks for a file while it runs.
    void Open() {
        m_files.Queue(PathText(m_midi));
        Frame().OnCommand(commands::kFileOpen);
    }
    CTracksManagerDlg& Manager() { return Frame().Windows().TracksManager(); }
    CMusicScore& Song() { return Frame().Document().Song(); }
    // Buttons carry their decimal id as object name. An unknown id gives null, which the callers
    // dereference unchecked.
    QAbstractButton* Button(int id) { return Manager().findChild<QAbstractButton*>(QString::number(id)); }
    QCheckBox* RowBox(int row, int id) { return Manager().Row(row).findChild<QCheckBox*>(QString::number(id)); }
    int UndoSteps() { return Frame().Document().Undo().GetCurrent(); }
    CChildFrame& TracksFrame() { return *Frame().Windows().ChildFrame(CChildFrame::kTracks); }
    // Starts at 1 to pass over track 0, so the freshly opened file gives 0, 1, 2.
    std::vector<int> Channels() {
        std::vector<int> channels;
        for (int t = 1; t < Song().GetTrackCount(); ++t)
            channels.push_back(Song().GetTrack(t)->GetChannel());
        return channels;
    }
    // The keys of the note-ons heard on the channel.
    std::vector<int> NotesOn(int channel) const {
        std::vector<int> keys;
        for (const std::uint32_t message : m_log->ShortMessages()) {
            // A short message holds the status in its low byte, then the key, then the velocity:
            // 0x5A3C90 is a note-on for channel 0, key 60, velocity 90. A note-on with velocity 0
            // means note-off in MIDI and is left out.
            if ((message & 0xFF) == (0x90u | static_cast<std::uint32_t>(channel)) && (message >> 16 & 0xFF) != 0)
                keys.push_back(static_cast<int>(message >> 8 & 0xFF));
        }
        return keys;
    }

    std::filesystem::path m_midi;
};

TEST_F(TracksWindow, TheNavigatorIsLeftOfTheTracksListWhichLiesAboveThePropertyForm) {
    auto* columns = qobject_cast<QSplitter*>(TracksFrame().widget());
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->orientation(), Qt::Horizontal);
    EXPECT_EQ(columns->widget(0), TracksFrame().NamedPane("TracksNavigator"));
    EXPECT_TRUE(columns->widget(0)->isHidden());
    // The right-hand column is itself a splitter, nested in the first; the cast gives null for any
    // other widget, and the ASSERT stops before it is used.
    auto* rows = qobject_cast<QSplitter*>(columns->widget(1));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->orientation(), Qt::Vertical);
    EXPECT_EQ(rows->widget(0), TracksFrame().NamedPane("TracksManager"));
    EXPECT_EQ(rows->widget(1), TracksFrame().NamedPane("TrackProperty"));
    // Qt numbers a handle by the widget that follows it, so handle 1 is the bar between panes 0
    // and 1.
    EXPECT_FALSE(rows->handle(1)->isEnabled()) << "the bar between them does not move";
    EXPECT_EQ(rows->sizes().front(), CTracksManagerDlg::GetPaneHeight(0));
    EXPECT_EQ(Manager().parentWidget(), TracksFrame().NamedPane("TracksManager"));

    // The navigator is already hidden and the first call leaves it so; only the second brings it
    // out.
    Manager().OnToggleNavigator();
    EXPECT_TRUE(columns->widget(0)->isHidden());
    Manager().OnToggleNavigator();
    EXPECT_FALSE(columns->widget(0)->isHidden());
}

TEST_F(TracksWindow, TheTextsFollowTheLanguage) {
    struct Case {
        CLangTexts::UiLanguage language;
        const char* add;
        const char* showAll;
        const char* mute;
        const char* show;
    };
    // Simplified Chinese comes last, the language in which the other tests expect their box texts
    // and track names.
    const Case cases[] = {{CLangTexts::kEnglish, "Add Track", "Display All", "Mute", "Display"},
                          {CLangTexts::kTraditionalChinese, "添加音軌", "全部顯示", "靜音", "顯示"},
                          {CLangTexts::kSimplifiedChinese, "添加音轨", "全部显示", "静音", "显示"}};
    for (const Case& c : cases) {
        g_LangTexts().SetLanguage(c.language);
        Frame().ApplyUiTexts();
        // No file is opened in this test, so row 0 must already exist in the empty frame.
        EXPECT_EQ(Button(CTracksManagerDlg::kAddId)->text(), QString::fromUtf8(c.add));
        EXPECT_EQ(Button(CTracksManagerDlg::kShowAllId)->text(), QString::fromUtf8(c.showAll));
        EXPECT_EQ(RowBox(0, CTrackCtrlDlg::kMuteId)->text(), QString::fromUtf8(c.mute));
        EXPECT_EQ(RowBox(0, CTrackCtrlDlg::kShowId)->text(), QString::fromUtf8(c.show));
    }
}

// One long session whose steps build on each other: the mute set at row 1 has to survive playing,
// adding, moving, deleting and undoing, and the undo count is compared with a single baseline.
TEST_F(TracksWindow, AMutedTrackIsSilentAndTheButtonsChangeTheTracksOneUndoStepEach) {
    Open();
    // Four tracks but three rows, as track 0 has none.
    ASSERT_EQ(Song().GetTrackCount(), 4);
    ASSERT_EQ(Manager().RowCount(), 3);
    EXPECT_EQ(Manager().Row(0).Caption().left(4), QStringLiteral(" 1: "));
    EXPECT_TRUE(Manager().Row(0).IsCurrent());

    // Pressing another row makes it current and hides the plug-in window.
    Frame().ToolWindows().ShowWindow(ToolWindowId::kVstEffWnd, true);
    // Sent straight to the row widget, and sendEvent returns only after the handler has run, so
    // the results can be checked at once.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), Manager().Row(2).mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Manager().Row(2), &press);
    EXPECT_EQ(Song().GetCurrentTrack(), 3);
    EXPECT_TRUE(Frame().ToolWindows().Get(ToolWindowId::kVstEffWnd)->isHidden());

    // Track 2 muted at its row: it stays silent, the others play.
    RowBox(1, CTrackCtrlDlg::kMuteId)->click();
    ASSERT_EQ(Manager().Row(1).m_muteState, 1);
    Frame().OnCommand(commands::kPlayPlay);
    EXPECT_FALSE(Button(CTracksManagerDlg::kAddId)->isEnabled()) << "no track changes while the song plays";
    // Waiting for notes on channels 0 and 2 first proves that the song really sounded; without it,
    // the silence on channel 1 would prove nothing.
    ASSERT_TRUE(nvtest::WaitFor([this] { return !NotesOn(0).empty() && !NotesOn(2).empty(); }));
    ASSERT_TRUE(nvtest::WaitFor([this] { return !Frame().Engine().IsPlaying(); })) << "the song plays to its end";
    EXPECT_TRUE(NotesOn(1).empty()) << "nothing sounds on track 2's channel";
    EXPECT_TRUE(Button(CTracksManagerDlg::kAddId)->isEnabled());
    // Taken after muting and playing, so the counts below cover only the track edits.
    const int steps = UndoSteps();

    // A normal track and a drum track through the add dialog.
    nvtest::AnswerAddTrack(2855);
    Button(CTracksManagerDlg::kAddId)->click();
    nvtest::AnswerAddTrack(2856);
    Button(CTracksManagerDlg::kAddId)->click();
    // The normal track received channel 3, the next after 0, 1 and 2; the drum track received 9,
    // the percussion channel of General MIDI counted from 0.
    EXPECT_EQ(Channels(), (std::vector<int>{0, 1, 2, 3, 9}));
    EXPECT_EQ(Manager().RowCount(), 5);
    // The track added last becomes current: row 4, track 5.
    EXPECT_EQ(Manager().GetCurrentRow(), 4);
    EXPECT_EQ(Song().GetCurrentTrack(), 5);
    EXPECT_EQ(UndoSteps(), steps + 2);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);

    // The drum track up, then deleted.
    const midi::CMidiTrack* drums = Song().GetTrack(5);
    Button(CTracksManagerDlg::kUpId)->click();
    EXPECT_EQ(Song().GetTrack(4), drums);
    EXPECT_EQ(Manager().GetCurrentRow(), 3);
    m_boxes.QueueAnswer(MsgResult::Yes);
    Button(CTracksManagerDlg::kDeleteId)->click();
    // The box counts tracks from 1, so row 3 is asked about as number 4.
    EXPECT_EQ(m_boxes.Shown().back().text, QStringLiteral("当前音轨序号为4,需要删除吗?"));
    EXPECT_EQ(Channels(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Manager().GetCurrentRow(), 2);
    // Two adds, one move and one delete make four steps.
    EXPECT_EQ(UndoSteps(), steps + 4);
    EXPECT_EQ(Manager().Row(1).m_muteState, 1) << "track 2 is still muted";

    // Undoing the delete gives the drum track back; the rows follow.
    Frame().Document().Undo().Undo(Song(), 1);
    // The undo above went directly to the document and not through the menu command, so the rows
    // are rebuilt by hand.
    Manager().RebuildTrackRows();
    EXPECT_EQ(Song().GetTrack(4), drums);
    EXPECT_EQ(Manager().RowCount(), 5);
    EXPECT_EQ(Manager().Row(1).m_muteState, 1) << "the player kept track 2 muted";

    // A selection of tracks 1 and 3 mutes the player's every track until Play
    // hands it the rows' states: those two are heard, track 2 is not.
    CSongBuilder(Song()).SetVisibleTracks({1, 3});
    Manager().ApplyTrackSelection();
    // Drops the notes of the first playback; the exact key lists below would otherwise hold each
    // note twice.
    m_log->Clear();
    Frame().OnCommand(commands::kPlayPlay);
    ASSERT_TRUE(nvtest::WaitFor([this] { return !Frame().Engine().IsPlaying(); }));
    EXPECT_EQ(NotesOn(0), (std::vector<int>{60}));
    EXPECT_EQ(NotesOn(2), (std::vector<int>{64}));
    EXPECT_TRUE(NotesOn(1).empty());
}

TEST_F(TracksWindow, ClosingAsksToSaveOnlyAChangedSongAndClosesOnlyAfterASaveOrNo) {
    Open();
    struct Case {
        const char* name;
        bool change;
        MsgResult answer;
        const char* saveAs; // the file the Save As dialog is given; null cancels it
        bool closed;
    };
    // The order matters, as the two cases that stay open hand their document on: the song grows
    // from 4 tracks to 5, 6 and 7 before it is saved and closed. The last two cases each start
    // from a freshly opened file.
    const Case cases[] = {
        {"Cancel keeps everything", true, MsgResult::Cancel, nullptr, false},
        {"a save that did not happen keeps the document", true, MsgResult::Yes, nullptr, false},
        {"Yes saves, then closes", true, MsgResult::Yes, "saved.jp", true},
        {"No closes without saving", true, MsgResult::No, nullptr, true},
        {"no change asks nothing", false, MsgResult::Ok, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only a case that follows a completed close opens the file again, which must also bring
        // the tracks frame back into view.
        if (Frame().Files().IsDocumentOpen() == 0)
            Open();
        ASSERT_FALSE(TracksFrame().isHidden());
        if (c.change) {
            nvtest::AnswerAddTrack(2855);
            Button(CTracksManagerDlg::kAddId)->click();
        }
        const int tracks = Song().GetTrackCount();
        const std::size_t boxes = m_boxes.Shown().size();
        // Built before the close, since the current file name may differ once the song has been
        // saved under another name or closed.
        const QString question = QStringLiteral("将改动保存到%1吗?").arg(Global::Instance().Song().CurrentFile());
        if (c.change)
            m_boxes.QueueAnswer(c.answer);
        if (c.saveAs != nullptr)
            m_files.Queue(PathText(m_home.Folder() / c.saveAs));
        TracksFrame().close();
        // Compares with the count from before the close, as the boxes of earlier cases remain in
        // the list.
        EXPECT_EQ(m_boxes.Shown().size(), boxes + (c.change ? 1 : 0));
        if (c.change) {
            EXPECT_EQ(m_boxes.Shown().back().text, question);
            EXPECT_EQ(m_boxes.Shown().back().buttons, platform::MsgButtons::YesNoCancel);
        }
        if (c.saveAs != nullptr) {
            EXPECT_TRUE(std::filesystem::exists(m_home.Folder() / c.saveAs));
        }
        EXPECT_EQ(TracksFrame().isHidden(), c.closed);
        EXPECT_EQ(Frame().Files().IsDocumentOpen(), c.closed ? 0 : 1);
        if (c.closed) {
            EXPECT_EQ(Global::Instance().Song().IsModified(), 0);
            // A closed song may have no tracks at all, where the count less one would be -1; the
            // maximum turns that into 0 rows.
            EXPECT_EQ(Manager().RowCount(), std::max(Song().GetTrackCount() - 1, 0));
            EXPECT_TRUE(Frame().Windows().ChildFrame(CChildFrame::kScroll)->isHidden());
        } else {
            EXPECT_EQ(Song().GetTrackCount(), tracks);
            EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
        }
    }
}

} // namespace

namespace {

// The accompaniment's part tracks as the add-track dialog's automatic choices
// make them: the part's channel, program, name, volume and pan, one undo step
// each, and the engine then places drum patterns on the drum track.
TEST_F(TracksWindow, AutomaticTracksAreTheEnginesPartTracks) {
    Open();
    // This is 4 after opening, so the new tracks stand at indexes 4 and 5.
    const int tracks = Song().GetTrackCount();
    const int steps = UndoSteps();
    nvtest::AnswerAddTrack(2858);
    Button(CTracksManagerDlg::kAddId)->click();
    ASSERT_EQ(Song().GetTrackCount(), tracks + 1);
    nvtest::AnswerAddTrack(2857);
    Button(CTracksManagerDlg::kAddId)->click();
    ASSERT_EQ(Song().GetTrackCount(), tracks + 2);
    EXPECT_EQ(UndoSteps(), steps + 2);
    EXPECT_EQ(Manager().RowCount(), tracks + 1);

    midi::CMidiTrack& drums = *CSongBuilder(Song()).Track(tracks);
    EXPECT_EQ(drums.Accompaniment().GetKind(), 0);
    EXPECT_EQ(drums.GetChannel(), 9);
    EXPECT_EQ(drums.GetName(), QStringLiteral("鼓"));
    EXPECT_EQ(drums.Properties().GetPan(), 64);
    midi::CMidiTrack& piano = *CSongBuilder(Song()).Track(tracks + 1);
    EXPECT_EQ(piano.Accompaniment().GetKind(), 2);
    // Channel 4 here, equal to the track count before the adds, although channel 3 is still
    // unused.
    EXPECT_EQ(piano.GetChannel(), tracks);
    EXPECT_EQ(piano.Properties().GetFirstProgram(), 0);
    EXPECT_EQ(piano.GetName(), QStringLiteral("大钢琴"));
    EXPECT_EQ(Song().GetCurrentTrack(), tracks + 1);

    // A groove on the drum track, one step, and undo takes it back out.
    Song().SetCurrentTrack(tracks);
    midi::CDrum groove;
    groove.strName = QStringLiteral("groove");
    groove.ArrDatas = {{midi::PatternEvent::kNoteOn, 42, 90, 0, 0, 0}, {midi::PatternEvent::kNoteOff, 42, 0, 0, 0, 48}};
    // The call names no track: the pattern goes to the current one, which is why the drum track
    // was selected above in place of the piano track.
    ASSERT_EQ(Frame().Accompaniment().Chords().Placed().ApplyDrumPatternAtBar(groove, 1, 0), 1);
    EXPECT_EQ(UndoSteps(), steps + 3);
    EXPECT_EQ(Song().GetTrack(tracks)->Accompaniment().GetDrumPatterns().size(), 1u);
    EXPECT_TRUE(Frame().Document().IsModified());
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_TRUE(Song().GetTrack(tracks)->Accompaniment().GetDrumPatterns().empty());
    // The first undo removed the groove; these two take out the piano track and then the drum
    // track.
    Frame().OnCommand(commands::kEditUndo);
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Song().GetTrackCount(), tracks);
}

} // namespace

namespace {

// The tracks named for accompaniment parts become the only ones shown and heard.
TEST_F(TracksWindow, TracksNamedForPartsAreTheOnlyOnesShownAndPlayed) {
    Open();
    ASSERT_GE(Song().GetTrackCount(), 4);
    CSongBuilder(Song()).Track(2)->Properties().SetName(QStringLiteral("NV_BASS"));
    CSongBuilder(Song()).Track(3)->Properties().SetName(QStringLiteral("nv_drum"));
    std::array<int, midi::kPartCount> parts{};
    Frame().Accompaniment().Chords().Parts().MapPartTracksByName(parts);
    EXPECT_EQ(parts[1], 2);
    // The array starts zeroed, so the -1 is written by the call itself. The lower-case name on
    // track 3 does not fill part 0.
    EXPECT_EQ(parts[0], -1);
    EXPECT_EQ(Song().GetVisibleTracks(), (std::vector<int>{2}));
    for (int row = 0; row < Manager().RowCount(); ++row) {
        // Row 1 is track 2, the bass. Row state and engine are checked separately, because the
        // engine counts tracks from 1.
        EXPECT_EQ(Manager().Row(row).m_muteState, row == 1 ? 0 : 1) << row;
        EXPECT_EQ(Frame().Engine().IsTrackMuted(row + 1), row != 1) << row;
    }
}

} // namespace

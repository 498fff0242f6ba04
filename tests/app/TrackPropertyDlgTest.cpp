// The track property form under the tracks list as a user meets it in the main
// frame, on an opened three-track MIDI file: showing a track, typing pan, volume
// and transposition values, choosing a channel, Apply and Apply to All, each
// change one undo step; and the form while the song plays.
#include "app/MainFrame.h"
#include "model/SongBuilder.h"
#include "commands/CommandIds.h"
#include "dialogs/TrackPropertyDlg.h"
#include "dialogs/TrackToneColorDlg.h"
#include "dialogs/TracksManagerDlg.h"
#include "fileio/MidiFileWriter.h"
#include "model/MidiMessage.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "model/SongEdit.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/Utf8Texts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using nvtest::PathText;

// The key shift "Apply to All" hands on, as the karaoke panel will take it.
struct KeyShiftLog final : CKeyShiftFollower {
    // Keeps one entry for each call, so a test can tell one message for the whole song from one
    // message for each track.
    void SetKeyShift(int semitones) override { shifts.push_back(semitones); }
    std::vector<int> shifts;
};

// The constructor builds a four-track song, writes it to a MIDI file and opens that file through
// the frame's own command, so the tests meet tracks that were read from disk. Two numberings run
// side by side: the tracks list counts from 0 without the tempo track, the song counts it as track
// 0. Row 1 of the list is therefore song track 2.
class TrackProperty : public nvtest::CFrameTest {
protected:
    TrackProperty() {
        Frame().show();
        // Track 1 on channel 3 with volume 100 and pan 30; track 2 on channel 1
        // without either; track 3 the drums.
        CMusicScore song;
        // The new song supplies the tempo track and track 1; the two AddTrack calls below bring it
        // to the four tracks the first test asserts.
        CSongBuilder(song).NewSong();
        midi::CMidiTrack& lead = *CSongBuilder(song).Track(1);
        // Channels are counted from 0 in the model. The form's list shows this one as "4" and
        // holds it at index 4, because index 0 stands for no channel.
        lead.SetChannelOfEvents(3);
        lead.InsertEvent(0, nvtest::ProgramEvent(3, 73), 1);
        lead.Properties().SetVolume(100, 1, {});
        lead.Properties().SetPan(30, 2, {});
        lead.InsertNote(0, nvtest::NoteOnEvent(3, 60, 100, 48));
        lead.InsertNote(96, nvtest::NoteOnEvent(3, 64, 100, 48));
        midi::CMidiTrack& bass = nvtest::AddTrack(song);
        bass.AssignChannel(1);
        bass.InsertNote(0, nvtest::NoteOnEvent(1, 40, 100, 48));
        midi::CMidiTrack& drums = nvtest::AddTrack(song);
        // Channel 9 counted from 0 is MIDI channel 10, the General MIDI percussion channel; the
        // form shows this track as a drum track.
        drums.AssignChannel(9);
        drums.InsertNote(0, nvtest::NoteOnEvent(9, 36, 100, 48));
        m_midi = m_home.Folder() / "three.mid";
        midi::CMidiFileWriter writer(song);
        // EXPECT and not ASSERT, because the fatal assertions of GoogleTest return from the
        // function and cannot be used in a constructor.
        EXPECT_TRUE(writer.WriteSong(m_midi, QStringLiteral("test")).value);
        // Building the song must not count as a change: the first test expects an unmodified
        // document once the file is open.
        Global::Instance().Song().SetModified(0);
        // The path has to be queued before the command runs, because the command asks for its file
        // while it is being carried out.
        m_files.Queue(PathText(m_midi));
        Frame().OnCommand(commands::kFileOpen);
    }
    // A failed ASSERT leaves a test before its own stop command. The engine is stopped here, while
    // the base class and its frame still exist.
    ~TrackProperty() override { Frame().Engine().Stop(); }

    CTrackPropertyDlg& Form() { return Frame().Windows().TrackProperty(); }
    CMusicScore& Song() { return Frame().Document().Song(); }
    // Looked up again on each call. An edit leaves the track of an older snapshot as it was and
    // the song then holds another one, so a reference kept across an edit would show old values.
    midi::CMidiTrack& Track(int t) { return *CSongBuilder(Song()).Track(t); }
    // The position in the undo history: a recorded change moves it up by one and an undo moves it
    // back, so tests compare it before and after an action.
    int UndoSteps() { return Frame().Document().Undo().GetCurrent(); }
    template <class Widget>
    Widget& Control(int id) {
        // The form's widgets carry their control id, written in decimal, as object name; the
        // widget type must match too.
        auto* control = Form().findChild<Widget*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    QLineEdit& Edit(int id) { return Control<QLineEdit>(id); }
    QComboBox& Combo(int id) { return Control<QComboBox>(id); }
    // Types over the edit's text and ends the entry with Return.
    void Enter(int id, const char* text) {
        QLineEdit& edit = Edit(id);
        // Without the selection the typed keys would be inserted into the old text instead of
        // replacing it.
        edit.selectAll();
        QTest::keyClicks(&edit, QString::fromUtf8(text));
        QTest::keyClick(&edit, Qt::Key_Return);
    }
    // A user's choice in the list.
    void Choose(int id, int index) {
        QComboBox& combo = Combo(id);
        combo.setCurrentIndex(index);
        // Qt sends activated when a user picks an entry, not when code sets the index. It is sent
        // by hand, after the index is set, so that a handler reading the list finds the new
        // choice.
        emit combo.activated(index);
    }
    // The pitches of the track's note-ons.
    std::vector<int> Keys(int t) {
        std::vector<int> keys;
        for (const midi::CMidiEvent& event : Track(t).GetEvents()) {
            if (event.IsNoteOn())
                keys.push_back(event.AsChannelMessage()->GetData1());
        }
        return keys;
    }
    // The controller values the output heard on the channel.
    std::vector<int> Heard(int channel, int controller) const {
        // A short message is packed with the status in the low byte, then the controller, then the
        // value. Value 90 for controller 10 on channel 3 is 0x5A0AB3: status 0xB3, controller
        // 0x0A, value 0x5A.
        std::vector<int> values;
        for (const std::uint32_t message : m_log->ShortMessages()) {
            if ((message & 0xFF) == (0xB0u | static_cast<std::uint32_t>(channel)) &&
                static_cast<int>(message >> 8 & 0xFF) == controller)
                values.push_back(static_cast<int>(message >> 16 & 0xFF));
        }
        return values;
    }

    std::filesystem::path m_midi;
};

TEST_F(TrackProperty, ShowingATrackWithoutVolumeOrPanShowsTheDefaultsAndChangesNothing) {
    ASSERT_EQ(Song().GetTrackCount(), 4);
    // Row 1 of the list is the track on channel 1, which was written without a volume or pan
    // event.
    Frame().Windows().TracksManager().SetCurrentTrack(1);
    ASSERT_EQ(Form().ShownTrack(), 2);
    EXPECT_EQ(Edit(CTrackPropertyDlg::kVolumeEdit).text(), QStringLiteral("127"));
    EXPECT_EQ(Control<QSlider>(CTrackPropertyDlg::kVolume).value(), 127);
    EXPECT_EQ(Edit(CTrackPropertyDlg::kPanEdit).text(), QStringLiteral("64"));
    EXPECT_EQ(Control<QSlider>(CTrackPropertyDlg::kPan).value(), 64);
    // The model answers -1 for a track that has no such event, while the form shows 127 and 64 in
    // its place. Filling the edits and sliders must not write those defaults back.
    EXPECT_EQ(Track(2).Properties().GetVolume(), -1) << "no volume event was put in";
    EXPECT_EQ(Track(2).Properties().GetPan(), -1);
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_FALSE(Frame().Document().IsModified());
    EXPECT_EQ(Combo(CTrackPropertyDlg::kChannel).currentIndex(), 2);
    EXPECT_EQ(Edit(CTrackPropertyDlg::kKind).text(), QStringLiteral("Normal Track[by hand]"));

    // The first track shows its own values and its instrument.
    Frame().Windows().TracksManager().SetCurrentTrack(0);
    EXPECT_EQ(Edit(CTrackPropertyDlg::kVolumeEdit).text(), QStringLiteral("100"));
    EXPECT_EQ(Edit(CTrackPropertyDlg::kPanEdit).text(), QStringLiteral("30"));
    EXPECT_EQ(Edit(CTrackPropertyDlg::kInstrumentName).text(), g_LangTexts().Row(CLangTexts::kProgramNameRow + 73));
    Frame().Windows().TracksManager().SetCurrentTrack(2);
    EXPECT_EQ(Edit(CTrackPropertyDlg::kKind).text(), QStringLiteral("Drum Track [by hand]"));
    EXPECT_EQ(UndoSteps(), 0);
}

// Typed values are held to 0..127; each entry is one undo step whose older
// snapshot keeps the track as it was.
TEST_F(TrackProperty, VolumeAndPanEntriesAreClampedAndEachIsOneUndoStep) {
    Frame().Windows().TracksManager().SetCurrentTrack(0);
    // Shares the track as it stands before the first entry, so that the end of the test can check
    // that later entries did not write into it.
    const CMusicScore::SharedTrack before = Song().ShareTrack(1);
    struct Case {
        int edit;
        const char* typed;
        const char* shown;
        int value;
    };
    // Each case has to differ from the value before it, or no undo step would be made. Volume goes
    // from 100 to 127 to 0, pan from 30 to 127 to 12.
    const Case cases[] = {{CTrackPropertyDlg::kVolumeEdit, "200", "127", 127},
                          {CTrackPropertyDlg::kVolumeEdit, "-5", "0", 0},
                          {CTrackPropertyDlg::kPanEdit, "300", "127", 127},
                          {CTrackPropertyDlg::kPanEdit, "12", "12", 12}};
    int steps = UndoSteps();
    for (const Case& c : cases) {
        Enter(c.edit, c.typed);
        EXPECT_EQ(Edit(c.edit).text(), QString::fromLatin1(c.shown)) << c.typed;
        const bool volume = c.edit == CTrackPropertyDlg::kVolumeEdit;
        EXPECT_EQ(volume ? Track(1).Properties().GetVolume() : Track(1).Properties().GetPan(), c.value) << c.typed;
        // The slider follows the typed value after it has been limited, so typing "200" leaves
        // both the edit and the slider at 127.
        EXPECT_EQ(Control<QSlider>(volume ? CTrackPropertyDlg::kVolume : CTrackPropertyDlg::kPan).value(), c.value);
        EXPECT_EQ(UndoSteps(), ++steps) << c.typed;
    }
    EXPECT_TRUE(Frame().Document().IsModified());
    EXPECT_EQ(before->Properties().GetVolume(), 100) << "the undo history's track is not written";
    EXPECT_EQ(before->Properties().GetPan(), 30);
    EXPECT_TRUE(Song().PlayListsDirty());

    // The same value again is no change.
    Enter(CTrackPropertyDlg::kPanEdit, "12");
    EXPECT_EQ(UndoSteps(), steps);
    Frame().OnCommand(commands::kEditUndo);
    // Undo takes back the entry of 12 and returns to the 127 of the third case. Had the repeated
    // 12 made a step of its own, pan would still be 12 here.
    EXPECT_EQ(Track(1).Properties().GetPan(), 127);
}

TEST_F(TrackProperty, TheChannelListKeepsATrackOnAChannelAndMovesEveryMessage) {
    Frame().Windows().TracksManager().SetCurrentTrack(0);
    ASSERT_EQ(Combo(CTrackPropertyDlg::kChannel).currentIndex(), 4);
    // Index 0 would leave the track without a channel. The form puts the list back to the entry of
    // channel 3 and records no step.
    Choose(CTrackPropertyDlg::kChannel, 0);
    EXPECT_EQ(Combo(CTrackPropertyDlg::kChannel).currentText(), QStringLiteral("4")) << "无 is refused";
    EXPECT_EQ(UndoSteps(), 0);

    // Index 6 is channel 5, since the list is one ahead of the model's count.
    Choose(CTrackPropertyDlg::kChannel, 6);
    EXPECT_EQ(Track(1).GetChannel(), 5);
    int channelMessages = 0;
    for (const midi::CMidiEvent& event : Track(1).GetEvents()) {
        // The pointer is null for events that are not channel messages, and these are passed over.
        if (const midi::CChannelMessage* message = event.AsChannelMessage()) {
            EXPECT_EQ(message->GetChannel(), 5);
            ++channelMessages;
        }
    }
    // Program, volume and pan make three messages; an on and an off for each of the two notes make
    // four more.
    EXPECT_GE(channelMessages, 7) << "program, volume, pan and both notes";
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(TrackProperty, TranspositionIsHeldToItsRangeAndApplyLeavesDrumsAlone) {
    Frame().Windows().TracksManager().SetCurrentTrack(0);
    auto& spin = Control<QSpinBox>(CTrackPropertyDlg::kTransposeSpin);
    Enter(CTrackPropertyDlg::kTranspose, "-200");
    EXPECT_EQ(Edit(CTrackPropertyDlg::kTranspose).text(), QStringLiteral("-127"));
    // The spin box holds the transposition plus 128, so -127 is 1, 127 is 255 and no shift is 128.
    EXPECT_EQ(spin.value(), 1);
    Enter(CTrackPropertyDlg::kTranspose, "300");
    EXPECT_EQ(Edit(CTrackPropertyDlg::kTranspose).text(), QStringLiteral("127"));
    EXPECT_EQ(spin.value(), 255);
    EXPECT_EQ(UndoSteps(), 0) << "the value alone writes nothing";

    Enter(CTrackPropertyDlg::kTranspose, "2");
    Control<QPushButton>(CTrackPropertyDlg::kApply).click();
    // Apply adds 2 to the pitches 60 and 64.
    EXPECT_EQ(Keys(1), (std::vector<int>{62, 66}));
    EXPECT_EQ(Track(1).Properties().GetTransposition(), 2);
    EXPECT_EQ(UndoSteps(), 1);

    Frame().Windows().TracksManager().SetCurrentTrack(2);
    Enter(CTrackPropertyDlg::kTranspose, "5");
    Control<QPushButton>(CTrackPropertyDlg::kApply).click();
    EXPECT_EQ(Keys(3), std::vector<int>{36}) << "drums are never transposed";
    // On a drum track Apply puts the field back to 0 and leaves the undo position where the lead's
    // transposition had put it.
    EXPECT_EQ(Edit(CTrackPropertyDlg::kTranspose).text(), QStringLiteral("0"));
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(TrackProperty, ApplyToAllReachesEveryTrackButTheDrumsAndTellsTheKeyShift) {
    // A note in the tempo track shows that track 0 is transposed too.
    {
        CSongEdit edit = Frame().Document().Edit();
        edit.Track(0)->InsertNote(0, nvtest::NoteOnEvent(0, 50, 100, 48));
        edit.Commit();
    }
    // Taken after the edit above, whose commit is a step of its own and must not be counted with
    // Apply to All.
    const int steps = UndoSteps();
    KeyShiftLog shifts;
    Form().SetKeyShiftFollower(&shifts);
    Frame().Windows().TracksManager().SetCurrentTrack(1);
    Enter(CTrackPropertyDlg::kTranspose, "12");
    Control<QPushButton>(CTrackPropertyDlg::kApplyToAll).click();
    // The follower is a local object and the form outlives it, so it is taken out before the test
    // ends.
    Form().SetKeyShiftFollower(nullptr);
    // The tempo track's 50, the lead's 60 and 64 and the bass's 40 go up by 12, though the bass
    // alone is current; the drums keep 36.
    EXPECT_EQ(Keys(0), std::vector<int>{62});
    EXPECT_EQ(Keys(1), (std::vector<int>{72, 76}));
    EXPECT_EQ(Keys(2), std::vector<int>{52});
    EXPECT_EQ(Keys(3), std::vector<int>{36});
    // The follower hears of the shift once, not once for each track.
    EXPECT_EQ(shifts.shifts, std::vector<int>{12});
    EXPECT_EQ(UndoSteps(), steps + 1);
    // One undo has to bring back the tracks together, since the whole action was a single step.
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Keys(1), (std::vector<int>{60, 64}));
}

TEST_F(TrackProperty, WhilePlayingTheNameIsOffAndPanIsHeardOnTheTrackChannel) {
    Frame().Windows().TracksManager().SetCurrentTrack(0);
    EXPECT_TRUE(Edit(CTrackPropertyDlg::kName).isEnabled());
    // The notes end at tick 144, so without the loop the song could be over before the pan below
    // is heard.
    Frame().Engine().SetLoopOn(true);
    Frame().OnCommand(commands::kPlayPlay);
    ASSERT_TRUE(Frame().Engine().IsPlaying());
    EXPECT_FALSE(Edit(CTrackPropertyDlg::kName).isEnabled());
    EXPECT_FALSE(Combo(CTrackPropertyDlg::kChannel).isEnabled());
    EXPECT_FALSE(Edit(CTrackPropertyDlg::kTranspose).isEnabled());
    ASSERT_TRUE(Control<QSlider>(CTrackPropertyDlg::kPan).isEnabled());
    // Setting the value sends the slider's change signal, the same one that a drag sends.
    Control<QSlider>(CTrackPropertyDlg::kPan).setValue(90);
    // The player sends the track's own pan as it plays; the form's is heard among it.
    EXPECT_TRUE(nvtest::WaitFor([this] {
        // Channel 3 is the lead's own. The output is asked again and again until 90 turns up among
        // the values, whatever other pans were sent before or after it.
        const std::vector<int> pans = Heard(3, midi::CChannelMessage::kPan);
        return std::find(pans.begin(), pans.end(), 90) != pans.end();
    }));
    EXPECT_EQ(Track(1).Properties().GetPan(), 90);
    Frame().OnCommand(commands::kPlayStop);
    // The stop is waited for, because the engine need not have ended when the command returns; the
    // name field is looked at after that.
    ASSERT_TRUE(nvtest::WaitFor([this] { return !Frame().Engine().IsPlaying(); }));
    EXPECT_TRUE(Edit(CTrackPropertyDlg::kName).isEnabled());
}

TEST_F(TrackProperty, AFinishedNameIsOneStepAndTheRowCaptionFollows) {
    Frame().Windows().TracksManager().SetCurrentTrack(1);
    Enter(CTrackPropertyDlg::kName, "Cello");
    EXPECT_EQ(Track(2).GetName(), QStringLiteral("Cello"));
    // Row 1 of the list and song track 2 are the same track, so its caption has to carry the new
    // name without the list being filled again by the test.
    EXPECT_TRUE(Frame().Windows().TracksManager().Row(1).Caption().contains(QStringLiteral("Cello")));
    EXPECT_EQ(UndoSteps(), 1);
}

// "Instrument..." opens the tone-colour dialog of the current track; the name
// of the track's first instrument is read again when it closes.
TEST_F(TrackProperty, InstrumentOpensTheToneDialogAndTheNameIsReadAgain) {
    Frame().Windows().TracksManager().SetCurrentTrack(0);
    {
        CSongEdit edit = Frame().Document().Edit();
        // Changes the program behind the form's back. The two -1 values ask for no bank selects.
        edit.Track(1)->Properties().SetProgramAt(0, 40, -1, -1);
        edit.Commit();
    }
    // The form still names program 73, which proves that the new name at the end comes from the
    // dialog's closing and not from the edit.
    ASSERT_EQ(Edit(CTrackPropertyDlg::kInstrumentName).text(), g_LangTexts().Row(CLangTexts::kProgramNameRow + 73));
    // Stays -1 if the dialog does not show, which cannot be taken for a channel.
    int shownTrack = -1;
    EXPECT_TRUE(nvtest::RunModal<CTrackToneColorDlg>(
        [this] { Control<QPushButton>(CTrackPropertyDlg::kInstrument).click(); },
        [&shownTrack](CTrackToneColorDlg& dialog) { shownTrack = dialog.WorkingTrack().GetChannel(); }));
    EXPECT_EQ(shownTrack, 3) << "the dialog edits the current track, on channel 3";
    EXPECT_EQ(Edit(CTrackPropertyDlg::kInstrumentName).text(), g_LangTexts().Row(CLangTexts::kProgramNameRow + 40));
}

} // namespace

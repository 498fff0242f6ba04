// The roads of a song through the main frame, end to end with real files: open,
// play, stop, save, open again, export; New and the save questions; the
// transport and the work modes.
#include "app/MainFrame.h"
#include "model/SongBuilder.h"
#include "commands/CommandIds.h"
#include "commands/FrameCommands.h"
#include "editing/EditSelection.h"
#include "app/toolwindows/ToolWindows.h"
#include "fileio/JpFileReader.h"
#include "fileio/MidiFileReader.h"
#include "fileio/ScoreFileAppState.h"
#include "fileio/SongContent.h"
#include "fileio/MidiFileWriter.h"
#include "layout/PagesManager.h"
#include "layout/SongPages.h"
#include "model/Clef.h"
#include "model/MidiTrack.h"
#include "render/NotationPainter.h"
#include "shell/Global.h"
#include "texts/LangTexts.h"
#include "shell/SongDocument.h"
#include "symbols/FreeNoteCtrl.h"

#include "tests/app/FrameTestBench.h"
#include "tests/render/ScoreHostDoubles.h"
#include "tests/support/Bytes.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/NoteBalance.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/Utf8Texts.h"
#include "tests/support/SharedPainter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStatusBar>

#include <algorithm>
#include <fstream>

namespace {

// "Open the part that could be read as a new song without a name?"
constexpr int kOpenReadPartRow = 1753;
// The text has a %1 for the byte, so the test below compares just the part in front of it.
constexpr int kDamagedAtRow = 1284;

using nvtest::PathText;
using platform::MsgResult;

// The bench is a base class and not a member: its message boxes, choosers, devices and home folder
// are built before m_frame and destroyed after it. The frame is made from references to the
// bench's inputs and outputs, so this order must stay.
class SongRoad : public ::testing::Test, protected nvtest::CFrameTestBench {
protected:
    // The scripted file chooser has to be in place before the frame is created and takes commands.
    // The wait lets a test play at once without racing the devices. A constructor cannot hold an
    // ASSERT, hence EXPECT.
    SongRoad() {
        m_frame.SetFileChooser(&m_files);
        m_frame.Create();
        EXPECT_TRUE(nvtest::WaitForDevices(m_frame));
    }
    // Runs before m_frame and the bench are destroyed, so playback or a recording that a failed
    // test left running is ended while the output devices still exist.
    ~SongRoad() override { m_frame.Engine().Stop(); }

    // A MIDI file of one note track with a note on the first beat.
    std::filesystem::path MakeMidiFile(const char* name) {
        // The song is built apart from the frame and holds two quarters: key 60 at tick 0 and key
        // 64 at tick 96. Several tests below count on these two keys and on the song filling one
        // measure.
        CMusicScore song;
        CSongBuilder(song).NewSong();
        CSongBuilder(song).Track(1)->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
        CSongBuilder(song).Track(1)->InsertNote(96, nvtest::NoteOnEvent(0, 64, 90, 96));
        const std::filesystem::path path = m_home.Folder() / name;
        midi::CMidiFileWriter writer(song);
        EXPECT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
        // The modified flag is global and not part of this local song. It is cleared so that an
        // open command following the call does not stop at the save question.
        Global::Instance().Song().SetModified(0);
        return path;
    }
    std::vector<std::uint32_t> NoteOns() const {
        std::vector<std::uint32_t> notes;
        for (std::uint32_t message : m_log->ShortMessages()) {
            // A short message has the status in the low byte, then key and velocity. Channel 0,
            // key 60, velocity 100 is 0x643C90. A velocity of 0 ends a note in MIDI, so such
            // messages are left out, and the low 16 bits kept here are 0x3C90: key and status
            // without the velocity.
            if ((message & 0xF0) == 0x90 && (message >> 16) != 0)
                notes.push_back(message & 0xFFFF);
        }
        return notes;
    }

    // The tests that read simplified-Chinese boxes speak that language; each
    // test's frame sets the language of the desktop again at its start.
    void SpeakSimplifiedChinese() { g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese); }

    CMainFrame m_frame{Global::Instance(), nvtest::SharedPainter(), m_outputs, m_inputs};
};

TEST_F(SongRoad, CutCopyAndDeleteFollowTheEditSelectionWhileStopped) {
    m_files.Queue(PathText(MakeMidiFile("melody.mid")));
    m_frame.OnCommand(commands::kFileOpen);
    CEditSelection& selection = m_frame.Editing().Selection();
    // Refreshes the command table first, since the selection is changed here without a command
    // that would do it. Copy and Delete are checked against Cut, so the one value returned speaks
    // for the three.
    const auto enabled = [this] {
        m_frame.UpdateCommandUI();
        const commands::CUpdateUiTable& table = m_frame.Commands().Table();
        const bool cut = table.IsEnabled(commands::kEditCut);
        EXPECT_EQ(table.IsEnabled(commands::kEditCopy), cut);
        EXPECT_EQ(table.IsEnabled(commands::kEditDelete), cut);
        return cut;
    };
    EXPECT_FALSE(enabled()) << "no range";
    selection.SetRange(1, 0, 96);
    // Sets the selected flag beside the range. The end of the test clears this flag alone and
    // finds the commands disabled again, so a range by itself does not enable them.
    selection.SetSelected(1);
    EXPECT_TRUE(enabled());
    m_frame.OnCommand(commands::kPlayPlay);
    EXPECT_FALSE(enabled()) << "not while playing";
    m_frame.OnCommand(commands::kPlayStop);
    selection.SetSelected(0);
    EXPECT_FALSE(enabled());
}

// The song passes through each form in turn: MIDI file, playback, score file, a new song, the
// score file again and an exported MIDI file. The text taken after the first open is what the
// track must still give after the score file is read.
TEST_F(SongRoad, OpenPlayStopSaveOpenAgainAndExport) {
    const std::filesystem::path midi = MakeMidiFile("melody.mid");
    m_files.Queue(PathText(midi));
    m_frame.OnCommand(commands::kFileOpen);
    ASSERT_EQ(Global::Instance().Song().CurrentFile(), PathText(midi));
    const std::string notes = nvtest::Describe(*m_frame.Document().Song().GetTrack(1));
    EXPECT_EQ(Global::Instance().Settings().RecentFiles().Items().front().pathname, PathText(midi));

    m_frame.OnCommand(commands::kPlayPlay);
    EXPECT_EQ(Global::Instance().Work().GetWorkMode(), Global::kWorkPlaying);
    EXPECT_FALSE(m_frame.Commands().Table().IsEnabled(commands::kPlayPlay));
    EXPECT_TRUE(m_frame.Commands().Table().IsEnabled(commands::kPlayStop));
    // The notes are sent from the timer thread, so the test waits for them instead of reading the
    // log at once.
    ASSERT_TRUE(nvtest::WaitFor([this] { return NoteOns().size() >= 2; })) << "the song is heard at the output";
    // The mask keeps the key byte and drops status and channel: 60 << 8 is 0x3C00.
    EXPECT_EQ(NoteOns()[0] & 0xFF00, 60u << 8);
    m_frame.OnCommand(commands::kPlayStop);
    EXPECT_EQ(Global::Instance().Work().GetWorkMode(), Global::kWorkNormal);
    EXPECT_TRUE(m_frame.Commands().Table().IsEnabled(commands::kPlayPlay));
    EXPECT_FALSE(m_frame.Engine().OutPort().IsOpen()) << "stopping closes the output";

    const QString score = PathText(m_home.Folder() / "melody.jp");
    m_files.Queue(score);
    m_frame.OnCommand(commands::kFileSave);
    // The count includes the chooser of the first open, so 2 means that Save asked once.
    EXPECT_EQ(m_files.Asked(), 2) << "a MIDI file is saved under a score name of the user's choice";
    ASSERT_TRUE(std::filesystem::exists(score.toStdString()));
    EXPECT_EQ(Global::Instance().Song().CurrentFile(), score);

    // New puts an empty song in place of the old one. Without it the comparison after the open
    // could pass on notes that had never left memory.
    m_frame.OnCommand(commands::kFileNew);
    EXPECT_EQ(m_frame.Document().Song().GetTrackCount(), 2);
    m_files.Queue(score);
    m_frame.OnCommand(commands::kFileOpen);
    EXPECT_EQ(nvtest::Describe(*m_frame.Document().Song().GetTrack(1)), notes);

    const QString exported = PathText(m_home.Folder() / "again.mid");
    m_files.Queue(exported);
    m_frame.OnCommand(commands::kFileExportMidi);
    // The export is read into a separate score with the reader alone, so the frame's song cannot
    // lend it tracks.
    CMusicScore back;
    midi::CMidiFileReader reader(back);
    reader.SetPath(exported.toStdString());
    ASSERT_EQ(reader.ReadFile().status, fileio::ReadStatus::kRead);
    EXPECT_EQ(back.GetTrackCount(), m_frame.Document().Song().GetTrackCount());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// A melody below the treble staff, opened from a MIDI file: the analysis
// chooses the bass clef, the score file keeps it, and the notes opened again
// have their staff positions, stems and beam lines.
TEST_F(SongRoad, ALowMelodyKeepsTheBassClefThroughTheScoreFile) {
    CMusicScore song;
    CSongBuilder(song).NewSong();
    // Two eighths (G2, B2) on the first beat, then quarters (A2, C3, D3).
    int tick = 0;
    // The lengths add up to the starts 0, 48, 96, 192 and 288 and end at 384, one full bar of four
    // quarters. The two eighths therefore share beat 0 and the first quarter is alone on beat 1,
    // which the checks at the end rely on.
    for (const auto& [key, length] : {std::pair{43, 48}, {47, 48}, {45, 96}, {48, 96}, {50, 96}}) {
        CSongBuilder(song).Track(1)->InsertNote(tick, nvtest::NoteOnEvent(0, key, 100, length));
        tick += length;
    }
    const std::filesystem::path midi = m_home.Folder() / "low.mid";
    ASSERT_TRUE(midi::CMidiFileWriter(song).WriteSong(midi, QStringLiteral("test")).value);
    m_files.Queue(PathText(midi));
    m_frame.OnCommand(commands::kFileOpen);
    ASSERT_EQ(Global::Instance().Song().CurrentFile(), PathText(midi));
    EXPECT_EQ(m_frame.Document().Song().GetTrack(1)->Settings().GetTrackClef(), ClefItem::kBass);

    const QString score = PathText(m_home.Folder() / "low.jp");
    m_files.Queue(score);
    m_frame.OnCommand(commands::kFileSave);
    ASSERT_TRUE(std::filesystem::exists(score.toStdString()));
    m_frame.OnCommand(commands::kFileNew);
    // Guards the test: a new song does not have the bass clef, so finding it after the next open
    // shows that it came from the score file.
    ASSERT_NE(m_frame.Document().Song().GetTrack(1)->Settings().GetTrackClef(), ClefItem::kBass);
    m_files.Queue(score);
    m_frame.OnCommand(commands::kFileOpen);
    ASSERT_EQ(Global::Instance().Song().CurrentFile(), score);

    const midi::CMidiTrack& track = *m_frame.Document().Song().GetTrack(1);
    EXPECT_EQ(track.Settings().GetTrackClef(), ClefItem::kBass);
    EXPECT_EQ(track.Settings().GetClefChange(0), ClefItem::kBass);
    // The analysis the score views run before they draw the staff rows.
    CSongBuilder(m_frame.Document().Song()).MeasureInfo().AnalyzeTracks(0, 0);
    // Running the analysis a second time must leave the clef that was read as it is.
    EXPECT_EQ(track.Settings().GetTrackClef(), ClefItem::kBass);
    const auto& beat = track.GetNotationStructure().at(0).beats.at(0).entries;
    // Checked as fatal because the lines below index both entries.
    ASSERT_EQ(beat.size(), 2u);
    // G2 and B2 lie below the bass staff's middle line: stems up under one beam
    // 5 steps above B2, rising by one step.
    EXPECT_EQ(beat[0].nY1hStf, -4);
    // Positions count in staff steps from the middle line, which is D3 in the bass clef: D3 0, C3
    // -1, B2 -2, A2 -3, G2 -4.
    EXPECT_EQ(beat[1].nY1hStf, -2);
    for (const midi::AnalysisNote& eighth : beat) {
        EXPECT_EQ(eighth.BeamAlone, 0);
        EXPECT_EQ(eighth.StemUp, 1);
    }
    // The shared beam sets both ends. G2's stem runs from -4 to 3, seven steps, and B2's from -2
    // to 4, six steps, so the beam climbs by one between them.
    EXPECT_FLOAT_EQ(beat[0].StemEnd, 3.0f);
    EXPECT_FLOAT_EQ(beat[1].StemEnd, 4.0f);
    const midi::AnalysisNote& quarter = track.GetNotationStructure().at(0).beats.at(1).entries.at(0);
    EXPECT_EQ(quarter.BeamAlone, 1);
    EXPECT_EQ(quarter.nY1hStf, -3) << "A2";
    // A single stem has no beam to meet and is seven steps long, an octave: from -3 to 4.
    EXPECT_FLOAT_EQ(quarter.StemEnd, 4.0f);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// After a MIDI file opens: the title block's meter (past a pickup, the second
// measure's), track names only with more than one part, and verse 0 from the
// lyric events.
TEST_F(SongRoad, AnOpenedMidiFileGetsItsTitleMeterTrackNamesAndLyrics) {
    struct Case {
        const char* name;
        const char* firstMeter; // time-signature data at tick 0
        const char* laterMeter; // at the second measure, or none
        int parts;
        int numerator;
        int showNames;
    };
    // The first two data bytes are the numerator and the power of two of the denominator: 03 02 is
    // 3/4 and 01 02 is 1/4. In the pickup case the title must show 3/4 and not the 1/4 of the
    // short first measure.
    const Case cases[] = {
        {"waltz.mid", "03 02 18 08", nullptr, 1, 3, 0},
        {"pickup.mid", "01 02 18 08", "03 02 18 08", 2, 3, 1},
    };
    for (const Case& c : cases) {
        CMusicScore song;
        CSongBuilder(song).NewSong();
        const int quarter = song.GetPPQ();
        CSongBuilder(song).Track(0)->InsertEvent(0, nvtest::MetaEvent(0x58, c.firstMeter), 1);
        // A first measure of 1/4 is one quarter long, so the second measure, and with it the later
        // meter, starts at tick quarter.
        if (c.laterMeter != nullptr)
            CSongBuilder(song).Track(0)->InsertEvent(quarter, nvtest::MetaEvent(0x58, c.laterMeter, quarter), 1);
        CSongBuilder(song).Track(1)->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, quarter));
        CSongBuilder(song).Track(1)->InsertEvent(0, nvtest::MetaEvent(0x05, "6C 61"), 1);
        // Starts at 1 because track 1 is the first part. With parts at 2 one track is added and
        // the names are shown; with 1 none is added and they are not.
        for (int i = 1; i < c.parts; ++i)
            nvtest::AddTrack(song).AssignChannel(i);
        const std::filesystem::path path = m_home.Folder() / c.name;
        midi::CMidiFileWriter writer(song);
        ASSERT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);

        ASSERT_EQ(m_frame.Files().OpenFile(PathText(path)), 1);
        CSongPages& pages = SongPages(m_frame.Document().Song());
        EXPECT_EQ(pages.GetTitle().GetMeter().GetNumerator(), c.numerator) << c.name;
        EXPECT_EQ(pages.GetTitle().GetMeter().GetDenominator(), 4) << c.name;
        EXPECT_EQ(pages.GetTrackName().GetShowTrackNames(), c.showNames) << c.name;
        EXPECT_TRUE(m_frame.Document().Song().GetTrack(1)->Lyrics().GetVerseText(0).startsWith(QStringLiteral("la"))) << c.name;
    }
}

// A song longer than the user's measure limit says once, in the status bar and
// in a box, how many bars it has, that only the limit's are shown and where the
// limit is set (the settings field as the interface names it); a song within
// the limit says nothing.
TEST_F(SongRoad, AnOpenedSongLongerThanTheMeasureLimitSaysSoOnce) {
    constexpr int kLimit = 4;
    // The limit lives in the global settings and must be set before the open, which is when the
    // song is measured against it.
    Global::Instance().Settings().SetMeasureLimit(kLimit);
    // "强制小节数:", the settings field, without its colon.
    const QString field = g_LangTexts().Row(585).chopped(1);
    struct Case {
        const char* name;
        int bars;
        bool told;
    };
    // Seven bars against a limit of four must be told; exactly four must not, so the limit itself
    // still counts as within.
    for (const Case& c : {Case{"long.mid", kLimit + 3, true}, Case{"short.mid", kLimit, false}}) {
        SCOPED_TRACE(c.name);
        CMusicScore song;
        CSongBuilder(song).NewSong();
        const int bar = 4 * song.GetPPQ();
        // One half-bar note at the start of each bar puts the last note in the last bar, so the
        // song has exactly c.bars bars.
        for (int i = 0; i < c.bars; ++i)
            CSongBuilder(song).Track(1)->InsertNote(i * bar, nvtest::NoteOnEvent(0, 60, 100, bar / 2));
        const std::filesystem::path path = m_home.Folder() / c.name;
        midi::CMidiFileWriter writer(song);
        ASSERT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
        // Cleared for the second round, where a notice left from the long song would look as if
        // the short one had caused it.
        m_frame.statusBar()->clearMessage();
        const std::size_t before = m_boxes.Shown().size();

        ASSERT_EQ(m_frame.Files().OpenFile(PathText(path)), 1);
        // Collects just the boxes of this open that name the settings field. The long song must
        // give one, with the same text as the status bar and both numbers, 7 and 4, in it.
        std::vector<QString> notices;
        for (std::size_t i = before; i < m_boxes.Shown().size(); ++i)
            if (m_boxes.Shown()[i].text.contains(field))
                notices.push_back(m_boxes.Shown()[i].text);
        const QString status = m_frame.statusBar()->currentMessage();
        if (!c.told) {
            EXPECT_TRUE(notices.empty());
            EXPECT_FALSE(status.contains(field)) << status.toStdString();
            continue;
        }
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(status, notices.front());
        EXPECT_TRUE(notices.front().contains(QString::number(c.bars))) << notices.front().toStdString();
        EXPECT_TRUE(notices.front().contains(QString::number(kLimit))) << notices.front().toStdString();
        EXPECT_EQ(m_frame.Document().Song().GetMeasureInfo().GetSongMeasureCount(), kLimit) << "the song is shown to the limit";
    }
}

// The start-up option to bracket all tracks of a song without groups holds for
// an opened MIDI file, which has no groups of its own, and after a close.
TEST_F(SongRoad, AnOpenedMidiFileKeepsTheOptionToBracketAllTracks) {
    // The same reference is used again after the first open, so the test relies on the document
    // keeping its groups object when the song in it is replaced.
    CInstrumentGroups& groups = Global::Instance().Song().Document()->Groups();
    ASSERT_EQ(groups.GetOneGroupFlag(), 1);
    ASSERT_EQ(m_frame.Files().OpenFile(PathText(MakeMidiFile("bracketed.mid"))), 1);
    EXPECT_EQ(Global::Instance().Song().Document()->Groups().GetOneGroupFlag(), 1);
    // The second half runs with the other value. With 1 alone, an open that merely reset the flag
    // to its starting value would pass too.
    groups.SetOneGroupFlag(0);
    ASSERT_EQ(m_frame.Files().OpenFile(PathText(MakeMidiFile("unbracketed.mid"))), 1);
    EXPECT_EQ(Global::Instance().Song().Document()->Groups().GetOneGroupFlag(), 0);
}

// An opened MIDI file gets its title block placed for the paper; a score file
// whose title items were moved off the page gets them back, while items still
// on the page stay where the user put them.
TEST_F(SongRoad, TheTitleBlockIsPlacedOnThePaperAndKeptOnItThroughAScoreFile) {
    // The positions below are numbers for zoom 1 and would be scaled at another zoom.
    Global::Instance().Pages().SetPageZoom(1.0f);
    ASSERT_EQ(m_frame.Files().OpenFile(PathText(MakeMidiFile("placed.mid"))), 1);
    CTitle& title = SongPages(m_frame.Document().Song()).GetTitle();
    CSymbolBase& name = title.GetShownItem(CTitle::kShownTitle);
    // A copy of the rectangle and not a reference, because it is compared after the song it was
    // taken from has been replaced.
    const platform::Rect placed = name.GetBounds(m_frame.DrawContext().Scene(), nullptr);
    EXPECT_EQ(name.GetPageRole(), kTitleItem);
    EXPECT_EQ(placed.top, 56) << "the top margin of A4 at zoom 1";
    EXPECT_NEAR((placed.left + placed.right) / 2, 396, 1) << "centred between the margins";
    EXPECT_EQ(title.GetShownItem(CTitle::kShownTempo).GetBounds(m_frame.DrawContext().Scene(), nullptr).left, 66);

    // A top of 5000 is far below the page, so this item has to come back to its first place when
    // the file is read. The composer goes to 200, 300, still on the page, and has to stay there.
    name.SetBounds(m_frame.DrawContext().Scene(), placed.left, 5000, 0, 0, nullptr);
    title.GetShownItem(CTitle::kShownComposer).SetBounds(m_frame.DrawContext().Scene(), 200, 300, 0, 0, nullptr);
    const std::filesystem::path score = m_home.Folder() / "placed.jp";
    ASSERT_EQ(m_frame.Files().WriteScoreFile(PathText(score)), 1);
    ASSERT_EQ(m_frame.Files().OpenFile(PathText(score)), 1);
    // The open made a new song with a title of its own, so it is fetched anew; the earlier title
    // and name belong to the song before it.
    CTitle& read = SongPages(m_frame.Document().Song()).GetTitle();
    EXPECT_EQ(read.GetShownItem(CTitle::kShownTitle).GetBounds(m_frame.DrawContext().Scene(), nullptr), placed);
    EXPECT_EQ(read.GetShownItem(CTitle::kShownComposer).GetBounds(m_frame.DrawContext().Scene(), nullptr).left, 200);
    EXPECT_EQ(read.GetShownItem(CTitle::kShownComposer).GetBounds(m_frame.DrawContext().Scene(), nullptr).top, 300);
}

// The key of a MIDI file without key signatures is chosen from its melody only
// while the smart-key setting is on.
TEST_F(SongRoad, SmartKeyChoosesTheKeyOfAMidiFileWithoutKeySignatures) {
    CMusicScore song;
    // This song is built without NewSong: the first track added is track 0 and stays empty, and
    // the melody is track 1. No key signature is put in.
    nvtest::AddTrack(song);
    midi::CMidiTrack& melody = nvtest::AddTrack(song);
    melody.AssignChannel(0);
    // D major upwards from D. The two sharps, 66 and 73, are what the analysis has to find.
    const int dMajor[] = {62, 64, 66, 67, 69, 71, 73, 74};
    for (int i = 0; i < 8; ++i)
        melody.InsertNote(i * 96, nvtest::NoteOnEvent(0, dMajor[i], 100, 96));
    const std::filesystem::path path = m_home.Folder() / "scale.mid";
    midi::CMidiFileWriter writer(song);
    ASSERT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
    // The same file is opened twice. The first change of the measure info has key 0 with the
    // setting off and key 2, for two sharps, with it on.
    for (const int smartKey : {0, 1}) {
        Global::Instance().Settings().SetSmartKey(smartKey);
        ASSERT_EQ(m_frame.Files().OpenFile(PathText(path)), 1);
        EXPECT_EQ(m_frame.Document().Song().GetMeasureInfo().GetChanges().front().key, smartKey == 1 ? 2 : 0)
            << "smart key " << smartKey;
    }
}

TEST_F(SongRoad, SavingANewSongAsksForItsName) {
    Global::Instance().Song().SetModified(1);
    // No path is queued, so the chooser answers as if the user had cancelled. The question was
    // asked, but the song stays modified and without a file.
    m_frame.OnCommand(commands::kFileSave);
    EXPECT_EQ(m_files.Asked(), 1);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1) << "a cancelled dialog saves nothing";
    EXPECT_FALSE(m_frame.Files().HasFile());

    // The name is given without an ending; the file is expected with ".jp" added.
    const QString path = PathText(m_home.Folder() / "first");
    m_files.Queue(path);
    m_frame.OnCommand(commands::kFileSave);
    EXPECT_TRUE(std::filesystem::exists((path + QStringLiteral(".jp")).toStdString()));
    EXPECT_EQ(Global::Instance().Song().IsModified(), 0);
    EXPECT_TRUE(m_frame.Files().HasFile());
}

// The chosen name ends in neither form of a score file. One box appears and no file is made, not
// even an empty one.
TEST_F(SongRoad, ANameThatIsNoScoreFileIsRefused) {
    m_files.Queue(PathText(m_home.Folder() / "song.txt"));
    m_frame.OnCommand(commands::kFileSaveAs);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(m_home.Folder() / "song.txt"));
}

// Saving in the older form writes the score file of the same name ending in
// ".jp", which the user did not choose: an existing one is replaced only after
// Yes to the question, and No leaves it as it was.
TEST_F(SongRoad, TheOlderFormReplacesAnExistingScoreFileOnlyAfterYes) {
    SpeakSimplifiedChinese();
    const std::filesystem::path existing = m_home.Folder() / "old.jp";
    // Three bytes that no score file could consist of, so any write to the file would show in the
    // comparison.
    const nvtest::ByteVector before = nvtest::Hex("01 02 03");
    std::ofstream(existing, std::ios::binary).write(reinterpret_cast<const char*>(before.data()),
                                                    static_cast<std::streamsize>(before.size()));
    const QString chosen = PathText(m_home.Folder() / "old.jp860");
    // The whole request is compared, with title, buttons and icon. It names the ".jp" file that
    // would be replaced and not the ".jp860" name the user chose.
    const platform::MessageBoxRequest question{
        QStringLiteral("文件%1已存在,要用V8.60格式覆盖它吗?").arg(QDir::toNativeSeparators(PathText(existing))),
        m_frame.WindowTitle(), platform::MsgButtons::YesNo, platform::MsgIcon::Question};
    Global::Instance().Song().SetModified(1);

    m_boxes.QueueAnswer(MsgResult::No);
    m_files.Queue(chosen);
    m_frame.OnCommand(commands::kFileSaveAs);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0], question);
    EXPECT_EQ(nvtest::LoadFile(existing), before) << "No writes nothing";
    // The chosen name is never made, with either answer: after No nothing is written, and after
    // Yes the content goes to old.jp.
    EXPECT_FALSE(std::filesystem::exists(chosen.toStdString()));
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
    EXPECT_FALSE(m_frame.Files().HasFile());

    m_boxes.QueueAnswer(MsgResult::Yes);
    m_files.Queue(chosen);
    m_frame.OnCommand(commands::kFileSaveAs);
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(m_boxes.Shown()[1], question);
    const nvtest::ByteVector written = nvtest::LoadFile(existing);
    ASSERT_GE(written.size(), 16u);
    // The version stands at bytes 14 and 15, high byte first: 860 is 3 * 256 + 92. The size is
    // checked before so that both bytes can be read.
    EXPECT_EQ(written[14] << 8 | written[15], 860);
    EXPECT_FALSE(std::filesystem::exists(chosen.toStdString()));
    // The song takes the name of the file that was written, so a later Save goes to old.jp.
    EXPECT_EQ(Global::Instance().Song().CurrentFile(), PathText(existing));
    EXPECT_EQ(Global::Instance().Song().IsModified(), 0);
    EXPECT_TRUE(m_frame.Files().HasFile());
}

// A song file that cannot be written is reported with the window's title and
// changes nothing.
TEST_F(SongRoad, AFailedSaveOrExportIsReported) {
    SpeakSimplifiedChinese();
    struct Case {
        int command;
        const char* name;
    };
    // One request serves both rounds: saving a score and exporting a MIDI file fail with the same
    // text.
    const platform::MessageBoxRequest failure{QStringLiteral("写Mid文件时出错!"), m_frame.WindowTitle(),
                                              platform::MsgButtons::Ok, platform::MsgIcon::Error};
    Global::Instance().Song().SetModified(1);
    for (const Case& c : {Case{commands::kFileSaveAs, "song.jp"}, Case{commands::kFileExportMidi, "song.mid"}}) {
        SCOPED_TRACE(c.name);
        // Scripted boxes of this round's own, so the count of 1 holds for each command and does
        // not add up over the loop.
        nvtest::CScriptedMessageBoxes boxes;
        // The folder does not exist, which is what makes the write fail.
        const std::filesystem::path path = m_home.Folder() / "no-folder" / c.name;
        m_files.Queue(PathText(path));
        m_frame.OnCommand(c.command);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0], failure);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
    EXPECT_FALSE(m_frame.Files().HasFile());
}

// Measures of the bar grid a score file holds.
int StoredGridMeasures(const std::filesystem::path& path) {
    // Reads the file into content of its own, apart from the frame, so the count is what is on
    // disk and the open song is not touched.
    SongContent content;
    midi::CJpFileReader reader(*content.song, content.Parts(nullptr), ScoreFileAppState());
    reader.SetPath(path);
    // The function returns a number, so a failed read is recorded with EXPECT and the count is
    // still returned.
    EXPECT_TRUE(reader.ReadFile().Usable());
    return content.song->GetMeasureInfo().GetMeasureCount();
}

TEST_F(SongRoad, AnOpenedSongsBarGridReachesPastItAndASavedFileKeepsIt) {
    const std::filesystem::path midi = MakeMidiFile("grid.mid");
    ASSERT_EQ(m_frame.Files().OpenFile(PathText(midi)), 1);
    const CMeasureInfo& grid = m_frame.Document().Song().GetMeasureInfo();
    // The two quarters of the test file fill one measure; the grid around them is much longer, as
    // the next lines work out.
    ASSERT_EQ(grid.GetSongMeasureCount(), 1);
    // Sixty bars past the song, and past the bars the pages lay out.
    const int laidOut = Global::Instance().Pages().GetPagesManager().GetLayoutEndBar();
    // At least one measure is counted before the sixty are added. With nothing laid out the reach
    // is 61; with pages laid out to bar 10 it is 70.
    const int reach = std::max(1, laidOut) + 60;
    EXPECT_EQ(grid.GetMeasureCount(), reach);
    EXPECT_FALSE(m_frame.Document().Song().GetTrack(1)->GetNotationStructure().empty()) << "the tracks are analysed";

    const std::filesystem::path score = m_home.Folder() / "grid.jp";
    m_files.Queue(PathText(score));
    m_frame.OnCommand(commands::kFileSaveAs);
    EXPECT_EQ(StoredGridMeasures(score), reach);
    ASSERT_EQ(m_frame.Files().OpenFile(PathText(score)), 1);
    // Fetched from the document again, because the reference taken above belongs to the song that
    // was open before this one.
    EXPECT_EQ(m_frame.Document().Song().GetMeasureInfo().GetMeasureCount(), reach);
    const midi::NotationStructure& analysed = m_frame.Document().Song().GetTrack(1)->GetNotationStructure();
    ASSERT_FALSE(analysed.empty()) << "the score file's tracks are analysed";
    EXPECT_FALSE(analysed.front().beats.at(0).entries.empty()) << "the first beat holds its note";
    // A box on the way would mean that the long grid had troubled the save or the open, even with
    // the right number of measures at the end.
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(SongRoad, AFailingRefreshShowsTheCrashMessageOnceAndTheSongStaysSavable) {
    const std::filesystem::path midi = MakeMidiFile("failing.mid");
    ASSERT_EQ(m_frame.Files().OpenFile(PathText(midi)), 1);
    CScoreViews& frameViews = m_frame.DrawContext().Views();
    nvtest::CTestScoreViews failing;
    failing.throwOn = "page redraw";
    m_frame.DrawContext().SetViews(failing);
    // An edit is shown as it is recorded.
    {
        CSongEdit edit = m_frame.Document().Edit();
        edit.CurrentTrack();
        // Commit leads to the redraw that throws. The exception must be caught on the way, since
        // the test goes on here and looks for the message.
        edit.Commit();
    }
    // The frame's own views go back in before the test saves and before the failing ones leave
    // their scope; the context must not keep a reference to them.
    m_frame.DrawContext().SetViews(frameViews);
    const platform::MessageBoxRequest crash{
        QStringLiteral("Sorry! Something Is Error,Please Select \"File->Save As\" To Save Your Data,And Restart This "
                       "Program!"),
        QString(), platform::MsgButtons::Ok, platform::MsgIcon::None};
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0], crash);
    EXPECT_EQ(Global::Instance().Song().CurrentFile(), PathText(midi)) << "the song stays open";

    const std::filesystem::path score = m_home.Folder() / "rescued.jp";
    m_files.Queue(PathText(score));
    m_frame.OnCommand(commands::kFileSaveAs);
    // Still one box: the message was not shown again and the save that it advises went through.
    EXPECT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_GT(StoredGridMeasures(score), 0);
}

TEST_F(SongRoad, AFailedReadLeavesNoPathToSaveOver) {
    const std::filesystem::path broken = m_home.Folder() / "broken.jp";
    std::ofstream(broken) << "not a score";
    // The result is not looked at here; what counts is that the path of the broken file is not
    // taken over as the song's own.
    m_frame.Files().OpenFile(PathText(broken));
    EXPECT_FALSE(m_boxes.Shown().empty()) << "the reader says what went wrong";
    EXPECT_NE(Global::Instance().Song().CurrentFile(), PathText(broken));
    EXPECT_FALSE(m_frame.Files().HasFile());
    m_frame.OnCommand(commands::kFileSave);
    // OpenFile was given its path directly and used no chooser, so this one question comes from
    // Save.
    EXPECT_EQ(m_files.Asked(), 1) << "Save asks for a name instead of writing over the file";
}

// A file that gives nothing usable is reported, and the song that was open stays
// open as it was, with the application state around it.
TEST_F(SongRoad, AFailedReadKeepsTheOpenSongAndTheApplicationState) {
    SpeakSimplifiedChinese();
    const std::filesystem::path midi = MakeMidiFile("kept.mid");
    ASSERT_EQ(m_frame.Files().OpenFile(PathText(midi)), 1);
    // The address stands for the song object. If it is the same after the failed open, the song
    // was kept and not rebuilt with the same notes.
    const CMusicScore* song = &m_frame.Document().Song();
    const std::string notes = nvtest::Describe(*song->GetTrack(1));
    Global& global = Global::Instance();
    // Flag and zoom are set to values other than the usual ones, so a reset to the defaults would
    // be noticed. 1.25 is exact as a float, and the comparison can be exact too.
    global.Song().SetModified(1);
    m_frame.DrawContext().SetZoom(1.25f);
    // A copy, taken before the failing open. The state after it is held by reference and so shows
    // the values as they are then.
    const Global::State before = global.GetState();

    const std::filesystem::path broken = m_home.Folder() / "broken.jp";
    std::ofstream(broken) << "not a score file at all";
    EXPECT_EQ(m_frame.Files().OpenFile(PathText(broken)), 0);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("不能打开所选文件!\n不是Notavera的.jp格式类型,不能读取!"));

    EXPECT_EQ(&m_frame.Document().Song(), song) << "the open song was not replaced";
    EXPECT_EQ(nvtest::Describe(*m_frame.Document().Song().GetTrack(1)), notes);
    EXPECT_TRUE(m_frame.Files().HasFile());
    const Global::State& after = global.GetState();
    EXPECT_EQ(after.song.currentFile, before.song.currentFile);
    EXPECT_EQ(global.Song().IsModified(), 1);
    EXPECT_EQ(m_frame.DrawContext().GetZoom(), 1.25f);
    EXPECT_EQ(after.drawing.notationLayout, before.drawing.notationLayout);
    EXPECT_EQ(after.settings.settings.scoreType, before.settings.settings.scoreType);
    EXPECT_EQ(after.work.cursorTick, before.work.cursorTick);
}

// A file that failed in a track shows, once the user agrees, what could be
// read, as a song without a file, so that Save cannot write it over the damaged
// one; the one box names the byte the damage was found at.
TEST_F(SongRoad, APartlyReadFileIsShownWithoutItsName) {
    SpeakSimplifiedChinese();
    // A note, then a system common byte that no track may hold.
    const std::filesystem::path damaged = nvtest::SaveTestFile(
        nvtest::Hex("4D 54 68 64 00 00 00 06 00 01 00 01 00 60 "
                    "4D 54 72 6B 00 00 00 0A 00 90 3C 40 00 F4 00 FF 2F 00"),
        ".mid");
    m_boxes.QueueAnswer(platform::MsgResult::Yes);
    // The open counts as done, with 1, because the user said Yes, although the file was damaged.
    EXPECT_EQ(m_frame.Files().OpenFile(PathText(damaged)), 1);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    // Bytes are counted from 0. The file header takes 0 to 13 and the track header 14 to 21; then
    // come the note in 22 to 25, a delta time at 26 and the F4 at 27, the byte named in the box.
    EXPECT_EQ(m_boxes.Shown()[0].text,
              QStringLiteral("读文件时发现出错，请打开后另存文件！\n文件在第 27 字节处已损坏。\n\n") +
                  g_LangTexts().Row(kOpenReadPartRow));
    EXPECT_EQ(m_boxes.Shown()[0].buttons, platform::MsgButtons::YesNo);
    // The key byte 3C in the data is 60, the note in front of the damage.
    EXPECT_NE(nvtest::Describe(*m_frame.Document().Song().GetTrack(1)).find("on60"), std::string::npos)
        << "the note before the damage was read";
    EXPECT_FALSE(m_frame.Files().HasFile());
    EXPECT_NE(Global::Instance().Song().CurrentFile(), PathText(damaged));
}

// A file cut short in its second track: one box says what is wrong and where,
// in the interface's language, and No keeps the open song as it was.
TEST_F(SongRoad, ATruncatedMidiFileKeepsTheOpenSongUnlessTheUserOpensItsReadPart) {
    const std::filesystem::path midi = MakeMidiFile("kept.mid");
    std::ifstream in(midi, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Cut inside the second track: the header promises more tracks than follow.
    const std::size_t second = bytes.find("MTrk", bytes.find("MTrk") + 4);
    ASSERT_NE(second, std::string::npos);
    // Keeps the second track's mark and length, eight bytes, and four bytes of its data, so the
    // track starts properly and then breaks off.
    bytes.resize(second + 12);
    const std::filesystem::path cut = m_home.Folder() / "cut.mid";
    std::ofstream(cut, std::ios::binary) << bytes;
    for (const CLangTexts::UiLanguage language : {CLangTexts::kEnglish, CLangTexts::kTraditionalChinese}) {
        SCOPED_TRACE(static_cast<int>(language));
        g_LangTexts().SetLanguage(language);
        // Each round opens the whole file again, so the song that has to survive is a fresh one
        // with a known path.
        ASSERT_EQ(m_frame.Files().OpenFile(PathText(midi)), 1);
        const CMusicScore* song = &m_frame.Document().Song();
        const std::string notes = nvtest::Describe(*song->GetTrack(1));
        // The boxes pile up over the rounds, so each round counts from here.
        const std::size_t shown = m_boxes.Shown().size();
        m_boxes.QueueAnswer(platform::MsgResult::No);
        // With No the open reports 0, unlike the test above, where Yes made the readable part a
        // song.
        EXPECT_EQ(m_frame.Files().OpenFile(PathText(cut)), 0);
        ASSERT_EQ(m_boxes.Shown().size(), shown + 1) << "one box";
        const QString text = m_boxes.Shown().back().text;
        // "The file is damaged at byte %1.": where, whichever byte the reader stopped at.
        EXPECT_TRUE(text.contains(g_LangTexts().Row(kDamagedAtRow).section(QStringLiteral("%1"), 0, 0)))
            << text.toStdString();
        EXPECT_EQ(m_boxes.Shown().back().buttons, platform::MsgButtons::YesNo);
        EXPECT_TRUE(text.endsWith(g_LangTexts().Row(kOpenReadPartRow))) << text.toStdString();
        EXPECT_EQ(&m_frame.Document().Song(), song) << "the open song was not replaced";
        EXPECT_EQ(nvtest::Describe(*m_frame.Document().Song().GetTrack(1)), notes);
        EXPECT_EQ(Global::Instance().Song().CurrentFile(), PathText(midi));
        EXPECT_TRUE(m_frame.Files().HasFile());
    }
}

// A score file this program wrote, opened and saved again unchanged, is
// written with the bytes it was read from: once from a MIDI file, once from a
// new song; the second save of each compared with the first.
TEST_F(SongRoad, ASavedSongOpenedAndSavedAgainUnchangedKeepsItsBytes) {
    // Reads in binary, as a text mode could change line ends and hide or invent a difference.
    const auto bytesOf = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    for (const bool fromMidi : {true, false}) {
        SCOPED_TRACE(fromMidi);
        if (fromMidi)
            ASSERT_EQ(m_frame.Files().OpenFile(PathText(MakeMidiFile("melody.mid"))), 1);
        else
            m_frame.OnCommand(commands::kFileNew);
        const std::filesystem::path first = m_home.Folder() / "first.jp";
        const std::filesystem::path second = m_home.Folder() / "second.jp";
        ASSERT_EQ(m_frame.Files().SaveScoreFile(PathText(first)), 1);
        // The first file must supply the song for the second save. Without New in between, an open
        // that failed to replace the song could still give equal bytes.
        m_frame.OnCommand(commands::kFileNew);
        ASSERT_EQ(m_frame.Files().OpenFile(PathText(first)), 1);
        ASSERT_EQ(m_frame.Files().SaveScoreFile(PathText(second)), 1);
        const std::string written = bytesOf(first);
        const std::string again = bytesOf(second);
        // Two empty files would be equal, so the first is checked to hold something.
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(again.size(), written.size());
        // Serves the message alone. mismatch with both ends given stops at the shorter file, so
        // files of different length do no harm, and the distance from the start is the offset of
        // the first differing byte.
        const auto differ = std::mismatch(written.begin(), written.end(), again.begin(), again.end());
        EXPECT_TRUE(again == written) << "first difference at byte " << (differ.first - written.begin());
    }
}

// A file of more tracks than a song holds is refused before its tracks are made,
// saying so in the interface's language, and the open song stays.
TEST_F(SongRoad, AFileOfMoreTracksThanASongHoldsIsRefused) {
    SpeakSimplifiedChinese();
    ASSERT_EQ(m_frame.Files().OpenFile(PathText(MakeMidiFile("kept.mid"))), 1);
    const CMusicScore* song = &m_frame.Document().Song();
    // Ten thousand empty tracks of twelve bytes: mark, a length of 4 and an end-of-track event.
    // The header below carries the same number as 27 10, which is 0x2710, so the count is true and
    // the file itself is sound.
    std::string tracks;
    for (int i = 0; i < 10000; ++i)
        tracks += " 4D 54 72 6B 00 00 00 04 00 FF 2F 00";
    const QString many =
        PathText(nvtest::SaveTestFile(nvtest::Hex("4D 54 68 64 00 00 00 06 00 01 27 10 00 60" + tracks), ".mid"));
    const struct {
        CLangTexts::UiLanguage language;
        const char* text;
    } cases[] = {
        {CLangTexts::kSimplifiedChinese, "不能打开所选文件!\n该文件有 10000 个音轨,一首歌曲最多只能有 65 个音轨。"},
        {CLangTexts::kEnglish, "Cannot open the chosen file!\nThe file has 10000 tracks; a song holds at most 65."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        g_LangTexts().SetLanguage(c.language);
        // A new set of boxes in each round, so that each language is checked on exactly one box.
        nvtest::CScriptedMessageBoxes boxes;
        EXPECT_EQ(m_frame.Files().OpenFile(many), 0);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(&m_frame.Document().Song(), song) << "the open song was not replaced";
        EXPECT_TRUE(m_frame.Files().HasFile());
    }
    SpeakSimplifiedChinese();
}

// A score file of a newer version is read only when the user says so; No leaves
// the open song as it was.
TEST_F(SongRoad, ANewerScoreFileIsReadOnlyWhenTheUserAgrees) {
    SpeakSimplifiedChinese();
    CSongBuilder(m_frame.Document().Song()).Track(1)->InsertNote(0, nvtest::NoteOnEvent(0, 67, 100, 96));
    const std::filesystem::path newer = m_home.Folder() / "newer.jp";
    // Written by the program itself, so that apart from the two version bytes changed next the
    // file is one it can read.
    ASSERT_EQ(m_frame.Files().WriteScoreFile(PathText(newer)), 1);
    // Opened for reading and writing together, which keeps the content; output alone would empty
    // the file first.
    std::fstream file(newer, std::ios::in | std::ios::out | std::ios::binary);
    // The version has its high byte first: 05 14 is 5 * 256 + 20, or 1300.
    file.seekp(14);
    file.write("\x05\x14", 2); // version 1300
    file.close();

    for (MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        SCOPED_TRACE(answer == MsgResult::Yes ? "yes" : "no");
        // New removes the note with key 67 from the open song, so finding it after Yes shows that
        // it was read from the file.
        m_frame.OnCommand(commands::kFileNew);
        const CMusicScore* song = &m_frame.Document().Song();
        const std::size_t shown = m_boxes.Shown().size();
        m_boxes.QueueAnswer(answer);
        EXPECT_EQ(m_frame.Files().OpenFile(PathText(newer)), answer == MsgResult::Yes ? 1 : 0);
        ASSERT_EQ(m_boxes.Shown().size(), shown + 1);
        EXPECT_TRUE(m_boxes.Shown().back().text.startsWith(QStringLiteral("当前文件版本号为1300,")));
        // After Yes the old song may be gone. Its address is compared here but what it points to
        // is not read.
        const bool replaced = &m_frame.Document().Song() != song;
        EXPECT_EQ(replaced, answer == MsgResult::Yes);
        if (replaced) {
            EXPECT_NE(nvtest::Describe(*m_frame.Document().Song().GetTrack(1)).find("on67"), std::string::npos);
        }
    }
}

TEST_F(SongRoad, NewAfterChangesAsksWithTheSpacedQuestion) {
    SpeakSimplifiedChinese();
    CSongBuilder(m_frame.Document().Song()).Track(1)->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96));
    // The flag is set by hand; the question depends on it and not on the note that was put in.
    Global::Instance().Song().SetModified(1);
    m_boxes.QueueAnswer(MsgResult::Cancel);
    m_frame.OnCommand(commands::kFileNew);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text,
              QStringLiteral("将改动保存到 %1 吗?").arg(Global::Instance().Song().CurrentFile()));
    EXPECT_NE(nvtest::Describe(*m_frame.Document().Song().GetTrack(1)).find("on60"), std::string::npos)
        << "Cancel keeps the song";

    // No drops the changes. The new song has its two tracks, is unmodified and leaves nothing to
    // undo from the song before it.
    m_boxes.QueueAnswer(MsgResult::No);
    m_frame.OnCommand(commands::kFileNew);
    EXPECT_EQ(m_frame.Document().Song().GetTrackCount(), 2);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 0);
    EXPECT_FALSE(m_frame.Document().Undo().CanUndo());
}

TEST_F(SongRoad, MeasureStepsStayInsideTheSong) {
    const Global& global = Global::Instance();
    // The song is still the new one, without notes, so there is no measure to step to.
    m_frame.OnCommand(commands::kPlayForward);
    EXPECT_EQ(global.Work().CursorTick(), 0) << "a song without measures keeps the cursor at its start";
    m_frame.Files().OpenFile(PathText(MakeMidiFile("steps.mid")));
    m_frame.OnCommand(commands::kPlayRewind);
    EXPECT_EQ(global.Work().CursorTick(), 0) << "before the first measure there is none";
    m_frame.OnCommand(commands::kPlayForward);
    const int second = global.Work().CursorTick();
    EXPECT_GT(second, 0);
    // Far more steps than there are measures to walk through. One step more must then leave the
    // cursor where it is; with too few steps here the check that follows would fail.
    for (int i = 0; i < 200; ++i)
        m_frame.OnCommand(commands::kPlayForward);
    const int last = global.Work().CursorTick();
    m_frame.OnCommand(commands::kPlayForward);
    EXPECT_EQ(global.Work().CursorTick(), last) << "the last measure stays";
    m_frame.OnCommand(commands::kPlayToStart);
    EXPECT_EQ(global.Work().CursorTick(), 0);
}

TEST_F(SongRoad, AuditionChecksItsValuesAndEndsTheNoteOnATimer) {
    // Program numbers end at 127, so 128 is refused with 0 and nothing reaches the output.
    EXPECT_EQ(m_frame.Transport().AuditionPatch(128, 0, 0, 0), 0);
    EXPECT_TRUE(m_log->ShortMessages().empty());

    EXPECT_EQ(m_frame.Transport().AuditionPatch(5, 200, 0, 1), 1) << "without banks their values do not count";
    const int channel = m_frame.Document().Song().GetTrack(1)->GetChannel();
    const std::vector<std::uint32_t> sent = m_log->ShortMessages();
    // Two messages go out at once, the program change and then the note, so the note sounds with
    // the new patch.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], static_cast<std::uint32_t>(0xC0 | channel | 5 << 8));
    // Status in the low byte, key 60 above it and velocity 127 above that; on channel 0 this is
    // 0x7F3C90.
    EXPECT_EQ(sent[1], static_cast<std::uint32_t>(0x90 | channel | 60 << 8 | 127 << 16));
    EXPECT_TRUE(nvtest::WaitFor([this] { return m_log->ShortMessages().size() == 3; }));
    // The note is ended by the same note-on with velocity 0, which is why no velocity appears in
    // the expected value.
    EXPECT_EQ(m_log->ShortMessages()[2], static_cast<std::uint32_t>(0x90 | channel | 60 << 8));
}

TEST_F(SongRoad, NoteInputShowsTheWindowTheSettingChooses) {
    struct Case {
        int setting;
        ToolWindowId shown;
    };
    for (const Case& c : {Case{0, ToolWindowId::kInputTool}, Case{1, ToolWindowId::kKeybordInput},
                          Case{2, ToolWindowId::kMidiKeyboard}}) {
        // The setting has to be in place before the mode changes, since the change to note input
        // reads it to choose the window.
        Global::Instance().Settings().User().noteInputMode = c.setting;
        Global::Instance().Work().SetWorkMode(Global::kWorkNoteInput);
        EXPECT_FALSE(m_frame.ToolWindows().Get(c.shown)->isHidden()) << c.setting;
        Global::Instance().Work().SetWorkMode(Global::kWorkNormal);
        EXPECT_TRUE(m_frame.ToolWindows().Get(ToolWindowId::kInputTool)->isHidden());
        // Hidden by hand, so that the MIDI keyboard is out of the way whatever the return to the
        // normal mode does with it.
        m_frame.ToolWindows().ShowWindow(ToolWindowId::kMidiKeyboard, false);
    }
    Global::Instance().Work().SetWorkMode(Global::kWorkLyrics);
    EXPECT_FALSE(m_frame.ToolWindows().Get(ToolWindowId::kLyricWriting)->isHidden());
}

// The note-input windows switching among themselves show the one chosen and
// hide the other two, and leave every other window as it was.
TEST_F(SongRoad, TheNoteInputWindowsSwitchOnlyAmongThemselves) {
    // The position in this array is the value of the setting, which the loop below uses to tell
    // the one window shown from the two hidden.
    const ToolWindowId inputWindows[] = {ToolWindowId::kInputTool, ToolWindowId::kKeybordInput,
                                         ToolWindowId::kMidiKeyboard};
    Global::Instance().Work().SetWorkMode(Global::kWorkLyrics);
    ASSERT_FALSE(m_frame.ToolWindows().Get(ToolWindowId::kLyricWriting)->isHidden());
    // The last 0 repeats the first, so the way back from the MIDI keyboard to the input tool is
    // covered as well.
    for (const int setting : {0, 1, 2, 0}) {
        SCOPED_TRACE(setting);
        Global::Instance().Settings().User().noteInputMode = setting;
        // Unlike the test above, there is no return to the normal mode between the rounds: the
        // windows are switched while note input is already on.
        Global::Instance().Work().SetWorkModeWindows(Global::kWorkNoteInput);
        EXPECT_EQ(Global::Instance().Work().GetWorkMode(), Global::kWorkNoteInput);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m_frame.ToolWindows().Get(inputWindows[i])->isHidden(), i != setting) << i;
        // The lyric window was opened by the mode before and must outlast each switch, and the
        // change to the normal mode below too.
        EXPECT_FALSE(m_frame.ToolWindows().Get(ToolWindowId::kLyricWriting)->isHidden()) << "not a note-input window";
    }
    Global::Instance().Settings().User().noteInputMode = 1;
    Global::Instance().Work().SetWorkModeWindows(Global::kWorkNoteInput);
    Global::Instance().Work().SetWorkModeWindows(Global::kWorkNormal);
    EXPECT_EQ(Global::Instance().Work().GetWorkMode(), Global::kWorkNormal);
    EXPECT_TRUE(m_frame.ToolWindows().Get(ToolWindowId::kKeybordInput)->isHidden());
    EXPECT_TRUE(m_frame.ToolWindows().Get(ToolWindowId::kInputTool)->isHidden());
    EXPECT_FALSE(m_frame.ToolWindows().Get(ToolWindowId::kLyricWriting)->isHidden());
    // The window and the setting are put back. The setting is global and would reach the tests
    // that run after this one.
    m_frame.ToolWindows().ShowWindow(ToolWindowId::kLyricWriting, false);
    Global::Instance().Settings().User().noteInputMode = 0;
}

TEST_F(SongRoad, ASongThatEndsStopsAsTheStopCommandDoes) {
    m_files.Queue(PathText(MakeMidiFile("short.mid")));
    m_frame.OnCommand(commands::kFileOpen);
    m_frame.OnCommand(commands::kPlayPlay);
    // Makes sure that playback began. Otherwise the wait for its end would succeed at once and
    // show nothing.
    ASSERT_TRUE(m_frame.Engine().IsPlaying());
    ASSERT_TRUE(nvtest::WaitFor([this] { return !m_frame.Engine().IsPlaying(); })) << "the end was told";
    // No stop command is given here. Mode, output port and command table must still be as that
    // command leaves them.
    EXPECT_EQ(Global::Instance().Work().GetWorkMode(), Global::kWorkNormal);
    EXPECT_FALSE(m_frame.Engine().OutPort().IsOpen());
    EXPECT_TRUE(m_frame.Commands().Table().IsEnabled(commands::kPlayPlay));
    EXPECT_EQ(nvtest::NoteOnKeys(m_log->ShortMessages()), (std::vector<int>{60, 64}));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// A free note that sounds is heard with the song: the frame's play lists take
// its notes through note input.
TEST_F(SongRoad, AFreeNoteThatSoundsIsHeardWithTheSong) {
    m_files.Queue(PathText(MakeMidiFile("short.mid")));
    m_frame.OnCommand(commands::kFileOpen);
    auto note = std::make_unique<CFreeNoteCtrl>();
    // Drops the rows the note starts with, so the one inserted below is the only one to sound.
    note->ClearRows();
    FreeNoteRow fifth;
    fifth.text = QStringLiteral("5");
    fifth.duration = 1;
    note->InsertRow(0, fifth);
    note->SetTick(48);
    note->SetSounds(1);
    // The track takes the note over and the pointer is empty afterwards, so tick and sound are set
    // before this line.
    CSongBuilder(m_frame.Document().Song()).Track(1)->InsertSymbol(std::move(note));
    // The note was put in without an edit, so the play lists are marked here by hand; lists built
    // before it would play without it.
    m_frame.Document().Song().SetPlayListsDirty();
    m_frame.OnCommand(commands::kPlayPlay);
    ASSERT_TRUE(nvtest::WaitFor([this] { return !m_frame.Engine().IsPlaying(); })) << "the end was told";
    // In C the 5 is G, key 67. Its tick 48 lies between the song's notes at 0 and 96, hence its
    // place between 60 and 64.
    EXPECT_EQ(nvtest::NoteOnKeys(m_log->ShortMessages()), (std::vector<int>{60, 67, 64}));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(SongRoad, RecordingSetsTheModeAndTheViewsAreRedrawnAroundIt) {
    Global& global = Global::Instance();
    // Set to 1 by the test, so that the 0 found after the start shows the redraw took place and
    // used the flag up.
    global.Work().SetViewRefresh(1);
    m_frame.OnCommand(commands::kPlayRecord);
    EXPECT_TRUE(m_frame.Engine().IsRecording());
    EXPECT_TRUE(m_frame.Engine().IsClockRunning());
    EXPECT_EQ(global.Work().GetWorkMode(), Global::kWorkRecording);
    EXPECT_EQ(global.Work().ViewRefresh(), 0) << "the views were redrawn before the recording";

    m_frame.OnCommand(commands::kPlayStop);
    EXPECT_FALSE(m_frame.Engine().IsRecording());
    EXPECT_FALSE(m_frame.Engine().IsClockRunning());
    EXPECT_EQ(global.Work().GetWorkMode(), Global::kWorkNormal);
    EXPECT_EQ(global.Work().ViewRefresh(), 1) << "the next recording redraws them again";
    // Nothing was played in, yet the recording counts as a change and has its own undo step.
    EXPECT_EQ(global.Song().IsModified(), 1);
    EXPECT_TRUE(m_frame.Document().Undo().CanUndo()) << "the recording is one undo step";
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// The recorder writes into the live song's track: opening another song ends the
// recording before the song goes.
TEST_F(SongRoad, OpeningASongEndsARecording) {
    // The file is made before the recording begins, because making it clears the global modified
    // flag.
    const std::filesystem::path midi = MakeMidiFile("next.mid");
    m_frame.OnCommand(commands::kPlayRecord);
    ASSERT_TRUE(m_frame.Engine().IsRecording());
    // OpenFile is called directly and brings no save question, so the recording has to end through
    // the open itself and without a box.
    ASSERT_EQ(m_frame.Files().OpenFile(PathText(midi)), 1);
    EXPECT_FALSE(m_frame.Engine().IsRecording());
    EXPECT_FALSE(m_frame.Engine().IsClockRunning());
    EXPECT_EQ(Global::Instance().Work().GetWorkMode(), Global::kWorkNormal);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(SongRoad, RecordWithoutACurrentTrackSaysSoAndStartsNothing) {
    SpeakSimplifiedChinese();
    // Recording needs a current track to write into. The check must come before the engine and the
    // mode change, which are both found untouched at the end.
    m_frame.Document().Song().ClearCurrentTrack();
    m_frame.OnCommand(commands::kPlayRecord);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("请先选定一个当前编辑或录音的音轨!"));
    EXPECT_EQ(m_boxes.Shown()[0].caption, QStringLiteral("错误"));
    EXPECT_FALSE(m_frame.Engine().IsRecording());
    EXPECT_FALSE(m_frame.Engine().IsClockRunning());
    EXPECT_EQ(Global::Instance().Work().GetWorkMode(), Global::kWorkNormal);
}

// An output that breaks down at the note-on of key 64, on the timer thread.
TEST(FrameFailure, AFailureWhilePlayingIsShownAndStopsPlayback) {
    // The frame takes its language from the desktop when it starts, so the locale is set before it
    // is made. The Chinese caption checked below depends on it.
    const nvtest::CLocaleScope locale("zh_CN.UTF-8");
    nvtest::CFrameTestPlace place;
    auto log = std::make_shared<midi::CLoopbackLog>();
    // Takes the place of the bench's outputs: messages go to the log until the note-on of key 64,
    // which throws. Log and outputs are declared before the frame and so outlive it.
    nvtest::CFaultyOutputs outputs(log, nvtest::NoteOnOf(64), nvtest::CFaultyOutputs::kThrow);
    CMainFrame frame(Global::Instance(), nvtest::SharedPainter(), outputs, place.m_inputs);
    frame.Create();
    ASSERT_TRUE(nvtest::WaitForDevices(frame));
    midi::CMidiTrack& track = *CSongBuilder(frame.Document().Song()).Track(1);
    track.InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 400));
    // Key 60 lasts 400 ticks and key 64 follows at tick 24, so one note is sounding when the
    // output fails. That is the note the last check wants ended.
    track.InsertNote(24, nvtest::NoteOnEvent(0, 64, 100, 100));
    frame.OnCommand(commands::kPlayPlay);
    // The failure happens on the timer thread and the box comes later, so the test waits for it
    // before it looks at the state.
    ASSERT_TRUE(nvtest::WaitFor([&] { return !place.m_boxes.Shown().empty(); }));
    ASSERT_EQ(place.m_boxes.Shown().size(), 1u);
    EXPECT_EQ(place.m_boxes.Shown()[0].text, QStringLiteral("UpdateTimer error!"));
    EXPECT_EQ(place.m_boxes.Shown()[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(place.m_boxes.Shown()[0].icon, platform::MsgIcon::Error);
    EXPECT_FALSE(frame.Engine().IsPlaying());
    EXPECT_FALSE(frame.Engine().IsClockRunning());
    EXPECT_EQ(Global::Instance().Work().GetWorkMode(), Global::kWorkNormal);
    EXPECT_TRUE(frame.Commands().Table().IsEnabled(commands::kPlayPlay));
    // Key 64 is missing since its note-on was the message that failed; nothing after it was sent
    // as a new note either.
    EXPECT_EQ(nvtest::NoteOnKeys(log->ShortMessages()), (std::vector<int>{60}));
    EXPECT_TRUE(nvtest::SoundingNotes(log->ShortMessages()).empty()) << "the sounding note was ended";
}

} // namespace

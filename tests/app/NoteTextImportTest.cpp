// A note-text file typed into a new song through the File menu: the notes it
// gives, the way back from an exported track, and the files refused unread.

#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/Global.h"
#include "shell/NoteText.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrackNotes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Runs the note-text import as a user would: a test writes its text to a file, queues the path as
// the file dialog's answer, sends the menu command and reads the current track back as a string.
// That string gives tick:key:length for each note, so "96:62:96" is key 62 at tick 96 for 96
// ticks. The song lives in the Global singleton, so a second import in one test meets the first
// one's unsaved song. The answer to that save prompt has to be queued before the import.
class NoteTextImport : public nvtest::CFrameTest {
protected:
    // A file of the test holding the text.
    static QString TextFile(const std::string& text) {
        const std::filesystem::path path = nvtest::TestFilePath(".txt");
        // The stream is a temporary, closed at the end of this statement, so the text is on the
        // disk before the path is handed out. Binary mode keeps "\r\n" as typed.
        std::ofstream(path, std::ios::binary) << text;
        return QString::fromStdString(path.string());
    }

    void Import(const QString& path) {
        // An empty path stands for a dialog the user cancelled.
        m_files.Queue(path);
        Frame().OnCommand(commands::kFileImportNoteText);
    }

    // The notes of the current track.
    static std::string Notes() {
        const midi::CMidiTrack* track = Global::Instance().Song().GetCurrentTrack();
        return track != nullptr ? nvtest::DescribeNotes(*track) : "no track";
    }
};

TEST_F(NoteTextImport, TheCodesOfAFileBecomeTheNotesOfANewSong) {
    Global& global = Global::Instance();
    // A dash after a blank has no note left to lengthen: the half note is "3-".
    Import(TextFile("1 2 3 5 | 6 5 3 -\r\n1T 2T 3-\n"));
    EXPECT_TRUE(m_boxes.Shown().empty());
    // A plain digit lasts 96 ticks and one with T 48. The bar sign, the line end and the lone dash
    // take no time: the 3 at 576 stays 96 long and the next note starts at 672.
    EXPECT_EQ(Notes(), "0:60:96 96:62:96 192:64:96 288:67:96 384:69:96 480:67:96 576:64:96 672:60:48 720:62:48 "
                       "768:64:192 ");
    EXPECT_EQ(global.Song().GetMusicScore().GetTrackCount(), 2) << "the new song's conductor and melody";
    EXPECT_EQ(global.Work().GetWorkMode(), CWorkState::kWorkNormal);
    EXPECT_EQ(global.Work().CursorTick(), 0);
    EXPECT_EQ(global.Settings().User().noteInputMode, 1) << "the computer keyboard stays the input window";
    EXPECT_TRUE(global.Song().IsModified());
    EXPECT_FALSE(Frame().Files().HasFile());
}

TEST_F(NoteTextImport, AnExportedTrackComesBackAsItWas) {
    const std::string code = "1 2T 3T 4. 5F 6F 7F 1'F 0 5, 6,- 3'' #4E #4E 5T 5 7b 1 ";
    Import(TextFile(code));
    ASSERT_TRUE(m_boxes.Shown().empty());
    const std::string typed = Notes();
    // Two empty tracks would also compare equal at the end.
    ASSERT_NE(typed, "");

    Global& global = Global::Instance();
    const QString exported = QString::fromStdString(nvtest::TestFilePath("-export.txt").string());
    ASSERT_EQ(ExportNoteText(global.Song().GetMusicScore(), exported,
                             {global.Song().GetMusicScore().GetCurrentTrack()}, 1.0f)
                  .value,
              1);
    m_boxes.QueueAnswer(platform::MsgResult::No); // the imported song need not be saved
    Import(exported);
    EXPECT_EQ(m_boxes.Shown().size(), 1U) << "the save prompt alone";
    EXPECT_EQ(Notes(), typed);
}

TEST_F(NoteTextImport, AFileThatCannotBeReadLeavesTheSongAndSaysWhich) {
    Global& global = Global::Instance();
    Import(TextFile("5 6 7"));
    // Address and notes are both kept, to tell a replaced score from an altered one.
    const CMusicScore* song = &global.Song().GetMusicScore();
    const std::string notes = Notes();
    const QString current = global.Song().CurrentFile();
    for (const nvtest::BadPath kind : {nvtest::BadPath::kUnreadable, nvtest::BadPath::kFolder,
                                       nvtest::BadPath::kMissing}) {
        const QString path = QString::fromStdString(nvtest::MakeBadPath(kind, ".txt").string());
        SCOPED_TRACE(path.toStdString());
        // The boxes add up over the loop: 2, 4, then 6.
        const std::size_t shown = m_boxes.Shown().size();
        m_boxes.QueueAnswer(platform::MsgResult::No); // the changes need not be saved
        Import(path);
        ASSERT_EQ(m_boxes.Shown().size(), shown + 2) << "the save prompt, then the refusal";
        EXPECT_TRUE(m_boxes.Shown().back().text.contains(path));
        EXPECT_EQ(&global.Song().GetMusicScore(), song);
        EXPECT_EQ(Notes(), notes);
        EXPECT_EQ(global.Song().CurrentFile(), current);
        // Still being modified is also what brings the save prompt back in the next round.
        EXPECT_TRUE(global.Song().IsModified());
    }
}

TEST_F(NoteTextImport, CancellingTheFileKeepsTheSong) {
    Import(TextFile("1 2"));
    const std::string notes = Notes();
    m_boxes.QueueAnswer(platform::MsgResult::No);
    Import(QString());
    EXPECT_EQ(Notes(), notes);
    // One question for the first import and one for the cancelled one, so the command did get past
    // the save prompt.
    EXPECT_EQ(m_files.Asked(), 2);
}

} // namespace

// What a song made or opened starts with, through the real main frame: nothing
// selected, the cursor and both score views at its start, whatever the song
// before left; and the tool bars' tempo is the song's own before it plays.
#include "app/FrameEditing.h"
#include "model/SongBuilder.h"
#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "commands/FrameCommands.h"
#include "fileio/MidiFileWriter.h"
#include "layout/PagesManager.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TempoMap.h"
#include "shell/Global.h"
#include "views/PageContainerCtrl.h"
#include "views/PageFormView.h"
#include "views/ScrollFormView.h"
#include "views/ScrollViewCtrl.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrackBuilder.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Songs are written with the program's own MIDI writer and opened with the open command, so a test
// covers the whole path from file to frame.
class SongSwitch : public nvtest::CFrameTest {
protected:
    static constexpr int kPpq = 120;
    static constexpr int kBar = 4 * kPpq;

    // A MIDI file of the tracks, each a quarter note on every beat of the bars,
    // at the tempo (beats per minute).
    static QString MakeSong(const char* name, int tracks, int bars, int bpm) {
        CMusicScore song;
        CSongBuilder(song).NewSong();
        CSongBuilder(song).SetPPQ(kPpq);
        // Starts at 2 because the new song is taken to have track 1 already; a song of one track
        // skips this loop and only gets notes.
        for (int t = 2; t <= tracks; ++t)
            nvtest::AddTrack(song).AssignChannel(t - 1);
        for (int t = 1; t <= tracks; ++t) {
            for (int beat = 0; beat < 4 * bars; ++beat)
                CSongBuilder(song).Track(t)->InsertNote(beat * kPpq, nvtest::NoteOnEvent(t - 1, 60 + t, 100, kPpq / 2));
        }
        // The tempo map takes microseconds per quarter: 120 gives 500000. At 140 the division cuts
        // to 428571, which is still a hair over 140 when turned back, so the tool bar can show
        // 140.
        CSongBuilder(song).TempoMap().SetTempo(0, 60000000 / bpm, 0);
        const std::filesystem::path path = nvtest::TestFilePath(name);
        midi::CMidiFileWriter writer(song);
        EXPECT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
        return QString::fromStdString(path.string());
    }
    void Open(const QString& path) {
        // The path is queued before the command, which takes it as the file the user picks. A
        // failed check below ends only this helper, not the test that called it.
        m_files.Queue(path);
        Frame().OnCommand(commands::kFileOpen);
        ASSERT_EQ(Global::Instance().Song().CurrentFile(), path);
    }
    // Labels are found by object name, which is the box's id in decimal, so the id must belong to
    // a label the frame holds.
    QString TempoShown(int box) const { return m_frame->findChild<QLabel*>(QString::number(box))->text(); }
};

TEST_F(SongSwitch, ASongMadeOrOpenedStartsWithNothingSelectedAndShowsFromItsStart) {
    const QString longSong = MakeSong("-long.mid", 12, 80, 120);
    const QString other = MakeSong("-other.mid", 2, 4, 120);
    struct Case {
        const char* name;
        std::function<void()> next;
    };
    // Opening the same song again is a case of its own: the reset must not depend on the path
    // having changed.
    const Case cases[] = {
        {"New", [this] { Frame().OnCommand(commands::kFileNew); }},
        {"Open", [&] { Open(other); }},
        {"Open the same song again", [&] { Open(longSong); }},
    };
    CMainFrame& frame = Frame();
    // At this size 12 tracks and 80 bars leave the scroll view room to move both ways.
    frame.resize(1000, 700);
    frame.show();
    Global& global = Global::Instance();
    CScrollViewCtrl& scroll = *frame.Windows().ScrollView();
    CPagesManager& pages = global.Pages().GetPagesManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first opens the long song anew and moves away from its start, so no case
        // profits from the reset the case before it made.
        Open(longSong);
        // The user got far into the song.
        CEditSelection& selection = frame.Editing().Selection();
        selection.SetRange(2, kBar, 3 * kBar);
        selection.SetSelected(1);
        global.Work().SetCursorTick(40 * kBar);
        frame.OnCommand(commands::kWindowScrollView);
        // Lets the window switch and its layout finish before the scrolling, which could otherwise
        // be undone or cut short.
        QApplication::processEvents();
        scroll.ScrollToBar(30);
        scroll.ScrollVertically(200);
        int page = 1;
        pages.GoToPage(page);
        global.Pages().SetPageScroll(0, 150);
        frame.Windows().PageContainer()->UpdateLayout();
        // Proves that the views really left the start. Without these checks the zeros expected
        // below would also pass on a view that never moved.
        ASSERT_EQ(scroll.GetFirstVisibleBar(), 30);
        ASSERT_GT(scroll.GetVertScrollPos(), 0);
        ASSERT_EQ(pages.GetCurrentPage(), 1);
        ASSERT_GT(global.Pages().PageScrollY(), 0);

        c.next();

        EXPECT_EQ(selection.GetStart(), 0);
        EXPECT_EQ(selection.GetEnd(), 0);
        EXPECT_EQ(selection.IsSelected(), 0);
        EXPECT_FALSE(frame.Commands().Table().IsEnabled(commands::kEditCopy)) << "nothing to copy";
        EXPECT_EQ(global.Work().CursorTick(), 0);
        EXPECT_EQ(scroll.GetFirstVisibleBar(), 0);
        EXPECT_EQ(scroll.GetVertScrollPos(), 0);
        EXPECT_EQ(pages.GetCurrentPage(), 0);
        EXPECT_EQ(global.Pages().PageScrollX(), 0);
        EXPECT_EQ(global.Pages().PageScrollY(), 0);
    }
    // No message box may have come up during any of the switches.
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(SongSwitch, TheToolBarsShowTheOpenedSongsTempoBeforeItPlays) {
    const QString fast = MakeSong("-140.mid", 1, 4, 140);
    const QString slow = MakeSong("-90.mid", 1, 4, 90);
    struct Case {
        const char* name;
        std::function<void()> next;
        const char* tempo;
    };
    // Neighbouring cases differ in tempo, 140, 120, 90 and 140 again, so a label left over from
    // the song before fails.
    const Case cases[] = {
        {"a song at 140", [&] { Open(fast); }, "140"},
        {"a new song", [this] { Frame().OnCommand(commands::kFileNew); }, "120"},
        {"a song at 90", [&] { Open(slow); }, "90"},
        {"a song at 140 after it", [&] { Open(fast); }, "140"},
    };
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.next();
        // Nothing plays between the opening and this reading, so playback cannot have set the
        // label. Both views have their own box and both must follow.
        EXPECT_EQ(TempoShown(CScrollFormView::kTempoBox), QString::fromLatin1(c.tempo));
        EXPECT_EQ(TempoShown(CPageFormView::kTempoBox), QString::fromLatin1(c.tempo));
    }
}

} // namespace

// The page view in the main frame: the page window shows page 1 as it will
// print, and while the song plays the page follows the play position.
#include "views/PageViewCtrl.h"

#include "tests/app/ScrollRowsFixture.h"

#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "layout/MultiRow.h"
#include "layout/PagesManager.h"
#include "layout/SinglePage.h"
#include "playback/PlaybackEngine.h"
#include "shell/Global.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SongTicks.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>

namespace {

using nvtest::kQuarter;

class PageViewShow : public nvtest::CScrollRowsTest {
protected:
    // The song is 32 quarter notes in a row, with keys running from 60 to 67 and starting over:
    // beat 9 gets 60 + 9 % 8 = 61. Switching to the page window comes before the search for the
    // view among the frame's children.
    void SetUp() override {
        std::vector<nvtest::PlacedNote> notes;
        for (int beat = 0; beat < 32; ++beat)
            notes.push_back({beat * kQuarter, kQuarter, 60 + beat % 8});
        OpenMidiFile({notes});
        Frame().OnCommand(commands::kWindowPageView);
        for (QWidget* child : Frame().findChildren<QWidget*>()) {
            if (m_view == nullptr)
                m_view = dynamic_cast<CPageViewCtrl*>(child);
        }
        ASSERT_NE(m_view, nullptr);
    }

    // The frame owns this view; the test merely borrows it and must not delete it.
    CPageViewCtrl* m_view = nullptr;
};

TEST_F(PageViewShow, ThePageWindowShowsPageOneWhiteWithItsMusic) {
    ASSERT_EQ(Global::Instance().Work().GetEditingView(), Global::kPageView);
    const QImage image = m_view->grab().toImage();
    // The environment variable lets a person keep the picture in a chosen folder; without it, the
    // picture goes to a scratch file.
    const QString folder = qEnvironmentVariable("NV_PAGE_PICTURE_DIR");
    image.save(folder.isEmpty() ? QString::fromStdString(nvtest::CScratchFolder::ForRunningTest("", ".png").string())
                                : folder + QStringLiteral("/page-view.png"));
    const platform::Rect page = Global::Instance().Pages().PageRect();
    ASSERT_GT(page.right - page.left, 100);
    // Paper inside the margins, away from anything drawn on it.
    EXPECT_EQ(image.pixelColor(page.left + 10, page.bottom - 10), QColor(Qt::white));
    // Every system with music carries ink: its notes.
    CSinglePage* shown = Global::Instance().Pages().GetCurrentPage();
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(shown->GetSystems().empty());
    const int songBars = Song().GetMeasureInfo().GetSongMeasureCount();
    for (const CMultiRow& system : shown->GetSystems()) {
        // Bars count from 0, so in a song of 8 bars a system that starts at bar 8 holds no music
        // and needs no ink.
        if (system.CRgnSelCtrl::GetFirstBar() >= songBars)
            continue;
        const platform::Rect box = system.GetPageRect();
        int ink = 0;
        // The system's box is clipped to the image, as reading a pixel outside it is invalid.
        for (int y = std::max(0, box.top); y < std::min(image.height(), box.bottom); ++y) {
            for (int x = std::max(0, box.left); x < std::min(image.width(), box.right); ++x)
                ink += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        }
        EXPECT_GT(ink, 200) << box.top;
    }
}

TEST_F(PageViewShow, WhilePlayingThePageFollowsThePlayPosition) {
    CMainFrame& frame = Frame();
    CPagesManager& pages = Global::Instance().Pages().GetPagesManager();
    // Selecting bar 0 puts the page on the first line, so a later position can be told from the
    // starting one.
    pages.SelectAtBar(0);
    frame.Engine().SetSpeedFactor(8.0f);
    frame.OnCommand(commands::kPlayPlay);
    // The tick messages move the page's current system to the lines that play.
    EXPECT_TRUE(nvtest::WaitFor([&] { return pages.GetCurrentSystem() > 0 || pages.GetCurrentPage() > 0; }))
        << "the current position stays in the first line";
    EXPECT_GT(Global::Instance().Work().CursorTick(), 0) << "the cursor goes with the play position";
    frame.OnCommand(commands::kPlayStop);
}

TEST_F(PageViewShow, TheSpaceBarInThePageViewPlaysAndPauses) {
    CMainFrame& frame = Frame();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    // The same event object is sent twice, and each send is handled before it returns, so the
    // engine's state can be checked right away. The first starts playback and the second pauses
    // it.
    QCoreApplication::sendEvent(m_view, &space);
    EXPECT_TRUE(frame.Engine().IsPlaying());
    QCoreApplication::sendEvent(m_view, &space);
    EXPECT_TRUE(frame.Engine().IsPaused());
    // A paused song is still under way, so it is stopped before the frame goes down.
    frame.OnCommand(commands::kPlayStop);
}

} // namespace

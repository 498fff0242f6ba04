// The progress window of a read: its caption in the user's language, its range,
// and the positions a reader posts from its own thread.
#include "dialogs/ProgressDlg.h"

#include "platform/WorkerThread.h"
#include "texts/LangTexts.h"

#include "tests/support/GlobalStateGuard.h"

#include <QMainWindow>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A reader stand-in: posts its positions in order from its own thread, then ends.
class CPostingWorker : public CThread {
public:
    CPostingWorker(std::function<void(int)> sink, std::vector<int> positions)
        : CThread(1), m_sink(std::move(sink)), m_positions(std::move(positions)) {}
    // Joins the thread before m_sink and m_positions are destroyed, since Run reads both of them
    // on the worker's thread.
    ~CPostingWorker() override { Wait(-1); }

protected:
    int Run() override {
        for (const int position : m_positions)
            m_sink(position);
        return 0;
    }

private:
    std::function<void(int)> m_sink;
    std::vector<int> m_positions;
};

// The destructor body runs before the members are destroyed, so the language is put back while
// m_guard is still alive. The dialogs are locals of the test bodies and therefore go before
// m_frame, the parent they are created with.
class ProgressDlgTest : public ::testing::Test {
protected:
    ~ProgressDlgTest() override { g_LangTexts().SetLanguage(m_language); }

    QMainWindow m_frame;
    nvtest::CGlobalStateGuard m_guard;
    // Read while the fixture is being constructed, so it holds the language from before a test
    // body changes it.
    std::int32_t m_language = g_LangTexts().GetLanguage();
};

TEST_F(ProgressDlgTest, ShowsTheCaptionOfTheLanguageOverTheWholeRange) {
    struct Case {
        int language;
        const char* caption;
    };
    for (const Case& c : {Case{CLangTexts::kSimplifiedChinese, "正在读取数据,请等待..."},
                          Case{CLangTexts::kEnglish, "Please Wait When Reading..."}}) {
        // The language is chosen before the dialog is built and created, and each pass uses a new
        // dialog, so no caption carries over from the previous language.
        g_LangTexts().SetLanguage(c.language);
        CProgressDlg progress;
        progress.Create(&m_frame);
        EXPECT_FALSE(progress.isVisible()) << "the creator shows it";
        progress.show();
        EXPECT_EQ(progress.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(progress.parentWidget(), &m_frame);
        // Controls are found by object name, which is the control's id written in decimal.
        const auto* bar = progress.findChild<QProgressBar*>(QStringLiteral("2209"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 1000);
        EXPECT_EQ(progress.Pos(), 0);
    }
}

TEST_F(ProgressDlgTest, PositionsOutsideTheRangeAreClamped) {
    CProgressDlg progress;
    progress.Create(&m_frame);
    progress.show();
    // Only the first element names the pair type; the braced ones convert to it. 1200 is cut to
    // 1000 and -5 is raised to 0, while the bound 1000 itself is kept.
    for (const auto& [position, shown] : {std::pair{700, 700}, {1200, 1000}, {-5, 0}, {1000, 1000}}) {
        progress.SetPos(position);
        EXPECT_EQ(progress.Pos(), shown) << position;
    }
}

TEST_F(ProgressDlgTest, ARangeSetBeforeCreateHoldsThePositions) {
    CProgressDlg progress;
    // Create must not reset a range that was set earlier. With 20 to 80 in force the first
    // position reads 20, not 0, then 81 becomes 80 and 0 becomes 20.
    progress.SetRange(20, 80);
    progress.Create(&m_frame);
    progress.show();
    EXPECT_EQ(progress.Pos(), 20);
    for (const auto& [position, shown] : {std::pair{50, 50}, {81, 80}, {0, 20}}) {
        progress.SetPos(position);
        EXPECT_EQ(progress.Pos(), shown) << position;
    }
}

TEST_F(ProgressDlgTest, TheWaitShowsWhatTheReaderPosts) {
    CProgressDlg progress;
    progress.Create(&m_frame);
    progress.show();
    progress.SetPos(10);
    // The posts come from the worker's thread, and WaitFor may return only when all of them have
    // been taken in. If the last post were lost, the position would read 480, or still 10 if none
    // arrived.
    CPostingWorker worker(progress.Reporter(), {120, 480, 650});
    progress.WaitFor(worker);
    EXPECT_EQ(progress.Pos(), 650);
}

// A reader that outlives the window posts into nothing: the post is refused and
// nothing is touched (the sanitizer would see a touch of the gone window).
TEST_F(ProgressDlgTest, APostAfterTheWindowIsGoneIsDropped) {
    // Held by pointer so that the window can be destroyed in the middle of the test while the
    // poster and the reporter live on.
    auto progress = std::make_unique<CProgressDlg>();
    progress->Create(&m_frame);
    progress->show();
    const CProgressDlg::CPoster poster = progress->Poster();
    const std::function<void(int)> reporter = progress->Reporter();
    // Shows that the poster works while the window exists, so the refusals further down come from
    // the window's end.
    EXPECT_TRUE(poster.Post(300));
    progress.reset();
    EXPECT_FALSE(poster.Post(400));
    // The reporter returns nothing, so a refusal cannot be read from it. Here it is enough that
    // the thread makes both calls and runs to its end.
    CPostingWorker late(reporter, {500, 900});
    late.Resume();
    EXPECT_EQ(late.Wait(-1), CThread::kWaitObject0);
    EXPECT_FALSE(poster.Post(1000));
}

} // namespace

// The please-wait note as the frame makes it and the plug-in manager uses it.
#include "app/toolwindows/MessageInfoDlg.h"
#include "app/toolwindows/ToolWindows.h"

#include "tests/support/GlobalStateGuard.h"

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class MessageInfoDlg : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame.setGeometry(40, 30, 600, 400);
        // Has to be in place before CreatePluginNote, which the Get below relies on for a
        // CMessageInfoDlg.
        m_tools.SetMaker(ToolWindowId::kMessageInfo, [](const ToolWindowTemplate& note, QWidget& frame) {
            return new CMessageInfoDlg(note, frame);
        });
        m_tools.CreatePluginNote();
        m_note = dynamic_cast<CMessageInfoDlg*>(m_tools.Get(ToolWindowId::kMessageInfo));
        ASSERT_NE(m_note, nullptr);
    }

    // Reads the edit itself and not the window's Text(), so the tests check what is on display.
    QString Shown() const {
        return m_note->findChild<QPlainTextEdit*>(QString::number(CMessageInfoDlg::kTextId))->toPlainText();
    }
    void ShowAndWait(const QString& text) {
        // Throughout these tests the command 5 shows the note and 0 hides it.
        m_note->ShowMessage(text, 5);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_note));
    }

    nvtest::CGlobalStateGuard m_guard;
    QMainWindow m_frame;
    CToolWindows m_tools{m_frame};
    CMessageInfoDlg* m_note = nullptr;
};

TEST_F(MessageInfoDlg, IsMadeHiddenWithItsFixedCaptionAndText) {
    EXPECT_FALSE(m_note->isVisible());
    EXPECT_EQ(m_note->DialogId(), 483);
    EXPECT_EQ(m_note->windowTitle(), QStringLiteral("正在加载VST插件音色。。。"));
    EXPECT_EQ(Shown(), QStringLiteral("请稍候..."));
    EXPECT_TRUE(m_note->findChild<QPlainTextEdit*>(QString::number(CMessageInfoDlg::kTextId))->isReadOnly());
}

TEST_F(MessageInfoDlg, ShowsItsTextOnTopCentredOverTheFrameAndHidesOnCommandZero) {
    ShowAndWait(QStringLiteral("请稍候..."));
    EXPECT_TRUE(m_note->isVisible());
    EXPECT_TRUE(m_note->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Both centres are in screen coordinates. Without window decorations the frame's is (40 + 639)
    // / 2 = 339 across and (30 + 429) / 2 = 229 down, in whole pixels.
    EXPECT_EQ(QRect(m_note->pos(), m_note->size()).center(), m_frame.frameGeometry().center());
    // The command hides the window, yet the new text is still taken over, both in the edit and in
    // Text().
    m_note->ShowMessage(QStringLiteral("again"), 0);
    EXPECT_FALSE(m_note->isVisible());
    EXPECT_EQ(Shown(), QStringLiteral("again"));
    EXPECT_EQ(m_note->Text(), QStringLiteral("again"));
}

TEST_F(MessageInfoDlg, EnterEscapeAndTheCloseBoxOnlyHideIt) {
    // One way of dismissing the note; the name is added to the failure messages to tell the passes
    // apart.
    struct HideCase {
        const char* how;
        std::function<void(CMessageInfoDlg&)> hide;
    };
    const HideCase cases[] = {
        {"Escape", [](CMessageInfoDlg& note) { QTest::keyClick(&note, Qt::Key_Escape); }},
        {"Enter", [](CMessageInfoDlg& note) { QTest::keyClick(&note, Qt::Key_Return); }},
        {"close box", [](CMessageInfoDlg& note) { note.close(); }},
    };
    for (const HideCase& c : cases) {
        // From the second pass on the note is already visible here, left so by the ShowMessage at
        // the end of the pass before.
        ShowAndWait(QStringLiteral("请稍候..."));
        c.hide(*m_note);
        EXPECT_FALSE(m_note->isVisible()) << c.how;
        // Comparing pointers shows that the same window is kept, not that an equal one was made in
        // its place.
        EXPECT_EQ(m_tools.Get(ToolWindowId::kMessageInfo), m_note) << c.how << ": the window stays";
        // Each way of hiding is followed by a new showing, because the note must come back with
        // its new text and still stay on top.
        m_note->ShowMessage(QStringLiteral("next"), 5);
        EXPECT_TRUE(m_note->isVisible()) << c.how;
        EXPECT_TRUE(m_note->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << c.how;
        EXPECT_EQ(Shown(), QStringLiteral("next")) << c.how;
    }
}

} // namespace

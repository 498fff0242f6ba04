// The rules window as the frame makes it and the keyboard-input window shows it.
#include "app/toolwindows/HelpDlg.h"
#include "app/toolwindows/ToolWindows.h"

#include "tests/support/GlobalStateGuard.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Differs from the window's own caption 帮助, so a test can tell which of the two the window is
// showing.
const QString kCaption = QStringLiteral("输入音符规则");

class HelpDlg : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame.setGeometry(40, 30, 900, 700);
        // The maker has to be registered before CreateMiddleGroup runs, because the Get below must
        // hand back a CHelpDlg made by it.
        m_tools.SetMaker(ToolWindowId::kHelp, [](const ToolWindowTemplate& help, QWidget& frame) {
            return new CHelpDlg(help, frame);
        });
        m_tools.CreateMiddleGroup();
        // The cast gives null both for a missing window and for one of another type. A fatal
        // failure in SetUp keeps the test body from running, so the tests may use m_help
        // unchecked.
        m_help = dynamic_cast<CHelpDlg*>(m_tools.Get(ToolWindowId::kHelp));
        ASSERT_NE(m_help, nullptr);
    }

    QPlainTextEdit& TextEdit() const {
        // The edit is looked up by object name, which is its control id in decimal. If the name
        // and kTextId drift apart, findChild returns null and this dereference crashes instead of
        // failing a check.
        return *m_help->findChild<QPlainTextEdit*>(QString::number(CHelpDlg::kTextId));
    }
    void ShowRules() {
        m_help->ShowText(kCaption, 400, 300);
        // An ASSERT inside a helper leaves only the helper; the calling test carries on with its
        // own checks.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_help));
    }

    nvtest::CGlobalStateGuard m_guard;
    QMainWindow m_frame;
    // Declared after m_frame, which it refers to, so it is destroyed while the frame still exists.
    CToolWindows m_tools{m_frame};
    CHelpDlg* m_help = nullptr;
};

TEST_F(HelpDlg, IsMadeHiddenAndEmptyUnderItsOwnCaption) {
    EXPECT_FALSE(m_help->isVisible());
    EXPECT_EQ(m_help->DialogId(), 446);
    EXPECT_EQ(m_help->windowTitle(), QStringLiteral("帮助"));
    EXPECT_TRUE(m_help->Text().isEmpty());
    EXPECT_TRUE(TextEdit().isReadOnly());
}

TEST_F(HelpDlg, ShowsTheSevenRulePiecesInOrderUnderTheGivenCaption) {
    ShowRules();
    const QString pieces[] = {
        QStringLiteral(" 数字键: 0,1,2,3,4,5,6,7.   柱式和弦开始:[     柱式和弦结束: ]\r\n"),
        QStringLiteral(" 八度键: 逗号,为低八度;单引号'为高八度;其个数为八度点的数目.\r\n"),
        QStringLiteral(" 时值键: T:1/8; F:1/16; E:1/32; - 字符的个数为增时线个数.\r\n"),
        QStringLiteral(" ( 三连音: 时值+[S]  附点: 时值+[.]  双附点: 时值+[..] )\r\n\r\n"),
        QStringLiteral(" 输入法: 数字+八度+时值+[S][.][..]   每个音符,最多3个字符.\r\n"),
        QStringLiteral("\t相同时值的音,可以只在最后一个音符后面加入时值.\r\n"),
        QStringLiteral("\t敲击回车,可将音符插入音轨."),
    };
    QString joined;
    for (const QString& piece : pieces)
        joined += piece;
    EXPECT_EQ(m_help->Text(), joined);
    // Text() keeps the carriage returns, while the edit reports its line ends as a bare \n, so the
    // expected text is converted before comparing.
    EXPECT_EQ(TextEdit().toPlainText(), QString(joined).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
        << "the lines as the window shows them";
    // The pieces hold 1+1+1+2+1+1+0 = 7 line breaks, which makes 8 blocks; the blank line after
    // the triplet piece is one of them.
    EXPECT_EQ(TextEdit().document()->blockCount(), 8);
    EXPECT_EQ(m_help->windowTitle(), kCaption);
    m_help->ApplyTexts();
    EXPECT_EQ(m_help->windowTitle(), kCaption) << "a change of language keeps the caption it was given";
    EXPECT_TRUE(m_help->isVisible());
}

TEST_F(HelpDlg, AlwaysOpensAtTheSizeAskedForWhereverItStands) {
    ShowRules();
    EXPECT_EQ(m_help->size(), QSize(400, 300));
    m_help->resize(640, 480);
    m_help->move(120, 90);
    // Read after the move, so the second ShowText is measured against a place other than the first
    // one.
    const QPoint place = m_help->pos();
    m_help->ShowText(kCaption, 400, 300);
    EXPECT_EQ(m_help->size(), QSize(400, 300));
    EXPECT_EQ(m_help->pos(), place) << "the place stays";

    // The text grows with the window.
    const QSize textAt400 = TextEdit().size();
    // From 400 by 300 to 600 by 450 the edit must gain the full 200 and 150, so the margins round
    // it stay constant.
    m_help->resize(600, 450);
    // Lets pending events run, so that the sizes are read after the layout has settled.
    QTest::qWait(0);
    EXPECT_EQ(TextEdit().width() - textAt400.width(), 200);
    EXPECT_EQ(TextEdit().height() - textAt400.height(), 150);
}

TEST_F(HelpDlg, OkAndEscapeOnlyHideIt) {
    for (const bool escape : {false, true}) {
        // The previous pass hid the window, so each pass has to show it again first.
        ShowRules();
        if (escape)
            QTest::keyClick(m_help, Qt::Key_Escape);
        else
            m_help->findChild<QAbstractButton*>(QStringLiteral("1"))->click();
        EXPECT_FALSE(m_help->isVisible()) << escape;
        EXPECT_EQ(m_tools.Get(ToolWindowId::kHelp), m_help) << "the window stays for the next showing";
    }
}

} // namespace

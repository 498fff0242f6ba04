// The extended text field driven as a user drives it: what it reports, when,
// and that it still behaves as a plain text field.
#include "ui/EditCtrlEx.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps the reports in the order they arrive. m_textsSeen holds the field's text at the moment of
// each report, which tells whether the field had handled the input by then.
class EditCtrlEx : public ::testing::Test {
protected:
    void SetUp() override {
        m_edit.onLeftButtonDown = [this](const CEditCtrlEx::LeftButtonDown& press) {
            m_clicks.push_back(press);
            m_textsSeen.push_back(m_edit.text());
        };
        m_edit.onKeyDown = [this](const CEditCtrlEx::KeyDown& press) {
            m_keys.push_back(press);
            m_textsSeen.push_back(m_edit.text());
        };
        m_edit.resize(200, 30);
        m_edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_edit));
    }

    // Reports are posted to the event queue, so a test must call this after its input and before
    // it looks at m_clicks or m_keys.
    static void RunQueued() { QCoreApplication::processEvents(); }

    CEditCtrlEx m_edit;
    std::vector<CEditCtrlEx::LeftButtonDown> m_clicks;
    std::vector<CEditCtrlEx::KeyDown> m_keys;
    std::vector<QString> m_textsSeen;
};

TEST_F(EditCtrlEx, ALeftPressIsReportedQueuedWithItsPlaceAndKeys) {
    m_edit.setText(QStringLiteral("abcdef"));
    // The caret starts behind the last character, so finding it at 0 later proves that the press
    // at x = 3 moved it.
    m_edit.setCursorPosition(6);
    QTest::mousePress(&m_edit, Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 12));
    EXPECT_TRUE(m_clicks.empty()) << "reported only from the queue";
    RunQueued();
    ASSERT_EQ(m_clicks.size(), 1u);
    EXPECT_EQ(m_clicks[0].position, QPoint(3, 12));
    EXPECT_TRUE(m_clicks[0].buttons.testFlag(Qt::LeftButton));
    EXPECT_EQ(m_clicks[0].modifiers, Qt::ShiftModifier);
    QTest::mouseRelease(&m_edit, Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 12));
    EXPECT_EQ(m_edit.cursorPosition(), 0) << "the field still takes the click";
}

TEST_F(EditCtrlEx, OtherButtonsAreNotReported) {
    QTest::mouseClick(&m_edit, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseClick(&m_edit, Qt::MiddleButton, {}, QPoint(10, 10));
    RunQueued();
    EXPECT_TRUE(m_clicks.empty());
}

// A double click as the system delivers it, at the times given: press, release,
// the second press with its double-click event, release. Only the first press
// is reported; a press after the double-click time is a new click.
TEST_F(EditCtrlEx, TheSecondPressOfADoubleClickIsNotReported) {
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // The events are built by hand because the test depends on their timestamps. A release carries
    // no held button, since buttons() gives the state after the event.
    const auto send = [this](QEvent::Type type, quint64 time) {
        QMouseEvent event(type, QPointF(10, 10), m_edit.mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        event.setTimestamp(time);
        QApplication::sendEvent(&m_edit, &event);
    };
    const quint64 start = 100000;
    send(QEvent::MouseButtonPress, start);
    send(QEvent::MouseButtonRelease, start + 10);
    send(QEvent::MouseButtonPress, start + 20);
    send(QEvent::MouseButtonDblClick, start + 20);
    send(QEvent::MouseButtonRelease, start + 30);
    RunQueued();
    EXPECT_EQ(m_clicks.size(), 1u);
    // This press comes interval + 20 ms after the second press and interval + 40 ms after the
    // first, so it is past the double-click time measured from either one.
    send(QEvent::MouseButtonPress, start + 40 + static_cast<quint64>(interval));
    RunQueued();
    EXPECT_EQ(m_clicks.size(), 2u);
}

TEST_F(EditCtrlEx, AKeyIsReportedAfterTheFieldTookItsCharacter) {
    QTest::keyClick(&m_edit, Qt::Key_A);
    EXPECT_TRUE(m_keys.empty()) << "reported only from the queue";
    EXPECT_EQ(m_edit.text(), QStringLiteral("a"));
    RunQueued();
    ASSERT_EQ(m_keys.size(), 1u);
    EXPECT_EQ(m_keys[0].key, Qt::Key_A);
    EXPECT_FALSE(m_keys[0].repeat);
    EXPECT_EQ(m_keys[0].repeatCount, 1);
    // The report saw "a" and not an empty text: the field takes the character first, and the
    // report follows from the queue.
    EXPECT_EQ(m_textsSeen, std::vector<QString>{QStringLiteral("a")});
}

TEST_F(EditCtrlEx, AutoRepeatedPressesCarryTheRepeatBitFromTheSecondOn) {
    for (const bool repeat : {false, true, true}) {
        // The event lives on the stack and is gone before the queue runs, so a report must carry
        // its own copy of the key and the repeat flag. All three wait together and must still
        // arrive as three, not merged into one.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"), repeat);
        QApplication::sendEvent(&m_edit, &press);
    }
    RunQueued();
    ASSERT_EQ(m_keys.size(), 3u);
    EXPECT_FALSE(m_keys[0].repeat);
    EXPECT_TRUE(m_keys[1].repeat);
    EXPECT_TRUE(m_keys[2].repeat);
    EXPECT_EQ(m_edit.text(), QStringLiteral("bbb"));
}

TEST_F(EditCtrlEx, SystemKeysAreNotReported) {
    QTest::keyClick(&m_edit, Qt::Key_F10);
    QTest::keyClick(&m_edit, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(&m_edit, Qt::Key_Alt);
    RunQueued();
    EXPECT_TRUE(m_keys.empty());
    // The Left key proves that reporting works at all, so the empty list above comes from leaving
    // out F10, Alt+X and Alt. It also shows that a key without a character is reported.
    QTest::keyClick(&m_edit, Qt::Key_Left);
    RunQueued();
    ASSERT_EQ(m_keys.size(), 1u);
    EXPECT_EQ(m_keys[0].key, Qt::Key_Left);
}

// A report still waiting when the field goes is dropped.
TEST(EditCtrlExLifetime, AReportWaitingForADeletedFieldIsDropped) {
    int reports = 0;
    // Created on the heap so that the test can delete it between the key press, which queues the
    // report, and processEvents(), which would deliver it.
    auto* edit = new CEditCtrlEx;
    edit->onKeyDown = [&reports](const CEditCtrlEx::KeyDown&) { ++reports; };
    QTest::keyClick(edit, Qt::Key_A);
    delete edit;
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 0);
}

} // namespace

namespace {

// The field of several lines reports as the one-line field does: a left press
// on its text area where it landed, with the caret moved there by then, and a
// key once its character is in; Return makes a new line.
TEST(MultiLineEditCtrlEx, ReportsPressesOnItsTextAreaAndKeys) {
    CMultiLineEditCtrlEx edit;
    std::vector<QPoint> clicks;
    std::vector<int> caretsSeen;
    std::vector<int> keys;
    edit.onLeftButtonDown = [&](const CMultiLineEditCtrlEx::LeftButtonDown& press) {
        clicks.push_back(press.position);
        caretsSeen.push_back(edit.textCursor().position());
    };
    edit.onKeyDown = [&](const CMultiLineEditCtrlEx::KeyDown& press) { keys.push_back(press.key); };
    edit.resize(200, 100);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));

    edit.setPlainText(QStringLiteral("ab/cd/"));
    // textCursor() returns a copy, so moving it leaves the field's own caret alone. It serves only
    // to find the point of position 4, between "c" and "d"; the click there has to move the real
    // caret.
    QTextCursor caret = edit.textCursor();
    caret.setPosition(4);
    const QPoint point = edit.cursorRect(caret).center();
    // The viewport of a scrolling text field receives the mouse events, and cursorRect() is in its
    // coordinates, so the reported position can be compared with point directly. Keys go to the
    // field itself.
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseClick(edit.viewport(), Qt::RightButton, {}, point);
    EXPECT_TRUE(clicks.empty()) << "reported only from the queue";
    QCoreApplication::processEvents();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], point);
    EXPECT_EQ(caretsSeen, std::vector<int>{4});

    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Left);
    QCoreApplication::processEvents();
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Left}));
    // Return splits the text at the clicked caret, position 4: "ab/c" stays on the first line and
    // "d/" moves to the second.
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("ab/c\nd/"));
}

} // namespace

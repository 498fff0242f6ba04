// The note-input indicator is dragged by any point, its button included.
#include "app/toolwindows/InputNoteModeDlg.h"
#include "app/toolwindows/ToolWindows.h"

#include "tests/support/GlobalStateGuard.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class InputNoteModeDlg : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame.setGeometry(40, 30, 600, 400);
        // Registered before CreateLastGroup, so that the window found under this id is a
        // CInputNoteModeDlg.
        m_tools.SetMaker(ToolWindowId::kInputNoteMode, [](const ToolWindowTemplate& mode, QWidget& frame) {
            return new CInputNoteModeDlg(mode, frame);
        });
        m_tools.CreateLastGroup();
        m_window = dynamic_cast<CInputNoteModeDlg*>(m_tools.Get(ToolWindowId::kInputNoteMode));
        ASSERT_NE(m_window, nullptr);
        // Shown here for both tests, since the drag test compares real window positions.
        m_window->Show(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
    }

    // The pointer pressed at a point of the widget, moved by the offset and released.
    static void Drag(QWidget& widget, QPoint at, QPoint by) {
        // Taken once, before anything moves. The whole path is laid out in global coordinates,
        // because the widget travels with the window during the drag.
        const QPoint global = widget.mapToGlobal(at);
        // The local position is worked out afresh for each event: once the window has followed the
        // pointer, the same global point lies elsewhere in the widget. The last two arguments
        // differ in meaning: the button that changed, and the buttons held afterwards.
        const auto send = [&widget](QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(widget.mapFromGlobal(point)), QPointF(point), button, held,
                              Qt::NoModifier);
            QApplication::sendEvent(&widget, &event);
        };
        send(QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton);
        // A first step of half the offset checks that a drag in several moves does not add up
        // wrongly. For {-12, 7} the half is rounded to whole pixels, which does not matter as the
        // next move carries the full offset.
        send(QEvent::MouseMove, global + by / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, global + by, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, global + by, Qt::LeftButton, Qt::NoButton);
    }

    nvtest::CGlobalStateGuard m_guard;
    QMainWindow m_frame;
    CToolWindows m_tools{m_frame};
    CInputNoteModeDlg* m_window = nullptr;
};

TEST_F(InputNoteModeDlg, HasNoCaptionAndShowsTheMouseInputMethod) {
    EXPECT_TRUE(m_window->windowFlags().testFlag(Qt::FramelessWindowHint));
    auto* button = m_window->findChild<QPushButton*>(QString::number(CInputNoteModeDlg::kMouseInput));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("鼠标输入"));
}

TEST_F(InputNoteModeDlg, ADragFromAnyPointMovesTheWindowAndTheButtonIsNotPressed) {
    auto* button = m_window->findChild<QPushButton*>(QString::number(CInputNoteModeDlg::kMouseInput));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    struct Case {
        QWidget* widget;
        QPoint at;
        QPoint by;
    };
    // One drag starts on the bare window and one on the button. The position is read again in each
    // pass, as the first drag has already moved the window by {30, 20}.
    for (const Case& c : {Case{m_window, {1, 1}, {30, 20}}, Case{button, {2, 2}, {-12, 7}}}) {
        const QPoint before = m_window->pos();
        Drag(*c.widget, c.at, c.by);
        EXPECT_EQ(m_window->pos(), before + c.by);
    }
    const QPoint after = m_window->pos();
    // No button is held here. If the drag outlived its release, the window would follow the
    // pointer to this other point.
    QMouseEvent stray(QEvent::MouseMove, QPointF(5, 5), QPointF(m_window->mapToGlobal(QPoint(50, 50))), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_window, &stray);
    EXPECT_EQ(m_window->pos(), after) << "a move without a press drags nothing";
    // The button did receive a press and a release, and as it moves along with the pointer the
    // release lies over it, which would make an ordinary push button emit clicked.
    EXPECT_EQ(clicks, 0);
}

} // namespace

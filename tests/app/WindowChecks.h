#pragma once

// Checks of a window the user opens: that every text it shows is of the
// interface's language, that every control lies whole inside it at the size it
// opens, and that a dialog closes with Escape.

#include "tests/app/ForeignCharacters.h"
#include "tests/app/FrameTestBench.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>

#include <gtest/gtest.h>

#include <functional>

namespace nvtest {

// Each text that holds characters of another language, with those characters.
inline QStringList ForeignTexts(const CForeignCharacters& foreign, const QStringList& texts) {
    QStringList found;
    for (const QString& text : texts) {
        if (const QString characters = foreign.In(text); !characters.isEmpty())
            found << QStringLiteral("%1 [%2]").arg(text, characters);
    }
    return found;
}

// Every text a window shows: its title, and its controls' texts, titles, tab
// names, list entries and tooltips.
inline QStringList WindowTexts(const QWidget& window) {
    QStringList shown{window.windowTitle()};
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        shown << widget->toolTip();
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            shown << label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            shown << button->text();
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            shown << group->title();
        else if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                shown << tabs->tabText(i);
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                shown << combo->itemText(i);
        } else if (const auto* list = qobject_cast<const QListWidget*>(widget)) {
            for (int i = 0; i < list->count(); ++i)
                shown << list->item(i)->text();
        }
    }
    shown.removeAll(QString());
    return shown;
}

// The controls shown in the window that lie partly outside it or are smaller
// than they need to show their text, by class and object name.
inline QStringList CutControls(const QWidget& window) {
    QStringList cut;
    const QRect inside = window.rect();
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        const bool control = qobject_cast<const QLabel*>(widget) != nullptr ||
                             qobject_cast<const QAbstractButton*>(widget) != nullptr ||
                             qobject_cast<const QComboBox*>(widget) != nullptr ||
                             qobject_cast<const QGroupBox*>(widget) != nullptr;
        if (!control || !widget->isVisibleTo(&window))
            continue;
        const QRect placed(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        const QSize needed = widget->minimumSizeHint();
        if (!inside.contains(placed) || placed.width() < needed.width() || placed.height() < needed.height())
            cut << QStringLiteral("%1 %2 at %3,%4 %5x%6 (needs %7x%8) in %9x%10")
                       .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
                       .arg(placed.x())
                       .arg(placed.y())
                       .arg(placed.width())
                       .arg(placed.height())
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(inside.width())
                       .arg(inside.height());
    }
    return cut;
}

// Lays out the windows whose layouts were asked to change, as the next turn of
// the event loop does before anything is drawn: a window is checked as the user
// first sees it.
inline void SettleLayouts() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); }

// Presses Escape where the focus is in the window (the window itself when
// nothing in it has the focus).
inline void PressEscape(QWidget& window) {
    QWidget* focused = QApplication::focusWidget();
    QWidget* target = focused != nullptr && window.isAncestorOf(focused) ? focused : &window;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Fails with the faults, one a line, under what holds them, when there are any.
inline void ExpectNoFaults(const QStringList& faults, const QString& where) {
    EXPECT_TRUE(faults.isEmpty()) << where.toStdString() << ":\n" << faults.join(u'\n').toStdString();
}

// A test of the windows a main frame opens.
class CWindowCheckTest : public CFrameTest {
protected:
    // Shows the texts of the language that are not its own, with what held them.
    static void ExpectOwnLanguage(const CForeignCharacters& foreign, const QStringList& texts) {
        ExpectNoFaults(ForeignTexts(foreign, texts), QStringLiteral("texts of another language"));
    }
    static void ExpectWhole(const QWidget& window) {
        ExpectNoFaults(CutControls(window), window.windowTitle());
    }
    // Runs the modal dialog the open starts: checks its texts and that it is
    // whole, lets the look check more, then presses Escape, which must close it.
    // Whether a Dialog opened.
    template <class Dialog>
    bool CheckModal(const CForeignCharacters& foreign, const std::function<void()>& open,
                    const std::function<void(Dialog&)>& look = {}) {
        bool closed = false;
        const bool shown = RunModal<Dialog>(open, [&](Dialog& dialog) {
            SettleLayouts();
            ExpectOwnLanguage(foreign, WindowTexts(dialog));
            ExpectWhole(dialog);
            if (look)
                look(dialog);
            PressEscape(dialog);
            closed = !dialog.isVisible();
        });
        if (shown)
            EXPECT_TRUE(closed) << "Escape left the dialog open";
        return shown;
    }
};

} // namespace nvtest

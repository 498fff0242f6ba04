// The windows a user opens from the main frame, in each interface language and
// after switching to it at run time: every text they show is of that language,
// every control lies whole inside its window at the size it opens, and the
// dialogs close with Escape.
#include "accomp/AppUtil.h"
#include "app/FrameSongInfo.h"
#include "app/MainFrame.h"
#include "app/toolwindows/KeybordInputDlg.h"
#include "app/toolwindows/NoteEditCtrl.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "dialogs/GlobalParaAllDlg.h"
#include "dialogs/MeasurePropertyDlg.h"
#include "dialogs/MusicScoreInfoDlg.h"
#include "dialogs/PageNumberDlg.h"
#include "editing/dialogs/SymbolsSmartAddingDlg.h"
#include "layout/PageNumber.h"
#include "platform/gdi/DcState.h"
#include "shell/Global.h"
#include "shell/NoteCodeParser.h"
#include "shell/RhythmCandidateEngine.h"
#include "texts/LangTexts.h"
#include "ui/DialogTabCtrl.h"

#include "tests/app/ForeignCharacters.h"
#include "tests/app/FrameTestBench.h"
#include "tests/app/InterfaceLanguages.h"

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

namespace window_language {

// Every text a window shows: its title, and its controls' texts, titles, tab
// names, list entries and tooltips.
QStringList WindowTexts(const QWidget& window) {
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
// than they need to show their text, by object name and class.
QStringList CutControls(const QWidget& window) {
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
            cut << QStringLiteral("%1 %2 at %3,%4 %5x%6 in %7x%8")
                       .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
                       .arg(placed.x())
                       .arg(placed.y())
                       .arg(placed.width())
                       .arg(placed.height())
                       .arg(inside.width())
                       .arg(inside.height());
    }
    return cut;
}

class WindowLanguage : public nvtest::CFrameTest {
protected:
    // Shows the texts of the language that are not its own, with what held them.
    static void ExpectOwnLanguage(const nvtest::CForeignCharacters& foreign, const QStringList& texts) {
        for (const QString& text : texts)
            EXPECT_EQ(foreign.In(text), QString()) << text.toStdString();
    }
    static void ExpectWhole(const QWidget& window) {
        EXPECT_EQ(CutControls(window), QStringList()) << window.windowTitle().toStdString();
    }
    // Presses Escape where the focus is in the window (the window itself when
    // nothing in it has the focus).
    static void PressEscape(QWidget& window) {
        QWidget* focused = QApplication::focusWidget();
        QWidget* target = focused != nullptr && window.isAncestorOf(focused) ? focused : &window;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    // Runs the modal dialog the open starts: checks its texts and that it is
    // whole, lets the look check more, then presses Escape, which must close it.
    template <class Dialog>
    void CheckModal(const nvtest::CForeignCharacters& foreign, const std::function<void()>& open,
                    const std::function<void(Dialog&)>& look = {}) {
        bool closed = false;
        EXPECT_TRUE(nvtest::RunModal<Dialog>(open, [&](Dialog& dialog) {
            ExpectOwnLanguage(foreign, WindowTexts(dialog));
            ExpectWhole(dialog);
            if (look)
                look(dialog);
            PressEscape(dialog);
            closed = !dialog.isVisible();
        }));
        EXPECT_TRUE(closed) << "Escape left the dialog open";
    }
};

TEST_F(WindowLanguage, TheWindowsSpeakTheChosenLanguageAndShowEveryControlWhole) {
    for (const nvtest::InterfaceLanguage& language : nvtest::kInterfaceLanguages) {
        SCOPED_TRACE(language.name);
        // Switched at run time, after the frame was made in the system's language.
        Frame().OnCommand(language.command);
        ASSERT_EQ(g_LangTexts().GetLanguage(), language.id);
        const nvtest::CForeignCharacters foreign(language.id);
        {
            SCOPED_TRACE("global parameters");
            CheckModal<CGlobalParaAllDlg>(
                foreign, [this] { Frame().OnCommand(commands::kSettingGlobalParameters); },
                [&](CGlobalParaAllDlg& dialog) {
                    dialog.Tabs().SetCurSel(CGlobalParaAllDlg::kPlayLinesPage);
                    ExpectWhole(dialog);
                });
        }
        {
            SCOPED_TRACE("song information");
            CFrameSongInfo songInfo(Frame());
            CheckModal<CMusicScoreInfoDlg>(foreign, [&] { songInfo.RunSongInfoDialog(&Frame()); });
        }
        {
            SCOPED_TRACE("measure properties");
            CheckModal<CMeasurePropertyDlg>(foreign, [this] {
                CMeasurePropertyDlg dialog(Frame().Document(), 0, &Frame());
                dialog.exec();
            });
        }
        {
            SCOPED_TRACE("page numbers");
            CheckModal<CPageNumberDlg>(foreign, [this] {
                CPageNumberDlg dialog(Frame().Document(), &Frame());
                dialog.exec();
            });
        }
        {
            SCOPED_TRACE("keyboard input");
            auto* window = dynamic_cast<CKeybordInputDlg*>(Frame().ToolWindows().Get(ToolWindowId::kKeybordInput));
            ASSERT_NE(window, nullptr);
            window->Show(true);
            ExpectOwnLanguage(foreign, WindowTexts(*window));
            ExpectWhole(*window);
            ExpectOwnLanguage(foreign, {Global::Instance().NoteCodeParser().Candidates().ChoiceHintText(0),
                                        Global::Instance().NoteCodeParser().Candidates().ChoiceHintText(1)});
            // The hints painted under the code, after each kind of last
            // character, with and without the rhythm candidates, inside and
            // outside chord brackets.
            CNoteCodeParser& parser = Global::Instance().NoteCodeParser();
            for (const bool combination : {true, false}) {
                parser.SetCombination(combination);
                for (const char* code : {"", "1 ", "1T", "1E", "18", "1", "[1"}) {
                    window->NoteEdit().SetCode(QString::fromLatin1(code));
                    gdi::CDcState dc;
                    window->NoteEdit().Paint(dc);
                    QStringList painted;
                    for (const gdi::DrawCommand& command : dc.Commands())
                        painted << command.text;
                    ExpectOwnLanguage(foreign, painted);
                }
            }
            parser.SetCombination(true);
            window->NoteEdit().SetCode(QString());
            window->Show(false);
        }
        {
            SCOPED_TRACE("MIDI keyboard");
            QWidget* window = Frame().ToolWindows().Get(ToolWindowId::kMidiKeyboard);
            ASSERT_NE(window, nullptr);
            // Its 24-pixel glyph row is checked by its own test of cut texts.
            window->show();
            ExpectOwnLanguage(foreign, WindowTexts(*window));
            window->hide();
        }
        {
            SCOPED_TRACE("symbol palette");
            for (QDialog* dialog : Frame().findChildren<QDialog*>()) {
                auto* palette = dynamic_cast<CSymbolsSmartAddingDlg*>(dialog);
                if (palette == nullptr)
                    continue;
                const std::vector<SymbolGroup>& groups = Global::Instance().SymbolTools().SymbolsLibrary().Groups();
                ASSERT_FALSE(groups.empty());
                QStringList described;
                for (const SymbolGroup& group : groups) {
                    for (const SymbolEntry& entry : group.entries)
                        described << CSymbolsSmartAddingDlg::DescribeEntry(entry, true);
                }
                ExpectOwnLanguage(foreign, WindowTexts(*palette) + described);
            }
        }
        {
            SCOPED_TRACE("generated labels");
            CPageNumber numbers;
            numbers.SetPageNumberFormat(CPageNumber::kChinese);
            QStringList generated{numbers.GetPageText(0), Frame().Devices().PlayStatusText()};
            for (int kind = 0; kind < 5; ++kind)
                generated << CAppUtil::MakeSectionName(kind, 0) << CAppUtil::MakePatternName(kind, 0, true, 2, 0);
            ExpectOwnLanguage(foreign, generated);
        }
    }
}

} // namespace window_language

// Every window the main frame's menus open with a song open, in each interface
// language: its texts are of that language, its controls lie whole inside it at
// the size it opens, and a modal dialog closes with Escape. The sweep walks the
// menu bar itself, so that a command added to a menu is swept without a word here.
#include "app/ChildFrame.h"
#include "app/FrameWindows.h"
#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "commands/FrameCommands.h"

#include "tests/app/InterfaceLanguages.h"
#include "tests/app/WindowChecks.h"

#include <QDialog>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace menu_sweep {

using namespace commands;

// The commands the sweep leaves alone: those that play, record, quit or hand
// the user to the system (its file chooser, file manager or document viewer),
// the ones that replace the song the sweep looks at or turn the frame into the
// print preview, and the language items, which the sweep chooses itself.
const std::set<int> kNotSwept = {
    kFileNew,          kFileOpen,        kFileSave,          kFileSaveAs,        kFileExportMidi,
    kFileImportMusicXml, kFileExportNoteText, kFileImportNoteText, kFileFindBackups, kFileGetVersion,
    kFilePrintPreview, kAppExit,         kPlayToStart,       kPlayRewind,        kPlayPlay,
    kPlayPause,        kPlayStop,        kPlayForward,       kPlayToEnd,         kPlayRecord,
    kPlayLoop,         kHelpContents,    kSettingLanguageSimplified, kSettingLanguageTraditional,
    kSettingLanguageEnglish,
};

// Faults that stay: the command that opens the window, and a part of the
// fault's line that names it. The MIDI keyboard window keeps its fixed 24-pixel
// row of buttons, a little lower than the style's push button and than a
// duration glyph with room for the focus frame around it.
struct KnownFault {
    int command;
    const char* fault;
};
const KnownFault kKnownFaults[] = {
    {kWindowMidiKeyboard, "QPushButton"},
};

bool IsKnown(int command, const QString& fault) {
    for (const KnownFault& known : kKnownFaults) {
        if (known.command == command && fault.contains(QString::fromUtf8(known.fault)))
            return true;
    }
    return false;
}

const QString kEscapeFault = QStringLiteral("Escape left the dialog open");

// Texts that keep their own script in every language: the language menu's
// names, the song library's folders made at the first run (names of folders on
// the disk), and the drum builder's meter label, whose English text has the
// wide equals sign.
const QStringList kAllowedTexts = nvtest::CForeignCharacters::LanguageNames() + QStringList{QStringLiteral("流行歌曲"),
                                                                      QStringLiteral("诺塔模板"),
                                                                      QStringLiteral("单一旋律"),
                                                                      QStringLiteral("Meter＝")};

// The windows shown now but the frame, its menus and tips.
std::set<QWidget*> ShownWindows(const CMainFrame& frame) {
    std::set<QWidget*> shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window != &frame && window->isVisible() && type != Qt::Popup && type != Qt::ToolTip)
            shown.insert(window);
    }
    return shown;
}

class MenuSweep : public nvtest::CWindowCheckTest {
protected:
    MenuSweep() {
        Frame().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
        const std::filesystem::path midi = m_home.Folder() / "three.mid";
        EXPECT_TRUE(nvtest::WriteThreeTrackMidi(midi, {-1, 24, -1}));
        m_files.Queue(QString::fromStdString(midi.string()));
        Frame().OnCommand(kFileOpen);
    }
    ~MenuSweep() override { Frame().Engine().Stop(); }

    // The commands of the menu bar's popups and their sub-menus that a user can
    // choose now, in menu order.
    std::vector<QAction*> MenuCommands() {
        std::vector<QAction*> found;
        std::function<void(QMenu&)> walk = [&](QMenu& menu) {
            // As when the user opens it: the items' states are brought up to date.
            emit menu.aboutToShow();
            for (QAction* item : menu.actions()) {
                if (item->menu() != nullptr)
                    walk(*item->menu());
                else if (!item->isSeparator() && item->isEnabled() && kNotSwept.count(item->data().toInt()) == 0)
                    found.push_back(item);
            }
        };
        for (QAction* popup : Frame().menuBar()->actions()) {
            if (popup->menu() != nullptr)
                walk(*popup->menu());
        }
        return found;
    }

    // The faults of a window the command opened, but those known.
    QStringList Faults(int command, const nvtest::CForeignCharacters& foreign, const QWidget& window) {
        QStringList faults = nvtest::ForeignTexts(foreign, nvtest::WindowTexts(window)) + nvtest::CutControls(window);
        faults.removeIf([command](const QString& fault) { return IsKnown(command, fault); });
        return faults;
    }

    // Chooses the item: a modal dialog it opens is checked and closed with
    // Escape, a window it shows is checked and closed, and the texts of the
    // message boxes it shows are checked.
    void Sweep(QAction& item, const nvtest::CForeignCharacters& foreign) {
        const int command = item.data().toInt();
        SCOPED_TRACE(testing::Message() << "command " << command << " " << item.text().toStdString());
        const std::set<QWidget*> before = ShownWindows(Frame());
        const std::size_t boxes = m_boxes.Shown().size();
        bool closed = true;
        const bool modal = nvtest::RunModal<QDialog>([&item] { item.trigger(); }, [&](QDialog& dialog) {
            nvtest::SettleLayouts();
            nvtest::ExpectNoFaults(Faults(command, foreign, dialog), dialog.windowTitle());
            nvtest::PressEscape(dialog);
            closed = !dialog.isVisible() || IsKnown(command, kEscapeFault);
        });
        EXPECT_TRUE(!modal || closed) << kEscapeFault.toStdString();
        nvtest::SettleLayouts();
        for (QWidget* window : ShownWindows(Frame())) {
            if (before.count(window) != 0)
                continue;
            nvtest::ExpectNoFaults(Faults(command, foreign, *window), window->windowTitle());
            window->close();
        }
        const std::vector<platform::MessageBoxRequest>& shown = m_boxes.Shown();
        for (std::size_t i = boxes; i < shown.size(); ++i)
            nvtest::ExpectNoFaults(nvtest::ForeignTexts(foreign, {shown[i].text, shown[i].caption, shown[i].checkBox}),
                                   QStringLiteral("message box"));
    }
};

TEST_F(MenuSweep, EveryWindowTheMenusOpenSpeaksTheLanguageShowsWholeAndClosesWithEscape) {
    for (const nvtest::InterfaceLanguage& language : nvtest::kInterfaceLanguages) {
        SCOPED_TRACE(language.name);
        Frame().OnCommand(language.command);
        ASSERT_EQ(g_LangTexts().GetLanguage(), language.id);
        const nvtest::CForeignCharacters foreign(language.id, kAllowedTexts);
        Frame().MdiArea()->setActiveSubWindow(Frame().Windows().ChildFrame(CChildFrame::kScroll));
        // The bar shows the song's menu, not the frame's own of an empty frame.
        ASSERT_EQ(Frame().menuBar()->actions().size(), Frame().Commands().ChildMenu().size());
        const std::vector<QAction*> items = MenuCommands();
        for (QAction* item : items) {
            Sweep(*item, foreign);
            // A window closed by the sweep may leave another document window active.
            Frame().MdiArea()->setActiveSubWindow(Frame().Windows().ChildFrame(CChildFrame::kScroll));
        }
    }
}

} // namespace menu_sweep

// The main frame's windows as a user meets them: texts in the chosen language,
// the Window menu's check marks, the tool windows at start, the frame's size and
// icon, and the space bar in the score windows.
#include "app/MainFrame.h"
#include "model/SongBuilder.h"
#include "app/PlaybackMessages.h"
#include "commands/CommandIds.h"
#include "commands/CommandTable.h"
#include "commands/FrameCommands.h"
#include "app/recent/RecentFilesDlg.h"
#include "app/toolwindows/MidiKeyboardDlg.h"
#include "app/toolwindows/ToolWindows.h"
#include "app/toolwindows/TransportPanelDlg.h"
#include "dialogs/TempoSettingDlg.h"
#include "dialogs/ToolbarsSelDlg.h"
#include "dialogs/TrknameDisplayDlg.h"
#include "editing/dialogs/SymbolsSmartAddingDlg.h"
#include "fileio/JpFileReader.h"
#include "fileio/MidiFileWriter.h"
#include "layout/SongPages.h"
#include "model/MidiTrack.h"
#include "shell/Global.h"
#include "texts/LangTexts.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/Utf8Texts.h"
#include "tests/support/SharedPainter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QWindow>

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <vector>

#include <QWidgetAction>

namespace {

using nvtest::U;

class FrameWindows : public nvtest::CFrameTest {};

// The note palette's caption and the recent files' path column: "音符", "路径".
constexpr int kNotePaletteRow = 1333;
// "视图(&V)": the frame menu's View popup.
constexpr int kViewMenuRow = 1427;
constexpr int kPathColumnRow = 1302;

// The texts a user reads in one language, each from the text table.
struct LanguageCase {
    int language;
    const char* openLabel;      // tool-bar label of Open
    const char* newLabel;       // tool-bar label of New, which has no row of its own
    const char* panelLabel;     // tool-bar label of the transport panel, and its window's title
    const char* keyboardTitle;  // the MIDI keyboard window's title
    const char* karaokeTitle;   // the karaoke panel's title
    const char* notice;         // a message-box caption
    const char* fileMenu;       // the frame menu's first popup
    const char* newItem;        // its first item
    const char* indexColumn;    // the recent files' first column
};

TEST_F(FrameWindows, EveryTextWithARowSpeaksTheChosenLanguage) {
    CMainFrame& frame = Frame();
    const LanguageCase cases[] = {
        {CLangTexts::kSimplifiedChinese, "打开", "新建", "走带面板", "MIDI 键盘", "录音控制", "注意!", "文件(&F)",
         "新建(&N)\tCtrl+N", "序号"},
        {CLangTexts::kEnglish, "Open", "New", "Transport Panel", "MIDI Keyboard", "Recording Control", "Notice!",
         "&File", "&New...\tCtrl+N", "Index"},
        {CLangTexts::kTraditionalChinese, "打開", "新增", "走帶面板", "MIDI 鍵盤", "錄音控制", "注意!", "檔案(&F)",
         "新增(&N)\tCtrl+N", "序號"},
    };
    const CLangTexts& texts = g_LangTexts();
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.language);
        g_LangTexts().SetLanguage(c.language);
        frame.ApplyUiTexts();

        // Every tool-bar label: the table's where it has a row, else its menu text bare.
        for (const int bar : commands::kFrameToolBars) {
            for (const QAction* action : frame.Commands().ToolBar(bar)->actions()) {
                // Separators and the play-position label carry no command.
                if (action->isSeparator() || qobject_cast<const QWidgetAction*>(action) != nullptr)
                    continue;
                const commands::CommandInfo* command = commands::FindCommand(action->data().toInt());
                ASSERT_NE(command, nullptr) << action->data().toInt();
                if (command->tipRow >= 0)
                    EXPECT_EQ(action->iconText(), texts.Row(command->tipRow)) << command->id;
                else
                    EXPECT_FALSE(action->iconText().contains(u'&')) << command->id;
                EXPECT_EQ(action->toolTip(), action->iconText());
            }
        }
        EXPECT_EQ(frame.Commands().Action(commands::kFileOpen)->toolTip(), U(c.openLabel));
        EXPECT_EQ(frame.Commands().Action(commands::kPlayTransportPanel)->iconText(), U(c.panelLabel));
        EXPECT_EQ(frame.Commands().Action(commands::kFileNew)->toolTip(), U(c.newLabel));

        // Every tool-window title.
        for (const ToolWindowTemplate& window : kToolWindowTemplates) {
            EXPECT_EQ(frame.ToolWindows().Get(window.id)->windowTitle(),
                      texts.RowOr(window.captionRow, window.caption));
        }
        EXPECT_EQ(frame.ToolWindows().Get(ToolWindowId::kMidiKeyboard)->windowTitle(), U(c.keyboardTitle));
        EXPECT_EQ(frame.ToolWindows().Get(ToolWindowId::kTransportPanel)->windowTitle(), U(c.panelLabel));
        EXPECT_EQ(frame.ToolWindows().Get(ToolWindowId::kKalaokCtrl)->windowTitle(), U(c.karaokeTitle));
        EXPECT_EQ(frame.ToolWindows().Get(ToolWindowId::kInputTool)->windowTitle(), texts.Row(kNotePaletteRow));

        // Message-box captions from the table.
        EXPECT_EQ(PlaybackFaultBox(midi::PlaybackFault::kOutputOpenFailed)->caption, U(c.notice));
        EXPECT_EQ(midi::CJpFileReader::NewerVersionQuestion(1300).caption, U(c.notice));

        // The frame's own menu, where the table holds its texts.
        EXPECT_EQ(frame.Commands().FrameMenu()[0]->title(), U(c.fileMenu));
        EXPECT_EQ(frame.Commands().FrameMenu()[0]->actions()[0]->text(), U(c.newItem));
        EXPECT_EQ(frame.Commands().FrameMenu()[1]->title(), texts.Row(kViewMenuRow));

        // The recent-files dialog's columns and buttons.
        const CRecentFilesDlg dialog(Global::Instance().Settings().RecentFiles(), &frame);
        const auto* grid = dialog.findChild<QTableWidget*>();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), U(c.indexColumn));
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), texts.Row(230));
        EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), texts.Row(kPathColumnRow));
        QStringList buttons;
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            buttons.append(button->text());
        EXPECT_TRUE(buttons.contains(texts.Row(649))) << buttons.join(u',').toStdString();
        EXPECT_TRUE(buttons.contains(texts.Row(196)));
    }
}

// Each command's check mark tells whether its window or bar shows, however it
// came to show or to hide.
TEST_F(FrameWindows, WindowMenuChecksFollowWhatShows) {
    CMainFrame& frame = Frame();
    // Bars tell of their visibility while their window shows.
    frame.show();
    const commands::CUpdateUiTable& table = frame.Commands().Table();
    const auto barsHidden = [&frame] {
        int hidden = 0;
        for (const int bar : commands::kFrameToolBars)
            hidden += frame.Commands().ToolBar(bar)->isHidden() ? 1 : 0;
        return hidden;
    };
    EXPECT_TRUE(table.IsChecked(commands::kViewToolBar));
    for (const int bar : commands::kFrameToolBars)
        frame.Commands().ToolBar(bar)->hide();
    EXPECT_EQ(barsHidden(), 3);
    EXPECT_FALSE(table.IsChecked(commands::kViewToolBar));
    frame.Commands().ToolBar(commands::kTransportToolBar)->show();
    EXPECT_TRUE(table.IsChecked(commands::kViewToolBar)) << "one bar shows";
    for (const int bar : commands::kFrameToolBars)
        frame.Commands().ToolBar(bar)->show();
    EXPECT_EQ(barsHidden(), 0);
    frame.Commands().ToolBar(commands::kMainToolBar)->hide();
    EXPECT_TRUE(table.IsChecked(commands::kViewToolBar)) << "two bars still show";
    frame.Commands().ToolBar(commands::kMainToolBar)->show();

    struct Case {
        int command;
        ToolWindowId window;
    };
    for (const Case& c : {Case{commands::kWindowMidiKeyboard, ToolWindowId::kMidiKeyboard},
                          Case{commands::kWindowOnline, ToolWindowId::kIeEvent}}) {
        SCOPED_TRACE(c.command);
        CToolWindow* window = frame.ToolWindows().Get(c.window);
        EXPECT_FALSE(table.IsChecked(c.command));
        frame.OnCommand(c.command);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(table.IsChecked(c.command));
        frame.OnCommand(c.command);
        EXPECT_TRUE(table.IsChecked(c.command)) << "the command shows the window again";
        window->close();
        EXPECT_FALSE(table.IsChecked(c.command));
    }

    // The menu items take the marks when their popup opens.
    QMenu* windowMenu = frame.Commands().ChildMenu()[7];
    emit windowMenu->aboutToShow();
    EXPECT_TRUE(frame.Commands().Action(commands::kViewToolBar)->isChecked());
    EXPECT_FALSE(frame.Commands().Action(commands::kWindowMidiKeyboard)->isChecked());
    frame.OnCommand(commands::kWindowMidiKeyboard);
    emit windowMenu->aboutToShow();
    EXPECT_TRUE(frame.Commands().Action(commands::kWindowMidiKeyboard)->isChecked());
}

// Each way of arranging the document windows leaves every shown one usable:
// inside the client, at least half as tall as the client, far more than a
// title bar.
TEST_F(FrameWindows, ArrangingTheWindowsLeavesEveryShownWindowUsable) {
    CMainFrame& frame = Frame();
    frame.show();
    frame.OnCommand(commands::kFileNew);
    frame.OnCommand(commands::kWindowScrollView);
    ASSERT_TRUE(nvtest::WaitFor([&frame] { return frame.MdiArea()->isVisible(); }));
    for (const int command : {commands::kWindowCascade, commands::kWindowTileHorizontally,
                              commands::kWindowTileVertically, commands::kWindowCascade}) {
        SCOPED_TRACE(command);
        frame.OnCommand(command);
        QApplication::processEvents();
        const QRect client = frame.MdiArea()->viewport()->rect();
        const int titleBar = frame.style()->pixelMetric(QStyle::PM_TitleBarHeight);
        QList<QMdiSubWindow*> shown;
        for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
            if (!window->isHidden())
                shown.append(window);
        // Stacked tiles share the height; the others each have most of it.
        const int least = command == commands::kWindowTileHorizontally
                              ? client.height() / static_cast<int>(shown.size()) - 1
                              : client.height() / 2;
        for (QMdiSubWindow* window : shown) {
            SCOPED_TRACE(window->windowTitle().toStdString());
            EXPECT_TRUE(client.contains(window->geometry()));
            EXPECT_GT(window->height(), 3 * titleBar);
            EXPECT_GE(window->height(), least);
            EXPECT_GT(window->widget()->height(), 0) << "room under the title bar";
        }
        EXPECT_GE(shown.size(), 2) << "the tracks window and a score window";
    }
}

// The Tool Bar command's dialog hides or shows a bar at each click, and opens
// again on the bars as they are.
TEST_F(FrameWindows, TheToolBarCommandSwitchesEachBarFromItsDialog) {
    CMainFrame& frame = Frame();
    bool hiddenAtOnce = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CToolbarsSelDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QCheckBox*>(QStringLiteral("2208"))->click();
        hiddenAtOnce = frame.Commands().ToolBar(commands::kMainToolBar)->isHidden();
        dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    frame.OnCommand(commands::kViewToolBar);
    EXPECT_TRUE(hiddenAtOnce);
    EXPECT_TRUE(frame.Commands().ToolBar(commands::kMainToolBar)->isHidden());
    EXPECT_FALSE(frame.Commands().ToolBar(commands::kWindowToolBar)->isHidden());
    EXPECT_FALSE(frame.Commands().ToolBar(commands::kTransportToolBar)->isHidden());

    std::vector<bool> checked;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CToolbarsSelDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (const char* id : {"2208", "2210", "2211"})
            checked.push_back(dialog->findChild<QCheckBox*>(QString::fromLatin1(id))->isChecked());
        dialog->reject();
    });
    frame.OnCommand(commands::kViewToolBar);
    EXPECT_EQ(checked, (std::vector<bool>{false, true, true}));
}

// The track-name command shows the page view first; OK in its dialog reaches
// the song and marks it modified.
TEST_F(FrameWindows, TheTrackNameCommandOpensItsDialogOverThePageView) {
    CMainFrame& frame = Frame();
    ASSERT_NE(frame.Files().IsDocumentOpen(), 0);
    Global::Instance().Song().SetModified(0);
    frame.OnCommand(commands::kWindowScrollView);
    int viewInDialog = Global::kNoView;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CTrknameDisplayDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        viewInDialog = Global::Instance().Work().GetEditingView();
        dialog->findChild<QLineEdit*>(QStringLiteral("2263"))->setText(QStringLiteral("-9"));
        dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    frame.OnCommand(commands::kScoreTrackNames);
    EXPECT_EQ(viewInDialog, Global::kPageView);
    EXPECT_EQ(SongPages(frame.Document().Song()).GetTrackName().GetNameOffsetX(), -9);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
}

// The Loop command and the transport panel show one loop: the command's check
// mark, the panel's check box, the player and the score views follow each other.
TEST_F(FrameWindows, TheLoopCommandAndTheTransportPanelShowOneLoop) {
    CMainFrame& frame = Frame();
    auto* panel = dynamic_cast<CTransportPanelDlg*>(frame.ToolWindows().Get(ToolWindowId::kTransportPanel));
    ASSERT_NE(panel, nullptr);
    auto* check = panel->findChild<QCheckBox*>(QStringLiteral("2254"));
    frame.OnCommand(commands::kPlayLoop);
    EXPECT_TRUE(frame.Engine().IsLoopOn());
    EXPECT_TRUE(check->isChecked());
    frame.OnIdle();
    EXPECT_TRUE(frame.Commands().Action(commands::kPlayLoop)->isChecked());
    EXPECT_TRUE(Global::Instance().Work().ViewState().loopPlay);

    frame.OnCommand(commands::kPlayTransportPanel);
    EXPECT_TRUE(panel->isVisible());
    check->click();
    EXPECT_FALSE(frame.Engine().IsLoopOn());
    frame.OnIdle();
    EXPECT_FALSE(frame.Commands().Action(commands::kPlayLoop)->isChecked());
    frame.OnCommand(commands::kPlayLoop);
    EXPECT_TRUE(check->isChecked());
}

// The tempo command opens its dialog at the cursor; its exit button puts the
// change into the song as one undo step.
TEST_F(FrameWindows, TheTempoCommandChangesTheSongByItsDialog) {
    CMainFrame& frame = Frame();
    Global::Instance().Work().SetCursorTick(0);
    const int stepBefore = frame.Document().Undo().GetCurrent();
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CTempoSettingDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QSpinBox*>(QString::number(CTempoSettingDlg::kTempoSpin))->setValue(100);
        dialog->findChild<QPushButton*>(QString::number(CTempoSettingDlg::kApply))->click();
        dialog->findChild<QPushButton*>(QString::number(CTempoSettingDlg::kExit))->click();
    });
    frame.OnCommand(commands::kSettingTempo);
    EXPECT_EQ(frame.Document().Song().GetTempoMap().GetBpmAt(0, true), 100);
    EXPECT_EQ(frame.Document().Undo().GetCurrent(), stepBefore + 1);
    EXPECT_EQ(Global::Instance().Song().IsModified(), 1);
}

// The settings open the MIDI keyboard at start; the online panel, which has
// its controls, opens only when the user chose it (a file without the key
// leaves it closed).
TEST_F(FrameWindows, StartupPanelsFollowTheSettings) {
    CMainFrame& frame = Frame();
    ASSERT_NE(Global::Instance().Settings().User().midiKeyboard, 0);
    ASSERT_EQ(Global::Instance().Settings().User().onlineAutoRun, 0);
    frame.ToolWindowPart().ShowStartupPanels();
    EXPECT_FALSE(frame.ToolWindows().Get(ToolWindowId::kMidiKeyboard)->isHidden());
    EXPECT_TRUE(frame.Commands().Table().IsChecked(commands::kWindowMidiKeyboard));
    ASSERT_TRUE(frame.ToolWindows().HasContent(ToolWindowId::kIeEvent));
    EXPECT_TRUE(frame.ToolWindows().Get(ToolWindowId::kIeEvent)->isHidden());
    EXPECT_FALSE(frame.Commands().Table().IsChecked(commands::kWindowOnline));
}

// A change of the current track makes no keyboard window; the one made later
// (as the program starts: once the MIDI input is prepared) shows the track
// current then when it shows.
TEST_F(FrameWindows, TheKeyboardWindowMadeAfterATrackChangeShowsTheCurrentTrack) {
    CMainFrame frame(Global::Instance(), nvtest::SharedPainter(), m_outputs, m_inputs);
    frame.SetFileChooser(&m_files);
    frame.Create();
    ASSERT_EQ(frame.ToolWindows().Find(ToolWindowId::kMidiKeyboard), nullptr);
    CMusicScore& song = frame.Document().Song();
    ASSERT_GE(song.GetTrackCount(), 2);
    ASSERT_NE(song.GetTrack(1)->GetChannel(), song.GetTrack(0)->GetChannel());
    song.SetCurrentTrack(0);
    song.SetCurrentTrack(1);
    EXPECT_EQ(frame.ToolWindows().Find(ToolWindowId::kMidiKeyboard), nullptr);
    ASSERT_TRUE(nvtest::WaitForDevices(frame));
    auto* keyboard = dynamic_cast<CMidiKeyboardDlg*>(frame.ToolWindows().Find(ToolWindowId::kMidiKeyboard));
    ASSERT_NE(keyboard, nullptr);
    frame.ToolWindowPart().ShowStartupPanels();
    ASSERT_TRUE(keyboard->isVisible());
    EXPECT_EQ(keyboard->Channel(), song.GetTrack(1)->GetChannel());
    EXPECT_EQ(Control<QLabel>(*keyboard, CMidiKeyboardDlg::kTrackName).text(), song.GetTrack(1)->GetName());
}

// The tool windows a user has not asked for are not made as the frame starts,
// and one made later, after a change of language, reads as the windows made
// before the change read once the change is applied to them.
TEST_F(FrameWindows, ToolWindowsAreMadeWhenFirstAskedForInTheLanguageOfTheMoment) {
    CMainFrame& frame = Frame();
    frame.ToolWindowPart().ShowStartupPanels();
    // The settings show the MIDI keyboard.
    const std::set<ToolWindowId> madeAtStart = {ToolWindowId::kMidiKeyboard};
    for (const ToolWindowTemplate& window : kToolWindowTemplates)
        EXPECT_EQ(frame.ToolWindows().Find(window.id) != nullptr, madeAtStart.count(window.id) == 1)
            << static_cast<int>(window.id);

    // Every text a window shows: its title and its controls' texts.
    const auto textsOf = [&frame](ToolWindowId id) {
        const CToolWindow* window = frame.ToolWindows().Get(id);
        QStringList shown{window->windowTitle()};
        for (const QLabel* label : window->findChildren<QLabel*>())
            shown.append(label->text());
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
            shown.append(button->text());
        return shown;
    };
    const ToolWindowId later[] = {ToolWindowId::kKalaokCtrl,   ToolWindowId::kSongList,      ToolWindowId::kIeEvent,
                                  ToolWindowId::kMeterSearch,  ToolWindowId::kTransportPanel, ToolWindowId::kStyleSettingEx,
                                  ToolWindowId::kMusicScoreInfo, ToolWindowId::kLyricWriting};
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    frame.ApplyUiTexts();
    std::vector<QStringList> madeInEnglish;
    for (const ToolWindowId id : later)
        madeInEnglish.push_back(textsOf(id));
    g_LangTexts().SetLanguage(CLangTexts::kTraditionalChinese);
    frame.ApplyUiTexts();
    EXPECT_NE(textsOf(ToolWindowId::kKalaokCtrl), madeInEnglish.front()) << "the texts follow the language";
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    frame.ApplyUiTexts();
    for (std::size_t i = 0; i < std::size(later); ++i)
        EXPECT_EQ(textsOf(later[i]), madeInEnglish[i]) << static_cast<int>(later[i]);
}

// A command that shows a tool window is offered only once the window has its
// controls: an empty window is no use to open.
TEST_F(FrameWindows, ToolWindowCommandsAreOfferedOnlyForWindowsWithControls) {
    CMainFrame& frame = Frame();
    struct Case {
        int command;
        ToolWindowId window;
    };
    const Case cases[] = {{commands::kWindowMidiKeyboard, ToolWindowId::kMidiKeyboard},
                          {commands::kWindowOnline, ToolWindowId::kIeEvent},
                          {commands::kKaraokeControl, ToolWindowId::kKalaokCtrl},
                          {commands::kFileRecordMp3, ToolWindowId::kKalaokCtrl},
                          {commands::kKaraokeSongList, ToolWindowId::kSongList},
                          {commands::kAccompChordEditor, ToolWindowId::kChordDefine},
                          {commands::kScoreTrackSelection, ToolWindowId::kSelTracks}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CToolWindow* window = frame.ToolWindows().Get(c.window);
        ASSERT_NE(window, nullptr);
        frame.UpdateCommandUI();
        if (!window->HasContent()) {
            EXPECT_FALSE(frame.Commands().Table().IsAvailable(c.command));
            EXPECT_EQ(frame.Commands().Action(c.command)->statusTip(), g_LangTexts().Row(1384));
            new QLabel(QStringLiteral("controls"), window);
            frame.UpdateCommandUI();
        }
        EXPECT_TRUE(frame.Commands().Table().IsAvailable(c.command));
        EXPECT_EQ(frame.Commands().Action(c.command)->statusTip(), QString());
    }
}

TEST_F(FrameWindows, TheSymbolPaletteShowsWhileAddingSymbolsAndItsCloseEndsAdding) {
    Global& global = Global::Instance();
    const auto palettes = [this] {
        int count = 0;
        for (QDialog* dialog : Frame().findChildren<QDialog*>())
            count += dynamic_cast<CSymbolsSmartAddingDlg*>(dialog) != nullptr ? 1 : 0;
        return count;
    };
    EXPECT_EQ(palettes(), 0) << "the palette is made when symbols are first added";

    global.Work().SetWorkMode(Global::kWorkSymbols);
    CSymbolsSmartAddingDlg* palette = Frame().Symbols().Palette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palettes(), 1);
    EXPECT_FALSE(palette->isHidden());
    palette->findChild<QPushButton*>(QStringLiteral("1"))->click();  // "关闭"
    EXPECT_EQ(global.Work().GetWorkMode(), Global::kWorkNormal);
    EXPECT_TRUE(palette->isHidden());

    global.Work().SetWorkMode(Global::kWorkSymbols);
    global.Work().SetWorkMode(Global::kWorkNoteInput);
    EXPECT_TRUE(palette->isHidden());
    global.Work().SetWorkMode(Global::kWorkNormal);
}

// The palette opens centred on the frame; moved by the user, it shows again
// where the user put it.
TEST_F(FrameWindows, TheSymbolPaletteKeepsWhereTheUserPutIt) {
    auto& work = Global::Instance().Work();
    CSymbolsSmartAddingDlg& palette = Frame().Symbols().MakePalette();
    work.SetWorkMode(Global::kWorkSymbols);
    ASSERT_TRUE(palette.isVisible());
    const QPoint first = palette.pos();
    // The window system moves it, as a drag of its title bar does.
    palette.windowHandle()->setPosition(palette.windowHandle()->position() + QPoint(37, 23));
    ASSERT_TRUE(nvtest::WaitFor([&] {
        QApplication::processEvents();
        return palette.pos() != first;
    }));
    const QPoint placed = palette.pos();
    for (int shown = 0; shown < 2; ++shown) {
        work.SetWorkMode(Global::kWorkNormal);
        ASSERT_FALSE(palette.isVisible());
        work.SetWorkMode(Global::kWorkSymbols);
        ASSERT_TRUE(palette.isVisible());
        QApplication::processEvents();
        EXPECT_EQ(palette.pos(), placed) << "shown again " << shown + 1;
    }
    work.SetWorkMode(Global::kWorkNormal);
}

// The frame opens within the screen's available space, maximised, with every
// button of its bars in sight, and carries the program's icon, as its windows do.
TEST_F(FrameWindows, TheFrameFitsItsScreenAndCarriesTheProgramsIcon) {
    CMainFrame& frame = Frame();
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    frame.ApplyUiTexts();
    frame.ShowAtStart();
    QApplication::processEvents();

    const QRect available = frame.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(frame.geometry()))
        << frame.geometry().width() << "x" << frame.geometry().height() << " in " << available.width() << "x"
        << available.height();
    EXPECT_TRUE(frame.isMaximized());
    for (const int bar : commands::kFrameToolBars) {
        const QToolBar* toolBar = frame.Commands().ToolBar(bar);
        const auto* extension = toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        ASSERT_NE(extension, nullptr);
        EXPECT_FALSE(extension->isVisible()) << "bar " << bar << " hides buttons";
        EXPECT_LE(toolBar->geometry().right(), frame.width());
    }

    const QIcon icon = frame.windowIcon();
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(256, 256)));
    EXPECT_EQ(frame.ToolWindows().Get(ToolWindowId::kMidiKeyboard)->windowIcon().cacheKey(), icon.cacheKey());
    const QImage picture = icon.pixmap(32, 32).toImage();
    EXPECT_EQ(picture.pixelColor(16, 16).alpha(), 255) << "the tile is opaque";
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0) << "its rounded corner is clear";
}

class ScoreWindowKeys : public FrameWindows {
protected:
    // A song of one long note, which plays for as long as the test needs.
    void OpenLongSong() {
        CMusicScore song;
        CSongBuilder(song).NewSong();
        CSongBuilder(song).Track(1)->InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96 * 400));
        const std::filesystem::path path = nvtest::TestFilePath(".mid");
        midi::CMidiFileWriter writer(song);
        ASSERT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
        ASSERT_EQ(Frame().Files().OpenFile(QString::fromStdString(path.string())), 1);
    }
    static void PressSpace(QWidget* window, bool autoRepeat = false) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
        QApplication::sendEvent(window, &press);
    }
    void TearDown() override {
        Frame().Engine().Stop();
        FrameWindows::TearDown();
    }
};

TEST_F(ScoreWindowKeys, TheSpaceBarPlaysAndPausesInEveryScoreWindow) {
    OpenLongSong();
    const midi::CPlaybackEngine& engine = Frame().Engine();
    for (const CChildFrame::Kind kind : {CChildFrame::kScroll, CChildFrame::kPage}) {
        SCOPED_TRACE(kind);
        CChildFrame* window = Frame().Windows().ChildFrame(kind);
        PressSpace(window);
        EXPECT_TRUE(engine.IsPlaying());
        EXPECT_FALSE(engine.IsPaused());
        EXPECT_EQ(Global::Instance().Work().GetWorkMode(), Global::kWorkPlaying);
        PressSpace(window, true);
        EXPECT_FALSE(engine.IsPaused()) << "a key held down acts once";
        PressSpace(window);
        EXPECT_TRUE(engine.IsPaused());
        PressSpace(window);
        EXPECT_FALSE(engine.IsPaused()) << "Space resumes";
        Frame().OnCommand(commands::kPlayStop);
        EXPECT_FALSE(engine.IsPlaying());
    }
}

TEST_F(ScoreWindowKeys, TheSpaceBarLeavesOtherModesAndTheTracksWindowAlone) {
    OpenLongSong();
    PressSpace(Frame().Windows().ChildFrame(CChildFrame::kTracks));
    EXPECT_FALSE(Frame().Engine().IsPlaying());
    for (const int mode : {Global::kWorkNoteInput, Global::kWorkSymbols, Global::kWorkLyrics, Global::kWorkDelete}) {
        SCOPED_TRACE(mode);
        Global::Instance().Work().SetWorkMode(mode);
        PressSpace(Frame().Windows().ChildFrame(CChildFrame::kScroll));
        EXPECT_FALSE(Frame().Engine().IsPlaying());
    }
}

} // namespace

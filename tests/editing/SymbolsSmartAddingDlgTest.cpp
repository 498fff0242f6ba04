// The symbol palette over a catalogue, files and a song made in the test.
#include "editing/dialogs/SymbolsSmartAddingDlg.h"

#include "dialogs/FontSymbolDlg.h"
#include "dialogs/RenameDlg.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/UndoManager.h"
#include "render/EmptyScoreHost.h"
#include "shell/Global.h"
#include "shell/ScoreKeyEntry.h"
#include "shell/SettingsFile.h"
#include "shell/SongDocument.h"
#include "symbols/dialogs/FontDialogEx.h"
#include "symbols/dialogs/InputTextDlg.h"
#include "texts/LangTexts.h"
#include "views/tools/ScoreKeyDispatcher.h"
#include "views/tools/ScoreTools.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScriptedFileChooser.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/SharedPainter.h"
#include "tests/views/RecordedPeers.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using platform::MessageBoxRequest;
using platform::MsgResult;

// Modifier and placement keep their defaults. Clicking such an entry in the palette is later
// described with no modifier and with the place above the note.
SymbolEntry Glyph(int code, char16_t key = 0) {
    SymbolEntry entry;
    entry.code = code;
    entry.face = QStringLiteral("DejaVu Sans");
    entry.shortcutKey = key;
    entry.text = QStringLiteral("glyph %1").arg(code);
    return entry;
}

// Codes and shortcut keys run in step from 0x41 and 'A' and start again in each group. Entry 2
// therefore has code 67, key C and the text "glyph 67", which the tests on descriptions, shortcuts
// and chosen symbols count on.
SymbolGroup Group(const QString& name, int entries, std::int32_t pageSymbols = 0) {
    SymbolGroup group{name, 0, pageSymbols, {}};
    for (int i = 0; i < entries; ++i)
        group.entries.push_back(Glyph(0x41 + i, static_cast<char16_t>(u'A' + i)));
    return group;
}

// Three groups, the second of page symbols.
std::vector<SymbolGroup> ThreeGroups() {
    // The tests address these groups by position: 0 holds five entries, 1 holds three page
    // symbols, 2 holds two entries. Changing an order or a count here changes the expectations in
    // most tests below.
    return {Group(QStringLiteral("音符"), 5), Group(QStringLiteral("页面符号"), 3, 1),
            Group(QStringLiteral("谱号"), 2)};
}

// The palette works on the fixture's own library by reference, so a test can change the catalogue
// behind the palette and see what it does next. Modal dialogs, message boxes and file choosers get
// their answers in advance, because the click that opens them returns only after they close.
class SymbolsSmartAddingDlgTest : public ::testing::Test {
protected:
    // The catalogue and the layout flag are set before the palette exists, so its first display
    // already shows three groups in the extended layout. TheThreeLayouts takes that layout as its
    // starting point.
    void SetUp() override {
        library.Groups() = ThreeGroups();
        library.SetExtendedLayout(1);
        Build();
    }

    // Kept apart from SetUp so that a test can drop the palette and build a second one over the
    // same library. The wait for exposure makes sure that sizes are settled and mouse events reach
    // the grid. A failed assertion here leaves only this function, not the caller.
    void Build() {
        palette = std::make_unique<CSymbolsSmartAddingDlg>(global, library, state, commands, names, views.Context());
        palette->SetFileChooser(&files);
        palette->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(palette.get()));
    }

    // Finds a control by its object name, which is its numeric id as text, and by its class. A
    // wrong id or class records a failure and still returns null.
    template <typename Widget = QWidget>
    Widget* Control(int id) {
        auto* control = palette->findChild<Widget*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    // Runs the button's handler before returning, including any modal dialog it opens. Answers
    // must therefore be queued before this call.
    void Click(int id) { Control<QAbstractButton>(id)->click(); }
    QListWidget* List() { return Control<QListWidget>(CSymbolsSmartAddingDlg::kIdGroupList); }
    // Qt signals a row change only when the row differs, so choosing the row that is already
    // current has no effect on the palette.
    void ChooseGroup(int group) { List()->setCurrentRow(group); }
    // Clicks the grid's cell of an entry (five columns at least).
    void ClickEntry(int entry) {
        // Cells are 40 pixels square and the click goes to the middle of one. With five or more
        // columns, entry 2 lies in column 2 of row 0 and is clicked at (100, 20).
        CFontSmartViewerCtrl& grid = palette->Grid();
        const int column = entry % grid.Columns();
        const int row = entry / grid.Columns();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(column * 40 + 20, row * 40 + 20));
    }
    // Reads the names from the list widget, while GroupNames reads them from the library.
    // Comparing the two shows whether the list was refreshed after a change to the catalogue.
    QStringList ListedNames() {
        QStringList listed;
        for (int i = 0; i < List()->count(); ++i)
            listed << List()->item(i)->text();
        return listed;
    }
    QStringList GroupNames() const {
        QStringList groups;
        for (const SymbolGroup& group : library.Groups())
            groups << group.name;
        return groups;
    }
    // The next rename dialog shows its texts to the test, then gets the name
    // typed and OK, or Cancel when there is none.
    void AnswerName(std::optional<QString> typed) {
        // The timer cannot fire until an event loop runs, and the next one is the dialog's own.
        // The call therefore has to come before the click that opens the dialog.
        QTimer::singleShot(0, [this, typed] {
            auto* dialog = dynamic_cast<CRenameDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* edit = dialog->findChild<QLineEdit*>(QString::number(CRenameDlg::kNameId));
            auto* prompt = dialog->findChild<QLabel*>(QString::number(CRenameDlg::kPromptId));
            // Three strings are appended for each dialog: title, prompt and the name offered. They
            // are taken before the typed name replaces the offered one, and they pile up until the
            // test clears the list.
            asked << dialog->windowTitle() << prompt->text() << edit->text();
            if (!typed) {
                dialog->reject();
                return;
            }
            edit->setText(*typed);
            dialog->accept();
        });
    }
    QString ConfigFile(const char* name) const {
        return QString::fromStdString((home.Folder() / "config" / name).string());
    }
    // A file that cannot be opened gives the same empty result as an empty file, so a test that
    // must tell them apart has to check for existence too.
    static QByteArray Contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Members are destroyed in reverse order, so the guard, being first, outlives the rest of the
    // fixture's members, including the palette and what it does to the global state while closing.
    nvtest::CGlobalStateGuard guard;
    nvtest::CProgramFolderScope home;
    nvtest::CScriptedMessageBoxes boxes;
    nvtest::CScriptedFileChooser files;
    // The global object is shared by the whole test program, unlike the library below, which is
    // new for each test.
    Global& global = Global::Instance();
    CSymbolsLibrary library;
    CSymbolStateManager state{Global::Instance(), nvtest::SharedPainter()};
    CPaletteCommands commands{Global::Instance()};
    CRenameDlgPrompt names;
    // The palette refreshes views that are not there.
    CDetachedDrawContext views{nvtest::SharedPainter()};
    // Titles, prompts and offered names collected by AnswerName.
    QStringList asked;
    // Declared last so that it is destroyed first: it was given references to the library, the
    // state, the commands and the name prompt, and a pointer to the file chooser.
    std::unique_ptr<CSymbolsSmartAddingDlg> palette;
};

// ---- the description ----

TEST(SymbolsSmartAddingDescription, ShortcutPlacementAndText) {
    // DescribeEntry is called on the class itself, so these cases need neither the fixture nor a
    // window.
    struct Case {
        std::int32_t modifier;
        char16_t key;
        std::int32_t placement;
        const char* text;
        bool extended;
        const char* expected;
    };
    // Modifiers 1, 2 and 3 give Ctrl, Shift and Alt, while 0 and 7 give no prefix. Placements 0 to
    // 3 name a place, while 4 and -1 leave that part out. Key 0 drops the shortcut part. An empty
    // text still gets its heading when extended is true and loses it otherwise, as the rows for B
    // and C show. The uneven spaces around the plus signs are part of the expected text.
    const Case cases[] = {
        {1, u'A', 1, "Staccato", true, "快捷键: Ctrl + A   位置:音符下方.   功能: Staccato"},
        {1, u'A', 1, "Staccato", false, "快捷键: Ctrl + A   位置:音符下方.   功能: Staccato"},
        {2, u'B', 0, "", true, "快捷键: Shift+ B   位置:音符上方.   功能: "},
        {3, u'C', 2, "", false, "快捷键: Alt+ C   位置:音符左侧."},
        {0, u'D', 3, "x", false, "快捷键: D   位置:音符右侧.   功能: x"},
        {7, u'E', 4, "", false, "快捷键: E"},
        {1, 0, -1, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        SymbolEntry entry;
        entry.modifier = c.modifier;
        entry.shortcutKey = c.key;
        entry.placement = c.placement;
        entry.text = QString::fromUtf8(c.text);
        EXPECT_EQ(CSymbolsSmartAddingDlg::DescribeEntry(entry, c.extended), QString::fromUtf8(c.expected));
    }
}

TEST_F(SymbolsSmartAddingDlgTest, ClickingAnEntryShowsItsDescription) {
    // Before the first click no entry is described, and the label shows only its heading.
    EXPECT_EQ(Control<QLabel>(CSymbolsSmartAddingDlg::kIdDescription)->text(), QStringLiteral("符号的功能描述:"));
    ClickEntry(2);
    EXPECT_EQ(palette->Grid().SelectedIndex(), 2);
    EXPECT_EQ(Control<QLabel>(CSymbolsSmartAddingDlg::kIdDescription)->text(),
              QStringLiteral("快捷键: C   位置:音符上方.   功能: glyph 67"));
}

// A change of the interface's language tells the entry described again in the
// new language; before any entry is chosen the line says what it is for.
TEST_F(SymbolsSmartAddingDlgTest, TheDescriptionLineFollowsTheLanguage) {
    // Looks the label up again at each call, so the text is the one shown at that moment.
    const auto described = [this] { return Control<QLabel>(CSymbolsSmartAddingDlg::kIdDescription)->text(); };
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    // Changing the language does not by itself reach the palette in this test; SetTexts makes it
    // write its texts again.
    palette->SetTexts();
    EXPECT_EQ(described(), QStringLiteral("Description of the symbol:"));
    ClickEntry(2);
    EXPECT_EQ(described(), QStringLiteral("Shortcut: C   Position:Above the note.   Function: glyph 67"));
    g_LangTexts().SetLanguage(CLangTexts::kTraditionalChinese);
    palette->SetTexts();
    // No entry is clicked between the two languages, so the palette must remember which one it
    // described. Only the wording around it changes: "glyph 67" belongs to the entry and stays.
    EXPECT_EQ(described(), QStringLiteral("快捷鍵: C   位置:音符上方.   功能: glyph 67"));
    // The language setting is global and other tests compare Simplified Chinese texts, so it is
    // put back.
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
}

// ---- the layouts ----

TEST_F(SymbolsSmartAddingDlgTest, TheThreeLayouts) {
    // Button 3257 is left out because it switches the layouts and stays usable in all three.
    const QList<int> columnButtons = {1, 3244, 3251, 3241, 3242, 3247, 3245, 3248, 3249, 3250, 3252, 3253, 3256, 3255};
    CFontSmartViewerCtrl& grid = palette->Grid();
    // Taken once, before any switch. The later checks compare against it because a change of
    // layout must resize the window and leave the grid's width alone.
    const int gridWidth = grid.width();
    // Extended: the button column at the right, the grid between it and the
    // list; the column is 80 wide or as wide as its longest text needs.
    int right = palette->width();
    // The column's width depends on the font, so it is measured on one button, and the positions
    // below are worked out from it instead of from fixed numbers.
    const int column = Control(1)->width();
    EXPECT_GE(column, 80);
    for (int id : columnButtons) {
        SCOPED_TRACE(id);
        auto* button = Control<QAbstractButton>(id);
        EXPECT_GT(button->width(), button->fontMetrics().horizontalAdvance(button->text())) << "text cut off";
    }
    // 100 pixels lie left of the grid and 20 are spread around the button column. A grid 300 wide
    // with a column of 80 would need a window of 500.
    EXPECT_EQ(right, gridWidth + 100 + column + 20);
    // A QRect made from two points includes both corners, hence the -1 on each side. The grid
    // leaves 36 pixels above it and 30 below for the description line.
    EXPECT_EQ(grid.geometry(), QRect(QPoint(100, 36), QPoint(right - column - 20 - 1, palette->height() - 30 - 1)));
    EXPECT_EQ(Control(3255)->geometry(), QRect(right - column - 10, 333, column, 24));
    // The two move buttons share one row of the column. With a column of 80 the first is 38 wide
    // and the second starts at 44 and is 36 wide, so it ends flush at 80 with a gap of 6 between
    // them.
    EXPECT_EQ(Control(3249)->geometry(), QRect(right - column - 10, 226, column / 2 - 2, 24));
    EXPECT_EQ(Control(3250)->geometry(), QRect(right - column - 10 + column / 2 + 4, 226, column / 2 - 4, 24));
    EXPECT_EQ(Control(CSymbolsSmartAddingDlg::kIdDescription)->geometry(),
              QRect(10, palette->height() - 27, right - 20, 24));
    EXPECT_EQ(Control<QAbstractButton>(3257)->text(), QStringLiteral("简化窗口"));
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("符号编辑"));

    // Simplified with the group list: no buttons, no check box, the grid as wide.
    Click(3257);
    // The layout is kept in the library and not just in the window.
    EXPECT_EQ(library.ExtendedLayout(), 0);
    for (int id : columnButtons) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Control(id)->isHidden());
        // Hidden controls are also shrunk to an empty rectangle, so both the visibility and the
        // geometry are checked.
        EXPECT_EQ(Control(id)->geometry(), QRect(0, 0, 0, 0));
    }
    EXPECT_EQ(Control(CSymbolsSmartAddingDlg::kIdShowGroups)->geometry(), QRect(0, 0, 0, 0));
    EXPECT_TRUE(List()->isVisible());
    EXPECT_EQ(grid.width(), gridWidth);
    // The list side still takes 100 pixels, and a right margin of 10 replaces the button column.
    EXPECT_EQ(palette->width(), gridWidth + 110);
    EXPECT_EQ(grid.x(), 100);
    EXPECT_EQ(Control<QAbstractButton>(3257)->text(), QStringLiteral("扩展窗口"));
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("符号编辑"));

    // "显示符号组" cleared in the extended layout, then simplified: no list, and
    // the group's name as the caption.
    Click(3257);
    // Back in the extended layout the window regains its full width. This step is needed because
    // the check box clicked next has no area in the simplified layout.
    EXPECT_EQ(palette->width(), gridWidth + 100 + column + 20);
    Control<QCheckBox>(CSymbolsSmartAddingDlg::kIdShowGroups)->click();
    Click(3257);
    EXPECT_TRUE(List()->isHidden());
    EXPECT_EQ(List()->geometry(), QRect(0, 0, 0, 0));
    EXPECT_EQ(Control(CSymbolsSmartAddingDlg::kIdGroupLabel)->geometry(), QRect(0, 0, 0, 0));
    // With the list and its label gone, the switch button moves to the left margin.
    EXPECT_EQ(Control(3257)->geometry(), QRect(10, 6, 80, 24));
    EXPECT_EQ(grid.x(), 10);
    EXPECT_EQ(grid.width(), gridWidth);
    // Only the two margins of 10 remain beside the grid.
    EXPECT_EQ(palette->width(), gridWidth + 20);
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("音符"));

    // A resize keeps the controls in place against the new size.
    palette->resize(palette->width() + 80, palette->height() + 40);
    // Lets pending resize events arrive before the geometry is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.geometry(), QRect(QPoint(10, 36), QPoint(palette->width() - 10 - 1, palette->height() - 30 - 1)));
}

// ---- groups ----

TEST_F(SymbolsSmartAddingDlgTest, NewRenameDeleteAndMoveGroups) {
    // A new group goes directly after the selected one, so the selection decides the expected
    // order below.
    ChooseGroup(0);
    AnswerName(QStringLiteral("装饰音"));
    Click(3247);
    // The third string is the name the dialog offers before anything is typed.
    EXPECT_EQ(asked, (QStringList{"新建符号组", "符号组名称:", "新符号组"}));
    EXPECT_EQ(GroupNames(), (QStringList{"音符", "装饰音", "页面符号", "谱号"}));
    EXPECT_EQ(ListedNames(), GroupNames());
    // The new group is selected in the list and in the grid, so the rename that follows applies to
    // it.
    EXPECT_EQ(List()->currentRow(), 1);
    EXPECT_EQ(palette->Grid().GroupIndex(), 1);

    asked.clear();
    AnswerName(std::nullopt);
    Click(3247);
    EXPECT_EQ(GroupNames().size(), 4) << "Cancel adds no group";

    asked.clear();
    AnswerName(QStringLiteral("倚音"));
    Click(3245);
    // The rename dialog starts from the group's current name instead of a suggestion.
    EXPECT_EQ(asked, (QStringList{"重命名符号组", "请输入新的符号组名:", "装饰音"}));
    EXPECT_EQ(GroupNames(), (QStringList{"音符", "倚音", "页面符号", "谱号"}));
    EXPECT_EQ(List()->item(1)->text(), QStringLiteral("倚音"));
    // The strings collected for this cancelled dialog are not compared; only the unchanged name
    // matters.
    AnswerName(std::nullopt);
    Click(3245);
    EXPECT_EQ(library.Groups()[1].name, QStringLiteral("倚音"));

    // Moves the selected group down one place, from row 1 to row 2, changing places with the page
    // symbols.
    Click(3250);
    EXPECT_EQ(GroupNames(), (QStringList{"音符", "页面符号", "倚音", "谱号"}));
    EXPECT_EQ(List()->currentRow(), 2) << "the selection moves with the group";
    // Two steps up take the group from row 2 over row 1 to row 0. The second click works only
    // because the selection followed the first move.
    Click(3249);
    Click(3249);
    EXPECT_EQ(GroupNames(), (QStringList{"倚音", "音符", "页面符号", "谱号"}));
    EXPECT_EQ(List()->currentRow(), 0);

    // Delete: No keeps everything (the grid keeps its group), Yes removes it.
    boxes.QueueAnswer(MsgResult::No);
    Click(3248);
    EXPECT_EQ(GroupNames().size(), 4);
    EXPECT_EQ(palette->Grid().GroupIndex(), 0);
    boxes.QueueAnswer(MsgResult::Yes);
    Click(3248);
    EXPECT_EQ(GroupNames(), (QStringList{"音符", "页面符号", "谱号"}));
    EXPECT_EQ(ListedNames(), GroupNames());
    // Row 0 stays selected and now shows the group that came after the deleted one.
    EXPECT_EQ(List()->currentRow(), 0);
}

TEST_F(SymbolsSmartAddingDlgTest, AddedTextEntryFollowsTheSelectedEntry) {
    ChooseGroup(0);
    // Entry 1 is selected, so the new entry is expected at index 2.
    ClickEntry(1);
    // Two modal dialogs are nested here. The outer callback runs inside the text dialog and queues
    // the inner one, which can run only once the click on the font button has opened the font
    // dialog. That click returns when the fonts are accepted, and then the text dialog is
    // accepted.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CInputTextDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->TextEdit()->setText(QStringLiteral("p"));
        QTimer::singleShot(0, [] {
            auto* fonts = dynamic_cast<CFontDialogEx*>(QApplication::activeModalWidget());
            ASSERT_NE(fonts, nullptr);
            QFont font(QStringLiteral("DejaVu Serif"));
            font.setPixelSize(24);
            font.setBold(true);
            font.setItalic(true);
            fonts->FontChooser()->setCurrentFont(font);
            fonts->accept();
        });
        dialog->FontButton()->click();
        dialog->accept();
    });
    Click(3251);
    const std::vector<SymbolEntry>& entries = library.Groups()[0].entries;
    ASSERT_EQ(entries.size(), 6U);
    const SymbolEntry& added = entries[2];
    EXPECT_EQ(added.type, kEntryText);
    EXPECT_EQ(added.code, 50);
    EXPECT_EQ(added.text, QStringLiteral("p"));
    EXPECT_EQ(added.bold, 1);
    EXPECT_EQ(added.italic, 1);
    EXPECT_EQ(added.face, QStringLiteral("DejaVu Serif"));
    // The stored size is not compared with the 24 pixels chosen; it only has to be set.
    EXPECT_NE(added.size, 0);
    EXPECT_EQ(palette->Grid().SelectedIndex(), 2);

    // Cancel adds nothing.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    // Closing the window counts as Cancel for a QDialog.
    Click(3251);
    EXPECT_EQ(library.Groups()[0].entries.size(), 6U);
}

TEST_F(SymbolsSmartAddingDlgTest, DeletingAnEntryKeepsTheSelectionInTheGroup) {
    // This group has two entries. Deleting the last one, at index 1, leaves index 1 outside the
    // group, so the selection must fall back to 0.
    ChooseGroup(2);
    ClickEntry(1);
    boxes.QueueAnswer(MsgResult::Yes);
    Click(3242);
    EXPECT_EQ(library.Groups()[2].entries.size(), 1U);
    EXPECT_EQ(palette->Grid().SelectedIndex(), 0);
}

// The catalogue's notice for what it keeps and its question, in the order the
// user meets them; the answer to a notice deletes nothing.
TEST_F(SymbolsSmartAddingDlgTest, DeletingShowsTheCataloguesNoticeOrQuestion) {
    // The flag is set in the library after the palette was built, so the palette has to consult
    // the catalogue at the moment of deleting.
    library.Groups()[0].required = 1;
    library.Groups()[2].entries[1].type = kEntryLine;
    ChooseGroup(0);
    // No answer is queued for this box, since it is a notice and not a question.
    Click(CSymbolsSmartAddingDlg::kIdDeleteGroup);
    EXPECT_EQ(GroupNames(), (QStringList{"音符", "页面符号", "谱号"}));
    EXPECT_EQ(List()->currentRow(), 0);

    ChooseGroup(2);
    ClickEntry(1);
    Click(CSymbolsSmartAddingDlg::kIdDeleteEntry);
    EXPECT_EQ(library.Groups()[2].entries.size(), 2U) << "a tool entry stays";
    // Entry 0 is an ordinary glyph, so this time the user is asked, and No keeps it.
    ClickEntry(0);
    boxes.QueueAnswer(MsgResult::No);
    Click(CSymbolsSmartAddingDlg::kIdDeleteEntry);
    EXPECT_EQ(library.Groups()[2].entries.size(), 2U);

    const MessageBoxRequest notice{QStringLiteral("当前符号组,是软件必须用的,不能删除!"), QStringLiteral("注意!")};
    const MessageBoxRequest question{QStringLiteral("删除当前选中的符号,删除吗?"), QStringLiteral("注意!"),
                                     platform::MsgButtons::YesNo};
    // A required group and a tool entry give the same notice, so it is expected twice before the
    // question. The comparison covers text, caption and buttons, in the order shown.
    EXPECT_EQ(boxes.Shown(), (std::vector<MessageBoxRequest>{notice, notice, question}));
}

// ---- files ----

TEST_F(SymbolsSmartAddingDlgTest, ExportThenImportRoundTrips) {
    const QString path = QString::fromStdString((home.Folder() / "mine.smbl").string());
    files.Queue(QString::fromStdString((home.Folder() / "mine").string()));  // the ending is added
    Click(3252);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(boxes.Shown().empty()) << "a new file is written without a question";
    // A copy, because the library is changed next and the import must bring this state back.
    const std::vector<SymbolGroup> exported = library.Groups();

    // Import over a changed catalogue: No changes nothing, Yes reads the file.
    ChooseGroup(2);
    // The groups are exchanged directly in the library, so the list still shows the old names
    // until the import refreshes it.
    library.Groups().pop_back();
    library.Groups().push_back(Group(QStringLiteral("其他"), 1));
    const std::vector<SymbolGroup> changed = library.Groups();
    files.Queue(path);
    boxes.QueueAnswer(MsgResult::No);
    Click(3253);
    EXPECT_EQ(library.Groups(), changed);
    // The export showed no box, so this is the first one.
    ASSERT_EQ(boxes.Shown().size(), 1U);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("导入符号组文件后,将会清除当前的所有符号组数据,导入吗?"));
    EXPECT_EQ(boxes.Shown()[0].caption, QStringLiteral("注意!"));
    files.Queue(path);
    boxes.QueueAnswer(MsgResult::Yes);
    Click(3253);
    EXPECT_EQ(library.Groups(), exported);
    EXPECT_EQ(ListedNames(), GroupNames());

    // A cancelled file dialog asks nothing.
    Click(3253);
    // Nothing is queued in the file chooser for the last click, which acts as a cancelled dialog.
    // The count stays at the two questions of the earlier imports, so the file is chosen before
    // the question is asked.
    EXPECT_EQ(boxes.Shown().size(), 2U);
}

TEST_F(SymbolsSmartAddingDlgTest, ImportOfFewerGroupsClampsTheGroup) {
    // A second library writes the file, so the palette's own catalogue keeps its three groups
    // until the import.
    CSymbolsLibrary small;
    small.Groups() = {Group(QStringLiteral("唯一"), 2)};
    const QString path = QString::fromStdString((home.Folder() / "one.smbl").string());
    ASSERT_EQ(small.WriteFile(path).value, 1);
    ChooseGroup(2);
    files.Queue(path);
    boxes.QueueAnswer(MsgResult::Yes);
    Click(3253);
    // Group 2 does not exist in a catalogue of one group, so the index drops to 0 in both the grid
    // and the list.
    EXPECT_EQ(palette->Grid().GroupIndex(), 0);
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(ListedNames(), (QStringList{"唯一"}));
    // The chosen entry must exist in the new catalogue too, not only the group.
    EXPECT_NE(palette->GetSelectedEntry(), nullptr);
}

TEST_F(SymbolsSmartAddingDlgTest, ExportOverAnExistingFileAsksFirst) {
    const QString path = QString::fromStdString((home.Folder() / "old.smbl").string());
    {
        // The block closes the file at its end, so its contents are on disk before the palette
        // looks for it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old catalogue");
    }
    files.Queue(path);
    boxes.QueueAnswer(MsgResult::No);
    Click(3252);
    // Refusing must leave the old bytes as they were, so the question has to come before the file
    // is opened for writing.
    EXPECT_EQ(Contents(path), QByteArray("old catalogue"));
    ASSERT_EQ(boxes.Shown().size(), 1U);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("该文件已经存在,您确定要覆盖它吗?"));
    EXPECT_EQ(boxes.Shown()[0].caption, QStringLiteral("注意!"));
    EXPECT_EQ(boxes.Shown()[0].buttons, platform::MsgButtons::YesNo);

    files.Queue(path);
    boxes.QueueAnswer(MsgResult::Yes);
    Click(3252);
    CSymbolsLibrary reread;
    // Reading the file back into an empty library proves that it holds a whole catalogue and that
    // nothing of the old text is left.
    ASSERT_EQ(reread.Import(path).value, 1);
    EXPECT_EQ(reread.Groups(), library.Groups());
}

TEST_F(SymbolsSmartAddingDlgTest, SavedDefaultIsReadByTheNextPalette) {
    const QString defaultFile = GetDefaultSymbolsPath(0);
    boxes.QueueAnswer(MsgResult::No);
    Click(3256);
    // After No there must be no file, which also makes sure that the one found below comes from
    // the second click.
    EXPECT_FALSE(QFile::exists(defaultFile));
    ASSERT_EQ(boxes.Shown().size(), 1U);
    EXPECT_EQ(boxes.Shown()[0].text,
              QStringLiteral("将当前符号数据存为默认值,下次启动软件时,将默认导入当前的符号数据,保存吗?"));

    boxes.QueueAnswer(MsgResult::Yes);
    Click(3256);
    ASSERT_TRUE(QFile::exists(defaultFile));
    // The palette of the next start-up reads it into the built-in catalogue.
    const std::vector<SymbolGroup> saved = library.Groups();
    // The first palette goes before its catalogue is replaced, as it would when the program ends.
    palette.reset();
    library.BuildDefaultGroups();
    // Without this check the comparison after Build would also pass if the built-in groups
    // happened to equal the saved ones and no file was read.
    ASSERT_NE(library.Groups(), saved);
    Build();
    EXPECT_EQ(library.Groups(), saved);
    EXPECT_EQ(ListedNames(), GroupNames());
}

TEST_F(SymbolsSmartAddingDlgTest, RestoreInitialGroups) {
    const std::vector<SymbolGroup> before = library.Groups();
    boxes.QueueAnswer(MsgResult::No);
    Click(3255);
    EXPECT_EQ(library.Groups(), before);

    // No "NvDefault0.smbl": the open failure is told and the catalogue kept.
    ASSERT_FALSE(QFile::exists(ConfigFile("NvDefault0.smbl")));
    boxes.QueueAnswer(MsgResult::Yes);
    Click(3255);
    EXPECT_EQ(library.Groups(), before);
    // The three boxes are the question answered No, the question answered Yes and the error that
    // followed it.
    ASSERT_EQ(boxes.Shown().size(), 3U);
    EXPECT_EQ(boxes.Shown()[1].text, QStringLiteral("该操作将恢复软件安装时的初始符号组,会清除当前的所有符号组,恢复吗?"));
    EXPECT_EQ(boxes.Shown()[2], (MessageBoxRequest{QStringLiteral("不能打开自定义符号文件,请核实是否已删除该文件!"),
                                                   QStringLiteral("错误")}))
        << "the catalogue's failure, shown after the question";

    CSymbolsLibrary initial;
    initial.Groups() = {Group(QStringLiteral("初始"), 4)};
    // The file goes into the config folder of the test's own program folder, where the restore
    // looks for it.
    ASSERT_EQ(initial.WriteFile(ConfigFile("NvDefault0.smbl")).value, 1);
    boxes.QueueAnswer(MsgResult::Yes);
    Click(3255);
    EXPECT_EQ(library.Groups(), initial.Groups());
    EXPECT_EQ(ListedNames(), (QStringList{"初始"}));
}

// ---- page symbols and the chosen entry ----

TEST_F(SymbolsSmartAddingDlgTest, PageSymbolGroupSetsPlacementWhileStopped) {
    global.Pages().SetFreePagePlacement(0);
    // Placement follows the group in this mode; the last part of the test repeats the changes
    // while the song plays.
    global.Work().StoreWorkMode(Global::kWorkSymbols);
    ChooseGroup(1);
    EXPECT_EQ(global.Pages().FreePagePlacement(), 1);
    ChooseGroup(0);
    EXPECT_EQ(global.Pages().FreePagePlacement(), 0);
    // Page symbols are chosen again so that placement is on and closing has something to end.
    ChooseGroup(1);
    Click(1);
    EXPECT_EQ(global.Pages().FreePagePlacement(), 0) << "closing ends page placement";
    EXPECT_EQ(global.Work().GetWorkMode(), Global::kWorkNormal);
    // Closing only hides the palette. The object lives on and is shown again below with its group
    // still selected.
    EXPECT_TRUE(palette->isHidden());
    EXPECT_FALSE(palette->IsShown());

    // Shown again in the page view, the listed group sets it again.
    global.Work().SetEditingView(Global::kPageView);
    // No row changes here, so showing the palette must itself apply the placement of the listed
    // group.
    palette->Show(true);
    EXPECT_EQ(global.Pages().FreePagePlacement(), 1);
    EXPECT_TRUE(palette->isVisible());

    // While the song plays neither the group nor closing changes it.
    global.Pages().SetFreePagePlacement(0);
    global.Work().StoreWorkMode(Global::kWorkPlaying);
    // Row 1 is still current, and choosing it again would signal nothing. Going to row 0 first
    // makes the choice of the page group a real change.
    ChooseGroup(0);
    ChooseGroup(1);
    EXPECT_EQ(global.Pages().FreePagePlacement(), 0);
    // Set by hand to the value that closing would otherwise clear, so that an unwanted reset would
    // show.
    global.Pages().SetFreePagePlacement(1);
    palette->close();
    EXPECT_EQ(global.Pages().FreePagePlacement(), 1);
    EXPECT_TRUE(palette->isHidden());
    EXPECT_EQ(global.Work().GetWorkMode(), Global::kWorkPlaying) << "the views keep following the song";
}

TEST_F(SymbolsSmartAddingDlgTest, PageSymbolEntryIsRefusedInTheScrollView) {
    ChooseGroup(1);
    ClickEntry(1);
    global.Work().SetEditingView(Global::kScrollView);
    // GetSelectedEntry does more than look up the entry. It checks the entry against the view,
    // tells the user when it is refused and, when it is accepted, makes it the current symbol.
    EXPECT_EQ(palette->GetSelectedEntry(), nullptr);
    ASSERT_EQ(boxes.Shown().size(), 1U);
    EXPECT_EQ(boxes.Shown()[0],
              (MessageBoxRequest{QStringLiteral("当前选择的符号为页面符号,只有进入页面窗口后,才能添加!"),
                                 QStringLiteral("注意!")}));
    // A double click adds nothing and arms no tool.
    QTest::mouseDClick(palette->Grid().viewport(), Qt::LeftButton, {}, QPoint(60, 20));
    // The double click goes through the same check and gives a second notice.
    EXPECT_EQ(boxes.Shown().size(), 2U);
    EXPECT_EQ(global.SymbolTools().CurrentSymbolCode(), 0);

    // In the page view the entry becomes the current symbol.
    global.Work().SetEditingView(Global::kPageView);
    const SymbolEntry* entry = palette->GetSelectedEntry();
    ASSERT_NE(entry, nullptr);
    // Entry 1 of a group has code 0x41 + 1.
    EXPECT_EQ(entry->code, 0x42);
    EXPECT_EQ(global.SymbolTools().CurrentSymbolCode(), 0x42);
    // The glyph and its font are handed to the state manager as well as to the symbol tools.
    EXPECT_EQ(state.SelfGlyph().glyphCode, 0x42);
    EXPECT_EQ(state.SelfGlyph().faceName, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(state.SymbolColour(), 0U);
}

TEST_F(SymbolsSmartAddingDlgTest, SlurEntryAndClefGroup) {
    struct Case {
        int firstGroupEntries;
        bool found;
    };
    // The slur is found by position, as the fourth entry of the first group. Three entries or none
    // give null, and four give index 3.
    for (const Case c : {Case{3, false}, Case{4, true}, Case{0, false}}) {
        SCOPED_TRACE(c.firstGroupEntries);
        library.Groups()[0] = Group(QStringLiteral("音符"), c.firstGroupEntries);
        const SymbolEntry* slur = palette->GetSlurEntry();
        EXPECT_EQ(slur != nullptr, c.found);
        if (slur != nullptr) {
            // The result points into the library's own vector, so it holds only until that group's
            // entries are changed.
            EXPECT_EQ(slur, &library.Groups()[0].entries[3]);
        }
    }
    ChooseGroup(2);
    EXPECT_TRUE(palette->IsClefGroupSelected());
    // Choosing a group also passes its name to the symbol tools.
    EXPECT_EQ(global.SymbolTools().SymbolPaletteGroup(), QStringLiteral("谱号"));
    ChooseGroup(0);
    EXPECT_FALSE(palette->IsClefGroupSelected());
    // The list still has its rows when the catalogue is emptied, so both calls must cope with a
    // selection that has no group behind it.
    library.Groups().clear();
    EXPECT_FALSE(palette->IsClefGroupSelected());
    EXPECT_EQ(palette->GetSlurEntry(), nullptr);
}

// The font symbol window and the entry dialog as far as the palette reaches them.
class CRecordedEntryWindows final : public CCatalogueGlyphPicker, public CCatalogueEntryEditor {
public:
    void ShowForGroup(int group) override { shownFor.push_back(group); }
    void FollowGroup(int group) override { followed.push_back(group); }
    // Changes the entry in place and returns true, as a dialog closed with OK would.
    bool EditEntry(QWidget*, SymbolEntry& entry) override {
        entry.text = QStringLiteral("edited");
        return true;
    }
    std::vector<int> shownFor;
    std::vector<int> followed;
};

TEST_F(SymbolsSmartAddingDlgTest, PickerAndEditorButtonsNeedTheirWindows) {
    // Until a window is set, its button stays disabled, so there is no click that could reach a
    // null pointer.
    EXPECT_FALSE(Control(3244)->isEnabled());
    EXPECT_FALSE(Control(3241)->isEnabled());

    CRecordedEntryWindows windows;
    palette->SetGlyphPicker(&windows);
    palette->SetEntryEditor(&windows);
    ASSERT_TRUE(Control(3244)->isEnabled());
    ASSERT_TRUE(Control(3241)->isEnabled());
    ChooseGroup(2);
    Click(3244);
    // The group change and the click together cause one opening and one follow, both for group 2.
    EXPECT_EQ(windows.shownFor, std::vector<int>{2});
    EXPECT_EQ(windows.followed, std::vector<int>{2});
    ClickEntry(1);
    Click(3241);
    EXPECT_EQ(library.Groups()[2].entries[1].text, QStringLiteral("edited"));
    // The neighbouring entry keeps its text (0x41 is 65), so only the selected one was edited.
    EXPECT_EQ(library.Groups()[2].entries[0].text, QStringLiteral("glyph 65"));

    // The recorder is a local object and the palette outlives it, so the palette's pointers are
    // cleared before the test ends.
    palette->SetGlyphPicker(nullptr);
    palette->SetEntryEditor(nullptr);
    EXPECT_FALSE(Control(3244)->isEnabled());
    EXPECT_FALSE(Control(3241)->isEnabled());
}

// The font symbol window adds the glyph selected in its grid after the
// palette's selected entry, once per glyph: by a double click (the window
// stays) or by OK when that glyph was not the last one added (the window goes).
TEST_F(SymbolsSmartAddingDlgTest, TheFontSymbolWindowAddsGlyphsAfterTheSelection) {
    CFontSymbolDlg picker(library, nvtest::SharedPainter(), palette.get());
    // The window needs the palette's grid to know after which entry to insert and to select what
    // it has added.
    picker.SetPaletteGrid(&palette->Grid());
    palette->SetGlyphPicker(&picker);
    ChooseGroup(2);
    ClickEntry(0);
    Click(CSymbolsSmartAddingDlg::kIdAddGlyph);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    CFontSymbolViewerCtrl& grid = picker.Grid();
    EXPECT_EQ(grid.TargetGroup(), 2);
    // Points into the first row, 5 pixels inside the given column and at half the cell's height.
    const auto cell = [&grid](int column) { return QPoint(column * grid.CellWidth() + 5, grid.CellHeight() / 2); };
    // Fetches the entries anew at each call, so the checks see the group as it is after each
    // addition.
    const auto entries = [this]() -> const std::vector<SymbolEntry>& { return library.Groups()[2].entries; };

    // The first click of a double click selects.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, cell(2));
    QTest::mouseDClick(&grid, Qt::LeftButton, {}, cell(2));
    ASSERT_EQ(entries().size(), 3U);
    // A copy, because a later insertion may move the vector's elements and leave a reference
    // dangling.
    const SymbolEntry added = entries()[1];
    EXPECT_EQ(added.type, kEntryGlyph);
    // Column 2 of the first row holds code 34, and column 3, used below, holds 35.
    EXPECT_EQ(added.code, 34);
    EXPECT_EQ(added.size, 16);
    EXPECT_EQ(added.face, grid.Face());
    EXPECT_EQ(added.modifier, 0);
    EXPECT_EQ(added.shortcutKey, 0);
    EXPECT_TRUE(added.text.isEmpty());
    // Inserted after entry 0, the glyph lands at index 1 and becomes the selected entry.
    EXPECT_EQ(palette->Grid().SelectedIndex(), 1);
    EXPECT_TRUE(picker.isVisible());

    // OK finds that this glyph was the last one added, so it closes the window without adding it
    // twice.
    nvtest::ClickControl(picker, 1);
    EXPECT_EQ(entries().size(), 3U);
    EXPECT_FALSE(picker.isVisible());

    // The palette's group changes while the window adds: it follows. The
    // palette's selection goes back to the group's first entry.
    ChooseGroup(0);
    EXPECT_EQ(grid.TargetGroup(), 0);
    ChooseGroup(2);
    Click(CSymbolsSmartAddingDlg::kIdAddGlyph);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, cell(3));
    nvtest::ClickControl(picker, 1);
    ASSERT_EQ(entries().size(), 4U);
    // Coming back to group 2 had reset the selection to entry 0, so code 35 goes to index 1 and
    // pushes 34 to index 2.
    EXPECT_EQ(entries()[1].code, 35);
    EXPECT_EQ(entries()[2].code, 34);
    EXPECT_EQ(palette->Grid().SelectedIndex(), 1);

    // Cancel adds nothing.
    Click(CSymbolsSmartAddingDlg::kIdAddGlyph);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, cell(4));
    nvtest::ClickControl(picker, 2);
    EXPECT_EQ(entries().size(), 4U);
    EXPECT_FALSE(picker.isVisible());
    // The window is local and is destroyed before the palette, which must not keep its address.
    palette->SetGlyphPicker(nullptr);
}

// ---- smart adding through the palette ----

class PaletteSmartAdding : public SymbolsSmartAddingDlgTest {
protected:
    // The song is attached and filled before the base SetUp builds the palette. The mode and the
    // view follow afterwards, so they are in force when the test body starts.
    void SetUp() override {
        global.Song().SetDocument(&document);
        nvtest::AddTrack(document.Song());
        midi::CMidiTrack& track = nvtest::AddTrack(document.Song());
        track.AssignChannel(0);
        // Notes start at 0, 96 and 192 and last 48, so each ends before the next begins. Note-on
        // and note-off events alternate, and the notes sit at event indexes 0, 2 and 4, the
        // numbers used for drawing and selecting.
        for (int k = 0; k < 3; ++k)
            track.InsertNote(k * 96, nvtest::NoteOnEvent(0, 60 + k, 100, 48));
        document.Song().SetCurrentTrack(1);
        global.Work().SetRowPart(Global::kNumberedRow);
        // Drawn in the page view, where the notes are clicked.
        for (int k = 0; k < 3; ++k)
            views.Context().PageNotes().Record(CDrawnNotes::Kind::kNumbered, 1, 2 * k,
                                               track.GetEvents()[static_cast<std::size_t>(2 * k)],
                                               {100 * k, 50, 100 * k + 10, 62});
        // Records the filled song as an undo step, so that later additions are counted from a
        // known state.
        document.Undo().AddStep(document.Song(), QString());
        SymbolsSmartAddingDlgTest::SetUp();
        global.Work().StoreWorkMode(Global::kWorkSymbols);
        global.Work().SetEditingView(Global::kPageView);
    }
    // Counts the symbols on track 1, the one that holds the notes; track 0 stays empty.
    std::size_t Symbols() { return document.Song().GetTrack(1)->GetSymbols().size(); }
    // A key pressed in a score view in symbol adding.
    void PressKey(int key) { EnterScoreKey(keys, global.Work(), key, Qt::NoModifier, false); }

    // The keys of symbol adding go to the palette built last.
    class CBuiltPaletteKeys final : public CSymbolPaletteKeys {
    public:
        // Takes the owning pointer by reference because the palette is still null when the
        // fixture's members are constructed. Each call then reaches the palette that exists at
        // that time, even after a rebuild.
        explicit CBuiltPaletteKeys(const std::unique_ptr<CSymbolsSmartAddingDlg>& palette) : m_palette(palette) {}
        void HandleKey(int key) override { m_palette->HandleKey(key); }
        bool GetChosenEntry(int& shortcutKey, int& kind) const override {
            return m_palette->GetChosenEntry(shortcutKey, kind);
        }
        void AddChosenToNotes() override { m_palette->AddChosenToNotes(); }

    private:
        const std::unique_ptr<CSymbolsSmartAddingDlg>& m_palette;
    };

    CSongDocument document;
    CBuiltPaletteKeys paletteKeys{palette};
    // The order of these members matters: the tools are built from the peers and the key
    // dispatcher from the tools.
    nvtest::CRecordedToolPeers peers{global};
    const CScoreTools tools{global, peers.Peers(paletteKeys)};
    CScoreKeyDispatcher keys{tools};
};

TEST_F(PaletteSmartAdding, DoubleClickAddsTheGlyphAtEveryListedNote) {
    // The first call passes false and the next two pass true, which keeps the notes listed before.
    // All three notes are listed at the end, as the three added symbols show.
    global.SelectedNotes().SelectNote(1, 0, false);
    global.SelectedNotes().SelectNote(1, 2, true);
    global.SelectedNotes().SelectNote(1, 4, true);
    ChooseGroup(0);
    const int undoBefore = document.Undo().GetCurrent();
    QTest::mouseDClick(palette->Grid().viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(Symbols(), 3U);
    // Three symbols are added by one action, so a single undo takes them all back.
    EXPECT_EQ(document.Undo().GetCurrent(), undoBefore + 1) << "one undo step";
}

TEST_F(PaletteSmartAdding, SpaceAddsOnlyAtListedNotes) {
    ChooseGroup(0);
    // Makes sure the list of notes starts empty, since otherwise the first Space would prove
    // nothing.
    ASSERT_TRUE(global.SelectedNotes().SmartAddNoteList().empty());
    PressKey(Qt::Key_Space);
    EXPECT_EQ(Symbols(), 0U);

    global.SelectedNotes().SelectNote(1, 2, false);
    PressKey(Qt::Key_Space);
    EXPECT_EQ(Symbols(), 1U);
    // The shortcut of the second entry chooses it and adds it.
    PressKey(Qt::Key_B);
    // B is the key of entry 1. The note at event 2 is still listed, so the symbol is added there
    // and the count goes from 1 to 2.
    EXPECT_EQ(palette->Grid().SelectedIndex(), 1);
    EXPECT_EQ(Symbols(), 2U);
}

} // namespace

/*
 * Drives a live recent-files dialog with mouse clicks, key presses and button clicks, then checks
 * its table, its edit, the shared list, the stored size and the result it ends with. The fixture
 * gives each test an empty list in the global settings and a settings path under its own folder.
 * Tests that need rows add files first and then open the dialog on that list. The newest file is
 * on top, so row numbers run opposite to the indexes of the returned paths.
 */
#include "app/recent/RecentFilesDlg.h"

#include "platform/PathUtils.h"
#include "shell/Global.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/OpenedUrls.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using nvtest::COpenedUrls;

// Must give the key the dialog itself stores under, since the size tests both read and write it;
// "cx" becomes "RecentFilesDlg/dialog_448_cx".
QString SizeKey(const char* axis) { return QStringLiteral("RecentFilesDlg/dialog_448_%1").arg(QLatin1String(axis)); }

class RecentFilesDlgTest : public ::testing::Test {
protected:
    RecentFilesDlgTest() {
        // Dialog sizes go to the test's own folder, never to the user's settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((m_home.Folder() / "settings").string()));
        // Emptying the list here keeps row numbers predictable, whatever the process-wide settings
        // held before.
        Global::Instance().Settings().RecentFiles() = RecentFileList();
    }

    // Adds the files in the order named, so that the last one is at the top.
    std::vector<QString> AddFiles(std::initializer_list<const char*> names) {
        // The result keeps the order of the names while the list reverses it: after adding a, b
        // and c, paths[0] is a, in row 2.
        std::vector<QString> paths;
        for (const char* name : names) {
            paths.push_back(nvtest::MakeSizedFile(m_home.Folder() / "songs" / name, 1));
            Global::Instance().Settings().RecentFiles().AddFile(paths.back());
        }
        return paths;
    }
    // Uses show() and not exec(), so control comes back at once and the test can drive the dialog.
    // The caller owns it, so its result and table can still be read after it closes.
    std::unique_ptr<CRecentFilesDlg> Open() {
        auto dialog = std::make_unique<CRecentFilesDlg>(Global::Instance().Settings().RecentFiles());
        dialog->show();
        return dialog;
    }

    // Needs a dialog that has a table, as the pointer is not checked. The reference is mutable
    // even from a const dialog because findChild hands out a non-const child.
    static QTableWidget& Grid(const CRecentFilesDlg& dialog) { return *dialog.findChild<QTableWidget*>(); }
    static QLineEdit& Edit(const CRecentFilesDlg& dialog) { return *dialog.findChild<QLineEdit*>(); }
    // Finds the button by its exact caption. A missing one is recorded as a failure here, so
    // callers need no message of their own.
    static QPushButton* Button(const CRecentFilesDlg& dialog, const char* text) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == QString::fromUtf8(text))
                return button;
        }
        ADD_FAILURE() << "no button " << text;
        return nullptr;
    }
    // Item rectangles are in viewport coordinates, so the click goes to the viewport; sent to the
    // table itself it would be off by the headers. The row must exist and have an item in column
    // 1.
    static void ClickRow(const CRecentFilesDlg& dialog, int row) {
        QTableWidget& grid = Grid(dialog);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(row, 1)).center());
    }
    static std::vector<QString> Column(const QTableWidget& grid, int column) {
        std::vector<QString> texts;
        for (int row = 0; row < grid.rowCount(); ++row)
            texts.push_back(grid.item(row, column)->text());
        return texts;
    }

    // Declared first, so the folder exists before the other members and the constructor body that
    // uses its path, and it is destroyed last.
    nvtest::CProgramFolderScope m_home;
    nvtest::CGlobalStateGuard m_guard;
    nvtest::CScriptedMessageBoxes m_boxes;
};

TEST_F(RecentFilesDlgTest, ShowsTheListInOrderWithTheFixedTexts) {
    const std::vector<QString> paths = AddFiles({"a.jp", "b.mid", "c.jp"});
    const auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("最近使用的文件"));
    EXPECT_EQ(dialog->findChild<QLabel*>()->text(), QStringLiteral("文件名："));
    for (const char* text : {"打开文件夹", "从列表删除", "打开", "取消"})
        EXPECT_NE(Button(*dialog, text), nullptr);

    const QTableWidget& grid = Grid(*dialog);
    // Header and cell alignment are separate because the last column has a left-aligned header
    // over centred cells.
    struct ColumnCase {
        const char* header;
        int width;
        Qt::Alignment headerAlignment;
        Qt::Alignment cellAlignment;
    };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const std::vector<ColumnCase> columns = {{"序号", 50, Qt::AlignCenter, Qt::AlignCenter},
                                             {"名称", 100, left, left},
                                             {"路径", 300, left, left},
                                             {"大小", 75, left, left},
                                             {"最后修改时间", 136, left, Qt::AlignCenter}};
    // Stops the test on a wrong count, since the loop indexes the expected columns by the table's
    // own count.
    ASSERT_EQ(grid.columnCount(), 5);
    for (int c = 0; c < grid.columnCount(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(grid.horizontalHeaderItem(c)->text(), QString::fromUtf8(columns[c].header));
        EXPECT_EQ(grid.columnWidth(c), columns[c].width);
        EXPECT_EQ(Qt::Alignment(grid.horizontalHeaderItem(c)->textAlignment()), columns[c].headerAlignment);
        EXPECT_EQ(Qt::Alignment(grid.item(0, c)->textAlignment()), columns[c].cellAlignment);
        EXPECT_EQ(grid.item(0, c)->background().color(), c == 0 ? QColor(188, 199, 216) : QColor(Qt::white));
        EXPECT_EQ(grid.item(0, c)->foreground().color(), QColor(Qt::black));
    }

    EXPECT_EQ(Column(grid, 0), (std::vector<QString>{"1", "2", "3"}));
    EXPECT_EQ(Column(grid, 1), (std::vector<QString>{"c.jp", "b.mid", "a.jp"}));
    EXPECT_EQ(Column(grid, 2), (std::vector<QString>{paths[2], paths[1], paths[0]}));
    EXPECT_EQ(Column(grid, 3), (std::vector<QString>(3, "1KB")));
    // Row 1 and Items()[1] are both b.mid, because the table keeps the list's order. The check
    // after it rules out two empty texts that merely agree.
    EXPECT_EQ(grid.item(1, 4)->text(), Global::Instance().Settings().RecentFiles().Items()[1].filetime);
    EXPECT_FALSE(grid.item(1, 4)->text().isEmpty());
}

TEST_F(RecentFilesDlgTest, ClickShowsThePathAndWarnsWhenTheFileIsGone) {
    const std::vector<QString> paths = AddFiles({"a.jp", "b.jp"});
    const auto dialog = Open();
    ClickRow(*dialog, 1);
    EXPECT_EQ(Edit(*dialog).text(), paths[0]);
    EXPECT_TRUE(m_boxes.Shown().empty());

    // Removed while the dialog is open, so the warning has to come from a check made at the click,
    // not when the table was filled.
    QFile::remove(paths[1]);
    ClickRow(*dialog, 0);
    EXPECT_EQ(Edit(*dialog).text(), paths[1]);
    // Must hold before the first box is indexed below.
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("检测到当前文件不存在，请从列表中删除!"));
    EXPECT_EQ(m_boxes.Shown()[0].caption, QStringLiteral("注意！"));
    EXPECT_EQ(m_boxes.Shown()[0].buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(Grid(*dialog).rowCount(), 2) << "the stale entry stays";
}

// Removal takes the row clicked last, whatever the edit holds, and renumbers the
// rows; before any click it removes nothing.
TEST_F(RecentFilesDlgTest, RemoveDropsTheClickedRowAndRenumbers) {
    const std::vector<QString> paths = AddFiles({"a.jp", "b.jp", "c.jp"});
    const auto dialog = Open();
    Button(*dialog, "从列表删除")->click();
    EXPECT_EQ(Grid(*dialog).rowCount(), 3);

    ClickRow(*dialog, 1);
    // Puts a different row's path in the edit: row 1 is b.jp, the edit names a.jp. Removal by the
    // edit's text would leave c and b instead of c and a.
    Edit(*dialog).setText(paths[0]);
    Button(*dialog, "从列表删除")->click();
    EXPECT_EQ(Column(Grid(*dialog), 0), (std::vector<QString>{"1", "2"}));
    EXPECT_EQ(Column(Grid(*dialog), 2), (std::vector<QString>{paths[2], paths[0]}));
    // The dialog works on the list it was given, so the removal shows in the global settings
    // without closing it.
    EXPECT_EQ(Global::Instance().Settings().RecentFiles().Items().size(), 2u);
    EXPECT_EQ(Edit(*dialog).text(), paths[0]);
}

TEST_F(RecentFilesDlgTest, OpenFolderHandsTheClickedRowsFolderToTheDesktop) {
    const std::vector<QString> paths = AddFiles({"a.jp"});
    // Has to be alive before the button is clicked, as it collects the URLs that the test
    // compares.
    const COpenedUrls opened;
    const auto dialog = Open();
    Button(*dialog, "打开文件夹")->click();
    EXPECT_TRUE(opened.Urls().empty()) << "no row clicked: no folder";

    ClickRow(*dialog, 0);
    Button(*dialog, "打开文件夹")->click();
    EXPECT_EQ(opened.Urls(), std::vector<QUrl>{QUrl::fromLocalFile(GetPathFolder(paths[0]))});
}

// Every ending takes the edit's text as the selected path.
TEST_F(RecentFilesDlgTest, EndingsTakeTheEditText) {
    struct Case {
        const char* name;
        std::function<void(CRecentFilesDlg&)> act;
        int code;
        int pathRow; // the row whose path is selected, -1 for the typed text
    };
    const std::vector<Case> cases = {
        {"typed, then OK", [](CRecentFilesDlg& d) {
             ClickRow(d, 0);
             // The click has already put row 0's path in the edit; without clearing, the typed
             // text would be mixed with it.
             Edit(d).clear();
             QTest::keyClicks(&Edit(d), QStringLiteral("/typed/song.jp"));
             Button(d, "打开")->click();
         }, CRecentFilesDlg::kOk, -1},
        {"Cancel", [](CRecentFilesDlg& d) { ClickRow(d, 0); Button(d, "取消")->click(); }, CRecentFilesDlg::kCancel, 0},
        {"Escape", [](CRecentFilesDlg& d) { ClickRow(d, 1); QTest::keyClick(&d, Qt::Key_Escape); },
         CRecentFilesDlg::kCancel, 1},
        {"double-click", [](CRecentFilesDlg& d) {
             // A double-click arrives as a click and then the double-click event.
             ClickRow(d, 1);
             QTableWidget& grid = Grid(d);
             QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(1, 1)).center());
         }, CRecentFilesDlg::kOk, 1},
    };
    // Added once for all cases, as no ending removes a row: row 0 stays b.jp and row 1 stays a.jp.
    AddFiles({"a.jp", "b.jp"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dialog = Open();
        c.act(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), c.code);
        // Cancel and Escape are held to this too, so a path alone doesn't tell that the user
        // accepted; the result code does.
        EXPECT_EQ(dialog->SelectedPath(),
                  c.pathRow < 0 ? QStringLiteral("/typed/song.jp") : Grid(*dialog).item(c.pathRow, 2)->text());
    }
}

// With no row clicked the edit is still empty, and OK closes the dialog all the same. A caller
// that gets kOk must still check for an empty path.
TEST_F(RecentFilesDlgTest, OkWithAnEmptyEditSelectsNothing) {
    AddFiles({"a.jp"});
    const auto dialog = Open();
    Button(*dialog, "打开")->click();
    EXPECT_EQ(dialog->result(), CRecentFilesDlg::kOk);
    EXPECT_TRUE(dialog->SelectedPath().isEmpty());
}

TEST_F(RecentFilesDlgTest, TheSizeAtCloseIsTheSizeAtTheNextOpen) {
    QSize closed;
    {
        const auto dialog = Open();
        EXPECT_EQ(dialog->size(), dialog->minimumSize()) << "nothing stored: the template's size";
        // Larger than the minimum both ways, so the resize is not clamped and differs from the
        // default size.
        closed = dialog->minimumSize() + QSize(120, 90);
        dialog->resize(closed);
        // Closes the dialog through reject(), and the block then destroys it, so the size is
        // stored before the settings are read below.
        dialog->reject();
    }
    const QSettings settings(QStringLiteral("notavera"));
    EXPECT_EQ(settings.value(SizeKey("cx")).toInt(), closed.width());
    EXPECT_EQ(settings.value(SizeKey("cy")).toInt(), closed.height());
    EXPECT_EQ(Open()->size(), closed);
}

// One bad axis is enough to drop both: 900 is a usable width, yet with "abc" or no height the
// dialog falls back to its minimum size. Zero and negative values count as unusable as well.
TEST_F(RecentFilesDlgTest, UnusableStoredSizesGiveTheTemplateSize) {
    struct Case {
        const char* width;
        const char* height;
    };
    for (const Case& c : {Case{"0", "600"}, Case{"900", "abc"}, Case{"-900", "600"}, Case{"900", nullptr}}) {
        SCOPED_TRACE(std::string(c.width) + " x " + (c.height != nullptr ? c.height : "none"));
        {
            // The block ends the settings object before the dialog opens, so the values are
            // written out by then.
            QSettings settings(QStringLiteral("notavera"));
            // Clears what the case before left behind. Otherwise the last case, which writes only
            // a width of 900, could pair it with the earlier height of 600 and get a usable size.
            settings.clear();
            settings.setValue(SizeKey("cx"), QString::fromLatin1(c.width));
            if (c.height != nullptr)
                settings.setValue(SizeKey("cy"), QString::fromLatin1(c.height));
        }
        const auto dialog = Open();
        EXPECT_EQ(dialog->size(), dialog->minimumSize());
    }
}

} // namespace

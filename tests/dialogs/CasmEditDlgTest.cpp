// The style section viewer on style files written here and read by the real
// style reader: a row per channel table in the sections' playing order, each
// section in its colour, the columns of the file's kind scaled with the list,
// and the dialog's size kept between openings.
#include "dialogs/CasmEditDlg.h"

#include "accomp/CasmManager.h"
#include "fileio/StyleSongReader.h"
#include "model/MusicScore.h"

#include "tests/support/ProgramFolderScope.h"
#include "tests/support/StandardStyleFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

#include <fstream>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nvtest::Cntt;
using nvtest::Cseg;
using nvtest::Ctab;
using nvtest::StyleTable;

const QStringList kFirstKindTitles = {"Index", "Section", "Tr",    "Name",  "Ch",     "C.R",  "C.T",     "NTR", "NTT",
                                      "H.K",   "L.L",     "H.L",   "RTR",   "NMute",  "CMute", "AStart", "Cntt", "ReadOnly"};

// Main A: three tables and two overrides of channel 10; Intro A, whose name is
// "弦乐" in the ANSI code page; Main D and Ending C sharing a table and its
// override; Fill In BA, with a name of all eight bytes; Fill In AA. No other
// section has a table.
nvtest::ByteVector FirstKindCasm() {
    return nvtest::Casm({
        Cseg("Main A", {Ctab({9, "Drums", 9, 1, {0, 0x0F}, 0, 1, 0}), Ctab({10, "Bass", 10, 0, {0, 0x3E}, 8, 0, 1}),
                        Ctab({11, "Piano", 11}), Cntt(10, 2), Cntt(10, 5)}),
        Cseg("Intro A", {Ctab({12, "\xCF\xD2\xC0\xD6", 12})}),
        Cseg("Main D,Ending C", {Ctab({13, "Guitar", 3}), Cntt(13, 4)}),
        Cseg("Fill In BA", {Ctab({10, "BassFill", 10})}),
        Cseg("Fill In AA", {Ctab({9, "DrumFill", 9})}),
    });
}

class CasmEditDlgTest : public ::testing::Test {
protected:
    using Dlg = CCasmEditDlg;

    CasmEditDlgTest() {
        // Dialog sizes go to the test's own folder, never to the user's settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((m_home.Folder() / "settings").string()));
    }

    // The style file written and read as the program reads a style for the viewer.
    void Read(const nvtest::StandardStyleSpec& spec) {
        m_path = m_home.Folder() / "styles" / "Viewed.sty";
        const nvtest::ByteVector bytes = nvtest::StandardStyleBytes(spec);
        std::ofstream(m_path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        fileio::CMidiStyleSongReader reader;
        midi::CCasmManager manager(reader);
        CMusicScore song;
        ASSERT_EQ(manager.LoadStandardStyleSong(m_path, song, m_data).value, 1);
    }
    void ReadFirstKind() {
        nvtest::StandardStyleSpec spec = nvtest::SharedStyle(96, "SFF1");
        spec.trailer = FirstKindCasm();
        Read(spec);
    }

    std::unique_ptr<Dlg> Open() {
        auto dialog = std::make_unique<Dlg>(m_data);
        dialog->show();
        QCoreApplication::processEvents();
        return dialog;
    }
    static void Resize(Dlg& dialog, QSize size) {
        dialog.resize(size);
        QCoreApplication::processEvents();
    }

    static QTableWidget& List(const Dlg& dialog) { return *dialog.findChild<QTableWidget*>(QString::number(Dlg::kListId)); }
    static QAbstractButton& Button(const Dlg& dialog, int id) {
        return *dialog.findChild<QAbstractButton*>(QString::number(id));
    }
    static QStringList Titles(const QTableWidget& list) {
        QStringList titles;
        for (int c = 0; c < list.columnCount(); ++c)
            titles << list.horizontalHeaderItem(c)->text();
        return titles;
    }
    static std::vector<int> Widths(const QTableWidget& list) {
        std::vector<int> widths;
        for (int c = 0; c < list.columnCount(); ++c)
            widths.push_back(list.columnWidth(c));
        return widths;
    }
    static QString Cell(const QTableWidget& list, int row, const char* title) {
        const int column = static_cast<int>(Titles(list).indexOf(QLatin1String(title)));
        EXPECT_GE(column, 0) << title;
        return column < 0 ? QString() : list.item(row, column)->text();
    }
    // Every cell's text, row by row.
    static std::vector<QStringList> Rows(const QTableWidget& list) {
        std::vector<QStringList> rows;
        for (int row = 0; row < list.rowCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < list.columnCount(); ++c)
                cells << list.item(row, c)->text();
            rows.push_back(cells);
        }
        return rows;
    }
    // The base widths of the first kind's columns, which the list scales.
    static std::vector<int> FirstKindBaseWidths() {
        std::vector<int> widths{50, 100, 50, 100, 50};
        for (int c = 5; c < kFirstKindTitles.size(); ++c)
            widths.push_back(kFirstKindTitles[c] == "NMute" ? 55 : kFirstKindTitles[c] == "ReadOnly" ? 64 : 50);
        return widths;
    }
    static std::vector<int> Scaled(const std::vector<int>& base, double scale) {
        std::vector<int> widths;
        for (const int width : base)
            widths.push_back(static_cast<int>(width * scale));
        return widths;
    }

    nvtest::CProgramFolderScope m_home;
    fs::path m_path;
    midi::CasmStyleData m_data;
};

// Without a style read, or with a kind the viewer does not know, the list
// stays without columns and the caption as the template has it, also after
// a refresh and a resize.
TEST_F(CasmEditDlgTest, DataItCannotShowLeaveTheListEmpty) {
    struct Case {
        const char* tag;
        const char* path;
    };
    for (const Case& c : {Case{"SFF1", ""}, Case{"SFF2", ""}, Case{"SFF3", "/styles/Odd.sty"}}) {
        SCOPED_TRACE(std::string(c.tag) + " at '" + c.path + "'");
        m_data.formatTag = QLatin1String(c.tag);
        m_data.header.pathname = QLatin1String(c.path);
        m_data.sections[0].entries.resize(2);
        const auto dialog = Open();
        Button(*dialog, Dlg::kRefreshId).click();
        Resize(*dialog, dialog->size() + QSize(80, 40));
        EXPECT_EQ(List(*dialog).columnCount(), 0);
        EXPECT_EQ(List(*dialog).rowCount(), 0);
        EXPECT_EQ(dialog->windowTitle(), "Dialog");
    }
}

// A row for each table, mains, fills, intros and endings in turn, numbered
// within its section; a section without tables leaves no gap.
TEST_F(CasmEditDlgTest, FirstKindRowsFollowThePlayingOrder) {
    ReadFirstKind();
    const auto dialog = Open();
    const QTableWidget& list = List(*dialog);
    EXPECT_EQ(dialog->windowTitle(), "SFF1: -> " + QString::fromStdString(m_path.string()));
    EXPECT_EQ(Titles(list), kFirstKindTitles);

    struct Row {
        const char* section;
        const char* index;
        const char* tr;
        const char* name;
        const char* ch;
        // The section's first override of the table's channel.
        const char* cntt;
    };
    const std::vector<Row> expected = {
        {"Main A", "1", "10", "Drums", "10", ""},      {"Main A", "2", "11", "Bass", "11", "2"},
        {"Main A", "3", "12", "Piano", "12", ""},      {"Main D", "1", "14", "Guitar", "4", "4"},
        {"Fill In AA", "1", "10", "DrumFill", "10", ""}, {"Fill In BA", "1", "11", "BassFill", "11", ""},
        {"Intro A", "1", "13", "弦乐", "13", ""},       {"Ending C", "1", "14", "Guitar", "4", "4"},
    };
    ASSERT_EQ(list.rowCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < list.rowCount(); ++row) {
        const Row& e = expected[static_cast<std::size_t>(row)];
        SCOPED_TRACE(row);
        EXPECT_EQ(Cell(list, row, "Section"), QLatin1String(e.section));
        EXPECT_EQ(Cell(list, row, "Index"), QLatin1String(e.index));
        EXPECT_EQ(Cell(list, row, "Tr"), QLatin1String(e.tr));
        EXPECT_EQ(Cell(list, row, "Name"), QString::fromUtf8(e.name));
        EXPECT_EQ(Cell(list, row, "Ch"), QLatin1String(e.ch));
        EXPECT_EQ(Cell(list, row, "Cntt"), QLatin1String(e.cntt));
    }
}

// Each further column shows its own field of the table.
TEST_F(CasmEditDlgTest, FirstKindColumnsShowTheirFields) {
    ReadFirstKind();
    const auto dialog = Open();
    const QTableWidget& list = List(*dialog);
    struct Case {
        int row;
        const char* title;
        const char* value;
    };
    // Rows 0 and 1 are Main A's drums and bass tables; the key and note limits
    // and the retrigger rule are the same in every table written here.
    for (const Case& c : {Case{0, "C.T", "0"},      Case{1, "C.T", "8"},     Case{0, "NTR", "1"},   Case{1, "NTR", "0"},
                          Case{0, "NTT", "0"},      Case{1, "NTT", "1"},     Case{0, "NMute", "15"}, Case{1, "NMute", "62"},
                          Case{0, "ReadOnly", "1"}, Case{1, "ReadOnly", "0"}, Case{0, "H.K", "7"},   Case{0, "L.L", "24"},
                          Case{0, "H.L", "108"},    Case{0, "RTR", "2"}}) {
        SCOPED_TRACE(std::string(c.title) + " of row " + std::to_string(c.row));
        EXPECT_EQ(Cell(list, c.row, c.title), QLatin1String(c.value));
    }
}

// The index cells on their own background, every other cell in its section's
// colour, all text black.
TEST_F(CasmEditDlgTest, RowsTakeTheirSectionsColours) {
    ReadFirstKind();
    const auto dialog = Open();
    const QTableWidget& list = List(*dialog);
    const std::vector<std::pair<const char*, QColor>> colours = {
        {"Main A", QColor(0xFF, 0xB8, 0x71)},     {"Main D", QColor(0x0E, 0x63, 0x9C)},
        {"Fill In AA", QColor(0xFF, 0x96, 0xFF)}, {"Fill In BA", QColor(0xE1, 0xC6, 0xB7)},
        {"Intro A", QColor(0xFF, 0x9B, 0x9B)},    {"Ending C", QColor(0xFF, 0xBB, 0xBB)},
    };
    ASSERT_GT(list.rowCount(), 0);
    for (int row = 0; row < list.rowCount(); ++row) {
        const QString section = Cell(list, row, "Section");
        SCOPED_TRACE(section.toStdString());
        const auto colour = std::find_if(colours.begin(), colours.end(),
                                         [&section](const auto& c) { return section == QLatin1String(c.first); });
        ASSERT_NE(colour, colours.end());
        EXPECT_EQ(list.item(row, 0)->background().color(), QColor(188, 199, 216));
        for (int c = 0; c < list.columnCount(); ++c) {
            if (c > 0) {
                EXPECT_EQ(list.item(row, c)->background().color(), colour->second) << c;
            }
            EXPECT_EQ(list.item(row, c)->foreground().color(), QColor(Qt::black)) << c;
        }
    }
}

// The second kind's 37 columns, its three transposition ranges and its last
// six bytes each in their column.
TEST_F(CasmEditDlgTest, SecondKindShowsItsOwnColumns) {
    Read(nvtest::SharedStyle(96, "SFF2"));
    const auto dialog = Open();
    const QTableWidget& list = List(*dialog);
    EXPECT_EQ(dialog->windowTitle(), "SFF2: -> " + QString::fromStdString(m_path.string()));
    EXPECT_EQ(Titles(list),
              (QStringList{"Index",   "Section", "Tr",      "Name",    "Ch",      "C.R",     "C.T",     "LML",
                           "MHL",     "24.NTRl", "25.NTTl", "26.H.Kl", "27.L.Ll", "28.H.Ll", "29.RTRl", "24.NTRm",
                           "25.NTTm", "26.H.Km", "27.L.Lm", "28.H.Lm", "29.RTRm", "24.NTRh", "25.NTTh", "26.H.Kh",
                           "27.L.Lh", "28.H.Lh", "29.RTRh", "NMute",   "CMute",   "AStart",  "ReadOnly", "BkVoi",
                           "DrmLk1",  "Zero",    "DrmLk2",  "Inst",    "Vol"}));
    // The shared style's first row is Main A's drums table; its body's bytes
    // from the third range on hold their own offsets in the body.
    ASSERT_GT(list.rowCount(), 0);
    EXPECT_EQ(Cell(list, 0, "Section"), "Main A");
    EXPECT_EQ(Cell(list, 0, "Name"), "Drums");
    struct Case {
        const char* title;
        int value;
    };
    for (const Case& c : {Case{"LML", 0x21},     Case{"MHL", 0x22},     Case{"24.NTRl", 1},   Case{"25.NTTl", 0},
                          Case{"26.H.Kl", 24},   Case{"29.RTRl", 27},   Case{"24.NTRm", 28},  Case{"27.L.Lm", 31},
                          Case{"24.NTRh", 34},   Case{"29.RTRh", 39},   Case{"BkVoi", 40},    Case{"DrmLk1", 41},
                          Case{"Zero", 42},      Case{"DrmLk2", 43},    Case{"Inst", 44},     Case{"Vol", 45},
                          Case{"NMute", 0xFF},   Case{"ReadOnly", 1}}) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(Cell(list, 0, c.title), QString::number(c.value));
    }
}

// The columns open 8% wider than their base widths and grow with the list; a
// refill, by resize or by the refresh button, replaces the rows.
TEST_F(CasmEditDlgTest, ColumnsScaleWithTheListWidth) {
    ReadFirstKind();
    const auto dialog = Open();
    QTableWidget& list = List(*dialog);
    const int openedWidth = list.width();
    EXPECT_EQ(openedWidth, dialog->width() - 20);
    const std::vector<int> base = FirstKindBaseWidths();
    EXPECT_EQ(Widths(list), Scaled(base, 1.08));
    const std::vector<QStringList> rows = Rows(list);

    Resize(*dialog, dialog->size() + QSize(300, 60));
    EXPECT_EQ(list.width(), openedWidth + 300);
    EXPECT_EQ(list.geometry().bottom() + 1, dialog->height() - 10);
    const std::vector<int> wider = Widths(list);
    EXPECT_EQ(wider, Scaled(base, 1.08 * (openedWidth + 300) / openedWidth));
    for (std::size_t c = 0; c < wider.size(); ++c)
        EXPECT_GT(wider[c], Scaled(base, 1.08)[c]) << c;
    EXPECT_EQ(Rows(list), rows);

    Button(*dialog, Dlg::kRefreshId).click();
    EXPECT_EQ(Widths(list), wider);
    EXPECT_EQ(Rows(list), rows);
}

// The size at close, by OK or by Escape, is the size at the next opening; the
// columns then open at their opening scale, and the OK button keeps its place
// from the right edge.
TEST_F(CasmEditDlgTest, TheSizeIsRememberedBetweenOpenings) {
    ReadFirstKind();
    int okFromRight = 0;
    {
        const auto dialog = Open();
        EXPECT_EQ(dialog->size(), dialog->minimumSize()) << "nothing stored: the template's size";
        okFromRight = dialog->width() - Button(*dialog, Dlg::kOk).x();
    }
    struct Case {
        const char* ending;
        QSize grownBy;
        int result;
    };
    for (const Case& c : {Case{"OK", {140, 70}, Dlg::kOk}, Case{"Escape", {60, 150}, Dlg::kCancel}}) {
        SCOPED_TRACE(c.ending);
        QSize closed;
        {
            const auto dialog = Open();
            closed = dialog->minimumSize() + c.grownBy;
            Resize(*dialog, closed);
            if (c.result == Dlg::kOk)
                Button(*dialog, Dlg::kOk).click();
            else
                QTest::keyClick(dialog.get(), Qt::Key_Escape);
            EXPECT_EQ(dialog->result(), c.result);
            EXPECT_FALSE(dialog->isVisible());
        }
        const QSettings settings(QStringLiteral("notavera"));
        EXPECT_EQ(settings.value("CasmEditDlg/dialog_432_cx").toInt(), closed.width());
        EXPECT_EQ(settings.value("CasmEditDlg/dialog_432_cy").toInt(), closed.height());

        const auto dialog = Open();
        EXPECT_EQ(dialog->size(), closed);
        EXPECT_EQ(List(*dialog).width(), closed.width() - 20);
        EXPECT_EQ(Widths(List(*dialog)), Scaled(FirstKindBaseWidths(), 1.08));
        EXPECT_EQ(dialog->width() - Button(*dialog, Dlg::kOk).x(), okFromRight);
    }
}

} // namespace

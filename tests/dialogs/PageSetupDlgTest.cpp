// The page set-up and picture-output dialogs, driven as a user drives them, with
// the paper table checked afterwards. The printer's own set-up dialog is
// answered by a scripted page source.
#include "dialogs/OutputPictureDlg.h"
#include "dialogs/PageSetupDlg.h"

#include "layout/PageSize.h"
#include "print/PrinterPage.h"
#include "texts/LangTexts.h"

#include "tests/support/GlobalStateGuard.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Row of A4 in the paper table, the entry a new CPageSize starts with. The row after it is 148 mm
// wide.
constexpr int kA4 = 4;

// The printer's set-up dialog: confirms with the scripted page, or cancels
// when there is none; keeps what it was shown.
class CScriptedPrinterPage final : public print::CPrinterPageSource {
public:
    // The page goes both ways: it comes in as what the printer dialog would show and goes out as
    // the user's answer. The result is 1 for confirmed and 0 for cancelled, and on 0 the page is
    // left as it came.
    int ShowPageSetupDialog(print::PrinterPage& page, QWidget*) override {
        ++m_calls;
        // Copied before the answer overwrites the page, so a test can check what the caller passed
        // in.
        m_shown = page;
        if (!m_answer)
            return 0;
        page = *m_answer;
        return 1;
    }

    // Empty means that the user cancels, which is the state a test starts with.
    std::optional<print::PrinterPage> m_answer;
    print::PrinterPage m_shown;
    int m_calls = 0;
};

// Each test builds its dialog on m_paper and m_printer, drives it by control id, and then checks
// m_paper. The fixture remembers the language when it is built and restores it in its destructor,
// so a test may switch it freely.
class PageSetupDialog : public ::testing::Test {
protected:
    ~PageSetupDialog() override { g_LangTexts().SetLanguage(m_language); }

    QLineEdit* Edit(const QDialog& dialog, int id) { return dialog.findChild<QLineEdit*>(QString::number(id)); }
    QComboBox* List(const QDialog& dialog) {
        return dialog.findChild<QComboBox*>(QString::number(CPageSetupDlg::kPaperListId));
    }
    QAbstractButton* Button(const QDialog& dialog, int id) {
        return dialog.findChild<QAbstractButton*>(QString::number(id));
    }
    // The keys go to the field as from a keyboard, and a disabled field takes none. Tests that
    // type a width or height therefore select the user-defined entry first.
    void Type(QDialog& dialog, int id, const QString& text) {
        Edit(dialog, id)->clear();
        QTest::keyClicks(Edit(dialog, id), text);
    }
    // The last two rows of the table are special: the user-defined size, then the printer's page.
    // Both are counted from the end, so they hold whatever the number of fixed papers.
    int UserDefined() const { return static_cast<int>(m_paper.GetTable().size()) - 2; }
    int PrinterRow() const { return static_cast<int>(m_paper.GetTable().size()) - 1; }

    nvtest::CGlobalStateGuard m_guard;
    nvtest::CScriptedMessageBoxes m_boxes;
    CPageSize m_paper;
    CScriptedPrinterPage m_printer;
    std::int32_t m_language = g_LangTexts().GetLanguage();
};

TEST_F(PageSetupDialog, OpensWithThePaperInWholeMillimetresAndTheSizesEnabledOnlyForTheUserDefinedEntry) {
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    // Hundredths of a millimetre in the order left, top, right, bottom. The fields drop the
    // fraction and do not round: 1550 and 1599 both show as 15.
    m_paper.SetMargins({1550, 1500, 1599, 2000});
    CPageSetupDlg dialog(m_paper, m_printer);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Page setup"));
    EXPECT_EQ(Button(dialog, CPageSetupDlg::kPrinterPageId)->text(), QStringLiteral("Printer Page"));
    EXPECT_EQ(List(dialog)->count(), static_cast<int>(m_paper.GetTable().size()));
    EXPECT_EQ(List(dialog)->currentIndex(), kA4);
    struct Shown {
        int id;
        const char* text;
    };
    for (const Shown& shown : {Shown{CPageSetupDlg::kWidthId, "210"}, Shown{CPageSetupDlg::kHeightId, "297"},
                               Shown{CPageSetupDlg::kLeftId, "15"}, Shown{CPageSetupDlg::kTopId, "15"},
                               Shown{CPageSetupDlg::kRightId, "15"}, Shown{CPageSetupDlg::kBottomId, "20"}}) {
        EXPECT_EQ(Edit(dialog, shown.id)->text(), QString::fromUtf8(shown.text)) << shown.id;
    }
    EXPECT_TRUE(Button(dialog, CPageSetupDlg::kPortraitId)->isChecked());
    EXPECT_FALSE(Edit(dialog, CPageSetupDlg::kWidthId)->isEnabled());
    EXPECT_FALSE(Edit(dialog, CPageSetupDlg::kHeightId)->isEnabled());

    List(dialog)->setCurrentIndex(UserDefined());
    EXPECT_TRUE(Edit(dialog, CPageSetupDlg::kWidthId)->isEnabled());
    EXPECT_TRUE(Edit(dialog, CPageSetupDlg::kHeightId)->isEnabled());
    // Selecting the printer's row also ticks its box; the box and the list stay in step in both
    // directions.
    List(dialog)->setCurrentIndex(PrinterRow());
    EXPECT_FALSE(Edit(dialog, CPageSetupDlg::kWidthId)->isEnabled());
    EXPECT_TRUE(Button(dialog, CPageSetupDlg::kUsePrinterPageId)->isChecked());
}

// A label's "&" marks the shortcut letter of the control it names; a label
// without that control would show the "&" itself ("Si&ze:").
TEST_F(PageSetupDialog, EveryLabelWithAShortcutLetterNamesItsControl) {
    for (const std::int32_t language : {CLangTexts::kEnglish, CLangTexts::kSimplifiedChinese,
                                        CLangTexts::kTraditionalChinese}) {
        SCOPED_TRACE(language);
        // Set before the dialog is built, so that its labels come in this language.
        g_LangTexts().SetLanguage(language);
        CPageSetupDlg dialog(m_paper, m_printer);
        dialog.show();
        // Counted so that the test cannot pass just because no label has a marker.
        int marked = 0;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (!label->text().contains(QLatin1Char('&')))
                continue;
            ++marked;
            // Asserted, because the next line goes through the buddy.
            ASSERT_NE(label->buddy(), nullptr) << label->text().toStdString();
            EXPECT_EQ(label->buddy()->window(), &dialog);
        }
        // One label for the size, two for the paper sides and four for the margins make seven.
        EXPECT_EQ(marked, 7) << "the size, the two paper sides and the four margins";
    }
}

TEST_F(PageSetupDialog, OkStoresWhatTheUserChangedAndKeepsExactlyWhatHeDidNot) {
    m_paper.SetMargins({1550, 1500, 1599, 2000});
    CPageSetupDlg dialog(m_paper, m_printer);
    dialog.show();
    // Comes before the typing: it enables the two size fields, and a change of paper would drop
    // margins already typed.
    List(dialog)->setCurrentIndex(UserDefined());
    Type(dialog, CPageSetupDlg::kWidthId, QStringLiteral("200"));
    Type(dialog, CPageSetupDlg::kHeightId, QStringLiteral("300"));
    Type(dialog, CPageSetupDlg::kTopId, QStringLiteral("25"));
    // Landscape is stored as a flag of its own. The typed 200 by 300 mm reach the table unswapped,
    // as the checks below show.
    Button(dialog, CPageSetupDlg::kLandscapeId)->click();
    Button(dialog, 1)->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_paper.GetPaperIndex(), UserDefined());
    EXPECT_EQ(m_paper.GetOrientation(), 1);
    const platform::Rect& size = m_paper.GetTable()[static_cast<std::size_t>(UserDefined())].rect;
    // 200 mm typed are 20000 hundredths in the table.
    EXPECT_EQ(size.right - size.left, 20000);
    EXPECT_EQ(size.bottom - size.top, 30000);
    // 15.50 and 15.99 mm show as 15 and stay as they were; only the top changed.
    EXPECT_EQ(m_paper.GetMargins(), (platform::Rect{1550, 2500, 1599, 2000}));
    // The flag belongs to the printer's row, and another row was chosen.
    EXPECT_EQ(m_paper.GetUsePrinterPage(), 0);
}

TEST_F(PageSetupDialog, OkRefusesASizeOfNoAreaOrMarginsWithoutRoomForTheScore) {
    struct Case {
        const char* name;
        int id;
        const char* typed;
    };
    // Each case spoils one field and leaves the others as they opened. 195 is refused although it
    // is a valid number by itself, because it leaves no width between the left and right margins.
    const Case cases[] = {
        {"zero width", CPageSetupDlg::kWidthId, "0"},
        {"negative height", CPageSetupDlg::kHeightId, "-5"},
        {"left and right margins as wide as the page", CPageSetupDlg::kLeftId, "195"},
        {"bottom margin past the page", CPageSetupDlg::kBottomId, "400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPageSize before;
        // Every case starts from a default paper, the same as the one kept in "before", so no case
        // depends on an earlier one.
        m_paper = CPageSize();
        CPageSetupDlg dialog(m_paper, m_printer);
        dialog.show();
        List(dialog)->setCurrentIndex(UserDefined());
        Type(dialog, c.id, QString::fromUtf8(c.typed));
        // The boxes pile up over the cases, so each case compares with the count before its own
        // click.
        const std::size_t boxes = m_boxes.Shown().size();
        Button(dialog, 1)->click();
        ASSERT_EQ(m_boxes.Shown().size(), boxes + 1);
        EXPECT_EQ(m_boxes.Shown().back().text, g_LangTexts().Row(CPageSetupDlg::kBadPageRow));
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        // A refusal must store nothing at all, so the index, the margins and the size are checked
        // together.
        EXPECT_EQ(m_paper.GetPaperIndex(), before.GetPaperIndex());
        EXPECT_EQ(m_paper.GetMargins(), before.GetMargins());
        EXPECT_EQ(m_paper.GetTable()[static_cast<std::size_t>(UserDefined())].rect,
                  before.GetTable()[static_cast<std::size_t>(UserDefined())].rect);
        // Button 2 is Cancel; it closes the dialog that the refusal left open.
        Button(dialog, 2)->click();
    }
}

TEST_F(PageSetupDialog, ThePrinterPageIsTakenIntoTheDialogAndReachesTheTableOnlyOnOk) {
    // A landscape letter page, 279.4 by 215.9 mm. Neither its sides nor its 6.35 mm margin are
    // whole millimetres, so the fields show 279 and 6 while the table has to receive the exact
    // values.
    print::PrinterPage answer;
    answer.landscape = 1;
    answer.width = 27940;
    answer.height = 21590;
    answer.margins = {635, 1270, 635, 1905};
    answer.description = QStringLiteral("PDF:Letter");
    m_printer.m_answer = answer;
    m_paper.SetMargins({1550, 1500, 1500, 1500});
    const CPageSize before = m_paper;

    // Cancel runs first because it leaves m_paper alone, so the OK round starts from the same
    // state and the expected margins below hold for both.
    for (const int button : {2, 1}) {
        SCOPED_TRACE(button == 1 ? "OK" : "Cancel");
        CPageSetupDlg dialog(m_paper, m_printer);
        dialog.show();
        Button(dialog, CPageSetupDlg::kPrinterPageId)->click();
        // The printer's dialog is shown the table's margins and the printer row's size.
        EXPECT_EQ(m_printer.m_shown.margins, (platform::Rect{1550, 1500, 1500, 1500}));
        EXPECT_EQ(m_printer.m_shown.description, before.GetTable().back().name);
        // The dialog has taken the printer's page over, name included, before anything is stored.
        EXPECT_EQ(List(dialog)->currentIndex(), PrinterRow());
        EXPECT_EQ(List(dialog)->currentText(), QStringLiteral("PDF:Letter"));
        EXPECT_TRUE(Button(dialog, CPageSetupDlg::kUsePrinterPageId)->isChecked());
        EXPECT_TRUE(Button(dialog, CPageSetupDlg::kLandscapeId)->isChecked());
        EXPECT_EQ(Edit(dialog, CPageSetupDlg::kWidthId)->text(), QStringLiteral("279"));
        EXPECT_EQ(Edit(dialog, CPageSetupDlg::kLeftId)->text(), QStringLiteral("6"));
        EXPECT_FALSE(Edit(dialog, CPageSetupDlg::kWidthId)->isEnabled());
        Button(dialog, button)->click();
        if (button == 2) {
            EXPECT_EQ(m_paper.GetUsePrinterPage(), before.GetUsePrinterPage()) << "Cancel changes nothing";
            EXPECT_EQ(m_paper.GetPaperIndex(), before.GetPaperIndex());
            EXPECT_EQ(m_paper.GetMargins(), before.GetMargins());
            EXPECT_EQ(m_paper.GetTable().back().name, before.GetTable().back().name);
            EXPECT_EQ(m_paper.GetTable().back().rect, before.GetTable().back().rect);
        }
    }
    EXPECT_EQ(m_paper.GetUsePrinterPage(), 1);
    EXPECT_EQ(m_paper.GetPaperIndex(), PrinterRow());
    EXPECT_EQ(m_paper.GetOrientation(), 1);
    EXPECT_EQ(m_paper.GetTable().back().name, QStringLiteral("PDF:Letter"));
    // The size is stored as a rectangle from the origin, with the printer's width and height as
    // they came.
    EXPECT_EQ(m_paper.GetTable().back().rect, (platform::Rect{0, 0, 27940, 21590}));
    EXPECT_EQ(m_paper.GetMargins(), answer.margins) << "the printer's exact margins";
}

TEST_F(PageSetupDialog, ACancelledPrinterDialogChangesNothingInTheDialog) {
    CPageSetupDlg dialog(m_paper, m_printer);
    dialog.show();
    // No answer is scripted, so the printer dialog returns 0.
    Button(dialog, CPageSetupDlg::kPrinterPageId)->click();
    EXPECT_EQ(m_printer.m_calls, 1);
    EXPECT_EQ(List(dialog)->currentIndex(), kA4);
    // The row still bears the table's name, so the cancelled page has not reached the list either.
    EXPECT_EQ(List(dialog)->itemText(PrinterRow()), m_paper.GetTable().back().name);
    EXPECT_FALSE(Button(dialog, CPageSetupDlg::kUsePrinterPageId)->isChecked());
}

TEST_F(PageSetupDialog, ChoosingAnotherPaperDropsTypedMarginsAndAListWithoutSelectionKeepsTheEntry) {
    CPageSetupDlg dialog(m_paper, m_printer);
    dialog.show();
    Type(dialog, CPageSetupDlg::kLeftId, QStringLiteral("30"));
    // The new entry brings its own size, and the margins are loaded afresh from the paper: the
    // typed 30 gives way to 15.
    List(dialog)->setCurrentIndex(kA4 + 1);
    EXPECT_EQ(Edit(dialog, CPageSetupDlg::kLeftId)->text(), QStringLiteral("15"));
    EXPECT_EQ(Edit(dialog, CPageSetupDlg::kWidthId)->text(), QStringLiteral("148"));

    // Index -1 clears the selection of the list. OK is still accepted, and the stored entry stays
    // A4, not the row selected in between.
    List(dialog)->setCurrentIndex(-1);
    Button(dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_paper.GetPaperIndex(), kA4);
}

TEST_F(PageSetupDialog, TheUsePrinterPageBoxSelectsThePrinterEntryAndOkStoresItsFlag) {
    CPageSetupDlg dialog(m_paper, m_printer);
    dialog.show();
    // The reverse of selecting the row: ticking the box moves the list to the printer's entry.
    Button(dialog, CPageSetupDlg::kUsePrinterPageId)->click();
    EXPECT_EQ(List(dialog)->currentIndex(), PrinterRow());
    EXPECT_TRUE(Button(dialog, CPageSetupDlg::kUsePrinterPageId)->isChecked());
    EXPECT_EQ(m_paper.GetUsePrinterPage(), 0) << "not before OK";
    Button(dialog, 1)->click();
    EXPECT_EQ(m_paper.GetUsePrinterPage(), 1);
    EXPECT_EQ(m_paper.GetPaperIndex(), PrinterRow());
}

TEST_F(PageSetupDialog, TheOutputPictureDialogOpensWithBmpAndAllPagesAndHandsBackTheChoices) {
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    struct Case {
        int format;
        int pages;
        int button;
        int expectedFormat;
        int expectedPages;
    };
    // The first two numbers are ids of the buttons to click, the last two the values expected
    // back. In the last case EMF and the current page are chosen but cancelled, so the opening
    // choices, BMP and all pages, must come back.
    const Case cases[] = {
        {COutputPictureDlg::kBmpId, COutputPictureDlg::kAllPagesId, 1, COutputPictureDlg::kBmp,
         COutputPictureDlg::kAllPages},
        {COutputPictureDlg::kEmfId, COutputPictureDlg::kCurrentPageId, 1, COutputPictureDlg::kEmf,
         COutputPictureDlg::kCurrentPage},
        {COutputPictureDlg::kEmfId, COutputPictureDlg::kCurrentPageId, 2, COutputPictureDlg::kBmp,
         COutputPictureDlg::kAllPages},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A new dialog for every case, so each one opens with the defaults.
        COutputPictureDlg dialog;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Output Picture"));
        EXPECT_EQ(Button(dialog, COutputPictureDlg::kEmfId)->text(), QStringLiteral("Output EMF"));
        EXPECT_TRUE(Button(dialog, COutputPictureDlg::kBmpId)->isChecked());
        EXPECT_TRUE(Button(dialog, COutputPictureDlg::kAllPagesId)->isChecked());
        for (const int id : {COutputPictureDlg::kBmpId, COutputPictureDlg::kEmfId, COutputPictureDlg::kCurrentPageId,
                             COutputPictureDlg::kAllPagesId})
            EXPECT_TRUE(Button(dialog, id)->isEnabled());
        Button(dialog, c.format)->click();
        Button(dialog, c.pages)->click();
        Button(dialog, c.button)->click();
        EXPECT_EQ(dialog.GetFormat(), c.expectedFormat);
        EXPECT_EQ(dialog.GetPageChoice(), c.expectedPages);
    }
}

} // namespace

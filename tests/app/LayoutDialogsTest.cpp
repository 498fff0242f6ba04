// The overall layout, bars-per-line and page-number dialogs driven as a user
// drives them through the frame's commands, on a song of several pages made
// here; the layout record, the lines, the page numbers and the undo history
// are checked afterwards.
#include "app/MainFrame.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "dialogs/MusicScoreInfoDlg.h"
#include "dialogs/PageLayoutDlg.h"
#include "dialogs/PageMcountPerLineDlg.h"
#include "dialogs/PageNumberDlg.h"
#include "dialogs/SpinEdit.h"
#include "layout/MultiRow.h"
#include "layout/PagesManager.h"
#include "layout/SinglePage.h"
#include "layout/SongPages.h"
#include "model/MusicScore.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"
#include "symbols/LabelCtrl.h"
#include "texts/LangTexts.h"

#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ModalAnswer.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using LayoutDlg = CPageLayoutDlg;
using BarsDlg = CPageMcountPerLineDlg;
using NumberDlg = CPageNumberDlg;

// Each test gets a fresh song already laid out in the page view. Results are read through the
// short accessors below, which look the object up on every call, so a check made after a dialog,
// an undo or a redo sees the state of that moment. Button id 1 is OK and id 2 is Cancel in all
// three dialogs.
class LayoutDialogs : public nvtest::CScrollRowsTest {
protected:
    // The texts this test reads are those of a simplified-Chinese desktop.
    nvtest::CLocaleScope m_locale{"zh_CN.UTF-8"};
    void SetUp() override {
        std::vector<nvtest::PlacedNote> notes;
        // One note per bar, 384 units apart, with the third value running from 60 to 71 and
        // starting over: bar 0 gives 60, bar 11 gives 71, bar 12 gives 60 again. Eighty bars make
        // the song long enough for more than one page.
        for (int bar = 0; bar < 80; ++bar)
            notes.push_back({bar * 384, 96, 60 + bar % 12});
        OpenMidiFile({notes, notes, notes});
        Frame().OnCommand(commands::kWindowPageView);
        // A fatal failure here keeps the test body from running. The page-number test needs this,
        // as it takes the label of the page at index 1.
        ASSERT_GT(Manager().GetPageCount(), 1) << "a song of several pages";
    }

    CPagesManager& Manager() { return Global::Instance().Pages().GetPagesManager(); }
    CPagesUndo& Record() { return SongPages(Frame().Document().Song()).GetPagesUndo(); }
    // This is a reference into the live record, so a test that wants to compare later has to take
    // a copy before it opens a dialog.
    LayoutParams& Params() { return Record().GetParams(); }
    CPageNumber& Numbers() { return SongPages(Frame().Document().Song()).GetPageNumber(); }
    // The tests compare differences of this value, never its absolute size, because opening the
    // song and SetParams come before the count they start from.
    int Steps() { return Frame().Document().Undo().GetLast(); }

    static QLineEdit& Edit(const QWidget& dialog, int id) { return Control<QLineEdit>(dialog, id); }
    static void Click(const QWidget& dialog, int id) { Control<QAbstractButton>(dialog, id).click(); }

    // Changes the record as a test's starting point, one edit of the document.
    void SetParams(const std::function<void(LayoutParams&)>& change) {
        // The change goes to the song the edit hands out and counts once Commit has run. No range
        // is applied on this way, which lets a test plant values that the dialog itself would not
        // accept.
        CSongEdit edit = Frame().Document().Edit();
        change(SongPages(edit.Song()).GetPagesUndo().GetParams());
        edit.Commit();
    }

    // The first system of the first page becomes the selected one.
    CMultiRow& SelectFirstSystem() {
        CMultiRow& system = Manager().GetPages().at(0).GetSystems().at(0);
        // Selecting inside the first track's numbered row is enough to make the whole system the
        // selected one. The check that follows uses EXPECT because ASSERT needs a function
        // returning void, and this one returns a reference.
        system.GetTrackRow(0).GetNumberedRow().SetSelected(1);
        EXPECT_EQ(Global::Instance().Pages().GetSelectedMultiRow(), &system);
        return system;
    }
};

// Values the song holds outside an edit's range open held to it; what is typed
// is held as it is typed, and a spin step moves from what the edit holds.
TEST_F(LayoutDialogs, EditsKeepToTheirRangesAsTheyOpenAndAsTheyAreTyped) {
    // 400 lies above the title height's limit of 300 and shows the clamping at opening. 0 is a
    // valid row spacing and gives the spin step a known start.
    SetParams([](LayoutParams& params) {
        params.nTitleHeight = 400;
        params.nRowSpacing = 0;
    });
    struct Typed {
        const char* name;
        int id;
        const char* text;
        const char* shown;
    };
    // The entries are typed in this order into the same dialog, so the last text for an id is the
    // one OK stores: bars go 70 to 50, then -5 to 1, and the record ends with 1.
    const Typed typed[] = {{"bars above fifty", LayoutDlg::kBarsId, "70", "50"},
                           {"bars below one", LayoutDlg::kBarsId, "-5", "1"},
                           {"row spacing below -100", LayoutDlg::kRowSpacingId, "-150", "-100"},
                           {"density above 160", LayoutDlg::kDensityId, "999", "160"},
                           {"interval inside", LayoutDlg::kIntervalId, "0", "0"}};
    // What the dialog shows is copied out to locals, since its controls are reached only while the
    // lambda runs.
    QString titleShown;
    QString spunRowSpacing;
    ASSERT_TRUE(RunDialog<LayoutDlg>(commands::kScoreLayout, [&](LayoutDlg& dialog) {
        titleShown = Edit(dialog, LayoutDlg::kTitleHeightId).text();
        // The step has to come before the typing loop, which overwrites the row spacing. From 0
        // one step down gives -1, so zero is neither the lower limit nor taken for an empty field.
        Control<CSpinButton>(dialog, LayoutDlg::kRowSpacingSpinId).stepBy(-1);
        spunRowSpacing = Edit(dialog, LayoutDlg::kRowSpacingId).text();
        for (const Typed& t : typed) {
            Edit(dialog, t.id).setText(QString::fromUtf8(t.text));
            // The text is read back straight after it is set, with no OK or Apply in between, so
            // the range must be enforced at the change itself and not when the values are stored.
            EXPECT_EQ(Edit(dialog, t.id).text(), QString::fromUtf8(t.shown)) << t.name;
        }
        Click(dialog, 1);
    }));
    EXPECT_EQ(titleShown, QStringLiteral("300"));
    EXPECT_EQ(spunRowSpacing, QStringLiteral("-1")) << "the down arrow at 0";
    // Nobody typed a title height. The 400 was held to 300 as the dialog opened, and OK wrote that
    // shown value back.
    EXPECT_EQ(Params().nTitleHeight, 300);
    EXPECT_EQ(Params().nBarsPerLine, 1);
    EXPECT_EQ(Params().nRowSpacing, -100);
    EXPECT_EQ(Params().nNoteDensity, 160);
    EXPECT_EQ(Params().nBarNumberInterval, 0);
}

// Apply and OK each store the eleven values as one undo step, and only those;
// undo takes each step back alone. OK with nothing changed records nothing.
TEST_F(LayoutDialogs, ApplyAndOkEachStoreTheValuesAsOneUndoStep) {
    // Nothing clicked or typed below touches the left indent. The -30 therefore has to survive
    // both stores, and the comparison of whole records would notice if it did not.
    SetParams([](LayoutParams& params) { params.nLeftIndent = -30; });
    // A copy, not a reference: it must still hold the old values after Apply and OK have changed
    // the record.
    const LayoutParams before = Params();
    const int steps = Steps();
    int afterApply = -1;
    int systemSpacingAfterApply = 0;
    ASSERT_TRUE(RunDialog<LayoutDlg>(commands::kScoreLayout, [&](LayoutDlg& dialog) {
        Edit(dialog, LayoutDlg::kSystemSpacingId).setText(QStringLiteral("44"));
        Click(dialog, LayoutDlg::kByBeatsId);
        Click(dialog, LayoutDlg::kShowBarNumbersId);
        Click(dialog, LayoutDlg::kApplyId);
        // Count and spacing are read while the dialog is still open, which separates what Apply
        // stored from what OK adds afterwards.
        afterApply = Steps();
        systemSpacingAfterApply = Params().nSystemSpacing;
        EXPECT_TRUE(dialog.isVisible());
        // These two changes come after Apply and so belong to OK's step alone. That is what lets
        // the first undo take back the 9 beats and leave the 44 in place.
        Edit(dialog, LayoutDlg::kBeatsId).setText(QStringLiteral("9"));
        Click(dialog, LayoutDlg::kHideBlankRowsId);
        Click(dialog, 1);
    }));
    EXPECT_EQ(afterApply, steps + 1);
    EXPECT_EQ(systemSpacingAfterApply, 44);
    EXPECT_EQ(Steps(), steps + 2);
    // The expected record is the old one plus the five changes, three from Apply and two from OK.
    LayoutParams expected = before;
    expected.nSystemSpacing = 44;
    expected.nLineFillMode = kBeatsPerLine;
    expected.bShowBarNumbers = 1;
    expected.nBeatsPerLine = 9;
    expected.bHideBlankRows = 1;
    EXPECT_EQ(Params(), expected) << "no other field of the record changes";

    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Params().nBeatsPerLine, before.nBeatsPerLine) << "OK's step undone alone";
    EXPECT_EQ(Params().nSystemSpacing, 44);
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Params().nSystemSpacing, before.nSystemSpacing);
    EXPECT_EQ(Params().nLineFillMode, before.nLineFillMode);

    // Counted anew, because two undos have run since the earlier counts were taken.
    const int unchanged = Steps();
    ASSERT_TRUE(RunDialog<LayoutDlg>(commands::kScoreLayout, [&](LayoutDlg& dialog) { Click(dialog, 1); }));
    EXPECT_EQ(Steps(), unchanged) << "OK with the values as they were";
}

// "标题栏信息" shows the song information window while the dialog stays open;
// Cancel keeps what Apply stored.
TEST_F(LayoutDialogs, TitleInfoShowsTheSongInformationAndCancelKeepsWhatApplyStored) {
    // The window is looked up on each call. findChild gives null when there is no such child,
    // hence the check before the first use.
    const auto info = [this] {
        return Frame().ToolWindows().Get(ToolWindowId::kMusicScoreInfo)->findChild<CMusicScoreInfoDlg*>();
    };
    ASSERT_NE(info(), nullptr);
    // Hidden first, so that finding it shown later can only be put down to the button.
    Frame().ToolWindows().ShowWindow(ToolWindowId::kMusicScoreInfo, false);
    ASSERT_FALSE(info()->IsShown());
    const int steps = Steps();
    bool shownWhileOpen = false;
    bool dialogStayed = false;
    ASSERT_TRUE(RunDialog<LayoutDlg>(commands::kScoreLayout, [&](LayoutDlg& dialog) {
        Click(dialog, LayoutDlg::kTitleInfoId);
        shownWhileOpen = info()->IsShown();
        dialogStayed = dialog.isVisible();
        Edit(dialog, LayoutDlg::kTitleHeightId).setText(QStringLiteral("150"));
        Click(dialog, LayoutDlg::kApplyId);
        // 160 is typed after Apply and then cancelled. The record must end at 150 with one step:
        // Cancel drops what is pending but does not roll Apply back.
        Edit(dialog, LayoutDlg::kTitleHeightId).setText(QStringLiteral("160"));
        Click(dialog, 2);
    }));
    EXPECT_TRUE(shownWhileOpen);
    EXPECT_TRUE(dialogStayed);
    EXPECT_EQ(Params().nTitleHeight, 150);
    EXPECT_EQ(Steps(), steps + 1);
}

// A field that is no number is named in the data-exchange box and keeps the
// dialog open; neither OK nor Apply stores anything.
TEST_F(LayoutDialogs, AFieldThatIsNoNumberIsRefused) {
    const LayoutParams before = Params();
    const int steps = Steps();
    bool openAfterOk = false;
    bool openAfterApply = false;
    std::size_t boxes = 0;
    ASSERT_TRUE(RunDialog<LayoutDlg>(commands::kScoreLayout, [&](LayoutDlg& dialog) {
        // A valid change next to the bad one. If the fields were stored one by one until the first
        // failure, the 7 would reach the record and the comparison with the old copy would fail.
        Edit(dialog, LayoutDlg::kBarsId).setText(QStringLiteral("7"));
        Edit(dialog, LayoutDlg::kRowSpacingId).setText(QStringLiteral("abc"));
        // Counted after the typing, so the two further boxes expected below come from the two
        // clicks, one for Apply and one for OK.
        boxes = m_boxes.Shown().size();
        Click(dialog, LayoutDlg::kApplyId);
        openAfterApply = dialog.isVisible();
        Click(dialog, 1);
        openAfterOk = dialog.isVisible();
        // Both refusals leave the dialog open, so Cancel is needed to end it.
        Click(dialog, 2);
    }));
    EXPECT_TRUE(openAfterApply);
    EXPECT_TRUE(openAfterOk);
    ASSERT_EQ(m_boxes.Shown().size(), boxes + 2);
    EXPECT_EQ(m_boxes.Shown().back(), nvtest::ExchangeErrorBox(LayoutDlg::kRowSpacingId));
    EXPECT_EQ(Params(), before);
    EXPECT_EQ(Steps(), steps);
}

// "默认设置" asks first; No keeps everything, Yes puts the record's values back
// to their defaults, drops the fixed lines and shows the defaults, with no undo
// step.
TEST_F(LayoutDialogs, DefaultsAskFirstAndThenDropEveryLayoutSetting) {
    // The bars-per-line dialog works on the selected system, so one must be selected before the
    // command. Its OK fixes the first line at 2 bars, which gives the defaults a fixed line to
    // drop.
    SelectFirstSystem();
    ASSERT_TRUE(RunDialog<BarsDlg>(commands::kScoreBarsPerLine, [&](BarsDlg& dialog) {
        Edit(dialog, BarsDlg::kCountId).setText(QStringLiteral("2"));
        Click(dialog, 1);
    }));
    // Each value differs from its default, for example 3 bars against 4 and 55 title height
    // against 108, so a field that was not reset would show.
    SetParams([](LayoutParams& params) {
        params.nLineFillMode = kDensityPerLine;
        params.nBarsPerLine = 3;
        params.nBeatsPerLine = 7;
        params.nNoteDensity = 9;
        params.bShowBarNumbers = 1;
        params.bHideBlankRows = 1;
        params.bBuildPages = 0;
        params.nSystemSpacing = 33;
        params.nRowSpacing = 44;
        params.nTitleHeight = 55;
        params.nBarNumberInterval = 2;
    });
    ASSERT_FALSE(Record().GetLines().empty());
    ASSERT_EQ(Record().GetLines().front().bFixed, 1);
    const LayoutParams before = Params();

    struct Case {
        const char* name;
        platform::MsgResult answer;
    };
    // No has to come first: it leaves the prepared record and the fixed line as they were, and the
    // Yes round then starts from them.
    for (const Case& c : {Case{"No", platform::MsgResult::No}, Case{"Yes", platform::MsgResult::Yes}}) {
        SCOPED_TRACE(c.name);
        const int steps = Steps();
        const bool yes = c.answer == platform::MsgResult::Yes;
        // The answer is queued before the dialog runs, because the question comes up inside the
        // click on the defaults button.
        m_boxes.QueueAnswer(c.answer);
        std::vector<QString> shown;
        ASSERT_TRUE(RunDialog<LayoutDlg>(commands::kScoreLayout, [&](LayoutDlg& dialog) {
            Click(dialog, LayoutDlg::kDefaultsId);
            // The order of these ids is the order of the expected lists below: bars, beats,
            // density, system spacing, row spacing, title height, interval.
            for (const int id : {LayoutDlg::kBarsId, LayoutDlg::kBeatsId, LayoutDlg::kDensityId,
                                 LayoutDlg::kSystemSpacingId, LayoutDlg::kRowSpacingId, LayoutDlg::kTitleHeightId,
                                 LayoutDlg::kIntervalId})
                shown.push_back(Edit(dialog, id).text());
            // The flag doubles as the expected state. After No the prepared density mode stands,
            // so "by bars" is off; after Yes the default mode is back and it is on. The two checks
            // with the negated flag work the other way round.
            EXPECT_EQ(Control<QAbstractButton>(dialog, LayoutDlg::kByBarsId).isChecked(), yes);
            EXPECT_EQ(Control<QAbstractButton>(dialog, LayoutDlg::kShowBarNumbersId).isChecked(), !yes);
            EXPECT_EQ(Control<QAbstractButton>(dialog, LayoutDlg::kHideBlankRowsId).isChecked(), !yes);
            EXPECT_EQ(Control<QAbstractButton>(dialog, LayoutDlg::kBuildPagesId).isChecked(), yes);
            // Leaving by Cancel shows that the defaults took effect at the Yes answer and do not
            // wait for OK.
            Click(dialog, 2);
        }));
        ASSERT_FALSE(m_boxes.Shown().empty());
        EXPECT_EQ(m_boxes.Shown().back().text, g_LangTexts().Row(LayoutDlg::kDefaultsQuestionRow));
        EXPECT_EQ(m_boxes.Shown().back().text,
                  QStringLiteral("该默认设置,将清除当前已设置的布局参数,是否继续?"));
        EXPECT_EQ(m_boxes.Shown().back().caption, QStringLiteral("注意!"));
        EXPECT_EQ(Steps(), steps) << "no undo step";
        if (!yes) {
            EXPECT_EQ(shown, (std::vector<QString>{"3", "7", "9", "33", "44", "55", "2"}));
            EXPECT_EQ(Params(), before);
            EXPECT_EQ(Record().GetLines().front().bFixed, 1);
            continue;
        }
        EXPECT_EQ(shown, (std::vector<QString>{"4", "12", "6", "20", "15", "108", "5"}));
        // Compared with a default-constructed record, which also covers fields the dialog does not
        // show.
        EXPECT_EQ(Params(), LayoutParams{});
        for (const LineEntry& line : Record().GetLines())
            EXPECT_EQ(line.bFixed, 0) << "fixed lines gone";
        // The first line was fixed at 2 bars; with the fixing gone it takes the default of 4.
        EXPECT_EQ(Manager().GetLineBarCount(0), 4) << "the lines broken anew";
    }
}

// The bars-per-line dialog shows the count of the selected system's line; the
// count it already has changes nothing and records nothing; another one fixes
// the line, each of Apply and OK one undo step.
TEST_F(LayoutDialogs, BarsPerLineFixesTheLineOfTheSelectedSystem) {
    SetParams([](LayoutParams& params) { params.nBarsPerLine = 7; });
    ASSERT_EQ(Manager().GetLineBarCount(0), 7);
    SelectFirstSystem();
    // Copied before the dialog opens, to be compared after the unchanged OK and again after both
    // undos.
    const std::vector<LineEntry> lines = Manager().GetLines();
    const int steps = Steps();
    QString shown;
    ASSERT_TRUE(RunDialog<BarsDlg>(commands::kScoreBarsPerLine, [&](BarsDlg& dialog) {
        shown = Edit(dialog, BarsDlg::kCountId).text();
        Click(dialog, 1);
    }));
    EXPECT_EQ(shown, QStringLiteral("7"));
    EXPECT_EQ(Steps(), steps) << "OK at the line's count records nothing";
    EXPECT_EQ(Manager().GetLines(), lines);

    // Selected again for the second dialog, so the test does not rely on the selection outlasting
    // the first.
    SelectFirstSystem();
    int afterApply = -1;
    int countAfterApply = 0;
    QString typedBelowOne;
    ASSERT_TRUE(RunDialog<BarsDlg>(commands::kScoreBarsPerLine, [&](BarsDlg& dialog) {
        Edit(dialog, BarsDlg::kCountId).setText(QStringLiteral("-5"));
        typedBelowOne = Edit(dialog, BarsDlg::kCountId).text();
        Edit(dialog, BarsDlg::kCountId).setText(QStringLiteral("3"));
        Click(dialog, BarsDlg::kApplyId);
        afterApply = Steps();
        countAfterApply = Manager().GetLineBarCount(0);
        // Typed over the applied 3 in the same dialog, so OK has a change of its own to record and
        // the total comes to two steps.
        Edit(dialog, BarsDlg::kCountId).setText(QStringLiteral("5"));
        Click(dialog, 1);
    }));
    EXPECT_EQ(typedBelowOne, QStringLiteral("1"));
    EXPECT_EQ(afterApply, steps + 1);
    EXPECT_EQ(countAfterApply, 3);
    EXPECT_EQ(Steps(), steps + 2);
    EXPECT_EQ(Manager().GetLineBarCount(0), 5);
    EXPECT_EQ(Record().GetLines().at(0).bFixed, 1);
    // Bars and lines count from 0: the first line holds bars 0 to 4 and the next one starts at bar
    // 5. That line is not fixed and keeps the record's 7 bars, 5 to 11.
    EXPECT_EQ(Manager().GetLineFirstBar(1), 5) << "the next line starts after it";
    EXPECT_EQ(Manager().GetLineBarCount(1), 7);

    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Manager().GetLineBarCount(0), 3) << "OK's step undone alone";
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Manager().GetLineBarCount(0), 7);
    EXPECT_EQ(Manager().GetLines(), lines);
}

// The page-number dialog from the page view's command and from a page's number
// label; the label learns whether OK was chosen. The lists always hold a choice.
TEST_F(LayoutDialogs, PageNumbersFromTheCommandAndFromAPageLabel) {
    const int steps = Steps();
    CSymbolBase* label = Manager().GetPages().at(1).GetNumberLabel();
    ASSERT_NE(label, nullptr);

    int answered = 0;
    // The answer must be set up before EditProperties is called, since that call returns only when
    // the dialog has closed.
    nvtest::AnswerNextModal<NumberDlg>(answered, [](NumberDlg& dialog) { Click(dialog, 2); });
    EXPECT_EQ(label->EditProperties(Context().Scene(), &Frame(), 0), 0) << "Cancel: no change";
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(Steps(), steps);

    nvtest::AnswerNextModal<NumberDlg>(answered, [](NumberDlg& dialog) {
        EXPECT_EQ(Control<QComboBox>(dialog, NumberDlg::kAlignId).currentText(), QStringLiteral("居中"));
        // The enum value is used as the list index, so the entries of both combo boxes must stand
        // in the order of the CPageNumber values.
        Control<QComboBox>(dialog, NumberDlg::kAlignId).setCurrentIndex(CPageNumber::kRight);
        Control<QComboBox>(dialog, NumberDlg::kFormatId).setCurrentIndex(CPageNumber::kChinese);
        Edit(dialog, NumberDlg::kFirstNumberId).setText(QStringLiteral("5"));
        Click(dialog, 1);
    });
    // The label is fetched from the pages again before each use and not kept across a dialog, as
    // the page's label may be another object after the numbering changes.
    label = Manager().GetPages().at(1).GetNumberLabel();
    EXPECT_EQ(label->EditProperties(Context().Scene(), &Frame(), 0), 1);
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(Numbers().GetPageNumberAlign(), CPageNumber::kRight);
    EXPECT_EQ(Numbers().GetPageNumberFormat(), CPageNumber::kChinese);
    EXPECT_EQ(Numbers().GetFirstPageNumber(), 5);
    EXPECT_EQ(Steps(), steps + 1);
    label = Manager().GetPages().at(1).GetNumberLabel();
    // The page at index 1 is the second page, so with a first number of 5 it carries 5 + 1 = 6.
    EXPECT_EQ(dynamic_cast<CLabelCtrl&>(*label).GetLabelText(), QStringLiteral("第6页"));
    // The step holds the settings: Undo brings the old numbering back, Redo the new.
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Numbers().GetPageNumberAlign(), CPageNumber::kCentred);
    EXPECT_EQ(Numbers().GetFirstPageNumber(), 1);
    Frame().OnCommand(commands::kEditRedo);
    EXPECT_EQ(Numbers().GetPageNumberFormat(), CPageNumber::kChinese);
    EXPECT_EQ(Numbers().GetFirstPageNumber(), 5);

    // Stored values no list holds open as the first choice, and OK stores those.
    Numbers().SetPageNumberAlign(7);
    // Both values are set directly on the song's numbering, past the dialog, whose lists could not
    // produce them.
    Numbers().SetPageNumberFormat(-1);
    const std::size_t boxes = m_boxes.Shown().size();
    bool openAfterBadNumber = false;
    ASSERT_TRUE(RunDialog<NumberDlg>(commands::kScorePageNumber, [&](NumberDlg& dialog) {
        EXPECT_EQ(Control<QComboBox>(dialog, NumberDlg::kAlignId).currentIndex(), 0);
        EXPECT_EQ(Control<QComboBox>(dialog, NumberDlg::kFormatId).currentIndex(), 0);
        // A lone minus sign can be typed, being the start of a negative number, but is no number
        // when OK reads the field. The dialog stays open with one box, and the second OK goes
        // through with 1.
        Edit(dialog, NumberDlg::kFirstNumberId).setText(QStringLiteral("-"));
        Click(dialog, 1);
        openAfterBadNumber = dialog.isVisible();
        Edit(dialog, NumberDlg::kFirstNumberId).setText(QStringLiteral("1"));
        Click(dialog, 1);
    }));
    EXPECT_EQ(Global::Instance().Work().GetEditingView(), Global::kPageView);
    EXPECT_TRUE(openAfterBadNumber);
    ASSERT_EQ(m_boxes.Shown().size(), boxes + 1);
    EXPECT_EQ(m_boxes.Shown().back(), nvtest::ExchangeErrorBox(NumberDlg::kFirstNumberId));
    // Index 0 in both lists stands for centred and plain, so OK replaces the 7 and the -1 although
    // neither list was touched.
    EXPECT_EQ(Numbers().GetPageNumberAlign(), CPageNumber::kCentred);
    EXPECT_EQ(Numbers().GetPageNumberFormat(), CPageNumber::kPlain);
    EXPECT_EQ(Numbers().GetFirstPageNumber(), 1);
}

} // namespace

// The lyric window of the lyric work mode over a song the main frame opened:
// what it shows of the current track, what it writes into it, the undo step
// its changes become, and how its caret and the score's cursor follow each
// other.
#include "app/MainFrame.h"
#include "model/SongBuilder.h"
#include "app/toolwindows/LyricWritingDlg.h"
#include "app/toolwindows/ToolWindows.h"
#include "views/ScrollFormView.h"
#include "commands/CommandIds.h"
#include "model/TimeGrid.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"
#include "ui/EditCtrlEx.h"

#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/SongTicks.h"
#include "tests/support/Utf8Texts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

using nvtest::kQuarter;
using nvtest::U;

// Four quarter notes in track 1's first measure, one note in track 2's.
const std::vector<nvtest::PlacedNote> kSungMelody = {
    {0, kQuarter, 60}, {kQuarter, kQuarter, 62}, {2 * kQuarter, kQuarter, 64}, {3 * kQuarter, kQuarter, 65}};
const std::vector<nvtest::PlacedNote> kSecond = {{0, 4 * kQuarter, 48}};

constexpr int kNormalModeButton = CScrollFormView::kModeSelect;
constexpr int kLyricModeButton = CScrollFormView::kModeLyrics;

class LyricWriting : public nvtest::CScrollRowsTest {
protected:
    void SetUp() override {
        OpenMidiFile({kSungMelody, kSecond});
        Frame().OnCommand(commands::kWindowScrollView);
        Song().SetCurrentTrack(1);
        Frame().Document().SetModified(false);
        m_dialog = dynamic_cast<CLyricWritingDlg*>(Frame().ToolWindows().Get(ToolWindowId::kLyricWriting));
        ASSERT_NE(m_dialog, nullptr);
        EnterLyricMode();
        ASSERT_TRUE(m_dialog->isVisible());
        m_startStep = Steps();
    }
    void TearDown() override {
        if (m_dialog->isVisible())
            m_dialog->OnClose();
        nvtest::CScrollRowsTest::TearDown();
    }

    // The scroll window's work-mode button of a mode.
    QToolButton& ModeButton(int id) { return Control<QToolButton>(*Frame().Windows().ScrollForm(), id); }
    // The lyric mode's button pressed, as the user enters the mode.
    void EnterLyricMode() { ModeButton(kLyricModeButton).click(); }

    int Steps() { return Frame().Document().Undo().GetCurrent(); }
    midi::CMidiTrack& Track(int index = 1) { return *CSongBuilder(Song()).Track(index); }
    QString Verse(int verse, int track = 1) { return Track(track).Lyrics().GetVerseText(verse); }
    CMultiLineEditCtrlEx& Edit() { return Control<CMultiLineEditCtrlEx>(*m_dialog, CLyricWritingDlg::kLyricEdit); }
    QComboBox& Rows() { return Control<QComboBox>(*m_dialog, CLyricWritingDlg::kRowBox); }
    QLineEdit& Field(int id) { return Control<QLineEdit>(*m_dialog, id); }
    void Click(int id) { Control<QPushButton>(*m_dialog, id).click(); }
    // Text typed at the caret, as an input method puts it in.
    void Type(const char* text) { Edit().insertPlainText(U(text)); }
    // The lyrics of the track as the undo step holds it.
    QString RecordedVerse(int verse) {
        const CUndoManager& undo = Frame().Document().Undo();
        return undo.GetSnapshot(undo.GetCurrent()).GetTrack(1)->Lyrics().GetVerseText(verse);
    }
    int CursorTick() { return Frame().Services().Work().CursorTick(); }
    int NoteTick(const midi::LyricSyllable& syllable) {
        return MeasureBeatStepToTick(Song().GetMeasureInfo(), syllable.measure, syllable.beat, syllable.step);
    }

    CLyricWritingDlg* m_dialog = nullptr;
    int m_startStep = 0;
};

// The lyric mode chooses the current track: its name in the caption, its
// settings in the fields, its first row in the edit.
TEST_F(LyricWriting, TheLyricModeShowsTheCurrentTrack) {
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    Frame().ToolWindows().ApplyTexts();
    EXPECT_EQ(m_dialog->TrackIndex(), 1);
    EXPECT_EQ(m_dialog->windowTitle(), U("填写歌词: [ ") + Track().GetName() + U(" ]"));
    ASSERT_EQ(Rows().count(), CLyricWritingDlg::kRowCount);
    EXPECT_EQ(Rows().itemText(0), U("第1行"));
    EXPECT_EQ(Rows().itemText(24), U("第25行"));
    EXPECT_EQ(Rows().currentIndex(), 0);
    EXPECT_EQ(Field(CLyricWritingDlg::kSpacingEdit).text().toInt(), Track().GetNotation().lyricLineSpacing);
    EXPECT_EQ(Field(CLyricWritingDlg::kOffsetEdit).text().toInt(), Track().GetNotation().lyricDistance);
    EXPECT_EQ(Control<QPushButton>(*m_dialog, CLyricWritingDlg::kAutoFormat).text(), U("自动分隔"));
    EXPECT_EQ(Control<QPushButton>(*m_dialog, CLyricWritingDlg::kClose).text(), U("关闭"));
    EXPECT_EQ(Steps(), m_startStep) << "loading changes nothing";
    EXPECT_FALSE(Frame().Document().IsModified());

    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    Frame().ToolWindows().ApplyTexts();
    EXPECT_EQ(m_dialog->windowTitle(), U("Input Lyric: [ ") + Track().GetName() + U(" ]"));
    EXPECT_EQ(Control<QPushButton>(*m_dialog, CLyricWritingDlg::kClearFormat).text(), U("Clear Format"));
    EXPECT_EQ(Rows().itemText(1), U("Line 2")) << "the rows are named in the interface's language";
    EXPECT_EQ(Rows().count(), CLyricWritingDlg::kRowCount);

    m_boxes.QueueAnswer(platform::MsgResult::No);
    Click(CLyricWritingDlg::kClearFormat);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, U("This clears the separators already added. Are you sure you want to do this?"));
    EXPECT_EQ(m_boxes.Shown()[0].caption, U("Notice!"));
    EXPECT_EQ(Steps(), m_startStep) << "No changes nothing";
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    Frame().ToolWindows().ApplyTexts();
}

// Typed syllables land on the notes at once, on a copy of the track the undo
// history does not share; Auto format and Close make all of it one step,
// which undo takes back whole.
TEST_F(LyricWriting, TypingAutoFormatAndCloseAreOneUndoStep) {
    const midi::CMidiTrack* recorded = &Track();
    Type("我爱");
    EXPECT_TRUE(Frame().Document().IsModified());
    EXPECT_NE(&Track(), recorded) << "the history's track is not edited";
    EXPECT_EQ(RecordedVerse(0), QString());
    Type("你");
    EXPECT_EQ(Verse(0), U("我爱你/"));

    m_boxes.QueueAnswer(platform::MsgResult::Yes);
    g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    Click(CLyricWritingDlg::kAutoFormat);
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, U("当前操作，将清除已添加的分隔符，然后自动添加分隔符，你确定要执行此操作吗？"));
    EXPECT_EQ(m_boxes.Shown()[0].caption, U("注意！"));
    EXPECT_EQ(Edit().toPlainText(), U("我/爱/你/"));
    const auto& syllables = Track().Lyrics().GetVerses().at(0).syllables;
    ASSERT_EQ(syllables.size(), 3u);
    for (std::size_t i = 0; i < syllables.size(); ++i)
        EXPECT_EQ(NoteTick(syllables[i]), kSungMelody[i].tick) << "one syllable under each note";
    EXPECT_EQ(Steps(), m_startStep) << "nothing recorded while typing";

    m_dialog->OnClose();
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(Frame().Services().Work().GetWorkMode(), CWorkState::kWorkNormal);
    EXPECT_TRUE(ModeButton(kNormalModeButton).isChecked());
    EXPECT_FALSE(ModeButton(kLyricModeButton).isChecked());
    EXPECT_EQ(Steps(), m_startStep + 1);
    EXPECT_EQ(RecordedVerse(0), U("我/爱/你/"));
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Verse(0), QString()) << "the old lyrics back in one step";
}

// Auto format and Clear format answered No change nothing; answered Yes they
// edit a fresh copy of the track as typing does, and the step holds them.
TEST_F(LyricWriting, FormatsAskFirstAndEditAFreshCopy) {
    Type("你好，世界");
    m_dialog->OnClose();
    EnterLyricMode();
    const int step = Steps();
    const midi::CMidiTrack* recorded = &Track();
    ASSERT_EQ(Edit().toPlainText(), U("你好，世界/"));
    struct Case {
        int button;
        platform::MsgResult answer;
        const char* shown;
    };
    for (const Case& c : {Case{CLyricWritingDlg::kAutoFormat, platform::MsgResult::No, "你好，世界/"},
                          Case{CLyricWritingDlg::kClearFormat, platform::MsgResult::No, "你好，世界/"},
                          Case{CLyricWritingDlg::kAutoFormat, platform::MsgResult::Yes, "你/ 好，/世/界/"},
                          Case{CLyricWritingDlg::kClearFormat, platform::MsgResult::Yes, "你好，世界"},
                          Case{CLyricWritingDlg::kAutoFormat, platform::MsgResult::Yes, "你/ 好，/世/界/"}}) {
        SCOPED_TRACE(c.shown);
        const bool changes = c.answer == platform::MsgResult::Yes;
        m_boxes.QueueAnswer(c.answer);
        Click(c.button);
        EXPECT_EQ(Edit().toPlainText(), U(c.shown));
        QString verse = U(c.shown);
        if (!verse.endsWith(QLatin1Char('/')))
            verse += QLatin1Char('/');
        EXPECT_EQ(Verse(0), verse);
        EXPECT_EQ(&Track() != recorded, changes || m_dialog->HasPendingChange());
        EXPECT_EQ(RecordedVerse(0), U("你好，世界/")) << "the history's track stays as recorded";
    }
    m_dialog->OnClose();
    EXPECT_EQ(Steps(), step + 1);
    EXPECT_EQ(RecordedVerse(0), U("你/ 好，/世/界/"));
}

// A horizontal offset typed is stored in the row as typed; only the spin's
// arrows are held to -100..100, and its position stands 100 above the offset.
TEST_F(LyricWriting, AHorizontalOffsetTypedIsStoredInTheRow) {
    Field(CLyricWritingDlg::kShiftEdit).setText(QStringLiteral("250"));
    EXPECT_EQ(Track().Lyrics().GetVerses().at(0).offset, 250);
    Field(CLyricWritingDlg::kShiftEdit).setText(QStringLiteral("-30"));
    EXPECT_EQ(Track().Lyrics().GetVerses().at(0).offset, -30);
    EXPECT_EQ(Control<CSpinButton>(*m_dialog, CLyricWritingDlg::kShiftSpin).value(), 70);
    Rows().setCurrentIndex(2);
    Field(CLyricWritingDlg::kShiftEdit).setText(QStringLiteral("7"));
    EXPECT_EQ(Track().Lyrics().GetVerses().at(2).offset, 7);
    EXPECT_EQ(Track().Lyrics().GetVerses().at(0).offset, -30);
    Rows().setCurrentIndex(0);
    EXPECT_EQ(Field(CLyricWritingDlg::kShiftEdit).text(), QStringLiteral("-30"));
    Field(CLyricWritingDlg::kSpacingEdit).setText(QStringLiteral("12"));
    Field(CLyricWritingDlg::kOffsetEdit).setText(QStringLiteral("40"));
    EXPECT_EQ(Track().GetNotation().lyricLineSpacing, 12);
    EXPECT_EQ(Track().GetNotation().lyricDistance, 40);
    m_dialog->OnClose();
    EXPECT_EQ(Steps(), m_startStep + 1) << "the settings join the one step";
}

// Text typed into the row box names no row: the row chosen last stays the
// one written.
TEST_F(LyricWriting, TextTypedIntoTheRowBoxKeepsTheLastRow) {
    Rows().setCurrentIndex(3);
    Rows().lineEdit()->setText(QStringLiteral("x"));
    Type("甲/乙/");
    EXPECT_EQ(m_dialog->Row(), 3);
    EXPECT_EQ(Verse(3), U("甲/乙/"));
    EXPECT_EQ(Verse(0), QString());
}

// A click in the third syllable moves the score's cursor to the third note;
// the cursor moved to a note puts the caret in that note's syllable.
TEST_F(LyricWriting, TheCaretAndTheCursorFollowEachOther) {
    Type("do/re/mi/fa/");
    const auto& typed = Track().Lyrics().GetVerses().at(0).syllables;
    ASSERT_EQ(typed.size(), 4u);
    EXPECT_EQ(NoteTick(typed[3]), kSungMelody[3].tick) << "the first text typed is on the notes at once";
    m_dialog->OnClose();
    EnterLyricMode();
    // Into "mi", between its letters.
    QTextCursor caret = Edit().textCursor();
    caret.setPosition(7);
    const QPoint point = Edit().cursorRect(caret).center();
    QTest::mouseClick(Edit().viewport(), Qt::LeftButton, Qt::NoModifier, point);
    ASSERT_TRUE(nvtest::WaitFor([this] { return CursorTick() == kSungMelody[2].tick; })) << CursorTick();
    EXPECT_EQ(m_dialog->SyllableAtCaret(), 2);

    // The cursor put on a note as a press of the lyric tool puts it, then
    // moved from note to note as the score's arrow keys move it.
    Frame().Services().Work().SetCursorTick(kSungMelody[1].tick);
    Frame().ToolWindowPart().LyricCaret().MoveCaretToCursor();
    EXPECT_EQ(m_dialog->SyllableAtCaret(), 1);
    EXPECT_EQ(Edit().textCursor().position(), 3) << "at the syllable's start";
    struct Step {
        bool forward;
        int note;
    };
    for (const Step step : {Step{true, 2}, Step{true, 3}, Step{false, 2}, Step{false, 1}, Step{false, 0}}) {
        if (step.forward)
            Frame().Services().Cursor().MoveCursorToNextNote(false);
        else
            Frame().Services().Cursor().MoveCursorToPrevNote(false);
        ASSERT_EQ(CursorTick(), kSungMelody[static_cast<std::size_t>(step.note)].tick);
        EXPECT_EQ(m_dialog->SyllableAtCaret(), step.note);
        EXPECT_EQ(Edit().textCursor().position(), 3 * step.note);
    }
    EXPECT_EQ(Steps(), m_startStep + 1) << "moving records nothing";
}

// Another track chosen records the changes waiting as one step and shows its
// own lyrics.
TEST_F(LyricWriting, AnotherTrackRecordsTheWaitingStep) {
    Type("la/");
    ASSERT_TRUE(m_dialog->HasPendingChange());
    m_dialog->SelectTrack(2);
    EXPECT_FALSE(m_dialog->HasPendingChange());
    EXPECT_EQ(Steps(), m_startStep + 1);
    EXPECT_EQ(RecordedVerse(0), U("la/"));
    EXPECT_EQ(m_dialog->TrackIndex(), 2);
    EXPECT_EQ(Edit().toPlainText(), QString());
    Type("so/");
    EXPECT_EQ(Verse(0, 2), U("so/"));
    EXPECT_EQ(Verse(0, 1), U("la/"));
    m_dialog->SelectTrack(-1);
    EXPECT_EQ(m_dialog->TrackIndex(), 2) << "-1 chooses nothing";
    Frame().OnCommand(commands::kEditUndo);
    EXPECT_EQ(Verse(0, 2), QString()) << "the undo takes the waiting step first";
    EXPECT_EQ(Verse(0, 1), U("la/"));
}

} // namespace

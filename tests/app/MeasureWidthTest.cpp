// The measure scale window and the measure width dialog over the bar grid of a
// song the main frame opened: what they show, what they write, and the undo
// steps and modified flag their changes leave.
#include "app/MainFrame.h"
#include "app/toolwindows/MeasureScaleSettingDlg.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "dialogs/MeasureWidthDlg.h"
#include "model/MeasureInfo.h"
#include "model/SongBuilder.h"
#include "model/TimeGrid.h"
#include "render/MeasureWidthTarget.h"
#include "shell/Global.h"
#include "shell/ScoreViewPeers.h"
#include "shell/SongDocument.h"
#include "views/PianoRollDlg.h"
#include "views/ScrollViewCtrl.h"

#include "tests/app/ScrollRowsFixture.h"
#include "tests/support/SongTicks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using nvtest::kQuarter;

// An empty measure the tests aim at, and the measure after it.
constexpr int kMeasure = 3;

class MeasureWidth : public nvtest::CScrollRowsTest {
protected:
    // Notes in the first two measures; the measures after them are empty.
    static inline const std::vector<nvtest::PlacedNote> kNotes = {{0, kQuarter, 60}, {5 * kQuarter, kQuarter, 62}};

    void SetUp() override {
        OpenMidiFile({kNotes});
        Frame().OnCommand(commands::kWindowScrollView);
        m_rows->ScrollToBar(0);
        Frame().Document().SetModified(false);
        m_scale = dynamic_cast<CMeasureScaleSettingDlg*>(Frame().ToolWindows().Get(ToolWindowId::kMeasureScaleSetting));
        ASSERT_NE(m_scale, nullptr);
    }
    void TearDown() override {
        m_scale->ShowPopup(false);
        nvtest::CScrollRowsTest::TearDown();
    }

    CMeasureInfo& Grid() { return CSongBuilder(Song()).MeasureInfo(); }
    int Steps() { return Frame().Document().Undo().GetCurrent(); }
    bool Modified() { return Frame().Document().IsModified(); }
    // The scroll view's x of a grid point.
    int XOf(int measure, int beat, int step) {
        return MeasureBeatStepToX(Grid(), measure, beat, step, nullptr, CScrollViewCtrl::kTimeAxisOffset,
                                  Context().XScale());
    }
    // The scroll view's x of a measure's left edge.
    int EdgeOf(int measure) {
        return MeasureToX(Grid(), measure, nullptr, CScrollViewCtrl::kTimeAxisOffset, Context().XScale());
    }
    void Refresh() { ASSERT_TRUE(Frame().RefreshScore(0, 0)); }
    QSlider& Trackbar() {
        return *m_scale->findChild<QSlider*>(QString::number(CMeasureScaleSettingDlg::kTrackbarId));
    }
    QString ValueText() {
        return m_scale->findChild<QLineEdit*>(QString::number(CMeasureScaleSettingDlg::kValueId))->text();
    }
    // The window aimed at a point of the scroll view's ruler band and shown, as
    // the view shows it.
    void Aim(int x, int bandPart) {
        m_scale->SetTarget(x, 20, bandPart, nullptr);
        m_scale->ShowPopup(true);
    }

    // Runs the width dialog through its command; the steps act on it while it is open.
    void RunWidthDialog(const std::function<void(CMeasureWidthDlg&)>& steps) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CMeasureWidthDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ran = true;
            steps(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        Frame().OnCommand(commands::kScoreRulerMode);
        EXPECT_TRUE(ran);
    }
    template <typename Control>
    static Control& ControlOf(CMeasureWidthDlg& dialog, int id) {
        return *dialog.findChild<Control*>(QString::number(id));
    }
    static void PressKey(QWidget& window, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
    }
    QCheckBox& PianoRollInputBox() {
        return *Frame().Windows().PianoRoll()->findChild<QCheckBox*>(QString::number(CPianoRollDlg::kInputModeId));
    }

    CMeasureScaleSettingDlg* m_scale = nullptr;
};

// The frame's window is the views' measure-width window.
TEST_F(MeasureWidth, TheScaleWindowIsTheViewsMeasureWidthWindow) {
    EXPECT_FALSE(m_scale->isVisible()) << "made hidden";
    EXPECT_EQ(Trackbar().minimum(), CMeasureScaleSettingDlg::kMinValue);
    EXPECT_EQ(Trackbar().maximum(), CMeasureScaleSettingDlg::kMaxValue);
    CMeasureWidthPopup& views = Frame().ToolWindowPart().MeasureWidth();
    views.SetTarget(XOf(kMeasure, 1, 0), 20, CMeasureWidthTarget::kWholeMeasureBand, nullptr);
    views.ShowPopup(true);
    EXPECT_TRUE(m_scale->isVisible());
    EXPECT_EQ(m_scale->Target().GetMeasure(), kMeasure);
}

// In input mode a beat is aimed at as a whole: the window stands at the beat's
// start and shows its width; in layout mode a step, the window at the point.
TEST_F(MeasureWidth, ABeatInInputModeAnchorsAtItsStartAndShowsItsWidth) {
    Grid().SetLayoutMode(CMeasureInfo::kBeatMode);
    Grid().ResetWidths(0);
    Refresh();
    const int beatStart = XOf(kMeasure, 1, 0);
    const int x = (beatStart + XOf(kMeasure, 2, 0)) / 2;
    ASSERT_GT(x, beatStart);
    Aim(x, 1);
    EXPECT_EQ(m_scale->Target().GetKind(), CMeasureWidthTarget::kBeatOrStep);
    EXPECT_EQ(m_scale->Target().GetMeasure(), kMeasure);
    EXPECT_EQ(m_scale->Target().GetBeat(), 1);
    EXPECT_EQ(m_scale->GetAnchorX(x, nullptr), beatStart);
    EXPECT_EQ(Trackbar().value(), 20);
    EXPECT_EQ(ValueText(), QStringLiteral("20"));

    Trackbar().setValue(60);
    EXPECT_EQ(Grid().GetMeasure(kMeasure).beatWidths[1], 60);
    EXPECT_EQ(Grid().GetMeasure(kMeasure).beatWidths[0], 20) << "only the beat aimed at";
    EXPECT_EQ(ValueText(), QStringLiteral("60"));

    m_scale->ShowPopup(false);
    Grid().SetLayoutMode(CMeasureInfo::kSplitMode);
    Refresh();
    const int stepX = (XOf(kMeasure, 1, 2) + XOf(kMeasure, 1, 3)) / 2;
    Aim(stepX, 1);
    EXPECT_EQ(m_scale->Target().GetSplit(), 2);
    EXPECT_EQ(m_scale->GetAnchorX(stepX, nullptr), stepX) << "a step: the window at the point";
    Trackbar().setValue(Trackbar().value() + 7);
    const MeasureStepInfo& record = Grid().GetMeasure(kMeasure);
    EXPECT_EQ(record.splitWidths[record.nSplitsPerBeat + 2], Trackbar().value());
}

// The upper band aims at the whole measure: its factor times 180 on the
// trackbar, three decimals in the number; moving writes the factor of that
// measure alone.
TEST_F(MeasureWidth, TheWholeMeasureShowsItsFactorAndTakesTheTrackbarsOver180) {
    Aim((XOf(kMeasure, 0, 0) + XOf(kMeasure, 1, 0)) / 2, CMeasureWidthTarget::kWholeMeasureBand);
    EXPECT_EQ(m_scale->Target().GetKind(), CMeasureWidthTarget::kWholeMeasure);
    EXPECT_EQ(Trackbar().value(), 180);
    EXPECT_EQ(ValueText(), QStringLiteral("1.000"));
    Trackbar().setValue(270);
    EXPECT_FLOAT_EQ(Grid().GetMeasure(kMeasure).widthFactor, 1.5f);
    EXPECT_FLOAT_EQ(Grid().GetMeasure(kMeasure + 1).widthFactor, 1.0f);
    EXPECT_EQ(ValueText(), QStringLiteral("1.500"));
    EXPECT_GT(EdgeOf(kMeasure + 1) - EdgeOf(kMeasure), EdgeOf(kMeasure + 2) - EdgeOf(kMeasure + 1))
        << "the view placed the measures again";
}

// The gaps before and after the notes are their own targets.
TEST_F(MeasureWidth, TheGapsBeforeAndAfterTheNotesAreTargetsOfTheirOwn) {
    struct Case {
        const char* name;
        int x;
        CMeasureWidthTarget::Kind kind;
        std::int32_t MeasureStepInfo::*field;
    };
    const Case cases[] = {
        {"lead gap", XOf(kMeasure, 0, 0) - 1, CMeasureWidthTarget::kLeadGap, &MeasureStepInfo::leftMargin},
        {"tail gap", EdgeOf(kMeasure + 1) - 3, CMeasureWidthTarget::kTailGap, &MeasureStepInfo::rightMargin},
    };
    for (const Case& c : cases) {
        Aim(c.x, 1);
        ASSERT_EQ(m_scale->Target().GetKind(), c.kind) << c.name;
        EXPECT_EQ(m_scale->Target().GetMeasure(), kMeasure) << c.name;
        const std::int32_t before = Grid().GetMeasure(kMeasure).*c.field;
        EXPECT_EQ(Trackbar().value(), before) << c.name;
        Trackbar().setValue(before + 11);
        EXPECT_EQ(Grid().GetMeasure(kMeasure).*c.field, before + 11) << c.name;
        EXPECT_EQ(Grid().GetMeasure(kMeasure + 1).*c.field, before) << c.name << ": the next measure keeps its own";
        m_scale->ShowPopup(false);
    }
}

// The moves between one show and the next hide are one undo step and mark the
// song modified; a session without a move leaves neither. Undo puts the
// width back.
TEST_F(MeasureWidth, EachSessionWithAMoveIsOneUndoStep) {
    const int steps = Steps();
    Aim(XOf(kMeasure, 1, 0), CMeasureWidthTarget::kWholeMeasureBand);
    m_scale->ShowPopup(false);
    EXPECT_EQ(Steps(), steps) << "no move, no step";
    EXPECT_FALSE(Modified());

    Aim(XOf(kMeasure, 1, 0), CMeasureWidthTarget::kWholeMeasureBand);
    for (const int position : {200, 230, 270})
        Trackbar().setValue(position);
    EXPECT_EQ(Steps(), steps) << "the session is still open";
    EXPECT_TRUE(m_scale->HasPendingChange());
    PressKey(*m_scale, Qt::Key_Escape);
    EXPECT_FALSE(m_scale->isVisible());
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(Modified());
    m_scale->CommitPendingChange();
    EXPECT_EQ(Steps(), steps + 1) << "committed once";

    Frame().OnCommand(commands::kEditUndo);
    EXPECT_FLOAT_EQ(Grid().GetMeasure(kMeasure).widthFactor, 1.0f);
    Frame().OnCommand(commands::kEditRedo);
    EXPECT_FLOAT_EQ(Grid().GetMeasure(kMeasure).widthFactor, 1.5f);
}

// A width being set when the song is to go is a change like any other: the
// window hides, the change is one step and the user is asked to save it.
TEST_F(MeasureWidth, AWidthBeingSetIsAskedAboutWhenTheSongIsToGo) {
    const int steps = Steps();
    Aim(XOf(kMeasure, 1, 0), CMeasureWidthTarget::kWholeMeasureBand);
    Trackbar().setValue(300);
    ASSERT_FALSE(Modified());
    m_boxes.QueueAnswer(platform::MsgResult::Cancel);
    EXPECT_FALSE(Frame().Files().MaySongGo());
    EXPECT_FALSE(m_scale->isVisible());
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_EQ(m_boxes.Shown().size(), 1u) << "the save question";
}

// A right press in the scroll view's ruler band shows the window at the anchor
// of the part pressed, 3 pixels above the point.
TEST_F(MeasureWidth, ARightPressInTheScrollViewsRulerBandShowsTheWindowAtTheAnchor) {
    Grid().SetLayoutMode(CMeasureInfo::kBeatMode);
    Refresh();
    const QPoint band((XOf(kMeasure, 2, 0) + XOf(kMeasure, 3, 0)) / 2, 25);
    const auto send = [this, band](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(band), m_rows->mapToGlobal(QPointF(band)), Qt::RightButton, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(m_rows, &event);
    };
    send(QEvent::MouseButtonPress, Qt::RightButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    ASSERT_TRUE(m_scale->isVisible());
    EXPECT_EQ(m_scale->Target().GetBeat(), 2);
    EXPECT_EQ(m_scale->pos(), m_rows->mapToGlobal(QPoint(XOf(kMeasure, 2, 0), band.y() - 3)));
}

// The spacings are held to their ranges as they are typed, and go into the
// grid; closing makes the changes one undo step.
TEST_F(MeasureWidth, TheSpacingsAreHeldToTheirRangesAndClosingIsOneStep) {
    struct Case {
        int edit;
        const char* typed;
        const char* shown;
        int stored;
        int (CMeasureInfo::*read)() const;
    };
    const Case cases[] = {
        {CMeasureWidthDlg::kMinSpacingEdit, "500", "160", 160, &CMeasureInfo::GetMinNoteSpacing},
        {CMeasureWidthDlg::kMinSpacingEdit, "5", "20", 20, &CMeasureInfo::GetMinNoteSpacing},
        {CMeasureWidthDlg::kBeatGapEdit, "500", "160", 160, &CMeasureInfo::GetBeatGap},
        {CMeasureWidthDlg::kBeatGapEdit, "5", "10", 10, &CMeasureInfo::GetBeatGap},
    };
    for (const Case& c : cases) {
        const int steps = Steps();
        RunWidthDialog([&](CMeasureWidthDlg& dialog) {
            QLineEdit& edit = ControlOf<QLineEdit>(dialog, c.edit);
            edit.setText(QString::fromUtf8(c.typed));
            EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown)) << c.typed;
            EXPECT_EQ((Grid().*c.read)(), c.stored) << c.typed;
            ControlOf<QAbstractButton>(dialog, CMeasureWidthDlg::kClose).click();
        });
        EXPECT_EQ((Grid().*c.read)(), c.stored) << c.typed;
        EXPECT_EQ(Steps(), steps + 1) << c.typed;
        EXPECT_TRUE(Modified()) << c.typed;
    }
}

// Closing without a change leaves no step and the song unmodified.
TEST_F(MeasureWidth, ClosingTheWidthDialogWithoutAChangeLeavesNoStep) {
    const int steps = Steps();
    RunWidthDialog(
        [](CMeasureWidthDlg& dialog) { ControlOf<QAbstractButton>(dialog, CMeasureWidthDlg::kClose).click(); });
    EXPECT_EQ(Steps(), steps);
    EXPECT_FALSE(Modified());
}

// The piano-roll mode puts the grid in that mode, offers no minimum spacing and
// checks the piano roll's input-mode box; the layout mode offers it again.
TEST_F(MeasureWidth, ThePianoRollModeChecksTheRollsInputModeAndOffersNoMinimumSpacing) {
    Grid().SetLayoutMode(CMeasureInfo::kSplitMode);
    PianoRollInputBox().setChecked(false);
    RunWidthDialog([this](CMeasureWidthDlg& dialog) {
        EXPECT_TRUE(ControlOf<QAbstractButton>(dialog, CMeasureWidthDlg::kLayoutMode).isChecked());
        EXPECT_TRUE(ControlOf<QLineEdit>(dialog, CMeasureWidthDlg::kMinSpacingEdit).isEnabled());
        ControlOf<QAbstractButton>(dialog, CMeasureWidthDlg::kPianoRollMode).click();
        EXPECT_EQ(Grid().GetLayoutMode(), CMeasureInfo::kEqualMode);
        EXPECT_FALSE(ControlOf<QLineEdit>(dialog, CMeasureWidthDlg::kMinSpacingEdit).isEnabled());
        EXPECT_TRUE(ControlOf<QLineEdit>(dialog, CMeasureWidthDlg::kBeatGapEdit).isEnabled());
        EXPECT_TRUE(PianoRollInputBox().isChecked());

        ControlOf<QAbstractButton>(dialog, CMeasureWidthDlg::kInputMode).click();
        EXPECT_EQ(Grid().GetLayoutMode(), CMeasureInfo::kBeatMode);
        EXPECT_FALSE(ControlOf<QLineEdit>(dialog, CMeasureWidthDlg::kMinSpacingEdit).isEnabled());
        EXPECT_FALSE(PianoRollInputBox().isChecked());
        ControlOf<QAbstractButton>(dialog, CMeasureWidthDlg::kLayoutMode).click();
        EXPECT_TRUE(ControlOf<QLineEdit>(dialog, CMeasureWidthDlg::kMinSpacingEdit).isEnabled());
        ControlOf<QAbstractButton>(dialog, CMeasureWidthDlg::kClose).click();
    });
}

// Reset gives every measure its default widths at once; Escape then puts the
// grid back as it was when the dialog opened, with no step.
TEST_F(MeasureWidth, EscapeAfterResetPutsTheGridBack) {
    Grid().GetMeasure(kMeasure).widthFactor = 2.0f;
    Grid().GetMeasure(kMeasure + 2).widthFactor = 0.5f;
    Grid().SetLayoutMode(CMeasureInfo::kSplitMode);
    Refresh();
    const int wideMeasure = EdgeOf(kMeasure + 1) - EdgeOf(kMeasure);
    const int steps = Steps();
    RunWidthDialog([&](CMeasureWidthDlg& dialog) {
        ControlOf<QAbstractButton>(dialog, CMeasureWidthDlg::kPianoRollMode).click();
        ControlOf<QAbstractButton>(dialog, CMeasureWidthDlg::kReset).click();
        EXPECT_FLOAT_EQ(Grid().GetMeasure(kMeasure).widthFactor, 1.0f);
        EXPECT_FLOAT_EQ(Grid().GetMeasure(kMeasure + 2).widthFactor, 1.0f);
        EXPECT_LT(EdgeOf(kMeasure + 1) - EdgeOf(kMeasure), wideMeasure) << "laid out at once";
        PressKey(dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_FLOAT_EQ(Grid().GetMeasure(kMeasure).widthFactor, 2.0f);
    EXPECT_FLOAT_EQ(Grid().GetMeasure(kMeasure + 2).widthFactor, 0.5f);
    EXPECT_EQ(Grid().GetLayoutMode(), CMeasureInfo::kSplitMode);
    EXPECT_FALSE(PianoRollInputBox().isChecked()) << "the roll follows the mode put back";
    EXPECT_EQ(EdgeOf(kMeasure + 1) - EdgeOf(kMeasure), wideMeasure) << "laid out again";
    EXPECT_EQ(Steps(), steps);
    EXPECT_FALSE(Modified());
}

} // namespace

/*
 * Builds the piano roll's pane and turns its buttons into calls on the roll view, which does the
 * drawing and editing. Resizing and zooming both end in LayoutView, which places the view and has
 * its key column laid out again. The lane button flips a flag and passes the new state on through
 * a callback. The input-mode box works on the song's bar grid instead: it changes the layout mode,
 * has the widths worked out again and refreshes the score.
 */
#include "views/PianoRollDlg.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "render/ScoreHost.h"
#include "render/ScoreRefresh.h"
#include "texts/LangTexts.h"
#include "views/PianoRollViewCtrl.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

constexpr int kCaptionRow = 358;
// "显示控制码" and "隐藏控制码".
constexpr int kShowLaneRow = 1460;
constexpr int kHideLaneRow = 1461;

} // namespace

CPianoRollDlg::CPianoRollDlg(CShellServices& services, CNotationPainter& painter, midi::CPlaybackEngine& engine,
                             CPianoRollModel& model, CMeasureWidthPopup& measureWidth,
                             const CTimeRulerCtrl::RunOut& runOut, std::function<void(int mode)> showLanePanes,
                             QWidget* parent)
    : CDialogImpl({kDialogId, false, nullptr, true, true}, parent),
      m_view(new CPianoRollViewCtrl(services, painter, engine, model, measureWidth, runOut, this)),
      m_inputMode(Named(new QCheckBox(QStringLiteral("钢琴卷帘输入模式"), this), kInputModeId)),
      m_lane(Named(new QPushButton(QStringLiteral("显示控制码"), this), kLaneId)),
      m_showLanePanes(std::move(showLanePanes)) {
    auto* zoomIn = Named(new QPushButton(QStringLiteral("垂直放大"), this), kZoomInId);
    auto* zoomOut = Named(new QPushButton(QStringLiteral("垂直缩小"), this), kZoomOutId);
    auto* selectAll = Named(new QPushButton(QStringLiteral("全部选中"), this), kSelectAllId);
    connect(zoomIn, &QPushButton::clicked, this, [this] { OnZoomIn(); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { OnZoomOut(); });
    connect(selectAll, &QPushButton::clicked, this, [this] { OnSelectAll(); });
    connect(m_lane, &QPushButton::clicked, this, [this] { OnToggleLane(); });
    // Qt sends clicked for the user's clicks but not for setChecked, so SetInputModeCheck can set
    // the box without running OnInputModeCheck.
    connect(m_inputMode, &QCheckBox::clicked, this, [this](bool checked) { OnInputModeCheck(checked); });
    // The buttons stand in the row over the view, which LayoutView places.
    auto* row = new QWidget(this);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(4, 4, 4, 4);
    for (QWidget* control : std::initializer_list<QWidget*>{zoomIn, zoomOut, selectAll, m_lane, m_inputMode})
        buttons->addWidget(control);
    buttons->addStretch(1);
    row->setGeometry(0, 0, 480, kButtonRow);
    // resizeEvent finds the row again by this name; under another name the row would keep its
    // first width of 480.
    row->setObjectName(QStringLiteral("ButtonRow"));
}

void CPianoRollDlg::LoadTexts() {
    static constexpr ControlText kTexts[] = {
        {kZoomInId, 1457}, {kZoomOutId, 1458}, {kSelectAllId, 751}, {kInputModeId, 1459}};
    LoadControlTexts(kCaptionRow, kTexts);
    ShowLaneText();
}

void CPianoRollDlg::ShowLaneText() { m_lane->setText(g_LangTexts().Row(m_laneShown ? kHideLaneRow : kShowLaneRow)); }

void CPianoRollDlg::OnToggleLane() {
    m_laneShown = !m_laneShown;
    ShowLaneText();
    if (m_showLanePanes)
        m_showLanePanes(m_laneShown ? kRollAndLane : kRollOnly);
    // The lane is filled after its pane has been asked for, and not at all when it is being
    // hidden.
    if (m_laneShown)
        m_view->DrawContext().Views().UpdateLineEventsView();
}

void CPianoRollDlg::OnSelectAll() { m_view->SelectAll(); }

void CPianoRollDlg::OnInitDialog() {
    m_view->show();
    LayoutView();
}

void CPianoRollDlg::resizeEvent(QResizeEvent* event) {
    CDialogImpl::resizeEvent(event);
    if (QWidget* row = findChild<QWidget*>(QStringLiteral("ButtonRow")))
        row->resize(width(), kButtonRow);
    LayoutView();
}

// A window of 600 by 300 puts the view at y = 36 with a size of 602 by 266, the height being 300 -
// 36 + 2. SetLayout comes second because the key column is laid out with the view's new width.
void CPianoRollDlg::LayoutView() {
    m_view->setGeometry(0, kButtonRow, width() + 2, height() - kButtonRow + 2);
    m_view->SetLayout(0, 127, kPressColour);
}

void CPianoRollDlg::Zoom(int step) {
    CPianoKeyColumn& keys = m_view->Keys();
    keys.SetWhiteKeyHeight(keys.WhiteKeyHeight() + step);
    LayoutView();
}

void CPianoRollDlg::OnZoomIn() { Zoom(1); }

void CPianoRollDlg::OnZoomOut() { Zoom(-1); }

void CPianoRollDlg::OnInputModeCheck(bool checked) {
    CMusicScore* song = m_view->DrawContext().Song();
    if (song == nullptr)
        return;
    // The input mode lays the bars out evenly while it lasts: a way of viewing.
    CMeasureInfo& grid = song->DerivedMeasureInfo();
    if (checked) {
        // A grid that is already equal is left alone, so checking the box again cannot replace the
        // remembered mode with the equal one.
        if (grid.GetLayoutMode() != CMeasureInfo::kEqualMode) {
            m_rememberedLayout = grid.GetLayoutMode();
            grid.SetLayoutMode(CMeasureInfo::kEqualMode);
        }
    } else if (m_rememberedLayout == -1) {
        // With nothing remembered there is no mode to go back to, so the grid keeps its own, which
        // is noted.
        m_rememberedLayout = grid.GetLayoutMode();
    } else {
        grid.SetLayoutMode(m_rememberedLayout);
    }
    // The widths follow from the mode, so they are reset after it is set and before the score is
    // drawn from them.
    grid.ResetWidths(1);
    CScoreRefresh(m_view->DrawContext()).RefreshScore(0, 0);
}

void CPianoRollDlg::SetInputModeCheck(bool checked) { m_inputMode->setChecked(checked); }

/*
 * Lets the user change the width of one aimed measure part with a trackbar, writing to the song
 * while the thumb moves. SetTarget aims m_target and loads its value without changing the song;
 * OnTrackbarMoved then writes each new position through the document's lasting edit and refreshes
 * the view. m_changed marks that edit as open until CommitPendingChange closes it, which ShowPopup
 * does first. m_position holds the last value loaded or moved to, so repeated positions write
 * nothing.
 */
#include "app/toolwindows/MeasureScaleSettingDlg.h"

#include "render/DrawContext.h"
#include "render/ScoreRefresh.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"
#include "symbols/RgnSelCtrl.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <optional>

namespace {

// The window in dialog units.
constexpr QSize kScaleSettingUnits(120, 16);
constexpr int kValueWidthUnits = 30;

} // namespace

CMeasureScaleSettingDlg::CMeasureScaleSettingDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame,
                                                 CShellServices& services, CDrawContext& context, QPoint firstPlace)
    : CToolWindow(windowTemplate, frame), m_services(services), m_context(context), m_target(context),
      m_place(firstPlace), m_trackbar(Named(new QSlider(Qt::Horizontal), kTrackbarId)),
      m_value(Named(new QLineEdit, kValueId)) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_trackbar->setRange(kMinValue, kMaxValue);
    m_trackbar->setTickPosition(QSlider::NoTicks);
    m_trackbar->setValue(m_position);
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setReadOnly(true);
    m_value->setFixedWidth(DialogUnitsToPixels(kValueWidthUnits, 0, fontMetrics()).width());
    // A thin border round the window, which has no caption.
    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::Box);
    auto* row = new QHBoxLayout(border);
    row->setContentsMargins(2, 1, 2, 1);
    row->addWidget(m_trackbar, 1);
    row->addWidget(m_value);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(border);
    setFixedSize(DialogUnitsToPixels(kScaleSettingUnits.width(), kScaleSettingUnits.height(), fontMetrics()));
    // Connected last: setting the range and the first value above changes the slider, and that
    // must not reach OnTrackbarMoved before a target is aimed.
    connect(m_trackbar, &QSlider::valueChanged, this, [this](int position) { OnTrackbarMoved(position); });
}

void CMeasureScaleSettingDlg::OnInitDialog() {
    // The first show centres the window; it belongs where it was sent.
    move(m_place);
}

void CMeasureScaleSettingDlg::SetTarget(int x, int, int bandPart, const CRgnSelCtrl* row) {
    m_target.Aim(x, bandPart, row);
    // A value outside the trackbar's range shows at its nearest end.
    if (const std::optional<int> value = m_target.Read())
        m_position = std::clamp(*value, kMinValue, kMaxValue);
    {
        // Aiming only displays. With a stored value of 1200 the thumb stands at 960, and the song
        // keeps 1200 until the user moves it.
        const QSignalBlocker quiet(m_trackbar);
        m_trackbar->setValue(m_position);
    }
    // Taken from the target, not from the clamped thumb position.
    m_value->setText(m_target.Text());
}

int CMeasureScaleSettingDlg::GetAnchorX(int x, const CRgnSelCtrl* row) const { return m_target.AnchorX(x, row); }

void CMeasureScaleSettingDlg::MoveTo(const QPoint& screenPoint) {
    // Kept as well as moved to, because OnInitDialog places the window at m_place on its first
    // show and would otherwise undo an earlier move.
    m_place = screenPoint;
    move(screenPoint);
}

void CMeasureScaleSettingDlg::ShowPopup(bool show) {
    // Committed on showing too, so the moves of one showing do not run into the next one's undo
    // step.
    CommitPendingChange();
    Show(show);
}

void CMeasureScaleSettingDlg::CommitPendingChange() {
    if (!m_changed)
        return;
    // Cleared before the commit, so a call that comes back here during it finds nothing pending.
    m_changed = false;
    // The trackbar's moves since the window showed are one undo step: the
    // document records it and refreshes the score.
    if (CSongDocument* document = m_services.Song().Document())
        document->Lasting().Commit(this);
}

void CMeasureScaleSettingDlg::OnTrackbarMoved(int position) {
    if (position != m_position) {
        m_position = position;
        CSongDocument* document = m_services.Song().Document();
        // The order matters: LastingEdit is reached only when there is a document and the target
        // has a value, so no edit is opened for nothing. A Write that returns false leaves
        // m_changed as it was.
        if (document != nullptr && m_target.Read().has_value() &&
            m_target.Write(document->LastingEdit(this).Content().MeasureInfo(), position)) {
            if (m_services.Work().IsPageViewActive())
                CScoreRefresh(m_context).RefreshCurrentPageRow();
            else
                CScoreRefresh(m_context).RefreshMeasurePositions();
            m_changed = true;
        }
    }
    // Read back from the target, so the field shows what is stored even when the write was
    // skipped.
    m_value->setText(m_target.Text());
}

void CMeasureScaleSettingDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Through ShowPopup and not hide(), so that the pending moves are committed.
        ShowPopup(false);
        return;
    default:
        CToolWindow::keyPressEvent(event);
    }
}

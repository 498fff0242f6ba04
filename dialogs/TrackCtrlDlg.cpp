/*
 * Builds one row of the track list and hands its clicks to the owner, which decides what they do.
 * The states pass through public fields: the owner sets them and calls PutStates to show them, or
 * calls ReadStates to fetch what the boxes show. The track number has to be set before a click or
 * a caption can name the right track.
 */
#include "dialogs/TrackCtrlDlg.h"

#include "dialogs/TrackRowRules.h"
#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Places a control at its template rectangle, in dialog units.
void Place(QWidget& control, int x, int y, int width, int height) {
    // The units depend on the parent's font, so the parent must have its font before a control is
    // placed.
    const QFontMetrics metrics(control.parentWidget()->font());
    const QSize at = CDialogImpl::DialogUnitsToPixels(x, y, metrics);
    control.setGeometry(QRect(QPoint(at.width(), at.height()), CDialogImpl::DialogUnitsToPixels(width, height, metrics)));
}

} // namespace

CTrackCtrlDlg::CTrackCtrlDlg(CTrackRowOwner& owner, QWidget* parent)
    : CDialogImpl({.id = kDialogId, .child = true}, parent), m_owner(owner), m_caption(Named(new QLabel(this), kCaptionId)),
      m_mute(Named(new QCheckBox(this), kMuteId)), m_show(Named(new QCheckBox(this), kShowId)) {
    m_caption->setText(QStringLiteral("Track:"));
    m_caption->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_caption->setFocusPolicy(Qt::StrongFocus);
    Place(*m_caption, 0, 0, 159, 16);
    Place(*m_mute, 59, 2, 32, 10);
    Place(*m_show, 103, 2, 46, 10);
    resize(DialogUnitsToPixels(159, 16, QFontMetrics(font())));
    // Row() is worked out at the click, not here, so a track number set later still counts: track
    // 3 reports row 2.
    connect(m_mute, &QCheckBox::clicked, this, [this] { m_owner.OnRowMuteClicked(Row()); });
    connect(m_show, &QCheckBox::clicked, this, [this] { m_owner.OnRowShowClicked(Row()); });
}

void CTrackCtrlDlg::SetCurrent(bool current) {
    m_current = current;
    ApplyRowColor();
    update();
}

// The number is read at this moment, so m_trackNumber must be set first, and the caption set again
// when it changes.
void CTrackCtrlDlg::SetCaption(const QString& name) { m_caption->setText(tracks::RowCaption(m_trackNumber, name)); }

QString CTrackCtrlDlg::Caption() const { return m_caption->text(); }

void CTrackCtrlDlg::LoadTexts() {
    const CLangTexts& texts = g_LangTexts();
    m_mute->setText(texts.Row(kMuteRow));
    m_show->setText(texts.Row(kShowRow));
    ApplyDialogColor();
    ApplyRowColor();
}

void CTrackCtrlDlg::ApplyRowColor() {
    SetTextColor(0);
    SetBkColor(m_current ? kCurrentColor : kNormalColor);
}

void CTrackCtrlDlg::PutStates() {
    // The fields are public and may hold any number; clamping also changes the fields themselves.
    tracks::ClampCheckState(m_showState);
    tracks::ClampCheckState(m_muteState);
    DDX_Check(*m_show, m_showState, false);
    DDX_Check(*m_mute, m_muteState, false);
}

void CTrackCtrlDlg::ReadStates() {
    DDX_Check(*m_show, m_showState, true);
    DDX_Check(*m_mute, m_muteState, true);
}

void CTrackCtrlDlg::FocusCaption() { m_caption->setFocus(); }

void CTrackCtrlDlg::OnInitDialog() {
    ApplyRowColor();
    PutStates();
}

void CTrackCtrlDlg::mousePressEvent(QMouseEvent* event) {
    // The row's frame has passed the press to the list already.
    if (event->button() == Qt::LeftButton)
        m_owner.OnRowPressed(Row());
    event->accept();
}

// An ignored mouse event would go on to the parent widget, so moves and double clicks are accepted
// and end here.
void CTrackCtrlDlg::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void CTrackCtrlDlg::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

/*
 * Joins a column of controls to the lane view beside it and passes what the user sets there to the
 * lane's model. The model holds the kind and the precision; the list and the field are filled from
 * it and write back through the handlers. Changing the kind rebuilds the lane, while clearing asks
 * the user first.
 */
#include "views/LineEventsDlg.h"

#include "editing/LineEventsModel.h"
#include "platform/MessageBox.h"
#include "texts/LangTexts.h"
#include "views/LineEventsViewCtrl.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "您确定要清除当前音轨的所有控制码吗？" under the caption "注意".
constexpr int kClearQuestionRow = 1462;
constexpr int kClearCaptionRow = 1272;

} // namespace

CLineEventsDlg::CLineEventsDlg(CShellServices& services, CNotationPainter& painter, CLineEventsModel& model,
                               const CLineEventsViewCtrl::Peers& peers, QWidget* parent)
    : CDialogImpl({kDialogId, false, nullptr, true, true}, parent), m_model(model),
      m_view(new CLineEventsViewCtrl(services, painter, model, peers, this)), m_kinds(Named(new QComboBox(this), kKindListId)),
      m_precision(*this, kPrecisionId, kPrecisionSpinId, CSpinEdit::kClamped) {
    auto* kindLabel = Named(new QLabel(QStringLiteral("控制码:"), this), kKindLabelId);
    auto* clear = Named(new QPushButton(QStringLiteral("清除"), this), kClearId);
    auto* precisionLabel = Named(new QLabel(QStringLiteral("精度:"), this), kPrecisionLabelId);
    m_precision.SetRange(CLineEventsModel::kMinPrecision, CLineEventsModel::kMaxPrecision);
    // Qt sends activated only for a choice made by the user, so refilling the list in code does
    // not come back through OnKindChanged.
    connect(m_kinds, &QComboBox::activated, this, [this] { OnKindChanged(); });
    connect(clear, &QPushButton::clicked, this, [this] { OnClear(); });
    m_precision.onChanged = [this](int precision) { OnPrecisionChanged(precision); };
    m_precision.onSpun = [this](int position) { OnSpin(position); };
    // The controls stand in the column left of the view.
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("ControlColumn"));
    auto* controls = new QVBoxLayout(column);
    controls->setContentsMargins(4, 4, 4, 4);
    auto* precisionRow = new QHBoxLayout;
    precisionRow->addWidget(&m_precision.Edit(), 1);
    precisionRow->addWidget(&m_precision.Spin());
    for (QWidget* control : std::initializer_list<QWidget*>{kindLabel, m_kinds, clear, precisionLabel})
        controls->addWidget(control);
    controls->addLayout(precisionRow);
    // The stretch takes the spare height and keeps the controls together at the top.
    controls->addStretch(1);
    column->setGeometry(0, 0, kControlColumn, height());
    FillKindList();
    m_precision.Write(m_model.GetPrecision());
}

// Items go in by ascending kind, so a list index is also the kind number; OnKindChanged and
// OnClear pass the index straight to the model and depend on this order.
void CLineEventsDlg::FillKindList() {
    m_kinds->clear();
    for (int kind = 0; kind < CLineEventsModel::kKindCount; ++kind)
        m_kinds->addItem(g_LangTexts().Row(CLineEventsModel::KindTextRow(kind)));
    // Clearing and refilling loses the selected entry, so it is set again from the model.
    m_kinds->setCurrentIndex(m_model.GetKind());
}

void CLineEventsDlg::LoadTexts() {
    // "控制码:", "清  除" and "精  度:".
    static constexpr ControlText kTexts[] = {{kKindLabelId, 1019}, {kClearId, 1020}, {kPrecisionLabelId, 1021}};
    LoadControlTexts(kTexts);
    FillKindList();
}

void CLineEventsDlg::OnInitDialog() {
    m_view->show();
    LayoutView();
}

void CLineEventsDlg::resizeEvent(QResizeEvent* event) {
    CDialogImpl::resizeEvent(event);
    // The column is found by the object name given in the constructor, so the two strings must
    // stay the same.
    if (QWidget* column = findChild<QWidget*>(QStringLiteral("ControlColumn")))
        column->resize(kControlColumn, height());
    LayoutView();
}

// The view is 2 pixels larger than the space left for it, so its right and bottom edges are cut
// off by the window: a window 500 wide gives a view from x 100 to 502.
void CLineEventsDlg::LayoutView() {
    m_view->setGeometry(kControlColumn, 0, width() - kControlColumn + 2, height() + 2);
}

void CLineEventsDlg::OnKindChanged() {
    // The kind goes in before the refresh, which would otherwise rebuild the lane for the old one.
    m_model.SetKind(m_kinds->currentIndex());
    m_model.RefreshLane();
}

void CLineEventsDlg::OnClear() {
    // A number still being typed is taken over first; the result is ignored, so an unreadable
    // field does not keep the question from being asked.
    ExchangePrecision(true);
    const platform::MsgResult answer = platform::CMessageBox::Show(
        g_LangTexts().Row(kClearQuestionRow), g_LangTexts().Row(kClearCaptionRow), platform::MsgButtons::YesNo,
        platform::MsgIcon::Question);
    if (answer != platform::MsgResult::Yes)
        return;
    m_model.CommitClear(m_kinds->currentIndex());
}

void CLineEventsDlg::OnPrecisionChanged(int precision) { m_model.SetPrecision(precision); }

void CLineEventsDlg::OnSpin(int position) {
    m_precision.Edit().setFocus();
    m_model.SetPrecision(position);
}

// Loading cannot fail. Saving returns false before the model is touched when the field cannot be
// read.
bool CLineEventsDlg::ExchangePrecision(bool save) {
    if (!save) {
        m_precision.Write(m_model.GetPrecision());
        return true;
    }
    if (!m_precision.Read(*this))
        return false;
    m_model.SetPrecision(m_precision.Clamped());
    return true;
}

#include "dialogs/DeleteOrCutDlg.h"

#include "dialogs/DialogButtons.h"
#include "texts/LangTexts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QVBoxLayout>

namespace {

constexpr int kCaptionRow = 501;
const char* const kCutCaption = "剪切";
// The rows of the three removal boxes; the all-tracks box keeps its own text.
constexpr std::array<int, 3> kBoxRows = {502, 503, 504};
constexpr std::array<int, 4> kBoxIds = {CDeleteOrCutDlg::kEvents, CDeleteOrCutDlg::kSymbols,
                                        CDeleteOrCutDlg::kDurations, CDeleteOrCutDlg::kAllTracks};
constexpr std::array<const char*, 4> kTemplateTexts = {"删除MIDI事件", "删除打谱符号", "删除时值", "应用到所有音轨"};

} // namespace

CDeleteOrCutDlg::CDeleteOrCutDlg(int mode, QWidget* parent) : CDialogImpl({kDialogId}, parent), m_mode(mode) {
    setWindowTitle(QStringLiteral("删除"));
    auto* layout = new QVBoxLayout(this);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        if (kBoxIds[i] == kAllTracks) {
            auto* line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            layout->addWidget(line);
        }
        m_boxes[i] = Named(new QCheckBox(QString::fromUtf8(kTemplateTexts[i]), this), kBoxIds[i]);
        layout->addWidget(m_boxes[i]);
    }
    AddOkCancel(*this, *layout);
}

void CDeleteOrCutDlg::LoadTexts() {
    const CLangTexts& texts = g_LangTexts();
    setWindowTitle(m_mode == kCut ? QString::fromUtf8(kCutCaption) : texts.Row(kCaptionRow));
    for (std::size_t i = 0; i < kBoxRows.size(); ++i)
        m_boxes[i]->setText(texts.Row(kBoxRows[i]));
    SetCommonText(*Control<QAbstractButton>(1), kOkButton);
    SetCommonText(*Control<QAbstractButton>(2), kCancelButton);
}

void CDeleteOrCutDlg::OnInitDialog() {
    m_choices = kStartChoices;
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        DDX_Check(*m_boxes[i], m_choices[i], false);
}

void CDeleteOrCutDlg::ReadChoices() {
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        DDX_Check(*m_boxes[i], m_choices[i], true);
}

void CDeleteOrCutDlg::accept() {
    ReadChoices();
    CDialogImpl::accept();
}

void CDeleteOrCutDlg::reject() {
    ReadChoices();
    CDialogImpl::reject();
}

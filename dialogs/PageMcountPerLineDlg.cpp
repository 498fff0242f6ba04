/*
 * Changes how many bars one line of the score holds. The constructor takes the line index and bar
 * count from the given system and keeps only those numbers, so the dialog does not depend on that
 * object once the pages are laid out again. The apply button and OK share Apply(), which reads the
 * edit and changes the layout record.
 */
#include "dialogs/PageMcountPerLineDlg.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/LayoutStep.h"
#include "layout/MultiRow.h"
#include "layout/PagesManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

const CDialogImpl::ControlText CPageMcountPerLineDlg::kControlTexts[] = {{kCountLabelId, 947}, {kApplyId, 948}};

namespace {

constexpr int kMostBars = 64;

} // namespace

CPageMcountPerLineDlg::CPageMcountPerLineDlg(CSongDocument& document, CPagesManager& pages, const CMultiRow& system,
                                             QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_document(document), m_pages(pages), m_lineIndex(system.GetLineIndex()),
      m_shownCount(system.GetBarCount()), m_count(*this, kCountId, kCountSpinId, CSpinEdit::kClamped) {
    m_count.SetRange(1, kMostBars);
    auto* label = Named(new QLabel(this), kCountLabelId);
    label->setBuddy(&m_count.Edit());
    auto* apply = Named(new QPushButton(this), kApplyId);
    connect(apply, &QPushButton::clicked, this, [this] { Apply(); });

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(&m_count.Edit());
    row->addWidget(&m_count.Spin());
    row->addWidget(apply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    AddOkCancel(*this, *layout);
}

void CPageMcountPerLineDlg::LoadTexts() { LoadControlTexts(kCaptionRow, kControlTexts); }

void CPageMcountPerLineDlg::OnInitDialog() { m_count.Write(m_shownCount); }

// False means only that the edit could not be read; a count that changes nothing still returns
// true.
bool CPageMcountPerLineDlg::Apply() {
    if (!m_count.Read(*this))
        return false;
    const int count = m_count.Value();
    // The layout ignores a line it no longer has and a count the line has.
    ChangeLayoutRecord(m_document, m_pages,
                       [this, count](CPagesUndo&) { return m_pages.SetLineBarCount(m_lineIndex, count); });
    return true;
}

void CPageMcountPerLineDlg::accept() {
    // With a negative line index OK closes the dialog without reading or storing the count.
    // Otherwise a failed read keeps it open.
    if (m_lineIndex >= 0 && !Apply())
        return;
    CDialogImpl::accept();
}

void CBarsPerLineCommand::Run(QObject* parent, CMultiRow& system) {
    // The cast gives null when the parent is not a widget, and the dialog then opens without a
    // parent.
    CPageMcountPerLineDlg dialog(m_document, m_pages, system, qobject_cast<QWidget*>(parent));
    dialog.exec();
}

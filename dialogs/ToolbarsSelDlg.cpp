/*
 * The dialog is a live switchboard for the frame's bars. When it opens it copies the frame's
 * flags, and each click flips the copy, writes it back through the span and then calls the
 * callback. The span refers to the frame's own array, which must therefore outlive the dialog.
 */
#include "dialogs/ToolbarsSelDlg.h"

#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

CToolbarsSelDlg::CToolbarsSelDlg(std::span<int, kBarCount> frameFlags, ShowBar showBar, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_frameFlags(frameFlags), m_showBar(std::move(showBar)) {
    auto* layout = new QVBoxLayout(this);
    for (int bar = 0; bar < kBarCount; ++bar) {
        m_boxes[bar] = new QCheckBox(this);
        m_boxes[bar]->setObjectName(QString::number(kBoxIds[bar]));
        connect(m_boxes[bar], &QCheckBox::clicked, this, [this, bar] { OnBarClicked(bar); });
        layout->addWidget(m_boxes[bar]);
    }
    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("1"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, [this] { done(1); });
    layout->addWidget(close);
    m_close = close;
}

void CToolbarsSelDlg::LoadTexts() {
    setWindowTitle(g_LangTexts().Row(kCaptionRow));
    for (int bar = 0; bar < kBarCount; ++bar)
        m_boxes[bar]->setText(g_LangTexts().Row(kBoxRows[bar]));
    SetCommonText(*m_close, kCloseButton);
}

void CToolbarsSelDlg::OnInitDialog() {
    for (int bar = 0; bar < kBarCount; ++bar) {
        // A flag outside 0..2 counts as hidden: 5 or -1 becomes 0. A flag of 2 is kept, and the
        // first click turns it to 0.
        m_shown[bar] = m_frameFlags[bar] >= 0 && m_frameFlags[bar] <= 2 ? m_frameFlags[bar] : 0;
        DDX_Check(*m_boxes[bar], m_shown[bar], false);
    }
}

void CToolbarsSelDlg::OnBarClicked(int bar) {
    // The dialog's state decides, whatever the box shows.
    m_shown[bar] = m_shown[bar] == 0 ? 1 : 0;
    m_frameFlags[bar] = m_shown[bar];
    // Setting the state from code emits no clicked signal, so this handler does not run again.
    m_boxes[bar]->setCheckState(m_shown[bar] != 0 ? Qt::Checked : Qt::Unchecked);
    m_showBar(bar, m_shown[bar] != 0);
}

/*
 * Runs one list widget whose rows stand for either General MIDI programs or script entries. The
 * list is filled when the dialog opens, each row change is auditioned, and the final row is kept
 * for the caller. The row number is passed unchanged between the list, the script lookup and the
 * stored selection, so the filling order and the lookup order must agree.
 */
#include "dialogs/InstrumentSelectDlg.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/PatchList.h"
#include "model/MidiTrack.h"
#include "accomp/AppUtil.h"
#include "shell/InstrumentScript.h"
#include "shell/TransportControl.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The list's size in dialog units.
constexpr int kListWidth = 176;
constexpr int kListHeight = 214;

} // namespace

CInstrumentSelectDlg::CInstrumentSelectDlg(const midi::CMidiTrack* track, int selection,
                                           const CInstrumentScript& script, CTransportControl& transport,
                                           QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_track(track), m_script(script), m_transport(transport),
      m_list(Named(new QListWidget(this), kList)), m_selection(selection) {
    m_list->setMinimumSize(DialogUnitsToPixels(kListWidth, kListHeight, m_list->fontMetrics()));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    AddOkCancel(*this, *layout);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { Audition(row); });
}

bool CInstrumentSelectDlg::ListsScript() const {
    return m_track != nullptr && CAppUtil::UsesScript(m_script, m_track->Properties().GetBankMode());
}

void CInstrumentSelectDlg::LoadTexts() { LoadControlTexts(kCaptionRow, {}); }

void CInstrumentSelectDlg::OnInitDialog() { FillList(); }

// ListsScript is asked here and again at each audition, so its answer must stay the same while the
// dialog is open; otherwise rows would be looked up in the wrong list.
void CInstrumentSelectDlg::FillList() {
    // Filling selects the given entry without sounding it.
    const QSignalBlocker blocker(m_list);
    if (ListsScript())
        FillPatchList(*m_list, m_script, m_selection);
    else
        FillProgramList(*m_list, m_selection);
}

void CInstrumentSelectDlg::Audition(int row) {
    // Qt reports row -1 when the list has no current item.
    if (row < 0)
        return;
    const int useScript = ListsScript() ? 1 : 0;
    int program = 0, bankMsb = 0, bankLsb = 0;
    // A group heading has nothing to sound.
    if (m_script.GetPatchBank(row, program, bankMsb, bankLsb, useScript) == 0)
        return;
    // The last argument is 1 for a General MIDI row and 0 for a script patch, the reverse of
    // useScript.
    m_transport.AuditionPatch(program, bankMsb, bankLsb, useScript == 0 ? 1 : 0);
}

void CInstrumentSelectDlg::accept() {
    m_selection = m_list->currentRow();
    CDialogImpl::accept();
}

// Cancel keeps the current row too, so a caller that wants to ignore a cancelled choice must check
// the dialog's result.
void CInstrumentSelectDlg::reject() {
    m_selection = m_list->currentRow();
    CDialogImpl::reject();
}

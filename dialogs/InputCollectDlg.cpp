/*
 * Edits the user dictionary through one pair of edits above a list of all pairs. Clicking a row
 * copies its pair into the edits, and the two buttons read the edits back and change the
 * dictionary in memory. Both then go through Save, which writes the file, records the change and
 * rebuilds the list, so the rows follow the dictionary and not the edits.
 */
#include "dialogs/InputCollectDlg.h"

#include "dialogs/ReportList.h"
#include "fileio/UserDict.h"
#include "platform/MessageBox.h"
#include "platform/Reported.h"
#include "texts/LangTexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

const CDialogImpl::ControlText CInputCollectDlg::kControlTexts[] = {
    {kInputLabel, 637},
    {kScriptLabel, 638},
    {kCollect, 639},
    {kRemove, 640},
};

// The dictionary is held by reference and must outlive the dialog. The two start texts wait in
// m_input and m_script until OnInitDialog shows them.
CInputCollectDlg::CInputCollectDlg(fileio::CUserDict& dictionary, std::filesystem::path path, const QString& input,
                                   const QString& script, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_dictionary(dictionary), m_path(std::move(path)), m_input(input),
      m_script(script) {
    BuildControls();
}

void CInputCollectDlg::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* pair = new QGridLayout;
    m_inputEdit = Named(new QLineEdit(this), kInputEdit);
    m_scriptEdit = Named(new QLineEdit(this), kScriptEdit);
    auto* collect = Named(new QPushButton(this), kCollect);
    auto* remove = Named(new QPushButton(this), kRemove);
    pair->addWidget(Named(new QLabel(this), kInputLabel), 0, 0);
    pair->addWidget(m_inputEdit, 0, 1);
    pair->addWidget(collect, 0, 2);
    pair->addWidget(Named(new QLabel(this), kScriptLabel), 1, 0);
    pair->addWidget(m_scriptEdit, 1, 1);
    pair->addWidget(remove, 1, 2);
    layout->addLayout(pair);
    m_list = MakeReportList(*this, kList, kColumnWidths, QAbstractItemView::SingleSelection);
    layout->addWidget(m_list);
    auto* ok = Named(new QPushButton(this), 1);
    ok->setDefault(true);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch(1);
    okRow->addWidget(ok);
    layout->addLayout(okRow);
    // Push buttons in a QDialog are auto-default, so one of these would take over Enter while it
    // had the focus. Switching that off leaves Enter to the OK button.
    for (QPushButton* button : {collect, remove})
        button->setAutoDefault(false);

    connect(collect, &QPushButton::clicked, this, [this] { OnCollect(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(ok, &QPushButton::clicked, this, &CInputCollectDlg::accept);
    connect(m_list, &QTreeWidget::itemClicked, this, [this](const QTreeWidgetItem* row) {
        if (row != nullptr)
            OnRowClicked(*row);
    });
}

void CInputCollectDlg::LoadTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
    SetColumnTitles(*m_list, kColumnRows);
}

// The last argument of the DDX calls gives the direction: false writes the variable to the
// control, true reads the control into the variable.
void CInputCollectDlg::OnInitDialog() {
    FillList();
    DDX_Text(*m_inputEdit, m_input, false);
    DDX_Text(*m_scriptEdit, m_script, false);
}

// Clearing deletes the row items, so no pointer to a row may be kept across a call. The edits are
// left alone, and a pair just stored stays in them.
void CInputCollectDlg::FillList() {
    m_list->clear();
    int number = 0;
    for (const fileio::UserDictEntry& entry : m_dictionary.Entries())
        m_list->addTopLevelItem(new QTreeWidgetItem({QString::number(++number), entry.input, entry.script}));
}

// Column 0 holds the running number; the pair is in columns 1 and 2, in the order FillList puts
// them.
void CInputCollectDlg::OnRowClicked(const QTreeWidgetItem& row) {
    m_input = row.text(1);
    m_script = row.text(2);
    DDX_Text(*m_inputEdit, m_input, false);
    DDX_Text(*m_scriptEdit, m_script, false);
}

void CInputCollectDlg::ReadPair() {
    DDX_Text(*m_inputEdit, m_input, true);
    DDX_Text(*m_scriptEdit, m_script, true);
}

void CInputCollectDlg::OnCollect() {
    ReadPair();
    // The refusal returns before the dictionary is touched, so nothing is saved and Changed()
    // keeps its value.
    if (m_input.isEmpty() || m_script.isEmpty()) {
        const CLangTexts& texts = g_LangTexts();
        platform::CMessageBox::Show(texts.Row(kEmptyPairRow), texts.Row(CLangTexts::kNoticeCaptionRow),
                                    platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        return;
    }
    m_dictionary.ReplaceUserDictEntry(m_input, m_script);
    Save();
}

// The pair is taken from the edits, not from the selected row, so text typed over after a click
// decides what is passed on for removal.
void CInputCollectDlg::OnRemove() {
    ReadPair();
    m_dictionary.DeleteUserDictEntry(m_input, m_script);
    Save();
}

void CInputCollectDlg::Save() {
    // A file that cannot be written is told; the change stays in the
    // dictionary, the list and the edits, and the next save writes it.
    platform::ShowBox(m_dictionary.SaveUserDictReported(m_path).box);
    // Set whether or not the file was written, because the dictionary in memory is what later
    // lookups use.
    m_changed = true;
    FillList();
}

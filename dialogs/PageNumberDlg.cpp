/*
 * Edits the page-number settings of the document's song through a working copy. OnInitDialog
 * copies the song's settings into m_working and fills the controls from it; accept reads the
 * controls back into m_working and opens a song edit only when DiffersFromSong finds a difference.
 * The font takes its own path: the sample holds it while the dialog is open, and accept fetches it
 * from there.
 */
#include "dialogs/PageNumberDlg.h"

#include "dialogs/DialogButtons.h"
#include "layout/SongPages.h"
#include "symbols/dialogs/FontDialogEx.h"
#include "shell/SongDocument.h"
#include "texts/LangTexts.h"
#include "ui/FontNameCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <utility>

const CDialogImpl::ControlText CPageNumberDlg::kControlTexts[] = {
    {kAlignLabelId, 1005}, {kFormatLabelId, 1006}, {kFirstNumberLabelId, 1007}, {kShowId, 1008}, {kFontId, 1009}};

namespace {

// The formats' choices: the digits alone, between dashes, and worded
// ("第1页,第2页,第3页,...").
constexpr const char* kDigitsChoice = "1,2,3,...";
constexpr const char* kDashedChoice = "-1-,-2-,-3-,...";
constexpr int kWordedChoiceRow = 1618;

// Selects the item of the index; an index the list does not hold selects its
// first item.
void Choose(QComboBox& list, int index) { list.setCurrentIndex(index >= 0 && index < list.count() ? index : 0); }

// A list without a selection reports -1, which counts as the first item, so no negative choice is
// ever stored.
int Chosen(const QComboBox& list) { return std::max(list.currentIndex(), 0); }

} // namespace

CPageNumberDlg::CPageNumberDlg(CSongDocument& document, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_document(document), m_align(Named(new QComboBox(this), kAlignId)),
      m_format(Named(new QComboBox(this), kFormatId)), m_firstNumber(Named(new QLineEdit(this), kFirstNumberId)),
      m_show(Named(new QCheckBox(this), kShowId)) {
    // The validator only limits typing. An empty text or a lone "-" can still stand in the edit,
    // so accept checks the number again.
    m_firstNumber->setValidator(new QIntValidator(INT_MIN, INT_MAX, m_firstNumber));
    m_format->addItems({QString::fromLatin1(kDigitsChoice), QString::fromLatin1(kDashedChoice),
                        g_LangTexts().Row(kWordedChoiceRow)});
    auto* font = Named(new QPushButton(this), kFontId);
    // Holds the sample's cell in the grid until OnInitDialog puts the real font sample in its
    // place.
    auto* placeholder = Named(new QLabel(this), kSampleId);
    placeholder->setMinimumSize(160, 28);
    connect(font, &QPushButton::clicked, this, &CPageNumberDlg::OnFont);

    auto* grid = new QGridLayout;
    const std::pair<int, QWidget*> rows[] = {
        {kAlignLabelId, m_align}, {kFormatLabelId, m_format}, {kFirstNumberLabelId, m_firstNumber}};
    int row = 0;
    for (const auto& [labelId, control] : rows) {
        auto* label = Named(new QLabel(this), labelId);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row++, 1);
    }
    grid->addWidget(m_show, row++, 0, 1, 2);
    grid->addWidget(font, row, 0);
    grid->addWidget(placeholder, row, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    AddOkCancel(*this, *layout);
}

void CPageNumberDlg::LoadTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
    // Clearing the list loses its selection, so the index is kept and chosen again after the
    // refill. On the first load the list is empty, the index is -1 and Choose takes the first
    // item.
    const int chosen = m_align->currentIndex();
    m_align->clear();
    for (const int textRow : kAlignRows)
        m_align->addItem(g_LangTexts().Row(textRow));
    Choose(*m_align, chosen);
}

void CPageNumberDlg::OnInitDialog() {
    // The sample is made once; a later initialisation keeps it and only gives it the font again.
    if (m_sample == nullptr)
        m_sample = CFontNameCtrl::MakeInPlaceOf(*this, Control<QWidget>(kSampleId));
    // This is a copy: changes to m_working do not reach the song before accept writes them.
    m_working = SongPages(m_document.Song()).GetPageNumber();
    // A stored value outside the list, such as 7 for three alignments, shows the first item. OK
    // then stores 0, which differs from 7 and so makes an edit.
    Choose(*m_align, m_working.GetPageNumberAlign());
    Choose(*m_format, m_working.GetPageNumberFormat());
    if (m_sample != nullptr)
        m_sample->SetScoreFont(m_working.GetFont(), 0);
    int show = m_working.GetShowPageNumbers();
    DDX_Check(*m_show, show, false);
    int first = m_working.GetFirstPageNumber();
    DDX_Int(*m_firstNumber, first, false);
}

void CPageNumberDlg::OnFont() {
    if (m_sample != nullptr)
        ChooseSampleFont(*m_sample, 0);
}

void CPageNumberDlg::accept() {
    int first = 0;
    // The number is read before m_working is touched, so a refusal leaves the working copy as it
    // was and the dialog open.
    if (!DDX_Int(*m_firstNumber, first, true))
        return;
    int show = 0;
    DDX_Check(*m_show, show, true);
    m_working.SetShowPageNumbers(show);
    m_working.SetFirstPageNumber(first);
    m_working.SetPageNumberAlign(Chosen(*m_align));
    m_working.SetPageNumberFormat(Chosen(*m_format));
    // Without a sample the font stays the one copied from the song.
    if (m_sample != nullptr)
        m_working.GetFont() = m_sample->GetScoreFont();
    if (DiffersFromSong()) {
        CSongEdit edit = m_document.Edit();
        // The settings are fetched anew through the edit's song, since only what is changed there
        // belongs to the commit.
        CPageNumber& numbers = SongPages(edit.Song()).GetPageNumber();
        numbers.SetShowPageNumbers(m_working.GetShowPageNumbers());
        numbers.SetFirstPageNumber(m_working.GetFirstPageNumber());
        numbers.SetPageNumberAlign(m_working.GetPageNumberAlign());
        numbers.SetPageNumberFormat(m_working.GetPageNumberFormat());
        numbers.GetFont().CopyFrom(m_working.GetFont());
        edit.Commit();
    }
    CDialogImpl::accept();
}

// One difference is enough. The font is compared by LooksLike, the other settings by value.
bool CPageNumberDlg::DiffersFromSong() const {
    const CPageNumber& numbers = SongPages(m_document.Song()).GetPageNumber();
    return numbers.GetShowPageNumbers() != m_working.GetShowPageNumbers() ||
           numbers.GetFirstPageNumber() != m_working.GetFirstPageNumber() ||
           numbers.GetPageNumberAlign() != m_working.GetPageNumberAlign() ||
           numbers.GetPageNumberFormat() != m_working.GetPageNumberFormat() ||
           !numbers.GetFont().LooksLike(m_working.GetFont());
}

bool RunPageNumberDialog(CSongDocument& document, QWidget* parent) {
    CPageNumberDlg dialog(document, parent);
    return dialog.exec() == QDialog::Accepted;
}

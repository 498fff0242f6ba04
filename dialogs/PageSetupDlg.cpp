/*
 * Lets the user choose the paper, orientation and margins, working on members until accept writes
 * them to m_paper. The exact sizes and margins (m_size, m_margins) are kept beside the whole
 * millimetres shown (m_shownSize, m_shownMargins), and comparing the two tells whether a value was
 * edited. ReadControls and WriteControls move the shown values between edits and members, and the
 * handlers for the list, the check box and the printer's dialog refresh the members before writing
 * the controls. The table's last two entries are special: the user-defined one and the printer's
 * page.
 */
#include "dialogs/PageSetupDlg.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/DialogEdits.h"
#include "platform/MessageBox.h"
#include "print/PrinterPage.h"
#include "texts/LangTexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <utility>

const CDialogImpl::ControlText CPageSetupDlg::kControlTexts[] = {
    {kSizeLabelId, 915},   {kPaperGroupId, 922},   {kOrientationGroupId, 916},
    {kMarginGroupId, 919}, {kWidthLabelId, 923},   {kHeightLabelId, 926},
    {kLeftLabelId, 920},   {kRightLabelId, 921},   {kTopLabelId, 924},
    {kBottomLabelId, 925}, {kPortraitId, 917},     {kLandscapeId, 918},
    {kPrinterPageId, 927}, {kUsePrinterPageId, 914}};

namespace {

// A label of the control; the label's "&" marks the control's shortcut letter,
// which only a label with a buddy shows as such.
QLabel* LabelOf(QWidget* parent, int labelId, QWidget* control) {
    auto* label = CDialogImpl::Named(new QLabel(parent), labelId);
    label->setBuddy(control);
    return label;
}

// A label and its edit in a row of the grid.
void AddLabelledEdit(QGridLayout& grid, QWidget* parent, int labelId, QLineEdit* edit, int row, int column) {
    grid.addWidget(LabelOf(parent, labelId, edit), row, column);
    grid.addWidget(edit, row, column + 1);
}

} // namespace

CPageSetupDlg::CPageSetupDlg(CPageSize& paper, print::CPrinterPageSource& printer, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_paper(paper), m_printer(printer),
      m_list(Named(new QComboBox(this), kPaperListId)), m_widthEdit(SignedNumberEdit(this, kWidthId)),
      m_heightEdit(SignedNumberEdit(this, kHeightId)), m_usePrinter(Named(new QCheckBox(this), kUsePrinterPageId)) {
    auto* top = new QGridLayout;
    top->addWidget(LabelOf(this, kSizeLabelId, m_list), 0, 0);
    top->addWidget(m_list, 0, 1);

    auto* paperBox = Named(new QGroupBox(this), kPaperGroupId);
    auto* paperGrid = new QGridLayout(paperBox);
    AddLabelledEdit(*paperGrid, paperBox, kWidthLabelId, m_widthEdit, 0, 0);
    AddLabelledEdit(*paperGrid, paperBox, kHeightLabelId, m_heightEdit, 0, 2);

    auto* orientationBox = Named(new QGroupBox(this), kOrientationGroupId);
    auto* orientationLayout = new QVBoxLayout(orientationBox);
    auto* exclusive = new QButtonGroup(this);
    // The order matters: the position in m_orientations is the orientation's value, and
    // HasContentArea takes 1 as landscape.
    const int orientationIds[] = {kPortraitId, kLandscapeId};
    for (std::size_t i = 0; i < m_orientations.size(); ++i) {
        m_orientations[i] = Named(new QRadioButton(orientationBox), orientationIds[i]);
        exclusive->addButton(m_orientations[i]);
        orientationLayout->addWidget(m_orientations[i]);
        // The clicked signal comes from the user's action and not from setting the button's state,
        // so WriteControls does not set off the handler.
        connect(m_orientations[i], &QAbstractButton::clicked, this, &CPageSetupDlg::OnOrientation);
    }

    auto* marginBox = Named(new QGroupBox(this), kMarginGroupId);
    auto* marginGrid = new QGridLayout(marginBox);
    // Both arrays follow the order of Edge, because m_marginEdits, m_margins and m_shownMargins
    // share one index.
    const int marginIds[] = {kLeftId, kRightId, kTopId, kBottomId};
    const int labelIds[] = {kLeftLabelId, kRightLabelId, kTopLabelId, kBottomLabelId};
    for (std::size_t i = 0; i < m_marginEdits.size(); ++i) {
        m_marginEdits[i] = SignedNumberEdit(marginBox, marginIds[i]);
        // Two margins share a row, each taking two columns: the bottom margin, i = 3, has its
        // label in row 1, column 2 and its edit in column 3.
        AddLabelledEdit(*marginGrid, marginBox, labelIds[i], m_marginEdits[i], static_cast<int>(i / 2),
                        static_cast<int>(i % 2) * 2);
    }

    auto* printerPage = Named(new QPushButton(this), kPrinterPageId);
    connect(printerPage, &QPushButton::clicked, this, &CPageSetupDlg::OnPrinterPage);
    connect(m_usePrinter, &QAbstractButton::clicked, this, &CPageSetupDlg::OnUsePrinterPage);
    // This signal also fires when code changes the selection, so the places that do so block it
    // first.
    connect(m_list, &QComboBox::currentIndexChanged, this, &CPageSetupDlg::OnPaperChosen);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(paperBox);
    layout->addWidget(orientationBox);
    layout->addWidget(marginBox);
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(printerPage);
    printerRow->addWidget(m_usePrinter);
    layout->addLayout(printerRow);
    AddOkCancel(*this, *layout);
}

void CPageSetupDlg::LoadTexts() { LoadControlTexts(kCaptionRow, kControlTexts); }

void CPageSetupDlg::OnInitDialog() {
    const std::vector<PaperEntry>& table = m_paper.GetTable();
    {
        // Adding the first item to an empty list selects it, which would otherwise run
        // OnPaperChosen in the middle of the filling.
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        for (const PaperEntry& entry : table) {
            // A negative row means the name has no text of its own in the language table, and it
            // is shown as it stands.
            const int row = CPageSize::NameTextRow(entry.name);
            m_list->addItem(row < 0 ? entry.name : g_LangTexts().Row(row));
        }
    }
    // The working copy of the printer's entry. OnPrinterPage replaces it, and the table sees it
    // only on OK.
    m_printerName = table.back().name;
    m_printerSize = EntrySize(PrinterIndex());
    SelectEntry(m_paper.GetPaperIndex());
    m_size = EntrySize(m_paper.GetPaperIndex());
    for (std::size_t i = 0; i < m_shownSize.size(); ++i)
        m_shownSize[i] = m_size[i].Shown();
    m_orientation = m_paper.GetOrientation();
    const platform::Rect& margins = m_paper.GetMargins();
    // The braces follow the order of Edge: left, right, top, bottom.
    m_margins = {{{margins.left}, {margins.right}, {margins.top}, {margins.bottom}}};
    for (std::size_t i = 0; i < m_margins.size(); ++i)
        m_shownMargins[i] = m_margins[i].Shown();
    m_usePrinterPage = m_paper.GetUsePrinterPage();
    EnableSizes();
    WriteControls();
}

std::array<CPageSetupDlg::KeptValue, 2> CPageSetupDlg::EntrySize(int index) const {
    const std::vector<PaperEntry>& table = m_paper.GetTable();
    // A printer size with either side above zero wins over the table's entry. Before one is known
    // both sides are zero, and the table's last rectangle gives the size.
    if (index == PrinterIndex())
        return m_printerSize[0].hundredths > 0 || m_printerSize[1].hundredths > 0
                   ? m_printerSize
                   : std::array<KeptValue, 2>{{{table.back().rect.right - table.back().rect.left},
                                               {table.back().rect.bottom - table.back().rect.top}}};
    // An index outside the table, such as -1 from a list without a selection, keeps the current
    // size.
    if (index < 0 || index >= static_cast<int>(table.size()))
        return m_size;
    const platform::Rect& rect = table[static_cast<std::size_t>(index)].rect;
    return {{{rect.right - rect.left}, {rect.bottom - rect.top}}};
}

void CPageSetupDlg::SelectEntry(int index) {
    const QSignalBlocker blocker(m_list);
    m_list->setCurrentIndex(index);
}

void CPageSetupDlg::OnPaperChosen(int index) {
    // The exact and the shown size must change together. Were only one replaced, accept would take
    // the mismatch for an edit and store rounded millimetres.
    m_size = EntrySize(index);
    for (std::size_t i = 0; i < m_shownSize.size(); ++i)
        m_shownSize[i] = m_size[i].Shown();
    // The margins go back to what was read last: typing is dropped.
    EnableSizes();
    WriteControls();
}

void CPageSetupDlg::OnOrientation() {
    if (ReadControls())
        EnableSizes();
}

void CPageSetupDlg::OnUsePrinterPage() {
    // Reading first keeps the margins typed so far, unlike a choice in the list. An edit that
    // holds no number stops the change.
    if (!ReadControls())
        return;
    // As if the printer's page were chosen, except that the flag keeps the box's state.
    SelectEntry(PrinterIndex());
    m_size = EntrySize(PrinterIndex());
    for (std::size_t i = 0; i < m_shownSize.size(); ++i)
        m_shownSize[i] = m_size[i].Shown();
    // EnableSizes sets the flag to 1 because the printer's entry is now selected, so an unticked
    // box's 0 has to be carried around the call.
    const int flag = m_usePrinterPage;
    EnableSizes();
    m_usePrinterPage = flag;
    WriteControls();
}

void CPageSetupDlg::OnPrinterPage() {
    // The printer's dialog starts from the orientation, size and name held here, so opening it
    // again goes on from what it last returned.
    print::PrinterPage page;
    page.landscape = m_orientation;
    page.width = m_printerSize[0].hundredths;
    page.height = m_printerSize[1].hundredths;
    page.margins = m_paper.GetMargins();
    page.description = m_printerName;
    // Any result but 1 leaves the working values and the controls untouched.
    if (m_printer.ShowPageSetupDialog(page, this) != 1)
        return;
    m_orientation = page.landscape;
    m_printerSize = {{{page.width}, {page.height}}};
    m_size = m_printerSize;
    for (std::size_t i = 0; i < m_shownSize.size(); ++i)
        m_shownSize[i] = m_size[i].Shown();
    m_margins = {{{page.margins.left}, {page.margins.right}, {page.margins.top}, {page.margins.bottom}}};
    for (std::size_t i = 0; i < m_margins.size(); ++i)
        m_shownMargins[i] = m_margins[i].Shown();
    m_printerName = page.description;
    // Only the list's text changes here; the entry keeps its place as the last one, which
    // PrinterIndex relies on.
    m_list->setItemText(PrinterIndex(), m_printerName);
    SelectEntry(PrinterIndex());
    EnableSizes();
    WriteControls();
}

// Only the shown values are overwritten, never the exact ones, so accept can still compare them.
// On a failure the values read before the bad edit stay read, and the callers stop there.
bool CPageSetupDlg::ReadControls() {
    DDX_Radio(m_orientations, m_orientation, true);
    for (std::size_t i = 0; i < m_marginEdits.size(); ++i) {
        if (!DDX_Int(*m_marginEdits[i], m_shownMargins[i], true))
            return false;
    }
    if (!DDX_Int(*m_widthEdit, m_shownSize[0], true) || !DDX_Int(*m_heightEdit, m_shownSize[1], true))
        return false;
    DDX_Check(*m_usePrinter, m_usePrinterPage, true);
    return true;
}

void CPageSetupDlg::WriteControls() {
    DDX_Radio(m_orientations, m_orientation, false);
    for (std::size_t i = 0; i < m_marginEdits.size(); ++i)
        DDX_Int(*m_marginEdits[i], m_shownMargins[i], false);
    DDX_Int(*m_widthEdit, m_shownSize[0], false);
    DDX_Int(*m_heightEdit, m_shownSize[1], false);
    DDX_Check(*m_usePrinter, m_usePrinterPage, false);
    // The box has been written by now; a flag outside 0 to 2 is dropped to 0 for later use.
    if (m_usePrinterPage < 0 || m_usePrinterPage > 2)
        m_usePrinterPage = 0;
}

// Sets the flag as well as the edits: 1 when the printer's entry is selected, 0 for any other. A
// caller that needs another value must restore it afterwards.
void CPageSetupDlg::EnableSizes() {
    const int index = m_list->currentIndex();
    const bool userDefined = index == UserDefinedIndex();
    m_widthEdit->setEnabled(userDefined);
    m_heightEdit->setEnabled(userDefined);
    m_usePrinterPage = index == PrinterIndex() ? 1 : 0;
}

// Width and height are swapped when they do not match the orientation. In landscape, 21000 by
// 29700 is measured as 29700 by 21000, so left and right margins of 10000 each leave 9700, while
// in portrait they would leave 1000. Room of exactly zero is refused.
bool CPageSetupDlg::HasContentArea(int width, int height, const platform::Rect& margins) const {
    if (width <= 0 || height <= 0)
        return false;
    // The page as the layout turns it for the orientation.
    if ((m_orientation == 1) != (width > height))
        std::swap(width, height);
    return width - margins.left - margins.right > 0 && height - margins.top - margins.bottom > 0;
}

void CPageSetupDlg::accept() {
    if (!ReadControls())
        return;
    const int index = m_list->currentIndex();
    // The rectangle takes left, top, right, bottom while Edge runs left, right, top, bottom, hence
    // the named indexes. An unedited margin returns its exact value: 1270 shows 12 and is stored
    // as 1270, but typing 13 stores 1300.
    const platform::Rect margins{m_margins[kLeft].Stored(m_shownMargins[kLeft]),
                                 m_margins[kTop].Stored(m_shownMargins[kTop]),
                                 m_margins[kRight].Stored(m_shownMargins[kRight]),
                                 m_margins[kBottom].Stored(m_shownMargins[kBottom])};
    // Other entries take their exact size from the table. The printer's entry has disabled edits,
    // so its shown size matches and the exact one is stored.
    const bool sizeEdited = index == UserDefinedIndex() || index == PrinterIndex();
    const std::array<KeptValue, 2> entry = EntrySize(index < 0 ? m_paper.GetPaperIndex() : index);
    const int width = sizeEdited ? m_size[0].Stored(m_shownSize[0]) : entry[0].hundredths;
    const int height = sizeEdited ? m_size[1].Stored(m_shownSize[1]) : entry[1].hundredths;
    // The check comes before the first write to m_paper, so a refusal leaves the paper as it was.
    if (!HasContentArea(width, height, margins)) {
        platform::CMessageBox::Show(g_LangTexts().Row(kBadPageRow), g_LangTexts().Row(CLangTexts::kErrorCaptionRow),
                                    platform::MsgButtons::Ok, platform::MsgIcon::Error);
        return;
    }
    // A list without a selection keeps the table's entry.
    if (index >= 0)
        m_paper.SetPaperIndex(index);
    // A negative orientation means none is chosen, and the paper keeps its own.
    if (m_orientation >= 0)
        m_paper.SetOrientation(m_orientation);
    m_paper.SetMargins(margins);
    std::vector<PaperEntry>& table = m_paper.GetTable();
    if (index == UserDefinedIndex())
        table[static_cast<std::size_t>(index)].rect = {0, 0, width, height};
    // A page taken from the printer reaches the table only while its entry is selected; if another
    // paper is chosen afterwards, it is dropped.
    if (index == PrinterIndex()) {
        table.back().name = m_printerName;
        table.back().rect = {0, 0, width, height};
    }
    m_paper.SetUsePrinterPage(m_usePrinterPage);
    CDialogImpl::accept();
}

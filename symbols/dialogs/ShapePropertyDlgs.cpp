/*
 * Edits the width and colour of lines and shapes, and the right-end offset of slurs. The base
 * class builds the first grid row and keeps the working colour, which its colour button changes;
 * each derived constructor fills the width edit, adds its own row and calls AddButtons last.
 * Widths and offsets stay as text in their edits until they are needed. Each accept reads its
 * edits into locals before the first setter, so a refused number leaves the symbol untouched.
 */
#include "symbols/dialogs/ShapePropertyDlgs.h"

#include "model/SymbolScene.h"
#include "symbols/GraphCtrls.h"
#include "symbols/LineCtrl.h"
#include "symbols/dialogs/DialogControls.h"
#include "texts/LangTexts.h"
#include "ui/ColorStatic.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// The slurs are the shapes whose right end can be moved.
constexpr std::int32_t kSlurCodes[] = {53, 59};

using symbol_dialogs::Named;

} // namespace

// Ids mixes text rows and control ids, all of them ints filled by position, so callers must keep
// the order in which the struct declares them.
CShapePropertyDlg::CShapePropertyDlg(const Ids& ids, std::uint32_t colour, QWidget* parent)
    : QDialog(parent), m_colour(colour) {
    const CLangTexts& texts = g_LangTexts();
    setWindowTitle(texts.Row(ids.caption));
    setModal(true);
    m_widthEdit = Named(new QLineEdit(this), ids.widthEditId);
    m_swatch = Named(new CColorStatic(this), ids.swatchId);
    m_swatch->SetColor(m_colour);
    m_colourButton = Named(new QPushButton(texts.Row(ids.colourButton), this), ids.colourButtonId);
    m_grid = new QGridLayout(this);
    m_grid->addWidget(Named(new QLabel(texts.Row(ids.widthLabel), this), ids.widthLabelId), 0, 0);
    m_grid->addWidget(m_widthEdit, 0, 1);
    m_grid->addWidget(m_swatch, 0, 2);
    m_grid->addWidget(m_colourButton, 0, 3);
    connect(m_colourButton, &QPushButton::clicked, this,
            [this] { symbol_dialogs::ChooseColour(this, m_colour, *m_swatch); });
}

void CShapePropertyDlg::AddButtons() {
    const CLangTexts& texts = g_LangTexts();
    auto* buttons = new QDialogButtonBox(this);
    Named(buttons->addButton(texts.Row(symbol_dialogs::kOkRow), QDialogButtonBox::AcceptRole), kIdOk);
    Named(buttons->addButton(texts.Row(symbol_dialogs::kCancelRow), QDialogButtonBox::RejectRole), kIdCancel);
    // rowCount gives the first row after those in use: with rows 0 and 1 filled, the buttons go to
    // row 2. A row added after this call could land on the buttons.
    m_grid->addWidget(buttons, m_grid->rowCount(), 0, 1, 4);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool CShapePropertyDlg::ReadDecimal(QLineEdit& edit, double& value) {
    bool ok = false;
    const double read = edit.text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(read)) {
        OnDataExchangeError(edit, true);
        return false;
    }
    // The caller's variable is written on success only.
    value = read;
    return true;
}

int CShapePropertyDlg::DoModal(QWidget* parent) { return symbol_dialogs::RunModal(*this, parent); }

CLinePropertyDlg::CLinePropertyDlg(CLineCtrl& line, const CSymbolScene& scene, QWidget* parent)
    : CShapePropertyDlg({kLineCaptionRow, kLineWidthRow, kLineColourRow, kIdWidthLabel, kIdWidth, kIdSwatch, kIdColour},
                        line.GetColor(), parent),
      m_line(&line), m_scene(scene) {
    WidthEdit()->setText(QString::number(line.GetLineWidth()));
    m_defaultButton = Named(new QPushButton(g_LangTexts().Row(kLineDefaultsRow), this), kIdMakeDefault);
    Grid()->addWidget(m_defaultButton, 1, 3);
    AddButtons();
    connect(m_defaultButton, &QPushButton::clicked, this, &CLinePropertyDlg::MakeDefault);
}

void CLinePropertyDlg::MakeDefault() {
    int width = 0;
    // Takes effect in the scene at once, so a later Cancel does not undo it, and the edited line
    // itself is not changed. A refused width leaves the scene's style alone.
    if (DDX_Int(*WidthEdit(), width, true))
        m_scene.SetNewLineStyle(static_cast<float>(width), WorkingColour());
}

void CLinePropertyDlg::accept() {
    int width = 0;
    if (!DDX_Int(*WidthEdit(), width, true))
        return;
    m_line->SetLineWidth(width);
    m_line->SetColor(WorkingColour());
    QDialog::accept();
}

CGraphPropertyDlg::CGraphPropertyDlg(CGraphCtrls& shape, QWidget* parent)
    : CShapePropertyDlg(
          {kGraphCaptionRow, kGraphWidthRow, kGraphColourRow, kIdWidthLabel, kIdWidth, kIdSwatch, kIdColour},
          shape.GetColor(), parent),
      m_shape(&shape) {
    // asprintf writes a point as the decimal sign in any locale, which is the form ReadDecimal
    // accepts; a width of 1.5 shows as "1.500".
    WidthEdit()->setText(QString::asprintf("%.3f", static_cast<double>(shape.GetLineWidth())));
    m_offsetLabel = Named(new QLabel(g_LangTexts().Row(kRightEndOffsetRow), this), kIdOffsetLabel);
    m_offsetEdit = Named(new QLineEdit(QString::number(shape.GetRightEndOffset()), this), kIdOffset);
    Grid()->addWidget(m_offsetLabel, 1, 0);
    Grid()->addWidget(m_offsetEdit, 1, 1);
    // Decided by the catalogue code: 59 is in the list and shows the offset row, 60 is not and
    // hides it. The hidden widgets stay in the grid, so the buttons still go to row 2.
    const bool slur = std::find(std::begin(kSlurCodes), std::end(kSlurCodes), shape.GetCatalogueCode())
                      != std::end(kSlurCodes);
    m_offsetLabel->setVisible(slur);
    m_offsetEdit->setVisible(slur);
    AddButtons();
}

void CGraphPropertyDlg::accept() {
    int offset = 0;
    double width = 0.0;
    // The offset is read for every shape. Where its edit is hidden, it still holds the text the
    // constructor gave it and goes through the same check.
    if (!DDX_Int(*m_offsetEdit, offset, true) || !ReadDecimal(*WidthEdit(), width))
        return;
    m_shape->SetLineWidth(static_cast<float>(width));
    m_shape->SetRightEndOffset(offset);
    // An unchanged colour causes no SetColor call, unlike the width and the offset, which are set
    // on each OK.
    if (WorkingColour() != m_shape->GetColor())
        m_shape->SetColor(WorkingColour());
    QDialog::accept();
}

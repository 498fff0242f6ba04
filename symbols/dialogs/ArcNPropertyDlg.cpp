/*
 * Lets the user edit one mark's line width, text, font, colour, shape, right-end offset and
 * opening direction. The constructor copies the mark's values into members and fills the controls
 * from them; the DDX calls pass false to fill a control and true to read it back. The font has no
 * member of its own and lives in the sample control. The mark is written only in accept(), after
 * the number fields have been read, so Cancel leaves it unchanged.
 */
#include "symbols/dialogs/ArcNPropertyDlg.h"

#include "model/SymbolScene.h"
#include "platform/gdi/ColorRef.h"
#include "symbols/ArcNCtrl.h"
#include "symbols/dialogs/DialogControls.h"
#include "symbols/dialogs/FontDialogEx.h"
#include "texts/LangTexts.h"
#include "ui/FontNameCtrl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The font sample shows the digits.
constexpr int kShowDigits = 1;

using symbol_dialogs::Named;

} // namespace

// Keeps the mark's address for accept(), so the mark must outlive the dialog.
CArcNPropertyDlg::CArcNPropertyDlg(CArcNCtrl& mark, const CSymbolScene& scene, QWidget* parent)
    : QDialog(parent), m_mark(&mark), m_scene(scene), m_lineWidth(mark.GetLineWidth()), m_colour(mark.GetColor()),
      m_text(mark.GetText()), m_shape(mark.GetShape()), m_offset(mark.GetRightEndOffset()),
      m_openUpward(mark.GetOpenUpward()) {
    const CLangTexts& texts = g_LangTexts();
    setWindowTitle(texts.Row(kCaptionRow));
    setModal(true);

    auto* lineWidthLabel = Named(new QLabel(texts.Row(kLineWidthRow), this), kIdLineWidthLabel);
    m_lineWidthEdit = Named(new QLineEdit(this), kIdLineWidth);
    auto* textLabel = Named(new QLabel(texts.Row(kTextRow), this), kIdTextLabel);
    m_textEdit = Named(new QLineEdit(this), kIdText);
    auto* fontButton = Named(new QPushButton(texts.Row(kFontRow), this), kIdFont);
    m_sample = Named(new CFontNameCtrl(this), kIdFontSample);
    // The sample carries the font being edited: the font button changes it there, and accept()
    // takes it from there.
    m_sample->SetScoreFont(mark.GetFont(), kShowDigits);
    m_sample->setMinimumSize(90, 28);
    auto* colourButton = Named(new QPushButton(texts.Row(kColourRow), this), kIdColour);
    m_swatch = Named(new QLabel(this), kIdColourSwatch);
    m_swatch->setMinimumSize(28, 20);
    // A label does not paint its own background by default; without this the palette colour set in
    // ShowColour() would not be seen.
    m_swatch->setAutoFillBackground(true);
    m_offsetLabel = Named(new QLabel(texts.Row(kRightEndOffsetRow), this), kIdOffsetLabel);
    m_offsetEdit = Named(new QLineEdit(this), kIdRightEndOffset);
    m_arcButton = Named(new QRadioButton(texts.Row(kArcRow), this), kIdArc);
    m_bracketButton = Named(new QRadioButton(texts.Row(kBracketRow), this), kIdBracket);
    auto* shapes = new QButtonGroup(this);
    shapes->addButton(m_arcButton);
    shapes->addButton(m_bracketButton);
    m_openUpwardBox = Named(new QCheckBox(texts.Row(kOpenUpwardRow), this), kIdOpenUpward);
    m_defaultButton = Named(new QPushButton(texts.Row(kMakeDefaultRow), this), kIdDefaultFont);
    auto* buttons = new QDialogButtonBox(this);
    Named(buttons->addButton(texts.Row(symbol_dialogs::kOkRow), QDialogButtonBox::AcceptRole), kIdOk);
    Named(buttons->addButton(texts.Row(symbol_dialogs::kCancelRow), QDialogButtonBox::RejectRole), kIdCancel);
    // A button with the action role neither accepts nor rejects, so the dialog stays open after a
    // click on it.
    buttons->addButton(m_defaultButton, QDialogButtonBox::ActionRole);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lineWidthLabel, 0, 0);
    layout->addWidget(m_lineWidthEdit, 0, 1);
    layout->addWidget(textLabel, 0, 2);
    layout->addWidget(m_textEdit, 0, 3);
    layout->addWidget(fontButton, 1, 0);
    layout->addWidget(m_sample, 1, 1);
    layout->addWidget(colourButton, 1, 2);
    layout->addWidget(m_swatch, 1, 3);
    layout->addWidget(m_arcButton, 2, 0);
    layout->addWidget(m_offsetLabel, 2, 2);
    layout->addWidget(m_offsetEdit, 2, 3);
    layout->addWidget(m_bracketButton, 3, 0);
    layout->addWidget(m_openUpwardBox, 4, 0, 1, 2);
    layout->addWidget(buttons, 5, 0, 1, 4);

    DDX_Check(*m_openUpwardBox, m_openUpward, false);
    const auto group = ShapeGroup();
    DDX_Radio(group, m_shape, false);
    DDX_Int(*m_offsetEdit, m_offset, false);
    DDX_Int(*m_lineWidthEdit, m_lineWidth, false);
    DDX_Text(*m_textEdit, m_text, false);
    // Works from m_shape, which already holds the mark's shape, so the right items are shown
    // before any click.
    ShowShapeItems();
    ShowColour();

    for (QRadioButton* shape : {m_arcButton, m_bracketButton})
        connect(shape, &QRadioButton::clicked, this, [this] {
            // The clicked button must be read into m_shape first, since ShowShapeItems() looks at
            // the member and not at the buttons.
            const auto shapeGroup = ShapeGroup();
            DDX_Radio(shapeGroup, m_shape, true);
            ShowShapeItems();
        });
    connect(fontButton, &QPushButton::clicked, this, [this] { ChooseSampleFont(*m_sample, kShowDigits); });
    connect(colourButton, &QPushButton::clicked, this, &CArcNPropertyDlg::ChooseColour);
    // Takes effect in the scene at once with the font now in the sample, and Cancel does not undo
    // it. The mark itself still gets its font only in accept().
    connect(m_defaultButton, &QPushButton::clicked, this,
            [this] { m_scene.SetNewTupletFont(m_sample->GetScoreFont()); });
    // accept() is virtual, so this connection reaches the override below, which may refuse to
    // close.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CArcNPropertyDlg::DoModal(QWidget* parent) { return symbol_dialogs::RunModal(*this, parent); }

// Filling and reading the radio buttons both use this list, so its order ties each button to a
// shape value; swapping the two would swap arc and bracket.
std::array<QAbstractButton*, 2> CArcNPropertyDlg::ShapeGroup() const { return {m_arcButton, m_bracketButton}; }

// isHidden() reports whether the field itself was hidden, so the answer is right even before the
// dialog is on screen, when isVisible() would still be false.
bool CArcNPropertyDlg::ShowsBracketItems() const { return !m_offsetEdit->isHidden(); }

void CArcNPropertyDlg::ShowShapeItems() {
    // Any shape other than the arc counts as a bracket.
    const bool bracket = m_shape != CArcNCtrl::kArc;
    for (QWidget* item : std::initializer_list<QWidget*>{m_openUpwardBox, m_offsetEdit, m_offsetLabel})
        item->setVisible(bracket);
}

void CArcNPropertyDlg::ShowColour() {
    QPalette palette = m_swatch->palette();
    palette.setColor(QPalette::Window, ColorFromColorRef(m_colour));
    m_swatch->setPalette(palette);
}

void CArcNPropertyDlg::ChooseColour() {
    const QColor chosen = QColorDialog::getColor(ColorFromColorRef(m_colour), this);
    // A cancelled colour dialog returns an invalid colour, and the current one is kept.
    if (!chosen.isValid())
        return;
    m_colour = ColorRefFromColor(chosen);
    ShowColour();
}

// Returns false at the first number that cannot be read. Members read before it have then already
// changed, which is harmless because the mark is not touched and the next attempt reads the
// controls again.
bool CArcNPropertyDlg::ReadControls() {
    DDX_Check(*m_openUpwardBox, m_openUpward, true);
    const auto group = ShapeGroup();
    DDX_Radio(group, m_shape, true);
    if (!DDX_Int(*m_offsetEdit, m_offset, true) || !DDX_Int(*m_lineWidthEdit, m_lineWidth, true))
        return false;
    DDX_Text(*m_textEdit, m_text, true);
    return true;
}

void CArcNPropertyDlg::accept() {
    // A field that is no whole number keeps the dialog open and the mark as it was.
    if (!ReadControls())
        return;
    m_mark->SetLineWidth(m_lineWidth);
    m_mark->SetShape(m_shape);
    m_mark->SetRightEndOffset(m_offset);
    m_mark->SetOpenUpward(m_openUpward);
    m_mark->SetFont(m_sample->GetScoreFont());
    m_mark->SetColor(m_colour);
    m_mark->SetText(m_text);
    // Comes after all the setters, so whatever it sets off finds the mark with its complete new
    // values.
    m_mark->RaiseForHooks();
    // Only the base call closes the dialog, which is why the early return above keeps it open.
    QDialog::accept();
}

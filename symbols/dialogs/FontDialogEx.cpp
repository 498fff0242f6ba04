/*
 * A button-less QFontDialog is embedded above a row of score-font settings and the dialog's own OK
 * and Cancel. The target is copied into a working font at the start; the edits only switch OK on
 * and off until accept() reads them. Commit() then joins the chooser's font with the squash
 * factor, realises the result and copies it to the target. The chosen colour takes no part in
 * this: callers fetch it with ChosenColor() and apply it themselves.
 */
#include "symbols/dialogs/FontDialogEx.h"

#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "symbols/dialogs/DialogControls.h"
#include "texts/LangTexts.h"
#include "ui/FontNameCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

constexpr double kPointsPerInch = 72.0;

// Both ends belong to the range.
struct Range {
    double low;
    double high;
};
constexpr Range kSquashRange{0.1, 10.0};
constexpr Range kDotScaleRange{0.1, 5.0};

// The number an edit holds, when it holds one inside the range.
bool ReadNumber(const QLineEdit* edit, const std::optional<Range>& range, double& value) {
    bool ok = false;
    // value is overwritten even when the read fails: text that is no number leaves 0 in it.
    value = edit->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    return !range || (value >= range->low && value <= range->high);
}

QLineEdit* NumberEdit(float value, QWidget* parent) {
    // Two decimals are shown and the edit is read back on OK, so a factor of 0.333 becomes 0.33
    // even when the user leaves it alone.
    auto* edit = new QLineEdit(QString::asprintf("%.2f", value), parent);
    edit->setFixedWidth(48);
    return edit;
}

// The chooser works in points; descriptions hold pixels at 96 per inch.
QFont ChooserFont(const LogFont& description) {
    QFont font = CScoreFont::Realise(description);
    // 16 pixels become 16 * 72 / 96 = 12 points. This relies on the realised font being sized in
    // pixels, as pixelSize() is -1 for a font sized in points.
    font.setPointSizeF(font.pixelSize() * kPointsPerInch / gdi::kLogicalDpi);
    return font;
}

LogFont ChosenDescription(const QFont& font) {
    LogFont description;
    description.SetFaceName(font.family());
    // The chooser may return a font sized either way; one of 12 points gives 16 pixels and so a
    // height of -16. In GDI's convention a negative height means the character height, not the
    // cell height.
    const double pixels =
        font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * gdi::kLogicalDpi / kPointsPerInch;
    description.height = -static_cast<std::int32_t>(std::lround(pixels));
    description.weight = font.weight();
    description.italic = font.italic() ? 1 : 0;
    description.underline = font.underline() ? 1 : 0;
    description.strikeOut = font.strikeOut() ? 1 : 0;
    description.charset = LogFont::kDefaultCharset;
    return description;
}

} // namespace

CFontDialogEx::CFontDialogEx(CScoreFont& target, QWidget* parent)
    : QDialog(parent), m_target(&target), m_colour(target.GetTextColor()) {
    target.GetLogFont(m_logFont);
    m_working.CopyFrom(target);
    m_logFont.charset = LogFont::kDefaultCharset;
    // The base height is the one before squashing. Opening on the squashed height would squash it
    // again at each OK: -16 at factor 0.5 is stored as -8 and would next become -4.
    m_logFont.height = target.GetBaseHeight();
    if (target.GetScale() == 1.0f)
        m_logFont.width = 0;

    m_chooser = new QFontDialog(this);
    m_chooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // QFontDialog is a window by default; as a plain widget it sits in this dialog's layout.
    m_chooser->setWindowFlags(Qt::Widget);
    m_chooser->setCurrentFont(ChooserFont(m_logFont));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_chooser);
    // The row is added to the layout installed above, and comes before the buttons so that it
    // stands over them.
    BuildExtraRow();
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(g_LangTexts().Row(symbol_dialogs::kOkRow));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(g_LangTexts().Row(symbol_dialogs::kCancelRow));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CFontDialogEx::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CFontDialogEx::reject);
    layout->addWidget(m_buttons);
    // Sets the first state of OK, which starts disabled if the font's own factors lie outside the
    // ranges.
    UpdateOkButton();
}

CFontDialogEx::~CFontDialogEx() = default;

void CFontDialogEx::BuildExtraRow() {
    auto* row = new QHBoxLayout();
    m_squashLabel = new QLabel(g_LangTexts().Row(kSquashLabelRow), this);
    m_squashEdit = NumberEdit(m_working.GetScale(), this);
    m_dotScaleLabel = new QLabel(g_LangTexts().Row(kDotScaleLabelRow), this);
    m_dotScaleEdit = NumberEdit(m_working.GetDotScale(), this);
    m_verticalCheck = new QCheckBox(g_LangTexts().Row(kVerticalRow), this);
    m_verticalCheck->setChecked(m_working.IsVertical() != 0);
    m_offsetEdit = NumberEdit(m_working.GetVertTextOffset(), this);
    auto* colour = new QPushButton(g_LangTexts().Row(kColourRow), this);
    connect(colour, &QPushButton::clicked, this, &CFontDialogEx::ChooseColour);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_squashLabel, m_squashEdit, m_dotScaleLabel, m_dotScaleEdit,
                                                          m_verticalCheck, m_offsetEdit, colour})
        row->addWidget(widget);
    row->addStretch();
    static_cast<QVBoxLayout*>(this->layout())->addLayout(row);
    for (QLineEdit* edit : {m_squashEdit, m_dotScaleEdit, m_offsetEdit})
        connect(edit, &QLineEdit::textChanged, this, &CFontDialogEx::UpdateOkButton);
}

bool CFontDialogEx::CanAccept() const {
    double value = 0;
    return ReadNumber(m_squashEdit, kSquashRange, value) && ReadNumber(m_dotScaleEdit, kDotScaleRange, value)
        && ReadNumber(m_offsetEdit, std::nullopt, value);
}

void CFontDialogEx::UpdateOkButton() {
    // The buttons are created after the edits, so the pointer can still be null while the dialog
    // is being built.
    if (m_buttons != nullptr)
        m_buttons->button(QDialogButtonBox::Ok)->setEnabled(CanAccept());
}

void CFontDialogEx::ChooseColour() {
    const QColor colour = QColorDialog::getColor(ColorFromColorRef(m_colour), this);
    // Cancelling the colour chooser returns an invalid colour, and the earlier one stays.
    if (colour.isValid())
        m_colour = ColorRefFromColor(colour);
}

int CFontDialogEx::DoModal(QWidget* parent) {
    // A parent given at construction is kept. Passing the flags along keeps the dialog a window,
    // since setParent without them would make it a child widget.
    if (parentWidget() == nullptr && parent != nullptr)
        setParent(parent, windowFlags());
    return exec() == QDialog::Accepted ? kIdOk : kIdCancel;
}

// The results of the reads are not looked at, so CanAccept() must have held just before; a failed
// read would store 0 or a value out of range.
void CFontDialogEx::ReadExtraRow() {
    double value = 0;
    ReadNumber(m_squashEdit, kSquashRange, value);
    m_working.SetScale(static_cast<float>(value));
    ReadNumber(m_dotScaleEdit, kDotScaleRange, value);
    m_working.SetDotScale(static_cast<float>(value));
    m_working.SetVertical(m_verticalCheck->isChecked() ? 1 : 0);
    ReadNumber(m_offsetEdit, std::nullopt, value);
    m_working.SetVertTextOffset(static_cast<float>(value));
}

void CFontDialogEx::Commit() {
    m_logFont = ChosenDescription(m_chooser->currentFont());
    // The average width is measured at the unsquashed height, before the height is scaled below.
    const int average = CScoreFont::MeasureAverageWidth(m_logFont);
    const std::int32_t height = m_logFont.height;
    const float squash = m_working.GetScale();
    if (squash != 1.0f) {
        // Only the height is scaled while the width is fixed at the measured average, which
        // changes the proportions: -16 at factor 0.5 gives -8. The cast cuts toward zero, so -15
        // gives -7.
        m_logFont.height = static_cast<std::int32_t>(static_cast<float>(height) * squash);
        m_logFont.width = average;
    } else {
        m_logFont.width = 0;
    }
    // Keeps the unsquashed height, from which the constructor starts the next time.
    m_working.SetBaseHeight(height);
    m_working.Describe(m_logFont);
    m_working.CreateFont();
    m_target->CopyFrom(m_working);
}

void CFontDialogEx::accept() {
    // accept() can be called without the OK button, so the disabled button alone does not guard
    // the reads.
    if (!CanAccept())
        return;
    // Must come before Commit(), which takes the squash factor from the working font.
    ReadExtraRow();
    Commit();
    QDialog::accept();
}

bool ChooseSampleFont(CFontNameCtrl& sample, int showSample) {
    // The dialog edits this copy, so the sample keeps its font on Cancel.
    CScoreFont chosen = sample.GetScoreFont();
    CFontDialogEx dialog(chosen);
    if (dialog.DoModal(QApplication::activeWindow()) != CFontDialogEx::kIdOk)
        return false;
    chosen.SetTextColor(dialog.ChosenColor());
    sample.SetScoreFont(chosen, showSample);
    sample.update();
    return true;
}

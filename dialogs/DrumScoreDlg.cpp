/*
 * Lets the user choose a range, a mode and a replacement text, then hands the mode and the text to
 * the palette commands; the notes are not touched here. The edit selection is the state shared by
 * both steps: the nested range dialog writes it, and the conversion passes no range of its own.
 * The view is refreshed after either step because the marks or the printed notes may have changed.
 */
#include "dialogs/DrumScoreDlg.h"

#include "dialogs/EditSelectDlg.h"
#include "editing/PaletteCommands.h"
#include "render/HitTests.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

const CDialogImpl::ControlText CDrumScoreDlg::kControlTexts[] = {
    {kToDrums, 1050}, {kToNumbers, 1051}, {kDescriptionLabel, 1052},
    {kTextLabel, 1053}, {kSelectRange, 1048}, {kConvert, 1049},
};

CDrumScoreDlg::CDrumScoreDlg(CShellServices& services, CPaletteCommandTarget& commands, CDrawContext& context,
                             CEditSelection& selection, CSelectRangeView& view,
                             std::function<void()> updateToolButtons, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_services(services), m_commands(commands), m_context(context),
      m_selection(selection), m_view(view), m_updateToolButtons(std::move(updateToolButtons)) {
    BuildControls();
}

CDrumScoreDlg::~CDrumScoreDlg() = default;

void CDrumScoreDlg::BuildControls() {
    // The order counts: OnConvert takes entry 1 as mode 1 (to numbers) and anything else as mode 0
    // (to drums).
    m_modes = {Named(new QRadioButton(this), kToDrums), Named(new QRadioButton(this), kToNumbers)};
    m_text = Named(new QLineEdit(this), kText);
    m_description = Named(new QLabel(this), kDescription);
    m_description->setWordWrap(true);
    auto* select = Named(new QPushButton(this), kSelectRange);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // one of these two instead of OK.
    select->setAutoDefault(false);
    connect(select, &QPushButton::clicked, this, [this] { OnSelectRange(); });
    auto* convert = Named(new QPushButton(this), kConvert);
    convert->setAutoDefault(false);
    connect(convert, &QPushButton::clicked, this, [this] { OnConvert(); });
    auto* ok = Named(new QPushButton(this), 1);
    ok->setDefault(true);
    // Closes without converting; only the convert button changes notes.
    connect(ok, &QPushButton::clicked, this, [this] { done(1); });

    auto* grid = new QGridLayout;
    grid->addWidget(m_modes[0], 0, 0);
    grid->addWidget(m_modes[1], 0, 1);
    grid->addWidget(Named(new QLabel(this), kTextLabel), 1, 0);
    grid->addWidget(m_text, 1, 1);
    grid->addWidget(Named(new QLabel(this), kDescriptionLabel), 2, 0);
    grid->addWidget(m_description, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(select);
    buttons->addWidget(convert);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addLayout(buttons);
    // The description wraps, and a window's least size does not count the lines
    // it wraps into: the window keeps the size its texts need, whatever the
    // description says.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void CDrumScoreDlg::LoadTexts() { LoadControlTexts(kCaptionRow, kControlTexts); }

void CDrumScoreDlg::OnInitDialog() {
    m_substitute = QStringLiteral("X");
    m_convertMode = 0;
    // At opening the text comes from the selection as it already stands; after a range choice it
    // comes from the range dialog instead.
    m_description->setText(CScoreHitTests(m_context).GetSelectionInfoText());
    m_modes[0]->setChecked(true);
    m_modes[1]->setChecked(false);
    m_text->setText(m_substitute);
}

QString CDrumScoreDlg::Description() const { return m_description->text(); }

void CDrumScoreDlg::OnSelectRange() {
    CEditSelectDlg dialog(m_services.Song().GetMusicScore(), m_selection, m_view, m_services.Work(), this);
    if (dialog.exec() != QDialog::Accepted) {
        // The range dialog applies its fields even when cancelled, so the selection has to be
        // emptied here. SelectRange does not draw, hence the redraw after it.
        dialog.SelectRange(0, 0);
        m_view.Redraw();
    }
    // Calling an empty std::function throws, so a dialog made without the callback skips it.
    if (m_updateToolButtons)
        m_updateToolButtons();
    // After a cancel start and end are both 0, so this is the text for no range.
    m_description->setText(dialog.GetSelectionText());
}

void CDrumScoreDlg::OnConvert() {
    // The controls are read only now, so Substitute and ConvertMode give the values of the last
    // conversion, not what is being typed.
    m_convertMode = m_modes[1]->isChecked() ? 1 : 0;
    m_substitute = m_text->text();
    // One undo step when a note changed; the song stays modified, so closing
    // it asks to save the conversion.
    m_commands.SetNotesText(m_convertMode == 0, m_substitute);
    m_view.RefreshAllViews(1);
}

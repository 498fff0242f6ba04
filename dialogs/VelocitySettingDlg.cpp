/*
 * Edits a velocity table and its mode in m_table and m_mode, copied from the settings when the
 * dialog initialises. A trackbar and an edit box show each entry; moving or typing in one updates
 * the table at once and then the other, with signals blocked where they would echo back. Close
 * stores both copies in the settings. Modify applies the same copies to the song straight away,
 * without waiting for Close, so leaving by Escape afterwards keeps the song's change but drops the
 * settings' one.
 */
#include "dialogs/VelocitySettingDlg.h"

#include "dialogs/EditSelectDlg.h"
#include "editing/EditSelection.h"
#include "model/SongEdit.h"
#include "platform/MessageBox.h"
#include "shell/SongDocument.h"
#include "shell/TrackEdits.h"
#include "texts/LangTexts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

const CDialogImpl::ControlText CVelocitySettingDlg::kControlTexts[] = {
    {kRangeLabel, 993}, {kGroup, 994}, {kConstant, 995}, {kVarious, 996}, {kSelectRange, 997}, {kModify, 998}};

namespace {

// A trackbar shows its velocity upside down: 127 at the top (position 0).
int PositionOf(int velocity) { return CVelocitySettingDlg::kMaxVelocity - velocity; }

} // namespace

CVelocitySettingDlg::CVelocitySettingDlg(CSongDocument& document, CAppSettings& settings, const CTrackEdits& edits,
                                         const CEditSelection& selection, RangeChooser chooseRange, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_document(document), m_settings(settings), m_edits(edits),
      m_selection(selection), m_chooseRange(std::move(chooseRange)) {
    BuildControls();
}

void CVelocitySettingDlg::BuildControls() {
    auto* group = Named(new QGroupBox(this), kGroup);
    auto* columns = new QGridLayout(group);
    for (int k = 0; k < kEntries; ++k) {
        // Entry 0 has no beat number, so label ids run one behind the entries: beat 3 gets
        // kFirstBeatLabel + 2.
        if (k > 0)
            columns->addWidget(Named(new QLabel(QString::number(k), group), kFirstBeatLabel + k - 1), 0, k,
                               Qt::AlignHCenter);
        auto* trackbar = Named(new QSlider(Qt::Vertical, group), kFirstTrackbar + k);
        // Positions run from 0 to 126, standing for velocities 127 down to 1.
        trackbar->setRange(0, kMaxVelocity - kMinVelocity);
        // A vertical QSlider has its minimum at the bottom; inverting the appearance puts position
        // 0 at the top. The controls are inverted too, so that the up key still moves the handle
        // up, towards louder.
        trackbar->setInvertedAppearance(true);
        trackbar->setInvertedControls(true);
        trackbar->setTickPosition(QSlider::NoTicks);
        connect(trackbar, &QSlider::valueChanged, this, [this, k](int position) { OnTrackbarMoved(k, position); });
        auto* edit = Named(new QLineEdit(group), kFirstEdit + k);
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
        // textEdited reports typing but not setText, so the texts written by ShowEntry and
        // OnTrackbarMoved do not come back here.
        connect(edit, &QLineEdit::textEdited, this, [this, k] { OnEditChanged(k); });
        columns->addWidget(trackbar, 1, k, Qt::AlignHCenter);
        columns->addWidget(edit, 2, k);
        m_trackbars[static_cast<std::size_t>(k)] = trackbar;
        m_valueEdits[static_cast<std::size_t>(k)] = edit;
    }
    // The order matters: the index of a button is its mode number, 0 for constant and 1 for
    // various.
    m_modes = {Named(new QRadioButton(this), kConstant), Named(new QRadioButton(this), kVarious)};
    auto* modes = new QHBoxLayout;
    for (QAbstractButton* mode : m_modes) {
        connect(mode, &QAbstractButton::clicked, this, &CVelocitySettingDlg::OnModeClicked);
        modes->addWidget(mode);
    }
    modes->addStretch(1);

    m_range = Named(new QPlainTextEdit(this), kRangeText);
    m_range->setReadOnly(true);
    auto* selectRange = Named(new QPushButton(this), kSelectRange);
    auto* modify = Named(new QPushButton(this), kModify);
    auto* close = Named(new QPushButton(this), kClose);
    close->setDefault(true);
    connect(selectRange, &QPushButton::clicked, this, &CVelocitySettingDlg::OnSelectRange);
    connect(modify, &QPushButton::clicked, this, &CVelocitySettingDlg::OnModify);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(selectRange);
    buttons->addWidget(modify);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(m_range, 1);
    rangeRow->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(modes);
    layout->addWidget(Named(new QLabel(this), kRangeLabel));
    layout->addLayout(rangeRow);
}

void CVelocitySettingDlg::LoadTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
    SetCommonText(*Control<QAbstractButton>(kClose), kCloseButton);
}

// The copies must be taken first, since loading the controls and enabling them both read m_table
// or m_mode.
void CVelocitySettingDlg::OnInitDialog() {
    m_table = m_settings.GetVelocityTable();
    m_mode = m_settings.VelocityMode();
    LoadTable();
    EnableBeatControls();
}

void CVelocitySettingDlg::LoadTable() {
    for (int k = 0; k < kEntries; ++k)
        ShowEntry(k);
    // Any mode but the constant one gives each beat its own velocity.
    int shownMode = m_mode == 0 ? 0 : 1;
    // The local copy leaves m_mode alone: a stored mode of 2 shows as various, yet Close writes 2
    // back unless a mode button was clicked.
    DDX_Radio(m_modes, shownMode, false);
    UpdateRangeText();
}

void CVelocitySettingDlg::ShowEntry(int entry) {
    const int velocity = m_table[static_cast<std::size_t>(entry)];
    // Without the blocker, setValue would run OnTrackbarMoved, which clamps and stores the value,
    // so merely showing an out-of-range entry would alter the table.
    const QSignalBlocker quiet(m_trackbars[static_cast<std::size_t>(entry)]);
    m_trackbars[static_cast<std::size_t>(entry)]->setValue(PositionOf(velocity));
    m_valueEdits[static_cast<std::size_t>(entry)]->setText(QString::number(velocity));
}

void CVelocitySettingDlg::UpdateRangeText() {
    // The end follows the start on its line.
    m_rangeText = CEditSelectDlg::DescribeRange(m_document.Song(), m_selection.GetTrack(), m_selection.GetStart(),
                                                m_selection.GetEnd(), QString());
    // The texts end their lines with a carriage return and a line feed.
    m_range->setPlainText(QString(m_rangeText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void CVelocitySettingDlg::EnableBeatControls() {
    const bool constant = m_mode == 0;
    // With a largest numerator of 4, beats 1 to 4 are enabled and entry 0 is not; a numerator
    // beyond the table stops at its last entry. In constant mode beats is 0, which turns off every
    // entry but 0.
    const int beats = constant ? 0 : std::min(m_edits.GetMaxMeterNumerator(), kEntries - 1);
    for (int k = 0; k < kEntries; ++k) {
        const bool enabled = k == 0 ? constant : k <= beats;
        m_trackbars[static_cast<std::size_t>(k)]->setEnabled(enabled);
        m_valueEdits[static_cast<std::size_t>(k)]->setEnabled(enabled);
    }
}

void CVelocitySettingDlg::OnEditChanged(int entry) {
    QLineEdit& edit = *m_valueEdits[static_cast<std::size_t>(entry)];
    bool isNumber = false;
    const int typed = edit.text().trimmed().toInt(&isNumber);
    // Text that is no number counts as 0 and so becomes 1, which includes an emptied box; 200
    // becomes 127.
    const int velocity = std::clamp(isNumber ? typed : 0, kMinVelocity, kMaxVelocity);
    m_table[static_cast<std::size_t>(entry)] = static_cast<VelocityTable::value_type>(velocity);
    // The text is rewritten only when it differs from the stored number, as with "064" for 64,
    // because setText moves the cursor to the end.
    if (edit.text() != QString::number(velocity))
        edit.setText(QString::number(velocity));
    // Blocked because OnTrackbarMoved would set the text again and move the cursor while the user
    // types.
    const QSignalBlocker quiet(m_trackbars[static_cast<std::size_t>(entry)]);
    m_trackbars[static_cast<std::size_t>(entry)]->setValue(PositionOf(velocity));
}

// Turns the position back into a velocity, so position 27 gives 100, and brings table and edit box
// into line.
void CVelocitySettingDlg::OnTrackbarMoved(int entry, int position) {
    const int velocity = std::clamp(kMaxVelocity - position, kMinVelocity, kMaxVelocity);
    m_table[static_cast<std::size_t>(entry)] = static_cast<VelocityTable::value_type>(velocity);
    m_valueEdits[static_cast<std::size_t>(entry)]->setText(QString::number(velocity));
}

void CVelocitySettingDlg::OnModeClicked() {
    DDX_Radio(m_modes, m_mode, true);
    EnableBeatControls();
}

void CVelocitySettingDlg::OnSelectRange() {
    // The chooser has to finish first: m_selection is a reference, and the text is built from
    // whatever it then holds.
    m_chooseRange();
    UpdateRangeText();
}

// Works from the dialog's current table and mode, whether or not they were ever stored. When no
// note changes, it leaves without a commit or a message.
void CVelocitySettingDlg::OnModify() {
    CSongEdit edit = m_document.Edit();
    if (m_edits.ApplyVelocityTable(edit, m_table, m_mode) == 0)
        return;
    // Committed before the message, so the song's change is complete while the box is open.
    edit.Commit();
    platform::CMessageBox::Show(g_LangTexts().Row(kModifiedRow), QString());
}

// The one place where the settings are written, which is why the Close button is connected to
// accept and not to reject.
void CVelocitySettingDlg::accept() {
    m_settings.SetVelocityTable(m_table);
    m_settings.SetVelocityMode(m_mode);
    CDialogImpl::accept();
}

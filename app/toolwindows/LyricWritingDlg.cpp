/*
 * Binds one verse row of a track's lyrics to a text field and writes each change back to the
 * track. Reading goes through ShownTrack and changing through TrackForEdit, which begins the
 * document's lasting edit on first use; SelectTrack, OnClose and hideEvent commit it. LoadTrack
 * and OnRowChanged fill the fields from the track, with m_loading and signal blockers keeping
 * those writes from being taken for edits. Text changes run from OnTextChanged to ApplyText, which
 * stores the verse and then refreshes the views.
 */
#include "app/toolwindows/LyricWritingDlg.h"

#include "model/LyricText.h"
#include "model/MeasureAnalyzer.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "platform/MessageBox.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"
#include "symbols/dialogs/FontDialogEx.h"
#include "texts/LangTexts.h"
#include "ui/EditCtrlEx.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr int kLyricCaptionRow = 609;
// Pairs a control's id with the row of its text. The close button is absent because LoadTexts
// gives it the common close text.
constexpr std::array<CDialogImpl::ControlText, 7> kTexts = {{
    {CLyricWritingDlg::kRowLabel, 610},
    {CLyricWritingDlg::kSpacingLabel, 611},
    {CLyricWritingDlg::kOffsetLabel, 612},
    {CLyricWritingDlg::kShiftLabel, 613},
    {CLyricWritingDlg::kFont, 614},
    {CLyricWritingDlg::kAutoFormat, 615},
    {CLyricWritingDlg::kClearFormat, 616},
}};
// The start values show only until a track is loaded; LoadTrack then overwrites them with the
// track's own.
constexpr int kStartSpacing = 5;
constexpr int kStartOffset = 10;

// "第%1行", "当前操作，将清除已添加的分隔符，然后自动添加分隔符，你确定要执行此操作吗？",
// "当前操作，将清除已添加的分隔符，你确定要执行此操作吗？" and "注意！".
constexpr int kLineRow = 1862;
constexpr int kAutoFormatQuestionRow = 1863;
constexpr int kClearFormatQuestionRow = 1864;
constexpr int kQuestionCaptionRow = 1273;

} // namespace

CLyricWritingDlg::CLyricWritingDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame,
                                   CShellServices& services, Actions actions)
    : CToolWindow(windowTemplate, frame), m_services(services), m_actions(std::move(actions)),
      m_spacing(*this, kSpacingEdit, kSpacingSpin), m_offset(*this, kOffsetEdit, kOffsetSpin),
      m_shift(*this, kShiftEdit, kShiftSpin) {
    // The controls must exist before LoadTexts runs, since it renames the row box's items and
    // looks the labels and buttons up by id.
    BuildControls();
    LoadTexts();
}

void CLyricWritingDlg::BuildControls() {
    m_rows = Named(new QComboBox(this), kRowBox);
    m_rows->setEditable(true);
    m_rows->setInsertPolicy(QComboBox::NoInsert);
    // Named in the interface's language by LoadTexts.
    for (int row = 0; row < kRowCount; ++row)
        m_rows->addItem(QString());
    m_rows->setCurrentIndex(0);
    // Connected after the items are added and the first is chosen, so building the box does not
    // call OnRowChanged.
    connect(m_rows, &QComboBox::currentIndexChanged, this, [this](int row) { OnRowChanged(row); });

    BuildSpinFields();
    BuildLyricEdit();
    LayOutControls();
}

void CLyricWritingDlg::BuildSpinFields() {
    m_spacing.SetRange(1, kSpinMax);
    m_offset.SetRange(1, kSpinMax);
    // With the offset of 100, a shift of -30 stands at spin position 70 and a shift of 0 at
    // position 100.
    m_shift.SetPositionOffset(kShiftSpinOffset);
    m_shift.SetRange(0, 2 * kShiftSpinOffset);
    // Written before the onChanged handlers are assigned, so these start values are not stored
    // anywhere.
    m_spacing.Write(kStartSpacing);
    m_offset.Write(kStartOffset);
    m_shift.Write(0);
    // A spacing or distance typed goes to the track; a step of a spin writes
    // its edit, which takes the same road.
    const auto storeSetting = [this](std::int32_t midi::NotationSettings::*setting, int value) {
        const midi::CMidiTrack* shown = ShownTrack();
        if (m_loading || shown == nullptr || shown->GetNotation().*setting == value)
            return;
        TrackForEdit()->GetNotation().*setting = value;
        m_actions.refreshViews();
    };
    m_spacing.onChanged = [storeSetting](int value) {
        storeSetting(&midi::NotationSettings::lyricLineSpacing, value);
    };
    m_offset.onChanged = [storeSetting](int value) { storeSetting(&midi::NotationSettings::lyricDistance, value); };
    // Stores the offset in the verse of the row now shown, under the same guards as storeSetting.
    // It asks for no redraw itself; onSpun below does that for a step of the spin.
    m_shift.onChanged = [this](int value) {
        const midi::CMidiTrack* shown = ShownTrack();
        if (m_loading || shown == nullptr || shown->Lyrics().GetVerses().at(static_cast<std::size_t>(m_row)).offset == value)
            return;
        TrackForEdit()->Lyrics().GetVerses().at(static_cast<std::size_t>(m_row)).offset = value;
    };
    m_shift.onSpun = [this](int) { m_actions.refreshViews(); };
}

void CLyricWritingDlg::BuildLyricEdit() {
    m_edit = Named(new CMultiLineEditCtrlEx(this), kLyricEdit);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { OnTextChanged(); });
    m_edit->onLeftButtonDown = [this](const CMultiLineEditCtrlEx::LeftButtonDown&) { MoveCursorToSyllable(1); };
    m_edit->onKeyDown = [this](const CMultiLineEditCtrlEx::KeyDown& press) {
        if (press.key == Qt::Key_Left || press.key == Qt::Key_Right)
            MoveCursorToSyllable(1);
    };
}

void CLyricWritingDlg::LayOutControls() {
    auto* top = new QHBoxLayout;
    top->addWidget(Named(new QLabel(this), kRowLabel));
    top->addWidget(m_rows);
    const std::array<std::pair<int, CSpinEdit*>, 3> fields = {
        {{kSpacingLabel, &m_spacing}, {kOffsetLabel, &m_offset}, {kShiftLabel, &m_shift}}};
    for (const auto& [label, field] : fields) {
        top->addWidget(Named(new QLabel(this), label));
        top->addWidget(&field->Edit());
        top->addWidget(&field->Spin());
    }
    top->addStretch();

    auto* buttons = new QVBoxLayout;
    const std::array<std::pair<int, void (CLyricWritingDlg::*)()>, 4> actions = {{
        {kClose, &CLyricWritingDlg::OnClose},
        {kFont, &CLyricWritingDlg::OnFont},
        {kAutoFormat, &CLyricWritingDlg::OnAutoFormat},
        {kClearFormat, &CLyricWritingDlg::OnClearFormat},
    }};
    for (const auto& [id, handler] : actions) {
        auto* button = Named(new QPushButton(this), id);
        // Qt makes push buttons in a dialog auto-default, so Enter in a field could press one of
        // them, such as the one that clears the separators.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
    }
    buttons->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addLayout(top, 0, 0, 1, 2);
    grid->addWidget(m_edit, 1, 0);
    grid->addLayout(buttons, 1, 1);
    // The text field's row and column take all the extra room when the window grows; the fields
    // above and the buttons beside it keep their size.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    resize(DialogUnitsToPixels(445, 156, fontMetrics()));
}

void CLyricWritingDlg::LoadTexts() {
    LoadControlTexts(kTexts);
    for (int row = 0; row < kRowCount; ++row)
        m_rows->setItemText(row, g_LangTexts().Row(kLineRow).arg(row + 1));
    if (auto* close = Control<QAbstractButton>(kClose))
        SetCommonText(*close, kCloseButton);
    QString caption = g_LangTexts().Row(kLyricCaptionRow);
    if (const midi::CMidiTrack* track = ShownTrack())
        caption += QStringLiteral(": [ ") + track->GetName() + QStringLiteral(" ]");
    setWindowTitle(caption);
}

// Null both before a track is chosen and when the song has none at the index. Callers fetch it
// anew each time, since the first change replaces the track with a copy.
const midi::CMidiTrack* CLyricWritingDlg::ShownTrack() const {
    return m_trackIndex < 0 ? nullptr : m_services.Song().GetTrack(m_trackIndex);
}

bool CLyricWritingDlg::HasPendingChange() const {
    const CSongDocument* document = m_services.Song().Document();
    return document != nullptr && document->Lasting().IsHeldBy(this);
}

midi::CMidiTrack* CLyricWritingDlg::TrackForEdit() {
    CSongDocument& document = m_services.Song().OpenDocument();
    // Marks the song modified once per lasting edit. After a commit the edit is no longer held, so
    // the next change marks it again.
    if (!document.Lasting().IsHeldBy(this))
        m_services.Song().SetModified(1);
    // Read before LastingEdit, so that the comparison below can tell a copy just taken from one
    // already in use.
    const midi::CMidiTrack* held = ShownTrack();
    midi::CMidiTrack* track = document.LastingEdit(this).Track(m_trackIndex);
    // A fresh copy has no note structure until it is analysed, and the
    // syllables are placed on the notes of that structure.
    if (track != held)
        CMeasureAnalyzer(document.Song()).AnalyzeTrack(m_trackIndex);
    return track;
}

void CLyricWritingDlg::SelectTrack(int index) {
    if (index < 0)
        return;
    // Committed before m_trackIndex changes, so the waiting edit is closed while its own track is
    // still the one shown. An index past the last track also gets this far: the changes are
    // recorded, but the shown track stays.
    if (CSongDocument* document = m_services.Song().Document())
        document->Lasting().Commit(this);
    if (m_services.Song().GetTrack(index) == nullptr)
        return;
    m_trackIndex = index;
    LoadTrack();
}

void CLyricWritingDlg::LoadTrack() {
    const midi::CMidiTrack* track = ShownTrack();
    if (track == nullptr)
        return;
    LoadTexts();
    m_loading = true;
    m_offset.Write(track->GetNotation().lyricDistance);
    m_spacing.Write(track->GetNotation().lyricLineSpacing);
    m_text = track->Lyrics().GetVerseText(0);
    ShowText();
    m_row = 0;
    {
        // Without the blocker, a change of index would run OnRowChanged, which loads the row again
        // and clears m_loading before this load has ended.
        const QSignalBlocker quiet(m_rows);
        m_rows->setCurrentIndex(0);
    }
    // Comes after m_row is 0, because the shift field's handler uses m_row to find the verse.
    m_shift.Write(track->Lyrics().GetVerses().at(0).offset);
    m_loading = false;
}

void CLyricWritingDlg::OnRowChanged(int row) {
    // Text typed into the box names no row: the last one chosen stays.
    if (row < 0)
        return;
    m_row = row;
    const midi::CMidiTrack* track = ShownTrack();
    if (track == nullptr)
        return;
    m_loading = true;
    m_text = track->Lyrics().GetVerseText(m_row);
    ShowText();
    // The row is used directly as the verse index, so the track must hold a verse for each row the
    // box offers.
    m_shift.Write(track->Lyrics().GetVerses().at(static_cast<std::size_t>(m_row)).offset);
    m_loading = false;
}

void CLyricWritingDlg::ShowText() {
    // Unblocked, setPlainText would reach OnTextChanged, and merely choosing a row would begin an
    // edit. Callers that mean to store the text must therefore call ApplyText themselves.
    const QSignalBlocker quiet(m_edit);
    m_edit->setPlainText(m_text);
}

void CLyricWritingDlg::OnTextChanged() {
    if (ShownTrack() == nullptr) {
        m_text = m_edit->toPlainText();
        return;
    }
    // Taken first so that the cursor move reads syllable places from the analysed copy. Those
    // places are the ones held before the new text is stored by ApplyText.
    TrackForEdit();
    MoveCursorToSyllable(1);
    ApplyText(true);
}

void CLyricWritingDlg::ApplyText(bool store) {
    m_text = m_edit->toPlainText();
    if (store) {
        if (midi::CMidiTrack* track = TrackForEdit())
            track->Lyrics().SetVerseText(m_text, m_row);
    }
    // Refreshed after the verse is stored, so the views draw the new syllables.
    m_actions.refreshViews();
}

int CLyricWritingDlg::SyllableAtCaret() const {
    return LyricText::SyllableIndexAtPoint(m_edit->toPlainText(), m_edit->textCursor().position());
}

void CLyricWritingDlg::MoveCursorToSyllable(int refresh) {
    const midi::CMidiTrack* track = ShownTrack();
    if (track == nullptr)
        return;
    const int syllable = SyllableAtCaret();
    const auto& syllables = track->Lyrics().GetVerses().at(static_cast<std::size_t>(m_row)).syllables;
    // Syllables past the last one placed leave the score's cursor alone. With 3 placed, index 2
    // passes (3 < 3 is false) and index 3 returns (3 < 4).
    if (static_cast<int>(syllables.size()) < syllable + 1)
        return;
    const midi::LyricSyllable& place = syllables[static_cast<std::size_t>(syllable)];
    m_actions.moveCursor(place.measure, place.beat, place.step, refresh);
}

void CLyricWritingDlg::MoveCaretToCursor() {
    const midi::CMidiTrack* track = ShownTrack();
    if (track == nullptr)
        return;
    const int syllable = track->Lyrics().GetSyllableAtCursor(m_row, m_services.Work().CursorTick());
    // Clamped because the position comes from the track while the caret lives in the field:
    // position 14 in a text of 10 characters becomes 10.
    const int position = std::min(track->Lyrics().GetSyllableTextPosition(m_row, syllable),
                                  static_cast<int>(m_edit->toPlainText().size()));
    m_edit->setFocus();
    QTextCursor caret = m_edit->textCursor();
    caret.setPosition(position);
    // textCursor() returns a copy, so the move takes effect only here. It changes no text, so
    // OnTextChanged does not run and the score's cursor is not moved back in turn.
    m_edit->setTextCursor(caret);
    m_edit->ensureCursorVisible();
}

bool CLyricWritingDlg::Confirm(int questionRow) {
    const CLangTexts& texts = g_LangTexts();
    return platform::CMessageBox::Show(texts.Row(questionRow), texts.Row(kQuestionCaptionRow),
                                       platform::MsgButtons::YesNo) == platform::MsgResult::Yes;
}

void CLyricWritingDlg::OnAutoFormat() { ReformatText(kAutoFormatQuestionRow, &LyricText::AutoSeparate); }

void CLyricWritingDlg::OnClearFormat() { ReformatText(kClearFormatQuestionRow, &LyricText::RemoveSeparators); }

void CLyricWritingDlg::ReformatText(int questionRow, QString (*reformat)(const QString&)) {
    if (ShownTrack() == nullptr || !Confirm(questionRow))
        return;
    // Works on the text in the field, not on the stored verse. ShowText raises no change signal,
    // hence the explicit ApplyText after it.
    m_text = reformat(m_edit->toPlainText());
    ShowText();
    ApplyText(true);
}

void CLyricWritingDlg::OnFont() {
    const midi::CMidiTrack* shown = ShownTrack();
    if (shown == nullptr)
        return;
    // A copy of the track's font, so leaving the dialog without OK changes nothing and begins no
    // edit.
    CScoreFont font = shown->GetNotation().lyricFont;
    CFontDialogEx dialog(font, QApplication::activeWindow());
    if (dialog.DoModal(QApplication::activeWindow()) != CFontDialogEx::kIdOk)
        return;
    TrackForEdit()->GetNotation().lyricFont = font;
    m_text = m_edit->toPlainText();
    m_actions.refreshViews();
}

// Records the changes before the work mode switches back to normal. The window is only hidden, so
// its track and row remain; hide() then leads to hideEvent as well.
void CLyricWritingDlg::OnClose() {
    if (CSongDocument* document = m_services.Song().Document())
        document->Lasting().Commit(this);
    m_services.Work().SetWorkMode(CWorkState::kWorkNormal);
    hide();
}

void CLyricWritingDlg::hideEvent(QHideEvent* event) {
    // Leaving the lyric mode by any road records what was typed.
    if (CSongDocument* document = m_services.Song().Document())
        document->Lasting().Commit(this);
    CToolWindow::hideEvent(event);
}

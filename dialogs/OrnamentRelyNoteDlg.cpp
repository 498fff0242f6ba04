/*
 * Edits the grace notes of an ornament on a working copy, m_work, which the preview paints
 * directly. A click on a note's or the group's controls reads all controls into the members,
 * writes them to m_work and redraws the preview. A click on a note button instead loads that
 * note's stored values into the controls. Accepting stores the controls once more, compares the
 * copy with the caller's ornament and then copies it back.
 */
#include "dialogs/OrnamentRelyNoteDlg.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/TrackFontQuestion.h"
#include "model/SymbolScene.h"
#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"
#include "symbols/dialogs/FontDialogEx.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The octave button kFirstOctaveId + 3 has no entry because its row is -1. The constructor sets
// its "0" and the captions of the step and accidental buttons, which need no translation.
const CDialogImpl::ControlText COrnamentRelyNoteDlg::kControlTexts[] = {
    {kFirstNoteId, 696},
    {kFirstNoteId + 1, 697},
    {kFirstNoteId + 2, 698},
    {kFirstNoteId + 3, 699},
    {kFrontId, 700},
    {kBackId, 701},
    {kFirstValueId, 702},
    {kFirstValueId + 1, 703},
    {kFirstValueId + 2, 704},
    {kValidId, 705},
    {kSoundId, 1436},
    {kFontId, 591},
    {kDefaultFontId, 592},
    {kApplyToTrackId, kApplyToCurrentTrackRow},
    {kFirstOctaveId, kOctaveRows[0]},
    {kFirstOctaveId + 1, kOctaveRows[1]},
    {kFirstOctaveId + 2, kOctaveRows[2]},
    {kFirstOctaveId + 4, kOctaveRows[4]},
    {kFirstOctaveId + 5, kOctaveRows[5]},
    {kFirstOctaveId + 6, kOctaveRows[6]},
};

namespace {

// The position is the accidental's value, so "0" at index 2 matches the default accidental of
// NoteState.
const char* const kAccidentalTexts[] = {"bb", "b", "0", "#", "x"};

constexpr int kNoteCount = COrnamentCtrls::kEntryCount;

} // namespace

CRelyNoteCtrl::CRelyNoteCtrl(COrnamentCtrls& ornament, const CSymbolScene& scene, QWidget* parent)
    : QWidget(parent), m_ornament(ornament), m_scene(scene) {
    setMinimumSize(120, 60);
}

// The ground is filled first because the ornament is drawn on top of it.
void CRelyNoteCtrl::Paint(gdi::CDcState& dc) {
    dc.FillRect(rect(), kBackground);
    m_ornament.DrawNumbered(m_scene, dc, {0, 0, width(), height()});
}

void CRelyNoteCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    gdi::CDcState dc(&painter);
    Paint(dc);
}

COrnamentRelyNoteDlg::COrnamentRelyNoteDlg(COrnamentCtrls& ornament, const Services& services, QWidget* parent)
    : CDialogImpl(kTemplate, parent), m_ornament(ornament), m_scene(services.scene),
      m_document(services.document), m_work(kOnTick, kNumberedRows),
      m_valid(Named(new QCheckBox(this), kValidId)), m_soundBox(Named(new QCheckBox(this), kSoundId)) {
    m_work.CopyFrom(ornament);
    // The preview keeps a reference to m_work, so a change to the copy shows at the next update()
    // without being passed on.
    m_preview = Named(new CRelyNoteCtrl(m_work, m_scene, this), kPreviewId);

    // A group of buttons of which one is checked, each storing or switching on a click.
    const auto group = [this](auto& buttons, int firstId, bool pushLike, void (COrnamentRelyNoteDlg::*onClick)()) {
        auto* exclusive = new QButtonGroup(this);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            QAbstractButton* button = nullptr;
            if (pushLike) {
                auto* push = new QPushButton(this);
                // A push button holds a checked state only when it is checkable, and the exclusive
                // group relies on that state.
                push->setCheckable(true);
                button = push;
            } else {
                button = new QRadioButton(this);
            }
            buttons[i] = Named(button, firstId + static_cast<int>(i));
            exclusive->addButton(button);
            connect(button, &QAbstractButton::clicked, this, onClick);
        }
    };
    // The note buttons must not call StoreCurrentNote: when the click arrives the new note is
    // already checked, and the old note's values would be written into it.
    group(m_notes, kFirstNoteId, false, &COrnamentRelyNoteDlg::SwitchNote);
    group(m_sides, kFrontId, false, &COrnamentRelyNoteDlg::StoreCurrentNote);
    group(m_values, kFirstValueId, false, &COrnamentRelyNoteDlg::StoreCurrentNote);
    group(m_steps, kFirstStepId, true, &COrnamentRelyNoteDlg::StoreCurrentNote);
    group(m_octaves, kFirstOctaveId, true, &COrnamentRelyNoteDlg::StoreCurrentNote);
    group(m_accidentals, kFirstAccidentalId, true, &COrnamentRelyNoteDlg::StoreCurrentNote);
    connect(m_valid, &QCheckBox::clicked, this, &COrnamentRelyNoteDlg::StoreCurrentNote);
    // The caption is one more than the index: step 0 shows "1" and step 6 shows "7".
    for (int i = 0; i < kStepCount; ++i)
        m_steps[static_cast<std::size_t>(i)]->setText(QString::number(i + 1));
    m_octaves[3]->setText(QStringLiteral("0"));
    for (int i = 0; i < kAccidentalCount; ++i)
        m_accidentals[static_cast<std::size_t>(i)]->setText(QString::fromLatin1(kAccidentalTexts[i]));

    const auto row = [](const auto& buttons) {
        auto* line = new QHBoxLayout;
        for (QAbstractButton* button : buttons)
            line->addWidget(button);
        line->addStretch(1);
        return line;
    };
    const auto button = [this](int id, void (COrnamentRelyNoteDlg::*handler)()) {
        auto* made = Named(new QPushButton(this), id);
        connect(made, &QPushButton::clicked, this, handler);
        return made;
    };
    auto* notes = row(m_notes);
    notes->addWidget(m_valid);
    auto* group1 = row(m_sides);
    for (QAbstractButton* value : m_values)
        group1->addWidget(value);
    auto* fonts = new QHBoxLayout;
    fonts->addWidget(m_soundBox);
    fonts->addStretch(1);
    fonts->addWidget(button(kFontId, &COrnamentRelyNoteDlg::OnFont));
    fonts->addWidget(button(kDefaultFontId, &COrnamentRelyNoteDlg::OnDefaultFont));
    fonts->addWidget(button(kApplyToTrackId, &COrnamentRelyNoteDlg::OnApplyToTrack));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(notes);
    layout->addLayout(row(m_steps));
    layout->addLayout(row(m_octaves));
    layout->addLayout(row(m_accidentals));
    // The stretch of 1 gives spare height to the preview, while the button rows keep a stretch of
    // 0.
    layout->addWidget(m_preview, 1);
    layout->addLayout(group1);
    layout->addLayout(fonts);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    layout->addLayout(buttons);
    AddOkCancel(*this, *buttons);
}

COrnamentRelyNoteDlg::~COrnamentRelyNoteDlg() = default;

int COrnamentRelyNoteDlg::Run() { return exec() == QDialog::Accepted ? m_result : 0; }

void COrnamentRelyNoteDlg::LoadTexts() { LoadControlTexts(kCaptionRow, kControlTexts); }

// LoadNote must fill m_note before Exchange(false), or the controls would open with the defaults
// of NoteState instead of the first note.
void COrnamentRelyNoteDlg::OnInitDialog() {
    m_currentNote = 0;
    m_side = m_work.GetSide();
    m_value = m_work.GetNoteValue();
    m_sound = m_work.GetSounds();
    LoadNote();
    Exchange(false);
}

// All fields move together in one direction, so every member must be up to date before a call with
// false.
void COrnamentRelyNoteDlg::Exchange(bool save) {
    DDX_Radio(m_notes, m_currentNote, save);
    DDX_Radio(m_sides, m_side, save);
    DDX_Radio(m_values, m_value, save);
    DDX_Radio(m_steps, m_note.step, save);
    DDX_Radio(m_octaves, m_note.octave, save);
    DDX_Radio(m_accidentals, m_note.accidental, save);
    DDX_Check(*m_valid, m_note.valid, save);
    DDX_Check(*m_soundBox, m_sound, save);
}

// An index outside the notes leaves m_note as it was.
void COrnamentRelyNoteDlg::LoadNote() {
    if (m_currentNote < 0 || m_currentNote >= kNoteCount)
        return;
    const GraceNoteEntry& entry = m_work.GetEntry(m_currentNote);
    // The values follow the member order of NoteState, with accidental before octave. All are
    // plain numbers, so a swapped pair would compile and go unnoticed.
    m_note = {entry.step, entry.accidental, entry.octave, entry.used};
}

void COrnamentRelyNoteDlg::StoreCurrentNote() {
    // This also reads the sound box into m_sound, which reaches m_work only in accept().
    Exchange(true);
    if (m_currentNote < 0 || m_currentNote >= kNoteCount)
        return;
    m_work.SetSide(m_side);
    m_work.SetNoteValue(m_value);
    // The entry starts from the stored one, so that whatever else it holds survives the four
    // assignments.
    GraceNoteEntry entry = m_work.GetEntry(m_currentNote);
    entry.step = m_note.step;
    entry.accidental = m_note.accidental;
    entry.octave = m_note.octave;
    entry.used = m_note.valid;
    m_work.SetEntry(m_currentNote, entry);
    m_preview->update();
}

// The first exchange is there to fetch the new m_currentNote. It also reads the old note's values
// into m_note, which LoadNote then replaces. Going from note 0 to note 1 loses nothing, because
// each click on a note's control has already stored it.
void COrnamentRelyNoteDlg::SwitchNote() {
    Exchange(true);
    LoadNote();
    Exchange(false);
}

void COrnamentRelyNoteDlg::OnFont() {
    CScoreFont font = m_work.GetDigitFont();
    CFontDialogEx chooser(font, this);
    if (chooser.DoModal(this) != CFontDialogEx::kIdOk)
        return;
    // The colour is fetched from the chooser separately and set on the font before that font is
    // passed on.
    font.SetTextColor(chooser.ChosenColor());
    CScoreFont ornamentFont = m_work.GetOrnamentFont();
    CNotationPainter::ScaleFontFrom(ornamentFont, font, 1.0f);
    m_work.SetDigitFont(font, ornamentFont);
    // A font confirmed with OK makes Run() return 1 after accept(), whatever IsEqual reports.
    m_fontChanged = true;
    m_preview->update();
}

// This acts on the scene at once with the working font, so a later Cancel does not take it back.
void COrnamentRelyNoteDlg::OnDefaultFont() { m_scene.SetNewOrnamentFont(m_work.GetDigitFont()); }

// The working font is passed here too, even if the ornament itself has not received it yet.
void COrnamentRelyNoteDlg::OnApplyToTrack() {
    AskApplyFontToTrack(m_document, m_work.GetDigitFont(), kSymbolOrnament);
}

void COrnamentRelyNoteDlg::accept() {
    StoreCurrentNote();
    m_work.SetSounds(m_sound);
    // The comparison must come before CopyFrom, after which the two ornaments would no longer
    // differ. A result of 0 from IsEqual counts as a difference.
    m_result = m_fontChanged || m_work.IsEqual(m_ornament) == 0 ? 1 : 0;
    m_ornament.CopyFrom(m_work);
    CDialogImpl::accept();
}

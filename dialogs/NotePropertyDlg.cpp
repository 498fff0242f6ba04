/*
 * Runs the dialog that edits one note: the note's values are copied into members, shown in
 * controls and written to a clone of the note after OK. EditNote finds the event, runs the dialog
 * modally and hands back the changed clone. On opening, LoadFromNote fills the members and sets
 * the ranges before DoDataExchange writes the controls; on OK the same exchange reads them back
 * before the dialog closes. In between, typed values and accidental clicks go into the members and
 * on to UpdatePitch, which derives the key and its name from the spelling.
 */
#include "dialogs/NotePropertyDlg.h"

#include "dialogs/DialogButtons.h"
#include "dialogs/DialogEdits.h"
#include "model/MeasureInfo.h"
#include "model/MidiEvent.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "texts/LangTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

const std::array<CDialogImpl::ControlText, CNotePropertyDlg::kLabelCount + 2> CNotePropertyDlg::kControlTexts = [] {
    std::array<ControlText, kLabelCount + 2> texts{};
    for (int i = 0; i < kLabelCount; ++i)
        texts[static_cast<std::size_t>(i)] = {kFirstLabel + i, kFirstLabelRow + i};
    // The check boxes' ids lie outside the run of label ids, so they fill the two slots after it
    // by hand.
    texts[kLabelCount] = {kShowNote, kShowNoteRow};
    texts[kLabelCount + 1] = {kSubstitute, kSubstituteRow};
    return texts;
}();

namespace {

// In button order: a sign's index is also the offset of its button's id from kFirstAccidental. The
// signs are UTF-8 and must be decoded as such.
constexpr std::array<const char*, 5> kAccidentalSigns = {"♭♭", "♭", "♮", "♯", "𝄪"};
// A spelling above the top key is held there, spelt as this step.
constexpr int kTopStep = 5;
// The highest MIDI key, a G (127 % 12 = 7), which is why the step that goes with it is 5.
constexpr int kTopKey = 127;

QGroupBox* Group(QWidget& parent, int id) { return CDialogImpl::Named(new QGroupBox(&parent), id); }

// A labelled row of a grid: the label, the edit and, when there is one, its spin.
void AddRow(QGridLayout& grid, QWidget& parent, int labelId, QLineEdit& edit, QWidget* spin = nullptr) {
    auto* label = CDialogImpl::Named(new QLabel(&parent), labelId);
    label->setBuddy(&edit);
    // rowCount is 1 even for a grid with nothing in it, so the first pair lands in row 1 and the
    // empty row 0 takes no height.
    const int row = grid.rowCount();
    grid.addWidget(label, row, 0);
    grid.addWidget(&edit, row, 1);
    if (spin != nullptr)
        grid.addWidget(spin, row, 2);
}

} // namespace

CNotePropertyDlg::CNotePropertyDlg(const midi::CMidiEvent& event, const CMusicScore& song, QWidget* parent)
    : CDialogImpl({kDialogId}, parent), m_event(event), m_song(song),
      m_stepEdit(*this, kStepEdit, kStepSpin, CSpinEdit::kClamped),
      m_octaveEdit(*this, kOctaveEdit, kOctaveSpin, CSpinEdit::kClamped),
      m_velocityEdit(*this, kVelocityEdit, kVelocitySpin, CSpinEdit::kClamped),
      m_beatsEdit(*this, kBeatsEdit, kBeatsSpin, CSpinEdit::kClamped),
      m_ticksEdit(*this, kTicksEdit, kTicksSpin, CSpinEdit::kClamped), m_barEdit(*this, kBarEdit, kBarSpin),
      m_beatEdit(*this, kBeatEdit, kBeatSpin), m_tickEdit(*this, kTickEdit, kTickSpin),
      m_pitchNameEdit(ReadOnlyEdit(this, kPitchName)), m_keyEdit(ReadOnlyEdit(this, kKey)),
      m_channelEdit(ReadOnlyEdit(this, kChannel)), m_ppqEdit(ReadOnlyEdit(this, kPpq)),
      m_display(Named(new QComboBox(this), kAccidentalDisplay)), m_showNoteBox(Named(new QCheckBox(this), kShowNote)),
      m_substituteBox(Named(new QCheckBox(this), kSubstitute)),
      m_substituteEdit(Named(new QLineEdit(this), kSubstituteText)) {
    BuildControls();
    // Ties an edit to the member it changes. The callbacks refer to the dialog's own edits and
    // members, so they hold for as long as the dialog does. After a spin step the focus goes back
    // to the edit.
    const auto follow = [this](CSpinEdit& edit, int& member) {
        edit.onChanged = [this, &member](int value) { OnEditChange(member, value); };
        edit.onSpun = [&edit](int) { edit.Edit().setFocus(); };
    };
    // Bar, beat and tick are not followed, since the start is only shown.
    follow(m_stepEdit, m_step);
    follow(m_octaveEdit, m_octave);
    follow(m_velocityEdit, m_velocity);
    follow(m_beatsEdit, m_beats);
    follow(m_ticksEdit, m_ticks);
    for (QAbstractButton* button : m_accidentals)
        connect(button, &QAbstractButton::clicked, this, [this] { OnAccidentalClicked(); });
}

CNotePropertyDlg::~CNotePropertyDlg() = default;

// Needs the edits and boxes made by the constructor's initialisers. They start as children of the
// dialog, and adding them to a group's layout moves them into that group box. It also makes
// m_startFormat, which LoadTexts writes to.
void CNotePropertyDlg::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    layout->addLayout(columns);

    QGroupBox* pitch = Group(*this, kPitchGroup);
    auto* pitchGrid = new QGridLayout(pitch);
    AddRow(*pitchGrid, *pitch, kStepLabel, m_stepEdit.Edit(), &m_stepEdit.Spin());
    AddRow(*pitchGrid, *pitch, kOctaveLabel, m_octaveEdit.Edit(), &m_octaveEdit.Spin());
    AddRow(*pitchGrid, *pitch, kPitchNameLabel, *m_pitchNameEdit);
    AddRow(*pitchGrid, *pitch, kKeyLabel, *m_keyEdit);
    left->addWidget(pitch);

    QGroupBox* accidentals = Group(*this, kAccidentalGroup);
    auto* accidentalRow = new QHBoxLayout(accidentals);
    // The buttons share the group box as parent, which makes them exclude one another.
    for (std::size_t i = 0; i < m_accidentals.size(); ++i) {
        m_accidentals[i] = Named(new QRadioButton(QString::fromUtf8(kAccidentalSigns[i]), accidentals),
                                 kFirstAccidental + static_cast<int>(i));
        accidentalRow->addWidget(m_accidentals[i]);
    }
    accidentalRow->addWidget(m_display);
    left->addWidget(accidentals);

    auto* channelGrid = new QGridLayout;
    AddRow(*channelGrid, *this, kVelocityLabel, m_velocityEdit.Edit(), &m_velocityEdit.Spin());
    AddRow(*channelGrid, *this, kChannelLabel, *m_channelEdit);
    left->addLayout(channelGrid);

    QGroupBox* length = Group(*this, kLengthGroup);
    auto* lengthGrid = new QGridLayout(length);
    AddRow(*lengthGrid, *length, kBeatsLabel, m_beatsEdit.Edit(), &m_beatsEdit.Spin());
    AddRow(*lengthGrid, *length, kTicksLabel, m_ticksEdit.Edit(), &m_ticksEdit.Spin());
    AddRow(*lengthGrid, *length, kPpqLabel, *m_ppqEdit);
    right->addWidget(length);

    QGroupBox* start = Group(*this, kStartGroup);
    auto* startGrid = new QGridLayout(start);
    int column = 0;
    for (CSpinEdit* field : {&m_barEdit, &m_beatEdit, &m_tickEdit}) {
        field->Edit().setReadOnly(true);
        field->Spin().setEnabled(false);
        startGrid->addWidget(&field->Edit(), 0, column++);
        startGrid->addWidget(&field->Spin(), 0, column++);
    }
    m_startFormat = new QLabel(start);
    // The loop leaves column at 6, an edit and a spin for each of three fields, so the format line
    // spans them all.
    startGrid->addWidget(m_startFormat, 1, 0, 1, column);
    right->addWidget(start);

    QGroupBox* display = Group(*this, kDisplayGroup);
    auto* displayGrid = new QGridLayout(display);
    displayGrid->addWidget(m_showNoteBox, 0, 0);
    displayGrid->addWidget(m_substituteBox, 1, 0);
    displayGrid->addWidget(m_substituteEdit, 1, 1);
    right->addWidget(display);

    AddOkCancel(*this, *layout);
}

void CNotePropertyDlg::LoadTexts() {
    LoadControlTexts(kCaptionRow, kControlTexts);
    m_startFormat->setText(g_LangTexts().Row(kStartFormatRow));
    // Clearing the list loses the selection, so it is kept and restored by index. With nothing
    // chosen yet it is -1, which also undoes the selection Qt makes when the first item is added.
    const int selected = m_display->currentIndex();
    m_display->clear();
    for (const int row : kDisplayRows)
        m_display->addItem(g_LangTexts().Row(row));
    m_display->setCurrentIndex(selected);
}

void CNotePropertyDlg::OnInitDialog() {
    LoadFromNote();
    DoDataExchange(false);
}

void CNotePropertyDlg::LoadFromNote() {
    // Any other message leaves the members at their defaults and the ranges unset.
    const auto* note = dynamic_cast<const midi::CNoteOnMessage*>(m_event.GetMessage());
    if (note == nullptr)
        return;
    int bar = 0;
    int beat = 0;
    m_song.GetMeasureInfo().TickToMeasureBeatTick(m_event.GetTick(), bar, beat, m_tickInBeat);
    m_ppq = m_song.GetPPQ();
    m_stepEdit.SetRange(1, 7);
    m_octaveEdit.SetRange(0, 10);
    m_beatsEdit.SetRange(0, kMaxBeats);
    m_ticksEdit.SetRange(0, m_ppq);
    // A note-on of velocity 0 would read as a note-off: the note would lose
    // its sound and its pairing.
    m_velocityEdit.SetRange(1, 127);
    // The key signature and octave mark have no control; they are kept because UpdatePitch needs
    // them to get from spelling to key.
    m_keySignature = note->GetEntryKey();
    m_octaveMark = note->GetOctaveCorrection();
    m_step = note->GetStep();
    m_octave = note->GetOctave();
    m_key = note->GetKey();
    m_pitchName = GetPitchName(m_key);
    m_accidental = note->GetAccidental();
    m_accidentalDisplay = note->GetAccidentalDisplay();
    // Bar and beat are counted from 0 in the measure table but shown from 1; the tick within the
    // beat stays counted from 0.
    m_bar = bar + 1;
    m_beat = beat + 1;
    const int length = note->GetNoteLength();
    // With 480 ticks per quarter, a length of 1200 becomes 2 beats and 240 ticks, and ApplyToNote
    // rebuilds 480 * 2 + 240 = 1200. Without a usable resolution the whole length stays in ticks,
    // which avoids dividing by zero.
    m_beats = m_ppq > 0 ? length / m_ppq : 0;
    m_ticks = m_ppq > 0 ? length % m_ppq : length;
    m_channel = note->GetChannel() + 1;
    m_velocity = note->GetVelocity();
    m_showNote = note->GetShowNote();
    m_substitute = note->GetSubstitute();
    m_substituteText = note->GetSubstituteText();
}

bool CNotePropertyDlg::DoDataExchange(bool save) {
    // The order matters on loading: step and octave come before the key, so the key edit gets
    // whatever UpdatePitch made of them.
    const std::pair<QLineEdit*, int*> numbers[] = {
        {&m_stepEdit.Edit(), &m_step},     {&m_octaveEdit.Edit(), &m_octave},     {m_keyEdit, &m_key},
        {&m_velocityEdit.Edit(), &m_velocity}, {m_channelEdit, &m_channel},       {&m_beatsEdit.Edit(), &m_beats},
        {&m_ticksEdit.Edit(), &m_ticks},   {m_ppqEdit, &m_ppq},                   {&m_barEdit.Edit(), &m_bar},
        {&m_beatEdit.Edit(), &m_beat},     {&m_tickEdit.Edit(), &m_tickInBeat},
    };
    if (!save) {
        // The accidental first: each number written is handled as typed, and
        // the pitch it recomputes reads the accidental.
        DDX_Radio(m_accidentals, m_accidental, false);
        m_display->setCurrentIndex(std::clamp(m_accidentalDisplay, 0, 2));
    }
    // A failed read stops here with the earlier members already overwritten. That does not reach
    // the note, because accept then keeps the dialog open.
    for (const auto& [edit, member] : numbers) {
        if (!DDX_Int(*edit, *member, save))
            return false;
    }
    DDX_Text(*m_pitchNameEdit, m_pitchName, save);
    if (save) {
        DDX_Radio(m_accidentals, m_accidental, true);
        // Nothing chosen is the default display.
        m_accidentalDisplay = std::max(0, m_display->currentIndex());
    }
    DDX_Check(*m_showNoteBox, m_showNote, save);
    DDX_Check(*m_substituteBox, m_substitute, save);
    DDX_Text(*m_substituteEdit, m_substituteText, save);
    return true;
}

// Velocity and length edits come through here too; for them UpdatePitch just repeats its
// calculation from the same spelling.
void CNotePropertyDlg::OnEditChange(int& member, int value) {
    member = value;
    UpdatePitch();
}

void CNotePropertyDlg::UpdatePitch() {
    int pitch = midi::CNoteOnMessage::NotationPitch(m_octave, m_step, m_accidental);
    if (pitch > kTopKey) {
        // The step member is set before its edit is written, so a change handler run by that write
        // finds step 5 and does not write again.
        pitch = kTopKey;
        if (m_step != kTopStep) {
            m_step = kTopStep;
            m_stepEdit.Write(m_step);
        }
    }
    // The cap comes before the octave mark. A spelling that gives 131, with mark 1 and tonic
    // offset 0, is capped at 127 and ends as key 115; with no mark and an offset of 9, 127 becomes
    // 136 and the clamp below brings it back to 127.
    pitch -= 12 * m_octaveMark;
    // Held to the keys only now: the mark and the key signature may move a
    // pitch back inside, or outside, the range.
    m_key = std::clamp(pitch + midi::CNoteOnMessage::TonicOffset(m_keySignature), 0, kTopKey);
    m_pitchName = GetPitchName(m_key);
    m_keyEdit->setText(QString::number(m_key));
    m_pitchNameEdit->setText(m_pitchName);
}

void CNotePropertyDlg::OnAccidentalClicked() {
    // The chosen button must be read first, as UpdatePitch works from m_accidental and not from
    // the buttons.
    DDX_Radio(m_accidentals, m_accidental, true);
    UpdatePitch();
}

QString CNotePropertyDlg::GetPitchName(int key) {
    static constexpr std::array<const char*, 12> kNames = {"C ", "Db", "D ", "Eb", "E ", "F ",
                                                           "F#", "G ", "G#", "A ", "Bb", "B "};
    // A remainder in C++ takes the sign of the key, so adding 12 keeps the index inside the table:
    // -1 gives 11. Key 61 gives index 1 and octave 5, hence "Db5".
    const int pitchClass = ((key % 12) + 12) % 12;
    return QString::fromLatin1(kNames[static_cast<std::size_t>(pitchClass)]) + QString::number(key / 12);
}

int CNotePropertyDlg::ApplyToNote(midi::CNoteOnMessage& note) const {
    note.SetDataBytes(m_key, m_velocity);
    // Uses the same ticks per quarter that LoadFromNote split the length by. Start and channel are
    // not written back.
    note.SetNoteLength(m_song.GetPPQ() * m_beats + m_ticks);
    note.SetStep(m_step);
    note.SetOctave(m_octave);
    note.SetAccidental(m_accidental);
    note.SetAccidentalDisplay(m_accidentalDisplay);
    note.SetShowNote(m_showNote);
    note.SetSubstitute(m_substitute);
    note.SetSubstituteText(m_substituteText);
    return 1;
}

void CNotePropertyDlg::accept() {
    // The base class closes the dialog only once each field has been read.
    if (DoDataExchange(true))
        CDialogImpl::accept();
}

std::unique_ptr<midi::CNoteOnMessage> CNotePropertyDialogs::EditNote(QWidget* parent, const CMusicScore& song,
                                                                     int track, int event) {
    const midi::CMidiTrack* shown = song.GetTrack(track);
    // An unknown track, an index outside its events, an event that is no note-on and a cancelled
    // dialog all return null, so the caller must take null as "no change".
    if (shown == nullptr || event < 0 || event >= static_cast<int>(shown->GetEvents().size()))
        return nullptr;
    const midi::CMidiEvent& noteEvent = shown->GetEvents()[static_cast<std::size_t>(event)];
    const auto* note = dynamic_cast<const midi::CNoteOnMessage*>(noteEvent.GetMessage());
    if (note == nullptr)
        return nullptr;
    // The dialog keeps references to the event and the song, so both must stay in place until it
    // is done.
    CNotePropertyDlg dialog(noteEvent, song, parent);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    // The song's note is const here; the values go into a clone that the caller owns and has to
    // put into the track itself.
    std::unique_ptr<midi::CNoteOnMessage> changed = note->CloneNote();
    dialog.ApplyToNote(*changed);
    return changed;
}

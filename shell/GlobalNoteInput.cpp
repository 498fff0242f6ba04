// Global's note input at the cursor: input durations, pitches, the notes the
// input puts into a track and the note heard while entering.

#include "layout/MultiRow.h"
#include "model/Clef.h"
#include "model/MeasureInfo.h"
#include "model/MidiEvent.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/NoteRecord.h"
#include "model/TimeGrid.h"
#include "model/TripletGroups.h"
#include "platform/gdi/DcState.h"
#include "render/GridQueries.h"
#include "render/HitTests.h"
#include "render/NotationPainter.h"
#include "shell/DocumentObserver.h"
#include "shell/Global.h"
#include "shell/OpenDocument.h"
#include "shell/TransportControl.h"
#include "symbols/RgnSelCtrl.h"
#include "texts/LangTexts.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

// MIDI status bytes with the channel bits left at 0; the channel is passed separately.
constexpr int kNoteOn = 0x90;
constexpr int kProgramChange = 0xC0;
constexpr int kQuarterCode = 3;
// The highest duration code. The glyph table in DrawInputCursor has one entry for each code from 0
// to this one.
constexpr int kWholeCode = 6;
// "This note is already in the beat!": a typed note whose key the beat holds.
constexpr int kDuplicateKeyRow = 1264;

// The semitones of scale steps 1 to 7 above the tonic.
constexpr std::array<int, 7> kStepOffsets = {0, 2, 4, 5, 7, 9, 11};

// Scale steps of C for the natural pitch classes; 0 for the others.
constexpr std::array<int, 12> kNaturalSteps = {1, 0, 2, 0, 3, 4, 0, 5, 0, 6, 0, 7};

// Diatonic steps from C0 up to the middle line of the staff, per clef
// (treble, bass, alto, tenor, percussion).
constexpr std::array<int, 5> kMiddleLineSteps = {42, 30, 36, 34, 42};
constexpr int kPercussionClef = 4;
// The B on the treble staff's middle line: octave 5, step 7 gives 5 * 12 + 11 = 71, and 5 * 7 + 7
// = 42 is the matching entry of kMiddleLineSteps.
constexpr int kPercussionKey = 71;
// Every 4 pixels of a staff is one diatonic step.
constexpr int kPixelsPerStep = 4;

// Only describes the box. The input methods hand it back with their result, and showing it is left
// to the caller.
platform::MessageBoxRequest RefusalBox(const QString& text) {
    return {text, QStringLiteral("提示!"), platform::MsgButtons::Ok, platform::MsgIcon::None};
}

platform::MessageBoxRequest TripletRefusal() { return RefusalBox(QStringLiteral("当前位置不能插入三连音!")); }

// Restores the input duration when it goes.
class CInputDurationScope {
public:
    // The old code is read in the initialiser list, before the body replaces it. The destructor
    // then puts it back on each way out, which InsertNoteCodeItem relies on for its early returns.
    CInputDurationScope(Global& global, int duration) : m_global(global), m_saved(global.InputDuration()) {
        global.SetInputDuration(duration);
    }
    ~CInputDurationScope() { m_global.SetInputDuration(m_saved); }
    CInputDurationScope(const CInputDurationScope&) = delete;
    CInputDurationScope& operator=(const CInputDurationScope&) = delete;
    int Saved() const { return m_saved; }

private:
    Global& m_global;
    int m_saved;
};

MeasurePos PositionOf(const CMeasureInfo& grid, int tick) {
    MeasurePos pos;
    TickToMeasureBeatStep(grid, tick, GridRounding::kTruncate, pos.measure, pos.beat, pos.split);
    return pos;
}

// The palette follows the note-input state, when there is one.
void RefreshPalette(Global& global) {
    if (CNoteInputWindows* windows = global.Peers().noteInputWindows)
        windows->UpdateInputButtons();
}

// A typed note in the measure's key: its pitch from the movable-do step and
// octave, spelled as the song spells, with the item's accidental and text; its
// length is the item's.
std::unique_ptr<midi::CNoteOnMessage> BuildTypedNote(const NoteCodeItem& item, int channel, int key, int velocity,
                                                     PitchSpelling spelling) {
    // The movable-do pitch decides how the note is written, while its transposition into the key
    // decides how it sounds; both come from this one value.
    const int movable = Global::StepOctaveToPitch(item);
    // An unset channel, -1, becomes 0. The length is a placeholder until SetNoteLength below.
    auto note = std::make_unique<midi::CNoteOnMessage>(kNoteOn, std::max(channel, 0),
                                                       midi::CNoteOnMessage::MovableDoToKeyPitch(key, movable),
                                                       velocity, -1);
    int octave = 0;
    int step = 0;
    int accidental = 0;
    midi::CNoteOnMessage::PitchToNotation(movable, spelling, octave, step, accidental);
    note->SetOctave(octave);
    note->SetStep(step);
    note->SetEntryKey(key);
    // The accidental PitchToNotation found is dropped in favour of the typed one, because a scale
    // step names its own degree.
    note->SetAccidental(item.accidental);
    int pitch = note->GetKey();
    // The accidental moves only the sounding key: 67 with a sharp sounds as 68, and 127 stays 127.
    // Other accidental values leave the pitch alone.
    if (item.accidental == midi::CNoteOnMessage::kFlat)
        pitch = std::max(pitch - 1, 0);
    else if (item.accidental == midi::CNoteOnMessage::kSharp)
        pitch = std::min(pitch + 1, 127);
    if (!item.text.isEmpty()) {
        note->SetSubstitute(1);
        note->SetSubstituteText(item.text);
    }
    note->SetDataBytes(pitch, velocity);
    // The ticks may be -1; InsertNoteCodeItem tests for that before it inserts the note.
    note->SetNoteLength(item.ticks);
    return note;
}

} // namespace

// Starts with velocity 0, which PlayInputNote treats as nothing to sound, so a holder has a note
// to hand out from the beginning.
CHeldNote::CHeldNote() : m_note(std::make_unique<midi::CNoteOnMessage>(kNoteOn, 0, 60, 0, -1)) {}
CHeldNote::~CHeldNote() = default;
CHeldNote::CHeldNote(const CHeldNote& other) { *this = other; }

CHeldNote& CHeldNote::operator=(const CHeldNote& other) {
    if (this != &other)
        m_note = other.m_note->CloneNote();
    return *this;
}

// Keeps a copy of its own, so the caller may go on to change its note or move it into a track.
void CHeldNote::Set(const midi::CNoteOnMessage& note) { m_note = note.CloneNote(); }

// A pure query: unlike UseInputDuration it leaves the dots in place. Triplet input wins over the
// dots, and a code outside 0 to 6 gives -1.
int Global::GetInputDurationTicks() const {
    if (GetTripletInput() != 0)
        return GetTripletDuration();
    const int index = InputDuration();
    if (index < 0 || index > kWholeCode)
        return -1;
    return InputDurationTicks(index, InputDurationModifier(), GetPPQ(), index);
}

// Dots last for one note. Reading the length uses them up, so a second call returns the plain
// length and callers have to keep the first result. An index of -1 stands for the current code.
int Global::UseInputDuration(int index) {
    if (index == -1)
        index = InputDuration();
    // Has to come before the modifier is cleared, or the dots would be lost from this note as
    // well.
    const int ticks = InputDurationTicks(index, InputDurationModifier(), GetPPQ(), index);
    if (InputDurationModifier() != 0) {
        SetInputDurationModifier(0);
        RefreshPalette(*this);
    }
    return ticks;
}

// Callers take a negative result as a code that has no triplet length.
int Global::GetTripletDuration() const { return TripletCodeTicks(InputDuration(), GetMusicScore().GetTripletLengths()); }

int Global::GetDurationTicks(const NoteCodeItem& item) const {
    // A triplet item whose code has no triplet length falls through to the plain or dotted length.
    if (item.triplet != 0) {
        const int triplet = TripletCodeTicks(item.duration, GetMusicScore().GetTripletLengths());
        if (triplet >= 0)
            return triplet;
    }
    // An unset code gives a quarter, as any code outside the table does.
    return InputDurationTicks(item.duration, item.dots, GetPPQ(), kQuarterCode);
}

int Global::GetInputVelocity(int tick) const { return BeatVelocity(PositionOf(GetMeasureInfo(), tick).beat); }

// Octave 5, step 3 gives 60 + 4 = 64. A step outside 1 to 7, such as a rest's 0, counts as the
// tonic, and the result is not limited to the MIDI range.
int Global::StepOctaveToPitch(const NoteCodeItem& item) {
    const int offset = item.step >= 1 && item.step <= 7 ? kStepOffsets[static_cast<std::size_t>(item.step - 1)] : 0;
    return item.octave * 12 + offset;
}

int Global::ApplyKeyAtCursor(int pitch) const {
    const int measure = PositionOf(GetMeasureInfo(), CursorTick()).measure;
    return midi::CNoteOnMessage::MovableDoToKeyPitch(GetMeasureKey(measure), pitch);
}

int Global::ApplyKeySignature(int key, int clef, int pitch) {
    // The double remainder keeps the index in 0 to 11 for negative pitches too: -1 becomes 11.
    const int step = kNaturalSteps[static_cast<std::size_t>(((pitch % 12) + 12) % 12)];
    // The five black keys already carry their accidental, so the key signature must not shift them
    // again.
    if (step == 0)
        return pitch;
    return std::clamp(pitch + CClef::GetKeyAlteration(step, key, clef), 0, 127);
}

// Octave 5 is the unmarked one: 60 gives "1", 72 gives "1'" and 48 gives "1,".
QString Global::PitchToNoteCode(int pitch) {
    // Spelled with sharps by a value of its own: the shared accidental is not
    // touched, so any thread may ask.
    int octave = 0;
    int step = 0;
    int accidental = 0;
    midi::CNoteOnMessage::PitchToNotation(pitch, PitchSpelling::kSharp, octave, step, accidental);
    static const std::array<const char*, 5> kPrefixes = {"bb", "b", "", "#", "##"};
    static const std::array<const char*, 11> kSuffixes = {",,,,,", ",,,,", ",,,", ",,", ",", "",
                                                          "'",     "''",   "'''", "''''", "'''''"};
    // Values outside the tables print no mark instead of reading past the arrays.
    const char* prefix = accidental >= 0 && accidental <= 4 ? kPrefixes[static_cast<std::size_t>(accidental)] : "";
    const char* suffix = octave >= 0 && octave <= 10 ? kSuffixes[static_cast<std::size_t>(octave)] : "";
    return QString::asprintf("%s%d%s", prefix, step, suffix);
}

// A force other than 0 moves the cursor even where chord entry would hold it. Ticks of -1 mean the
// current input duration, and outside triplet input asking for that uses up the dots.
void Global::StepInputCursor(int forward, int ticks, int force) {
    // Notes played into a chord on the MIDI keyboard stay at the cursor.
    if (ChordEntry() != 0 && force == 0 && GetWorkMode() == kWorkNoteInput && Settings().noteInputMode == 2)
        return;
    if (ticks == -1)
        ticks = GetTripletInput() != 0 ? GetTripletDuration() : UseInputDuration(-1);
    // No valid length leaves the cursor where it is.
    if (ticks < 0)
        return;
    // A step back stops at the start: from tick 100, going back 240 gives 0.
    const int tick = std::max(CursorTick() + (forward != 0 ? ticks : -ticks), 0);
    SetCursorTick(tick);
    // A batch of note codes moves the cursor for its own use, without telling the views of each
    // step.
    if (GetBatchMode() == kBatchNoteCodes)
        return;
    if (Observer() != nullptr)
        Observer()->InputCursorMoved(tick);
}

// Choosing the active kind again clears it and the other kind replaces it: from 1, kind 2 gives 2,
// and kind 2 once more gives 0. Any other kind clears the dots.
void Global::ToggleInputDots(int kind) {
    const int dots = InputDurationModifier();
    if (kind == 1 || kind == 2)
        SetInputDurationModifier(dots == kind ? 0 : kind);
    else
        SetInputDurationModifier(0);
    if (Observer() != nullptr)
        Observer()->InputMarksChanged();
}

// Each of the two buttons toggles between its accidental and natural, and pressing the other one
// switches directly. Any other button resets to natural.
void Global::ToggleInputAccidental(int button) {
    const int accidental = InputAccidental();
    if (button == 1)
        SetInputAccidental(accidental == kInputFlat ? kInputNatural : kInputFlat);
    else if (button == 2)
        SetInputAccidental(accidental == kInputSharp ? kInputNatural : kInputSharp);
    else
        SetInputAccidental(kInputNatural);
    // Outside note-input mode the pending mark keeps its earlier value.
    if (GetWorkMode() == kWorkNoteInput)
        SetAccidentalPending(InputAccidental() != kInputNatural ? 1 : 0);
}

// The result is 1 when the item was taken, rests included, and 0 when it was not. A refusal the
// user should hear about carries a message box; a wrong mode or a skipped item stays silent.
platform::Reported<int> Global::InsertNoteCodeItem(const NoteCodeItem& item, midi::CMidiTrack* track) {
    if (track == nullptr)
        return {0, {}};
    // Handled before the skip test, so that an item carrying nothing but a bracket still opens or
    // closes the chord.
    if (item.chordMark == 1) {
        const bool closing = ChordEntry() != 0;
        // Switched off before the cursor step below, because StepInputCursor can hold the cursor
        // while a chord is open.
        SetChordEntry(closing ? 0 : 1);
        if (closing) {
            // The closing bracket moves on by the chord's length.
            StepInputCursor(1, LastChordLength(), 0);
            // Without the reset, a later bracket pair with no notes in it would move the cursor by
            // this chord's length.
            m_state.m_lastChordLength = 0;
        }
    }
    if (item.skip != 0)
        return {0, {}};
    // Stays set after the item, unlike the duration, which the scope below restores.
    SetTripletInput(item.triplet);
    RefreshPalette(*this);
    const CInputDurationScope duration(*this, item.duration);

    CMusicScore& song = GetMusicScore();
    const CMeasureInfo& grid = song.GetMeasureInfo();
    // Read only now, since a closing bracket may just have moved it.
    const int cursor = CursorTick();
    MeasurePos pos = PositionOf(grid, cursor);
    const int key = GetMeasureKey(pos.measure);
    const int velocity = GetInputVelocity(cursor);

    const int mode = GetWorkMode();
    const bool keyboardShown = Peers().pianoKeys != nullptr && Peers().pianoKeys->IsShown();
    const int window = Settings().noteInputMode;
    // Typed items count in normal mode while the piano keyboard is hidden, and in note-input mode
    // with input setting 1 or 2. The chord and triplet states have already changed by this point.
    if (!((mode == kWorkNormal && !keyboardShown) || (mode == kWorkNoteInput && (window == 1 || window == 2))))
        return {0, {}};

    std::unique_ptr<midi::CNoteOnMessage> note =
        BuildTypedNote(item, track->GetChannel(), key, velocity, song.GetOptions().spelling);
    // Taken before the note is moved into the track, as the cursor steps at the end still need it.
    const int length = note->GetNoteLength();

    CTripletGroups& groups = track->Analysis().GetTripletGroups();
    // From here on, -1 means that a triplet has no slot at the cursor, and covered that a plain
    // note would land inside an existing triplet group. Either one refuses the item.
    int place = cursor;
    bool covered = false;
    if (GetTripletInput() != 0) {
        // Sixteenth to quarter triplets go on their beat's triplet positions,
        // whether or not the notes before them have made a group yet; half
        // triplets on the slots of the group that would hold them.
        const int code = InputDuration();
        const bool onSlot =
            code >= 1 && code <= 3
                ? IsOnTripletGrid(grid, cursor, {code, GetTripletDuration()})
                : groups.ComputeSlotsAt(cursor, code) != 0 &&
                      std::ranges::find(groups.GetInputSlots(), cursor) != groups.GetInputSlots().end();
        place = onSlot ? cursor : -1;
    } else {
        covered = groups.FindAt(place) >= 0;
    }
    if (place >= 0)
        pos = PositionOf(grid, place);
    // Rests skip this test, as they add no pitch. It comes before the triplet refusal, so a
    // duplicate key gets the more precise message.
    if (item.step > 0 && place >= 0 && track->Analysis().BeatHasPitch(pos.measure, pos.beat, pos.split, *note) != 0)
        return {0, RefusalBox(g_LangTexts().Row(kDuplicateKeyRow))};
    if (length == -1 || place == -1 || covered)
        return {0, TripletRefusal()};

    // A rest inserts nothing; it only moves the cursor on by its length.
    if (item.step > 0) {
        ShowNoteInPalette(*note);
        const int event = track->InsertNote(place, midi::CMidiEvent(std::move(note), 0, place));
        track->Events().Normalize();
        LateDurationInput().SetNote(track, event);
    }
    // The length is passed outright, so this step does not use up the dots.
    StepInputCursor(1, length, 0);
    if (ChordEntry() != 0) {
        // The views follow, and the cursor stays at the chord's tick.
        StepInputCursor(0, length, 0);
        // The chord's last note sets how far the closing bracket will move the cursor.
        m_state.m_lastChordLength = length;
    }
    return {1, {}};
}

// The pitch comes from the input position the views keep, not from y.
platform::Reported<int> Global::InsertNoteAtClick(const CDrawContext& context, int x, [[maybe_unused]] int y,
                                                  int useSelection) {
    // The result is the tick the note went to, or -1 when it cannot be placed. It is 0 without a
    // current track, and 0 with a box when the track's channel is unset.
    CMusicScore& song = GetMusicScore();
    midi::CMidiTrack* track = GetCurrentTrack();
    if (track == nullptr)
        return {0, {}};
    if (track->GetChannel() == -1)
        return {0, platform::MessageBoxRequest{QStringLiteral("请设置当前音轨的通道号,然后再操作!"), QStringLiteral("注意"),
                                               platform::MsgButtons::Ok, platform::MsgIcon::None}};
    const CMeasureInfo& grid = song.GetMeasureInfo();
    if (grid.GetMeasureCount() == 0)
        return {-1, {}};
    // Without the selection both stay null, and the click is read against the scrolling view and
    // its current row part.
    const CRgnSelCtrl* selectedRow = useSelection != 0 ? GetSelectedRow() : nullptr;
    const CRowSystem* system = useSelection != 0 ? GetSelectedMultiRow() : nullptr;
    const int tick =
        CGridQueries(context).SnapTickToInputGrid(XToTick(grid, x, system, kScrollViewOriginX, context.XScale()));
    const MeasurePos pos = PositionOf(grid, tick);
    const int measureKey = GetMeasureKey(pos.measure);

    const int rowKind = selectedRow != nullptr ? selectedRow->GetRowKind() : RowPart();
    int pitch = 0;
    // On a staff the click names a line or space, so the key signature is applied first and the
    // result turned back into movable do. The stored input pitch is replaced even if the place is
    // refused later. The other rows use the input pitch as movable do already.
    if (rowKind == kStaffRow) {
        const int shownKey = GetTrackMeasureKey(pos.measure, track);
        const int written = ApplyKeySignature(shownKey, track->Settings().GetTrackClef(), InputPitch());
        SetInputPitch(midi::CNoteOnMessage::KeyPitchToMovableDo(shownKey, written));
        // A transposing track sounds at another pitch than it shows, and the shift can leave the
        // MIDI range, hence the limits.
        pitch = std::clamp(track->GetTranspose().ToSoundingPitch(
                               midi::CNoteOnMessage::MovableDoToKeyPitch(shownKey, InputPitch())),
                           0, 127);
    } else {
        pitch = midi::CNoteOnMessage::MovableDoToKeyPitch(measureKey, InputPitch());
    }

    auto note = std::make_unique<midi::CNoteOnMessage>(kNoteOn, track->GetChannel(), pitch, GetInputVelocity(tick), -1);
    int octave = 0;
    int step = 0;
    int accidental = 0;
    // Spelled from the movable-do pitch, not from the sounding one, which differs by key and
    // transposition.
    midi::CNoteOnMessage::PitchToNotation(InputPitch(), song.GetOptions().spelling, octave, step, accidental);
    note->SetOctave(octave);
    note->SetStep(step);
    note->SetAccidental(accidental);
    // The entry key is the song's key in this measure. The display key is the track's own, which
    // may differ from it.
    note->SetEntryKey(measureKey);
    note->SetDisplayKey(GetTrackMeasureKey(pos.measure, track));

    // Notes entered by the mouse are one tick shorter than their duration.
    int length = 0;
    int place = tick;
    bool covered = false;
    CTripletGroups& groups = track->Analysis().GetTripletGroups();
    if (GetTripletInput() != 0) {
        // A quarter of 480 ticks is entered with 479. An undefined duration of -1 becomes -2 and
        // fails the length test below.
        length = GetTripletDuration() - 1;
        place = groups.SnapToSlot(tick, InputDuration());
    } else {
        length = UseInputDuration(-1) - 1;
        covered = groups.FindAt(place) >= 0;
    }
    // A place of -1 has no position, so the clicked one stands in; the test below refuses such a
    // place before the position is used.
    const MeasurePos placePos = place >= 0 ? PositionOf(grid, place) : pos;
    if (length < 0 || place < 0 || covered ||
        track->Analysis().BeatHasPitch(placePos.measure, placePos.beat, placePos.split, *note) != 0)
        return {-1, {}};
    note->SetNoteLength(length);

    // Opened only after the last refusal, so a click that places nothing starts no edit. The note
    // goes into the track the edit hands out, not the pointer used for the checks.
    CSongEdit edit = OpenDocument(*this).Edit();
    midi::CMidiTrack* edited = edit.CurrentTrack();
    // The preview and the palette take what they need before the note is moved away.
    // AuditionTrackNote then sounds the preview note.
    SetPreviewNote(*note);
    ShowNoteInPalette(*note);
    edited->InsertNote(place, midi::CMidiEvent(std::move(note), 0, place));
    edited->Events().Normalize();
    AuditionTrackNote(place, song.GetCurrentTrack());
    edit.Commit();
    return {place, {}};
}

// The key is a sounding pitch here, not movable do. A key outside 0 to 127 is refused, while a
// velocity is only limited: 200 becomes 127.
void Global::InsertNoteEvent(int tick, int length, int key, int velocity, midi::CMidiTrack* track) {
    if (track == nullptr || tick < 0 || length < 0 || key < 0 || key > 127)
        return;
    const CMusicScore& song = GetMusicScore();
    const int measureKey = GetMeasureKey(PositionOf(song.GetMeasureInfo(), tick).measure);
    auto note = std::make_unique<midi::CNoteOnMessage>(kNoteOn, std::max(track->GetChannel(), 0), key,
                                                       std::clamp(velocity, 0, 127), length);
    note->SetEntryKey(measureKey);
    // Works backwards from the typed-note path: the pitch is given, and octave, step and
    // accidental are derived from it in the measure's key.
    note->UpdateNotationFromPitch(measureKey, song.GetOptions().spelling);
    note->SetSelected(1);
    SetPreviewNote(*note);
    track->InsertNote(tick, midi::CMidiEvent(std::move(note), 0, tick));
    track->Events().Normalize();
}

void Global::InsertNoteRecord(int tick, const NoteCodeItem& item, midi::CMidiTrack* track, int extra) {
    if (track == nullptr)
        return;
    // The cursor and the triplet state keep these values afterwards; only the input duration is
    // put back.
    SetCursorTick(tick);
    SetTripletInput(item.triplet);
    const CInputDurationScope duration(*this, item.duration);
    ::InsertNoteRecord(*track, tick, item, extra, [this](int beat) { return BeatVelocity(beat); });
}

namespace {

// The play note of a score symbol as note input builds it at the tick: in the
// measure's key (key 0 when ignoreKey is 1), with the beat's velocity.
std::unique_ptr<midi::CNoteOnMessage> BuildInputNote(const Global& global, const midi::CMidiTrack& track, int tick,
                                                     const NoteCodeItem& item, int ignoreKey) {
    const CMusicScore& song = global.GetMusicScore();
    const int measure = PositionOf(song.GetMeasureInfo(), tick).measure;
    const int key = ignoreKey == 1 ? 0 : global.GetMeasureKey(measure);
    auto note = BuildTypedNote(item, track.GetChannel(), key, global.GetInputVelocity(tick), song.GetOptions().spelling);
    // Follows the same switch as the entry key, so that with ignoreKey at 1 the note is both built
    // and shown in key 0.
    note->SetDisplayKey(ignoreKey == 1 ? 0 : global.GetTrackMeasureKey(measure, &track));
    return note;
}

} // namespace

// Adds to the track's playback notes through AddPlayNote, where InsertNoteCodeItem uses
// InsertNote. It returns the duration code that was set before the call, or 0 when the track is
// null or the item is skipped.
int Global::InsertInputNote(int tick, const NoteCodeItem& item, midi::CMidiTrack* track, int ignoreKey) {
    if (track == nullptr || item.skip != 0)
        return 0;
    SetTripletInput(item.triplet);
    const CInputDurationScope duration(*this, item.duration);
    SetCursorTick(tick);
    // A rest adds no note, yet the cursor and the triplet state above have already followed it.
    if (item.step >= 1) {
        const int event = track->Playback().AddPlayNote(
            tick, midi::CMidiEvent(BuildInputNote(*this, *track, tick, item, ignoreKey), 0, tick));
        LateDurationInput().SetNote(track, event);
    }
    return duration.Saved();
}

// Returns 1 in all cases, so the result does not tell whether the message was filled: for a null
// track or a rest it is left untouched.
int Global::MakeInputNoteMessage(midi::CMidiTrack* track, int tick, const NoteCodeItem& item, midi::CNoteOnMessage& out,
                                 int ignoreKey) {
    if (track == nullptr || item.step < 1)
        return 1;
    std::unique_ptr<midi::CNoteOnMessage> note = BuildInputNote(*this, *track, tick, item, ignoreKey);
    {
        // The length comes from the input state, not from the item's ticks: its duration code
        // together with the current triplet and dot settings. The inner block restores the old
        // code before the copy.
        const CInputDurationScope duration(*this, item.duration);
        note->SetNoteLength(GetInputDurationTicks());
    }
    out.CopyAllFrom(note.get());
    return 1;
}

// Without a track the stored input pitch is returned. The percussion clef gives one fixed key
// whatever the height.
int Global::GetKeyAtInputY(const CDrawContext& context, int useSelection) {
    CScoreHitTests(context).LayoutScrollRows();
    const midi::CMidiTrack* track = GetCurrentTrack();
    if (track == nullptr)
        return InputPitch();
    const int clef = track->Settings().GetTrackClef();
    if (clef == kPercussionClef)
        return kPercussionKey;
    const CSymbolRow* row = useSelection != 0 ? GetSelectedRow() : nullptr;
    const int base = GetRowBaseY(*track, kStaffRow, row);
    int steps = 7;
    // In the treble clef, 8 pixels above the base gives 8 / 4 + 42 = 44, which is octave 6, step
    // 2, or pitch 74. Division drops the remainder, so up to 3 pixels to either side stay on the
    // line.
    if (clef >= 0 && clef < static_cast<int>(kMiddleLineSteps.size()))
        steps = (base - InputY()) / kPixelsPerStep + kMiddleLineSteps[static_cast<std::size_t>(clef)];
    steps = std::clamp(steps, 0, 70);
    int octave = steps / 7;
    int step = steps % 7;
    // Steps count from 1 to 7, so a multiple of 7 is the seventh step of the octave below: 42
    // becomes octave 5, step 7, which is 71.
    if (step == 0) {
        step = 7;
        --octave;
    }
    // Zero steps lead to octave -1, step 7 and so to pitch -1, which the lower limit raises to 1.
    return std::clamp(midi::CNoteOnMessage::PitchFromNotation(octave, step, midi::CNoteOnMessage::kNatural), 1, 127);
}

void Global::DrawInputCursor(gdi::CDcState& dc, int x, int useSelection) {
    // An InputY of 0 means there is no input position to draw.
    if (GetWorkMode() != kWorkNoteInput || InputY() == 0)
        return;
    const midi::CMidiTrack* track = GetCurrentTrack();
    if (track == nullptr)
        return;
    const int pitch = std::clamp(InputPitch(), 0, 127);
    int octave = 0;
    int step = 0;
    int accidental = 0;
    midi::CNoteOnMessage::PitchToNotation(pitch, GetMusicScore().GetOptions().spelling, octave, step, accidental);
    CNotationPainter& painter = g_NotationPainter();
    const int base = GetRowBaseY(*track, kStaffRow, useSelection != 0 ? GetSelectedRow() : nullptr);
    const int duration = InputDuration();
    const int halfWidth = duration == kWholeCode ? 15 : 10;
    const int inputY = InputY();

    const QPen previousPen = dc.SelectPen(QPen(Qt::black, 1));
    const int ledgerLeft = x - 5;
    const int ledgerRight = ledgerLeft + halfWidth + 6;
    if (inputY - base >= 12) {
        for (int y = base + 24; y <= base + 64 && y <= inputY; y += 8)
            dc.DrawLine(ledgerLeft, y, ledgerRight, y);
    } else if (base - inputY >= 12) {
        for (int line = 0, y = base - 24; line < 6 && y >= inputY; ++line, y -= 8)
            dc.DrawLine(ledgerLeft, y, ledgerRight, y);
    }
    dc.SelectPen(previousPen);

    // The head sits on the line of the pitch in the track's clef, as the staff
    // draws its notes.
    const int clef = track->Settings().GetTrackClef();
    // The percussion clef and unknown clefs use the treble clef's middle line.
    const int middle = clef >= 0 && clef < kPercussionClef ? kMiddleLineSteps[static_cast<std::size_t>(clef)]
                                                           : kMiddleLineSteps[0];
    // Pitch 60 in the treble clef is octave 5, step 1, thus 36 steps; 36 - 42 = -6 puts the head
    // 24 pixels below the base, on the first ledger line.
    const int headY = base - (octave * 7 + step - middle) * kPixelsPerStep;
    // Indexed by duration code, with codes 4 and 5 sharing a glyph. A code outside the table takes
    // the quarter's glyph.
    static constexpr std::array<int, 7> kInputGlyphs = {120, 120, 101, 113, 104, 104, 119};
    const int glyph = duration >= 0 && duration <= kWholeCode ? kInputGlyphs[static_cast<std::size_t>(duration)] : 113;
    CScoreFont& font = painter.Font(CNotationPainter::kStaffFont);
    const int ascent = painter.GetFontAscent(&dc, font);
    const int previousMode = dc.SetBkMode(gdi::kTransparent);
    const std::uint32_t previousColour = dc.SetTextColor(0x808080);
    const gdi::CDcState::SelectedFont previousFont = dc.SelectFont(font.Font());
    painter.DrawGlyph(&dc, x, headY - ascent - (duration == kWholeCode ? 3 : 0), glyph);
    // Font, colour and background mode go back to what the caller had, so later drawing on the
    // same context is not affected.
    dc.SelectFont(previousFont);
    dc.SetTextColor(previousColour);
    dc.SetBkMode(previousMode);

    // One dot in a light grey, two in the darker one.
    const int dotX = x + halfWidth + 8;
    const int dotY = headY - 2;
    const int dots = InputDurationModifier();
    // Each dot is a 2 by 2 pixel square around its centre; the second one sits 4 pixels further
    // right.
    const auto dot = [&dc, dotY](int dotLeft, std::uint32_t colour) { dc.FillRect(QRect(dotLeft - 1, dotY - 1, 2, 2), colour); };
    if (dots == 1) {
        dot(dotX, 0x9E9E9E);
    } else if (dots == 2) {
        dot(dotX, 0x808080);
        dot(dotX + 4, 0x808080);
    }
}

void Global::PlayInputNote() {
    midi::CNoteOnMessage& note = PreviewNote();
    if (note.GetVelocity() == 0)
        return;
    // The output is opened before the note is sounded, so that the first note entered can already
    // be heard.
    if (Transport() != nullptr)
        Transport()->OpenMidiOutput();
    note.SetDataBytes(note.GetKey(), note.GetVelocity());
    m_previewSound.Sound(note, GetMusicScore().GetCurrentTrack());
}

void Global::AuditionTrackNote(int tick, int track) {
    if (Transport() != nullptr)
        Transport()->OpenMidiOutput();
    // Fetched after the output has been opened, as opening it may be what provides the port.
    midi::CMidiOutSink* port = MidiOutPort();
    const int current = GetMusicScore().GetCurrentTrack();
    if (const midi::CMidiTrack* source = GetTrack(track); source != nullptr && port != nullptr) {
        // The program in force at the tick is sent first, so the note is heard with the track's
        // instrument at that place. With no program change found, the output keeps its current
        // sound.
        const int found = source->Properties().FindProgramChangeAt(tick);
        if (found >= 0) {
            const int program = source->Properties().GetProgramList()[static_cast<std::size_t>(found)].program;
            midi::CChannelMessage(kProgramChange, std::max(source->GetChannel(), 0), program).Send(*port, current);
        }
    }
    // Runs even when the track or the port was null; those cases only leave out the program
    // change.
    m_previewSound.Sound(PreviewNote(), current);
}

// Callers use this before they move the note into a track, since the step and the velocity are
// read from it here.
void Global::ShowNoteInPalette(const midi::CNoteOnMessage& note) {
    m_state.m_paletteDigit = static_cast<std::int8_t>(note.GetStep());
    SetPaletteVelocity(note.GetVelocity());
    RefreshPalette(*this);
}

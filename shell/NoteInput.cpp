// Note input at the cursor: input durations, pitches and the notes the input
// puts into a track.

#include "layout/MultiRow.h"
#include "model/Clef.h"
#include "model/MeasureInfo.h"
#include "model/MidiEvent.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/NoteRecord.h"
#include "model/TimeGrid.h"
#include "model/TrackPlayList.h"
#include "model/TripletGroups.h"
#include "render/GridQueries.h"
#include "render/NotationPainter.h"
#include "shell/AppSettings.h"
#include "shell/DocumentObserver.h"
#include "shell/NoteAudition.h"
#include "shell/NoteInput.h"
#include "shell/NotePitch.h"
#include "shell/PageLayout.h"
#include "shell/ScoreDrawing.h"
#include "shell/WindowLayer.h"
#include "shell/SongAccess.h"
#include "shell/SongDocument.h"
#include "shell/WorkState.h"
#include "symbols/RgnSelCtrl.h"
#include "texts/LangTexts.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

// "This note is already in the beat!": a typed note whose key the beat holds.
constexpr int kDuplicateKeyRow = 1264;

// "当前位置不能插入三连音!" and "请设置当前音轨的通道号,然后再操作!".
constexpr int kNoTripletRow = 1357;
constexpr int kNoChannelRow = 1358;
// The caption "提示!".
constexpr int kRefusalCaptionRow = 368;

platform::MessageBoxRequest RefusalBox(const QString& text) {
    return {text, g_LangTexts().Row(kRefusalCaptionRow), platform::MsgButtons::Ok, platform::MsgIcon::None};
}

platform::MessageBoxRequest TripletRefusal() { return RefusalBox(g_LangTexts().Row(kNoTripletRow)); }

// Restores the input duration when it goes.
class CInputDurationScope {
public:
    // The old duration is read in the initialiser list, before the body sets the new one, so
    // m_saved holds the value to put back.
    CInputDurationScope(CNoteInput& input, int duration) : m_input(input), m_saved(input.InputDuration()) {
        input.SetInputDuration(duration);
    }
    ~CInputDurationScope() { m_input.SetInputDuration(m_saved); }
    // A copy would restore the duration a second time, at a moment of its own.
    CInputDurationScope(const CInputDurationScope&) = delete;
    CInputDurationScope& operator=(const CInputDurationScope&) = delete;
    int Saved() const { return m_saved; }

private:
    CNoteInput& m_input;
    int m_saved;
};

MeasurePos PositionOf(const CMeasureInfo& grid, int tick) {
    MeasurePos pos;
    TickToMeasureBeatStep(grid, tick, GridRounding::kTruncate, pos.measure, pos.beat, pos.split);
    return pos;
}

// A typed note in the measure's key: its pitch from the movable-do step and
// octave, spelled as the song spells, with the item's accidental and text; its
// length is the item's.
std::unique_ptr<midi::CNoteOnMessage> BuildTypedNote(const NoteCodeItem& item, int channel, int key, int velocity,
                                                     PitchSpelling spelling) {
    // The pitch exists twice here: the movable-do one, which the digit and octave are spelled
    // from, and the one moved into the measure's key, which the note sounds.
    const int movable = StepOctaveToPitch(item);
    auto note = std::make_unique<midi::CNoteOnMessage>(midi::kNoteOnCommand, std::max(channel, 0),
                                                       midi::CNoteOnMessage::MovableDoToKeyPitch(key, movable),
                                                       velocity, -1);
    int octave = 0;
    int step = 0;
    int accidental = 0;
    midi::CNoteOnMessage::PitchToNotation(movable, spelling, octave, step, accidental);
    note->SetOctave(octave);
    note->SetStep(step);
    note->SetEntryKey(key);
    // This replaces the accidental that PitchToNotation worked out; the typed one is what the note
    // shows.
    note->SetAccidental(item.accidental);
    // The accidental moves the sounding key by one semitone and stays within 0 to 127: a flat on
    // 60 gives 59, a sharp on 127 stays 127. Step and octave were set before, so they still name
    // the unaltered note.
    int pitch = note->GetKey();
    if (item.accidental == midi::CNoteOnMessage::kFlat)
        pitch = std::max(pitch - 1, 0);
    else if (item.accidental == midi::CNoteOnMessage::kSharp)
        pitch = std::min(pitch + 1, 127);
    if (!item.text.isEmpty()) {
        note->SetSubstitute(1);
        note->SetSubstituteText(item.text);
    }
    note->SetDataBytes(pitch, velocity);
    note->SetNoteLength(item.ticks);
    return note;
}

} // namespace

// The palette follows the note-input state, when there is one.
void CNoteInput::RefreshPalette() const {
    m_windows.UpdateInputButtons();
}

// Only looks the length up, so the dots stay set for the next note; UseInputDuration is the one
// that uses them up. With triplet input on, the dots do not count, and a duration code outside 0
// to kWholeCode gives -1.
int CNoteInput::GetInputDurationTicks() const {
    if (GetTripletInput() != 0)
        return GetTripletDuration();
    const int index = InputDuration();
    if (index < 0 || index > kWholeCode)
        return -1;
    return InputDurationTicks(index, InputDurationModifier(), m_song.GetPPQ(), index);
}

// The dots serve one note: the length is taken with them first, then they are cleared and the
// palette is redrawn. Calling this twice for one dotted note would therefore give the plain length
// the second time.
int CNoteInput::UseInputDuration(int index) {
    if (index == -1)
        index = InputDuration();
    const int ticks = InputDurationTicks(index, InputDurationModifier(), m_song.GetPPQ(), index);
    if (InputDurationModifier() != 0) {
        SetInputDurationModifier(0);
        RefreshPalette();
    }
    return ticks;
}

int CNoteInput::GetTripletDuration() const {
    return TripletCodeTicks(InputDuration(), m_song.GetMusicScore().GetTripletLengths());
}

int CNoteInput::GetDurationTicks(const NoteCodeItem& item) const {
    if (item.triplet != 0) {
        const int triplet = TripletCodeTicks(item.duration, m_song.GetMusicScore().GetTripletLengths());
        // A code without a triplet length gives a negative value and is then measured as an
        // ordinary duration, with its dots.
        if (triplet >= 0)
            return triplet;
    }
    // An unset code gives a quarter, as any code outside the table does.
    return InputDurationTicks(item.duration, item.dots, m_song.GetPPQ(), kQuarterCode);
}

int CNoteInput::GetInputVelocity(int tick) const {
    return m_settings.BeatVelocity(PositionOf(m_song.GetMeasureInfo(), tick).beat);
}

// The key is that of the measure holding the cursor, so the same movable-do pitch can give
// different results as the cursor moves through a key change.
int CNoteInput::ApplyKeyAtCursor(int pitch) const {
    const int measure = PositionOf(m_song.GetMeasureInfo(), m_work.CursorTick()).measure;
    return midi::CNoteOnMessage::MovableDoToKeyPitch(m_song.GetMeasureKey(measure), pitch);
}

// Moves the cursor by the given ticks or, with -1, by the current input duration, which uses up
// the dots unless triplet input is on. The result is held at 0 or above: stepping back 480 from
// tick 240 lands on 0. With force set, the cursor moves even during a chord played on the MIDI
// keyboard.
void CNoteInput::StepInputCursor(int forward, int ticks, int force) {
    // Notes played into a chord on the MIDI keyboard stay at the cursor.
    if (ChordEntry() != 0 && force == 0 && m_work.GetWorkMode() == CWorkState::kWorkNoteInput &&
        m_settings.User().noteInputMode == 2)
        return;
    if (ticks == -1)
        ticks = GetTripletInput() != 0 ? GetTripletDuration() : UseInputDuration(-1);
    // Catches a current duration that gave no length as well as a negative argument; otherwise a
    // forward step would run backwards.
    if (ticks < 0)
        return;
    const int tick = std::max(m_work.CursorTick() + (forward != 0 ? ticks : -ticks), 0);
    m_work.SetCursorTick(tick);
    // While a batch of note codes goes in, the cursor tick moves on for the next item but the
    // observer is not told at each step.
    if (m_work.GetBatchMode() == CWorkState::kBatchNoteCodes)
        return;
    m_windows.Observer().InputCursorMoved(tick);
}

// Choosing the kind already set clears it, and choosing the other one replaces it: with 2 set,
// kind 1 gives 1, and kind 1 again gives 0. Any other kind clears the dots.
void CNoteInput::ToggleInputDots(int kind) {
    const int dots = InputDurationModifier();
    if (kind == 1 || kind == 2)
        SetInputDurationModifier(dots == kind ? 0 : kind);
    else
        SetInputDurationModifier(0);
    m_windows.Observer().InputMarksChanged();
}

// Works like the dots: the button of the accidental already set returns to natural, the other one
// replaces it, and any other button gives natural.
void CNoteInput::ToggleInputAccidental(int button) {
    const int accidental = InputAccidental();
    if (button == 1)
        SetInputAccidental(accidental == kInputFlat ? kInputNatural : kInputFlat);
    else if (button == 2)
        SetInputAccidental(accidental == kInputSharp ? kInputNatural : kInputSharp);
    else
        SetInputAccidental(kInputNatural);
    // Read after the change, so returning to natural also takes the pending mark away. Outside
    // note-input mode the mark is left as it was.
    if (m_work.GetWorkMode() == CWorkState::kWorkNoteInput)
        SetAccidentalPending(InputAccidental() != kInputNatural ? 1 : 0);
}

// Takes one parsed item through its steps: chord bracket, input state, the test of the work mode,
// building the note, finding its place, the refusals, inserting, and moving the cursor. The value
// is 1 when the item was taken, a rest included, and 0 otherwise; a box comes only with a
// duplicate key, a missing length or an unusable place.
platform::Reported<int> CNoteInput::InsertNoteCodeItem(const NoteCodeItem& item, midi::CMidiTrack* track) {
    if (track == nullptr)
        return {0, {}};
    // Handled before the skip test, so an item that carries only a bracket still opens or closes
    // the chord. The mark toggles, so which bracket it is depends on ChordEntry alone.
    if (item.chordMark == 1) {
        const bool closing = ChordEntry() != 0;
        // Chord entry must be off before the cursor steps on, because StepInputCursor stays put
        // during a chord in the MIDI keyboard's input mode.
        SetChordEntry(closing ? 0 : 1);
        if (closing) {
            // The closing bracket moves on by the chord's length.
            StepInputCursor(1, LastChordLength(), 0);
            // Cleared once used, so a following pair of brackets with no note between them moves
            // the cursor by 0.
            m_values.lastChordLength = 0;
        }
    }
    if (item.skip != 0)
        return {0, {}};
    SetTripletInput(item.triplet);
    RefreshPalette();
    // The triplet length and slot tests below read the input duration, so it has to be the item's
    // own until the function returns; each return then puts the user's duration back.
    const CInputDurationScope duration(*this, item.duration);

    CMusicScore& song = m_song.GetMusicScore();
    const CMeasureInfo& grid = song.GetMeasureInfo();
    const int cursor = m_work.CursorTick();
    MeasurePos pos = PositionOf(grid, cursor);
    const int key = m_song.GetMeasureKey(pos.measure);
    const int velocity = GetInputVelocity(cursor);

    const int mode = m_work.GetWorkMode();
    const bool keyboardShown = m_windows.IsKeyboardShown();
    const int window = m_settings.User().noteInputMode;
    // Items go in only in the normal mode with the keyboard window hidden, or in note-input mode
    // with input mode 1 or 2.
    if (!((mode == CWorkState::kWorkNormal && !keyboardShown) ||
          (mode == CWorkState::kWorkNoteInput && (window == 1 || window == 2))))
        return {0, {}};

    std::unique_ptr<midi::CNoteOnMessage> note =
        BuildTypedNote(item, track->GetChannel(), key, velocity, song.GetOptions().spelling);
    // Read now because the note is moved into the track below, while the cursor still needs its
    // length.
    const int length = note->GetNoteLength();

    CTripletGroups& groups = track->Analysis().GetTripletGroups();
    int place = cursor;
    bool covered = false;
    if (GetTripletInput() != 0) {
        // Sixteenth to quarter triplets go on their beat's triplet positions,
        // whether or not the notes before them have made a group yet; half
        // triplets on the slots of the group that would hold them.
        const int code = InputDuration();
        // Codes 1 to 3 are tested against the grid alone. Other codes need ComputeSlotsAt first,
        // as it fills the input slots that are then searched for the cursor.
        const bool onSlot = code >= 1 && code <= 3
                                ? IsOnTripletGrid(grid, cursor, {code, GetTripletDuration()})
                                : groups.ComputeSlotsAt(cursor, code) != 0 &&
                                      std::ranges::find(groups.GetInputSlots(), cursor) != groups.GetInputSlots().end();
        place = onSlot ? cursor : -1;
    } else {
        // An ordinary note may not start inside an existing triplet group, whose ticks belong to
        // the group's slots.
        covered = groups.FindAt(place) >= 0;
    }
    if (place >= 0)
        pos = PositionOf(grid, place);
    // Only items with a step above 0 have a key that can clash. This test comes before the length
    // test, so a duplicate without a length is reported as a duplicate.
    if (item.step > 0 && place >= 0 && track->Analysis().BeatHasPitch(pos.measure, pos.beat, pos.split, *note) != 0)
        return {0, RefusalBox(g_LangTexts().Row(kDuplicateKeyRow))};
    if (length == -1 || place == -1 || covered)
        return {0, TripletRefusal()};

    // A rest puts no event into the track; it only moves the cursor by its length below.
    if (item.step > 0) {
        // The palette must read the note before the next line gives up its ownership.
        ShowNoteInPalette(*note);
        const int event = track->InsertNote(place, midi::CMidiEvent(std::move(note), 0, place));
        track->Events().Normalize();
        LateDurationInput().SetNote(track, event);
    }
    StepInputCursor(1, length, 0);
    if (ChordEntry() != 0) {
        // The views follow, and the cursor stays at the chord's tick.
        StepInputCursor(0, length, 0);
        // Each chord note overwrites this, so the last one decides how far the closing bracket
        // moves: after notes of 480 and 240 ticks it moves 240.
        m_values.lastChordLength = length;
    }
    return {1, {}};
}

// The pitch comes from the input position the views keep, not from y.
platform::Reported<int> CNoteInput::InsertNoteAtClick(const CDrawContext& context, int x, [[maybe_unused]] int y,
                                                      int useSelection) {
    CMusicScore& song = m_song.GetMusicScore();
    // The triplet groups keep the input slots they find.
    midi::CMidiTrack* track = m_song.GetCurrentTrackDerived();
    if (track == nullptr)
        return {0, {}};
    if (track->GetChannel() == -1)
        return {0,
                platform::MessageBoxRequest{g_LangTexts().Row(kNoChannelRow),
                                            g_LangTexts().Row(CLangTexts::kPlainNoticeCaptionRow),
                                            platform::MsgButtons::Ok, platform::MsgIcon::None}};
    const CMeasureInfo& grid = song.GetMeasureInfo();
    // From here on a refusal is -1 without a box, and an accepted note returns the tick it was put
    // at.
    if (grid.GetMeasureCount() == 0)
        return {-1, {}};
    // Without a selection both pointers stay null, and the row kind then comes from the work
    // state.
    const CRgnSelCtrl* selectedRow = useSelection != 0 ? m_pages.GetSelectedRow() : nullptr;
    const CRowSystem* system = useSelection != 0 ? m_pages.GetSelectedMultiRow() : nullptr;
    const int tick =
        CGridQueries(context).SnapTickToInputGrid(XToTick(grid, x, system, kScrollViewOriginX, context.XScale()));
    const MeasurePos pos = PositionOf(grid, tick);
    const int measureKey = m_song.GetMeasureKey(pos.measure);

    // The row kind decides how the input position is read: as a staff place that still needs clef
    // and key signature, or as a movable-do pitch.
    const int rowKind = selectedRow != nullptr ? selectedRow->GetRowKind() : m_work.RowPart();
    int pitch = 0;
    if (rowKind == CWorkState::kStaffRow) {
        const int shownKey = m_drawing.GetTrackMeasureKey(pos.measure, track);
        const int written = ApplyKeySignature(shownKey, track->Settings().GetTrackClef(), InputPitch());
        // The input pitch is rewritten as movable do, with the key signature's accidental in it.
        // This has to come first, since both the sounding pitch and the spelling below read it
        // back.
        SetInputPitch(midi::CNoteOnMessage::KeyPitchToMovableDo(shownKey, written));
        // The staff shows the written pitch, so a transposing track's note is converted to the
        // sounding one; the clamp is there because that shift can leave the MIDI range.
        pitch = std::clamp(
            track->GetTranspose().ToSoundingPitch(midi::CNoteOnMessage::MovableDoToKeyPitch(shownKey, InputPitch())), 0,
            127);
    } else {
        pitch = midi::CNoteOnMessage::MovableDoToKeyPitch(measureKey, InputPitch());
    }

    auto note = std::make_unique<midi::CNoteOnMessage>(midi::kNoteOnCommand, track->GetChannel(), pitch,
                                                       GetInputVelocity(tick), -1);
    int octave = 0;
    int step = 0;
    int accidental = 0;
    midi::CNoteOnMessage::PitchToNotation(InputPitch(), song.GetOptions().spelling, octave, step, accidental);
    note->SetOctave(octave);
    note->SetStep(step);
    note->SetAccidental(accidental);
    note->SetEntryKey(measureKey);
    note->SetDisplayKey(m_drawing.GetTrackMeasureKey(pos.measure, track));

    // Notes entered by the mouse are one tick shorter than their duration.
    int length = 0;
    int place = tick;
    bool covered = false;
    CTripletGroups& groups = track->Analysis().GetTripletGroups();
    if (GetTripletInput() != 0) {
        // With a triplet length of 160 the note gets 159. The click is pulled to a slot of the
        // triplet, unlike a typed item, whose cursor must already stand on one.
        length = GetTripletDuration() - 1;
        place = groups.SnapToSlot(tick, InputDuration());
    } else {
        // The dots are used up here even when the note is refused below. A duration of -1 becomes
        // -2 and is caught by the length test.
        length = UseInputDuration(-1) - 1;
        covered = groups.FindAt(place) >= 0;
    }
    // Snapping can move the note into another beat, so the duplicate test needs the position of
    // the place and not that of the click.
    const MeasurePos placePos = place >= 0 ? PositionOf(grid, place) : pos;
    if (length < 0 || place < 0 || covered ||
        track->Analysis().BeatHasPitch(placePos.measure, placePos.beat, placePos.split, *note) != 0)
        return {-1, {}};
    note->SetNoteLength(length);

    // The edit is opened only after the last refusal, so a click that puts no note in commits
    // nothing. The note goes into the edit's own track, not the one the tests above read.
    CSongEdit edit = m_song.OpenDocument().Edit();
    midi::CMidiTrack* edited = edit.CurrentTrack();
    m_audition.SetPreviewNote(*note);
    ShowNoteInPalette(*note);
    // The edit's copy is paired, and a note put in with its note off keeps it so.
    edited->InsertNote(place, midi::CMidiEvent(std::move(note), 0, place));
    edit.Commit();
    // Heard once the edit is in: opening the output may ask the user, and the
    // views must not draw a track its analysis has not caught up with.
    m_audition.AuditionTrackNote(place, song.GetCurrentTrack());
    return {place, {}};
}

// Takes a sounding key, not a movable-do pitch, and derives step and octave from it in the
// measure's key. A tick, length or key out of range drops the note silently, while the velocity is
// only clamped.
void CNoteInput::InsertNoteEvent(int tick, int length, int key, int velocity, midi::CMidiTrack* track) {
    if (track == nullptr || tick < 0 || length < 0 || key < 0 || key > 127)
        return;
    const CMusicScore& song = m_song.GetMusicScore();
    const int measureKey = m_song.GetMeasureKey(PositionOf(song.GetMeasureInfo(), tick).measure);
    auto note = std::make_unique<midi::CNoteOnMessage>(midi::kNoteOnCommand, std::max(track->GetChannel(), 0), key,
                                                       std::clamp(velocity, 0, 127), length);
    note->SetEntryKey(measureKey);
    note->UpdateNotationFromPitch(measureKey, song.GetOptions().spelling);
    m_audition.SetPreviewNote(*note);
    // The preview and the selection need the note itself, so both come before it is moved into the
    // event.
    m_song.GetMusicScore().Selection().Select(*track, *note, true);
    track->InsertNote(tick, midi::CMidiEvent(std::move(note), 0, tick));
    track->Events().Normalize();
}

void CNoteInput::InsertNoteRecord(int tick, const NoteCodeItem& item, midi::CMidiTrack* track, int extra) {
    if (track == nullptr)
        return;
    // The cursor and the triplet state stay as set here after the return; only the input duration
    // is put back.
    m_work.SetCursorTick(tick);
    SetTripletInput(item.triplet);
    const CInputDurationScope duration(*this, item.duration);
    ::InsertNoteRecord(*track, tick, item, extra, [this](int beat) { return m_settings.BeatVelocity(beat); });
}

namespace {

// The play note of a score symbol as note input builds it at the tick: in the
// measure's key (key 0 when ignoreKey is 1), with the beat's velocity.
std::unique_ptr<midi::CNoteOnMessage> BuildInputNote(const CSongAccess& songAccess, const CScoreDrawing& drawing,
                                                     int velocity, const midi::CMidiTrack& track, int tick,
                                                     const NoteCodeItem& item, int ignoreKey) {
    const CMusicScore& song = songAccess.GetMusicScore();
    const int measure = PositionOf(song.GetMeasureInfo(), tick).measure;
    // The same choice is made for the display key below, so with ignoreKey 1 both the pitch and
    // the notation are worked out in key 0.
    const int key = ignoreKey == 1 ? 0 : songAccess.GetMeasureKey(measure);
    auto note = BuildTypedNote(item, track.GetChannel(), key, velocity, song.GetOptions().spelling);
    note->SetDisplayKey(ignoreKey == 1 ? 0 : drawing.GetTrackMeasureKey(measure, &track));
    return note;
}

} // namespace

// Adds the item's note to a play list and leaves the track untouched. A rest adds nothing but
// still sets the cursor and the triplet state. The value is the input duration from before the
// call, or 0 for a skipped item.
int CNoteInput::InsertInputNote(int tick, const NoteCodeItem& item, const midi::CMidiTrack& track,
                                midi::CTrackPlayList& list, int ignoreKey) {
    if (item.skip != 0)
        return 0;
    SetTripletInput(item.triplet);
    const CInputDurationScope duration(*this, item.duration);
    m_work.SetCursorTick(tick);
    // A sounded note is no entered note: the note a late duration lengthens stays.
    if (item.step >= 1)
        list.AddPlayNote(tick, midi::CMidiEvent(BuildInputNote(m_song, m_drawing, GetInputVelocity(tick), track, tick,
                                                               item, ignoreKey),
                                                0, tick));
    return duration.Saved();
}

// Returns 1 in either case; without a track or for a rest, out is left unchanged, so the value
// does not tell whether it was filled.
int CNoteInput::MakeInputNoteMessage(const midi::CMidiTrack* track, int tick, const NoteCodeItem& item,
                                     midi::CNoteOnMessage& out, int ignoreKey) {
    if (track == nullptr || item.step < 1)
        return 1;
    std::unique_ptr<midi::CNoteOnMessage> note =
        BuildInputNote(m_song, m_drawing, GetInputVelocity(tick), *track, tick, item, ignoreKey);
    {
        // The length is measured again from the input state, replacing the item's ticks: the
        // duration code is the item's, but triplet input and dots are those currently set. The
        // block ends the scope before the copy is made.
        const CInputDurationScope duration(*this, item.duration);
        note->SetNoteLength(GetInputDurationTicks());
    }
    out.CopyAllFrom(note.get());
    return 1;
}

// The values are stored first and the palette refreshed last, so that it shows this note's digit
// and velocity.
void CNoteInput::ShowNoteInPalette(const midi::CNoteOnMessage& note) {
    m_values.paletteDigit = static_cast<std::int8_t>(note.GetStep());
    SetPaletteVelocity(note.GetVelocity());
    RefreshPalette();
}

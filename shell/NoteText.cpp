/*
 * Turns a track's beat analysis into typed note text, saves that text to a file and reads text
 * files as Unicode. ExportNoteText analyses each listed track, collects its items, scales their
 * lengths and appends their tokens to one string, which is saved at the end. Items hold indices
 * into the track's event list, not notes, so the track must not be edited between collecting and
 * writing. Notes cut at beats are merged only after the measures have been collected; merged items
 * stay in the list with length -1, and later steps have to skip them.
 */
#include "shell/NoteText.h"

#include "fileio/ReadResult.h"
#include "fileio/SafeFileWrite.h"
#include "model/EventList.h"
#include "model/MeasureAnalyzer.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/TripletGroups.h"
#include "platform/RegularFile.h"
#include "platform/SafeSave.h"
#include "platform/TextCodec.h"
#include "texts/LangTexts.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <utility>

namespace {

// The triplet kinds of TripletGroup::kind.
constexpr int kSixteenthTriplet = 0;
constexpr int kEighthTriplet = 1;
constexpr int kQuarterTriplet = 2;

// What a length of 1 to 7 32nds writes after a note (or after "0" for a rest);
// a length of 5 repeats the note, so it stands apart.
constexpr std::array<const char*, 8> kShortSuffix = {"", "E", "F", "F.", "T", "", "T.", "T.."};

// The events of one analysed entry: its lowest note, then its shown chord notes.
std::vector<int> EntryEvents(const midi::AnalysisNote& entry) {
    std::vector<int> events;
    if (entry.IsRest())
        return events;
    events.push_back(entry.EvIndex);
    for (const midi::AnalysisChordNote& member : entry.members) {
        // A member with DurSplit -1 is a hidden tie piece, whose length the piece before it
        // already holds.
        if (member.DurSplit != -1 && member.EvIndex >= 0)
            events.push_back(member.EvIndex);
    }
    return events;
}

// One item per slot, in slot order. A slot without a usable event still gives an item: its empty
// event list is written as a triplet rest, so the group keeps its full number of notes.
void AddTripletNotes(const TripletGroup& group, int length, int measure, std::vector<NoteTextItem>& items) {
    for (const std::vector<TripletSlotNote>& slot : group.slotNotes) {
        NoteTextItem item{{}, length, 1, measure};
        for (const TripletSlotNote& note : slot) {
            if (note.event >= 0)
                item.events.push_back(note.event);
        }
        items.push_back(std::move(item));
    }
}

void CollectMeasure(const midi::CMidiTrack& track, const CMeasureInfo& grid, int m, std::vector<NoteTextItem>& items) {
    const midi::AnalysisMeasure& measure = track.GetNotationStructure()[static_cast<std::size_t>(m)];
    const int beats = static_cast<int>(measure.beats.size());
    const MeasureStepInfo& step = grid.GetMeasure(m);
    const int halfBeat = step.nSplitsPerBeat / 2;
    // Two cells per beat, one for each half, holding the index of the triplet group there, or -1
    // for none.
    std::vector<std::array<int, 2>> cells(static_cast<std::size_t>(beats), {-1, -1});
    const CTripletGroups& triplets = track.Analysis().GetTripletGroups();
    triplets.MarkGrid(m, beats, cells, step.denominator);
    const auto group = [&](int index) -> const TripletGroup& {
        return triplets.GetGroups().at(static_cast<std::size_t>(index));
    };
    // A group that covers several beats is written at its first.
    int written = -1;
    // Items must come out in time order, because the text carries no positions: a triplet in the
    // first half of the beat, then the plain entries, then a triplet in the second half.
    for (int b = 0; b < beats; ++b) {
        const std::array<int, 2>& cell = cells[static_cast<std::size_t>(b)];
        if (cell[0] >= 0 && cell[0] == written)
            continue;
        if (cell[0] >= 0) {
            const int kind = group(cell[0]).kind;
            if (kind == kEighthTriplet || kind == kQuarterTriplet) {
                // The length is the written one, not the sounding one: three eighths of 4 make 12
                // 32nds on paper but fill a quarter of 8. The group replaces the beat's plain
                // entries, hence the continue.
                AddTripletNotes(group(cell[0]), kind == kEighthTriplet ? 4 : 8, m, items);
                written = cell[0];
                continue;
            }
        }
        const bool firstHalfGroup = cell[0] >= 0 && group(cell[0]).kind == kSixteenthTriplet;
        const bool secondHalfGroup = cell[1] >= 0 && group(cell[1]).kind == kSixteenthTriplet;
        if (firstHalfGroup)
            AddTripletNotes(group(cell[0]), 2, m, items);
        for (const midi::AnalysisNote& entry : measure.beats[static_cast<std::size_t>(b)].entries) {
            // With 8 splits to the beat, halfBeat is 4: an entry starting at split 3 belongs to
            // the first half, one at 4 to the second. Entries in a half taken by a sixteenth
            // triplet are dropped, as the group writes those notes itself.
            const bool firstHalf = entry.StartSplit < halfBeat;
            // A hidden tie piece: its length is already in the piece before it.
            if (entry.DurSplit == -1 || (firstHalf && firstHalfGroup) || (!firstHalf && secondHalfGroup))
                continue;
            items.push_back({EntryEvents(entry), entry.DurSplit, 0, m});
        }
        if (secondHalfGroup)
            AddTripletNotes(group(cell[1]), 2, m, items);
    }
}

// The pieces of one note (or chord) cut at beats become one item.
void MergePieces(std::vector<NoteTextItem>& items) {
    // Runs from the back so that lengths add up towards the first piece: 8, 8, 4 becomes 8, 12, -1
    // and then 20, -1, -1. From the front, the last piece would be added to an item already marked
    // -1.
    for (std::size_t i = items.size(); i-- > 1;) {
        NoteTextItem& before = items[i - 1];
        NoteTextItem& after = items[i];
        // Pieces belong together when they name the same events, so a repeated note of equal
        // pitch, being another event, stays separate. Rests have no events and are never joined;
        // triplet notes keep their own items.
        if (before.events.empty() || before.triplet != 0 || after.triplet != 0 || before.events != after.events)
            continue;
        before.length += after.length;
        after.length = -1;
        after.measure = -1;
    }
}


// Accidental code 2 writes nothing, and octave 5 has no marks: octave 7 adds two apostrophes,
// octave 3 two commas.
void AppendPitch(const midi::CNoteOnMessage& note, std::string& out) {
    static constexpr std::array<const char*, 5> kAccidentals = {"bb", "b", "", "#", "##"};
    const int accidental = note.GetAccidental();
    if (accidental >= 0 && accidental < static_cast<int>(kAccidentals.size()))
        out += kAccidentals[static_cast<std::size_t>(accidental)];
    out += static_cast<char>('0' + note.GetStep());
    for (int octave = note.GetOctave(); octave > 5; --octave)
        out += '\'';
    for (int octave = note.GetOctave(); octave < 5; ++octave)
        out += ',';
}

// The code of a note (a rest without one) of 1 to 7 32nds after its pitch.
void AppendShortSuffix(const midi::CNoteOnMessage* note, int length, std::string& out) {
    // No single code stands for 5, so it is written as 4 and 1 joined by a plus: step 1 gives
    // "1T+1E", a rest "0T+0E".
    if (length == 5) {
        out += "T+";
        if (note != nullptr)
            AppendPitch(*note, out);
        else
            out += '0';
        out += 'E';
        return;
    }
    out += kShortSuffix[static_cast<std::size_t>(length)];
}

// Completes a code whose pitch is already written. Whole quarters beyond the first become dashes,
// and what is left over is tied on with the pitch repeated: for step 1, a length of 20 gives
// "1-+1T" and 10 gives "1+1F". Lengths 12 and 14 are taken first, since they have dotted forms.
void AppendSuffix(const midi::CNoteOnMessage& note, int length, std::string& out) {
    switch (length) {
    case 8: return;
    case 12: out += '.'; return;
    case 14: out += ".."; return;
    default: break;
    }
    if (length >= 1 && length < 8) {
        AppendShortSuffix(&note, length, out);
        return;
    }
    out.append(static_cast<std::size_t>(length > 8 ? (length - 8) / 8 : 0), '-');
    if (length % 8 != 0) {
        out += '+';
        AppendPitch(note, out);
        AppendShortSuffix(&note, length % 8, out);
    }
}

// Rests have no dashes: above 8, each full quarter is a "0" of its own, and the remainder follows
// as a short rest. A length of 20 gives "0 0 0T"; 16 leaves no remainder and stops after the
// zeros.
void AppendRestCode(int length, std::string& out) {
    if (length > 8) {
        for (int quarter = 0; quarter < length / 8; ++quarter)
            out += "0 ";
        length %= 8;
        if (length == 0)
            return;
    }
    out += '0';
    if (length > 0 && length < 8)
        AppendShortSuffix(nullptr, length, out);
}

const midi::CNoteOnMessage* NoteAt(const midi::CMidiTrack& track, int event) {
    const midi::EventList& events = track.GetEvents();
    if (event < 0 || event >= static_cast<int>(events.size()))
        return nullptr;
    return midi::NoteOnOf(events[static_cast<std::size_t>(event)]);
}

void AppendItemCode(const midi::CMidiTrack& track, const NoteTextItem& item, std::string& out) {
    const char* triplet = item.triplet != 0 ? "S" : "";
    std::vector<const midi::CNoteOnMessage*> notes;
    for (int event : item.events) {
        if (const midi::CNoteOnMessage* note = NoteAt(track, event))
            notes.push_back(note);
    }
    // An item whose events lead to no note-on is written as a rest of the same length, which keeps
    // the notes after it in place.
    if (notes.empty()) {
        AppendRestCode(item.length, out);
        out += triplet;
        return;
    }
    // A chord is typed between brackets, every note with the chord's length.
    const bool chord = notes.size() > 1;
    if (chord)
        out += '[';
    // The triplet mark follows each note inside the brackets, so a triplet chord of steps 1 and 3
    // with length 4 reads "[1TS3TS]".
    for (const midi::CNoteOnMessage* note : notes) {
        WriteNoteCode(*note, item.length, out);
        out += triplet;
    }
    if (chord)
        out += ']';
}

// The track's bar count, less the bar that starts where its last note ends: a
// note ending on a bar line leaves nothing to write in the bar after it.
int WrittenBarCount(const midi::CMidiTrack& track, const CMeasureInfo& grid) {
    const int bars = track.Events().GetBarCount();
    const midi::EventList& events = track.GetEvents();
    if (events.size() < 2)
        return bars;
    // Looks at the last event but one. One tick is taken off because a note-off on a bar line
    // belongs to the bar it ends: with bars of 1920 ticks, an end at 1920 is looked up at 1919, in
    // measure 0, so a count of 2 becomes 1.
    const midi::CMidiEvent& last = events[events.size() - 2];
    if (last.IsNoteOff() && last.GetTick() > 0 && grid.TickToMeasure(last.GetTick() - 1) + 1 < bars)
        return bars - 1;
    return bars;
}

} // namespace

std::vector<NoteTextItem> CollectNoteTextItems(const midi::CMidiTrack& track, const CMeasureInfo& grid) {
    std::vector<NoteTextItem> items;
    // The smallest of the three counts keeps m a valid index into both the notation structure and
    // the grid.
    const int measures = std::min({WrittenBarCount(track, grid), static_cast<int>(track.GetNotationStructure().size()),
                                   grid.GetMeasureCount()});
    for (int m = 0; m < measures; ++m)
        CollectMeasure(track, grid, m, items);
    // Merging waits until all measures are in one list, since a note held over a bar line has its
    // pieces in two of them.
    MergePieces(items);
    return items;
}

void WriteNoteCode(const midi::CNoteOnMessage& note, int length, std::string& out) {
    AppendPitch(note, out);
    AppendSuffix(note, length, out);
}

void WriteTrackNoteText(const midi::CMidiTrack& track, int position, const std::vector<NoteTextItem>& items,
                         std::string& out, int withHeader) {
    if (withHeader != 0) {
        out += platform::ToAnsi(QStringLiteral("TRK(音轨"), 936);
        out += std::to_string(position);
        out += ")\n";
    }
    // The measure of the last token written: every change of measure between
    // two tokens gets its separator, and a line feed when it reaches a fifth
    // measure, once, however the items between were merged.
    int last = 0;
    for (const NoteTextItem& item : items) {
        if (item.IsMerged())
            continue;
        // Measures count from 0, so the line feed falls between 4 and 5, then between 9 and 10.
        // Nothing is written before an item of measure 0, as last starts there.
        if (last < item.measure) {
            out += " | ";
            if (item.measure / 5 > last / 5)
                out += '\n';
        }
        last = item.measure;
        AppendItemCode(track, item, out);
        out += ' ';
    }
    out += " | \n\n";
}

platform::Reported<int> ExportNoteText(CMusicScore& song, const QString& path, const std::vector<int>& trackIndices,
                                       float scale) {
    std::string text = "\n";
    const int withHeader = trackIndices.size() > 1 ? 1 : 0;
    for (std::size_t i = 0; i < trackIndices.size(); ++i) {
        // A track that cannot be analysed is skipped but still uses up its position: if the second
        // of three fails, the headers read 1 and 3.
        const int index = trackIndices[i];
        // The analysis of a track no view shows may be out of date or missing.
        if (CMeasureAnalyzer(song).AnalyzeTrack(index) == 0)
            continue;
        const midi::CMidiTrack& track = *song.GetTrack(index);
        std::vector<NoteTextItem> items = CollectNoteTextItems(track, song.GetMeasureInfo());
        for (NoteTextItem& item : items) {
            // Scaling comes after merging, so each note is rounded once: pieces of 3 and 3 at
            // scale 0.5 give 3, where rounding them apart would give 4. Merged items are left
            // alone because IsMerged looks for exactly -1.
            if (!item.IsMerged())
                item.length = static_cast<int>(std::lround(item.length * scale));
        }
        WriteTrackNoteText(track, static_cast<int>(i) + 1, items, text, withHeader);
    }
    if (!platform::SaveFileSafely(path.toStdString(), text))
        return {0, fileio::FileWriteFailedBox(path)};
    return {1, std::nullopt};
}

// On failure the text is empty and the box is set, so a caller should go by the box.
platform::Reported<QString> ReadTextFile(const QString& path) {
    std::string bytes;
    const std::filesystem::path file = path.toStdString();
    if (const platform::FileReadFault fault = platform::ReadRegularFile(file, bytes);
        fault != platform::FileReadFault::kNone)
        return {{}, fileio::RefusedFileBox(file, fault, g_LangTexts().Row(CLangTexts::kErrorCaptionRow))};
    // Decoded whole, so that no double-byte character is cut apart.
    QString text = platform::FromAnsi(bytes, platform::kDefaultAnsiCodePage);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return {std::move(text), std::nullopt};
}

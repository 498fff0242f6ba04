/*
 * Keeps a track's verses as lists of syllables and converts them to and from "/"-separated text,
 * Lyric events and the note positions of the last analysis. A syllable is tied to its note only by
 * measure, beat and step, so it stays put when notes change until RealignVerses or SetVerseText
 * places it again. Both take their positions from NoteSlots and so need an analysis that matches
 * the current notes. Lyric events carry verse 0 alone. The verse list starts out empty and must be
 * filled, as by Reset, before a verse is addressed.
 */
#include "model/TrackLyrics.h"

#include "model/MeasureInfo.h"
#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <tuple>

namespace midi {
namespace {

const QString kSeparator = QStringLiteral("/");
// How far left of its note a shifted syllable starts, in its widths.
constexpr float kShiftLeft = 0.3f;

bool IsPlaced(const LyricSyllable& syllable) {
    return syllable.measure >= 0 && syllable.beat >= 0 && syllable.step >= 0;
}

// The positions of the notes of the notation structure that take a syllable:
// the first piece of every note. The later pieces of a note held over beats
// (its dashes and hidden tie pieces) carry the same note-on and take none.
std::vector<LyricSyllable> NoteSlots(const NotationStructure& structure) {
    std::vector<LyricSyllable> places;
    int lastNote = -1;
    for (std::size_t m = 0; m < structure.size(); ++m) {
        const auto& beats = structure[m].beats;
        for (std::size_t b = 0; b < beats.size(); ++b) {
            for (const AnalysisNote& entry : beats[b].entries) {
                // Comparing with the last note taken is enough while the pieces of a held note
                // follow one another. A rest between them does not reset lastNote.
                if (entry.IsRest() || entry.DurSplit == -1 || entry.EvIndex == lastNote)
                    continue;
                lastNote = entry.EvIndex;
                places.push_back({static_cast<std::int32_t>(m), static_cast<std::int32_t>(b), entry.StartSplit, {}});
            }
        }
    }
    return places;
}

} // namespace

QString LyricSyllable::ShownText() const {
    QString shown = text;
    // The pair has to go before the single line feed. In the other order the carriage return of
    // each pair would stay in the text.
    shown.remove(QStringLiteral("\r\n"));
    shown.remove(QLatin1Char('\n'));
    return shown;
}

int LyricPlacement::Left(int noteX, int textWidth, bool shiftedLeft, int noteWidth) {
    if (shiftedLeft)
        return noteX - static_cast<int>(static_cast<float>(textWidth) * kShiftLeft);
    // A text wider than its note gets a negative offset and sticks out equally on both sides:
    // width 40 over a note of 10 starts 15 left of noteX.
    return static_cast<int>(static_cast<float>(noteWidth - textWidth) * 0.5f) + noteX;
}

int LyricPlacement::Room(int textWidth, int nextTextWidth, int noteWidth, int gap) {
    int room = 0;
    // Neither placement needs more room in every case, so the larger result counts. Widths 40 then
    // 20 over a note of 10 need 34 shifted and 30 centred; widths 20 then 40 need 26 shifted and
    // 30 centred. A gap of 4 makes these 38 and 34.
    for (const bool shifted : {true, false})
        room = std::max(room, Left(0, textWidth, shifted, noteWidth) + textWidth -
                                  Left(0, nextTextWidth, shifted, noteWidth));
    return room + gap;
}

CTrackLyrics::CTrackLyrics(CMidiTrack& track) : m_track(track) {}

QString CTrackLyrics::GetVerseText(int verse) const {
    return GetVerseTextPart(verse, static_cast<int>(m_verses.at(static_cast<std::size_t>(verse)).syllables.size()));
}

QString CTrackLyrics::GetVerseTextPart(int verse, int count) const {
    const std::vector<LyricSyllable>& syllables = m_verses.at(static_cast<std::size_t>(verse)).syllables;
    QString text;
    // A count past the last syllable gives the whole text, and a negative one gives none.
    for (int i = 0; i < count && i < static_cast<int>(syllables.size()); ++i)
        text += syllables[static_cast<std::size_t>(i)].text + kSeparator;
    return text;
}

void CTrackLyrics::SetVerseText(const QString& text, int verse) {
    std::vector<LyricSyllable>& syllables = m_verses.at(static_cast<std::size_t>(verse)).syllables;
    syllables.clear();
    AppendVerseText(text, verse);

    const std::vector<LyricSyllable> places = NoteSlots(m_track.Analysis().GetStructure());
    // The two lists are matched by index, so an empty syllable uses up a note: "a//b" puts "a" on
    // the first note and "b" on the third.
    for (std::size_t i = 0; i < syllables.size() && i < places.size(); ++i) {
        syllables[i].measure = places[i].measure;
        syllables[i].beat = places[i].beat;
        syllables[i].step = places[i].step;
    }
}

void CTrackLyrics::AppendVerseText(const QString& text, int verse) {
    std::vector<LyricSyllable>& syllables = m_verses.at(static_cast<std::size_t>(verse)).syllables;
    QStringList pieces = text.split(kSeparator);
    // A text that ends with "/" has no empty last syllable; a text without "/"
    // is one syllable.
    if (pieces.size() > 1 && pieces.back().isEmpty())
        pieces.removeLast();
    for (const QString& piece : pieces)
        syllables.push_back({-1, -1, -1, piece});
}

int CTrackLyrics::GetSyllableTextPosition(int verse, int syllable) const {
    const std::vector<LyricSyllable>& syllables = m_verses.at(static_cast<std::size_t>(verse)).syllables;
    int position = 0;
    // The extra 1 stands for the separator that GetVerseTextPart puts after a syllable, so the two
    // must change together. With "la" and "di", syllable 1 starts at 3, just after "la/".
    for (int i = 0; i < syllable && i < static_cast<int>(syllables.size()); ++i)
        position += static_cast<int>(syllables[static_cast<std::size_t>(i)].text.size()) + 1;
    return position;
}

void CTrackLyrics::ImportLyricEvents() {
    std::vector<LyricSyllable>& syllables = m_verses.at(0).syllables;
    syllables.clear();
    const CMeasureInfo& grid = m_track.GetSong()->GetMeasureInfo();
    for (const CMidiEvent& event : m_track.Events().List()) {
        const CMetaMessage* meta = event.AsMetaMessage();
        if (meta == nullptr || meta->GetType() != CMetaMessage::kLyric)
            continue;
        LyricSyllable syllable{0, 0, 0, meta->GetLyricText()};
        // The tick is rounded to the nearest grid position, so writing the verse back can move an
        // event that stood off the grid.
        TickToMeasureBeatStep(grid, event.GetTick(), GridRounding::kNearest, syllable.measure, syllable.beat,
                              syllable.step);
        syllables.push_back(std::move(syllable));
    }
}

void CTrackLyrics::WriteVerseToLyricEvents() {
    CTrackEvents& events = m_track.Events();
    // Runs from the back so that a deletion does not shift the indexes still to be visited.
    for (int i = events.Count() - 1; i >= 0; --i) {
        const CMetaMessage* meta = events.List()[static_cast<std::size_t>(i)].AsMetaMessage();
        if (meta != nullptr && meta->GetType() == CMetaMessage::kLyric)
            events.DeleteEvent(i, 1);
    }
    const CMeasureInfo& grid = m_track.GetSong()->GetMeasureInfo();
    const std::vector<LyricSyllable>& syllables = m_verses.at(0).syllables;
    for (auto it = syllables.rbegin(); it != syllables.rend(); ++it) {
        // A syllable without a note has no tick to be written at. It stays in the verse but gets
        // no event, so a later ImportLyricEvents would not bring it back.
        if (!IsPlaced(*it))
            continue;
        const int tick = MeasureBeatStepToTick(grid, it->measure, it->beat, it->step);
        events.InsertEvent(tick, CMidiEvent(CMetaMessage::CreateText(CMetaMessage::kLyric, it->text), 0, tick), 1);
    }
}

void CTrackLyrics::RealignVerses() {
    const std::vector<LyricSyllable> noteSlots = NoteSlots(m_track.Analysis().GetStructure());
    // Without this, a track with no analysed notes would have its verses replaced by empty lists
    // and their texts lost.
    if (noteSlots.empty())
        return;
    for (LyricVerse& verse : m_verses) {
        if (verse.syllables.empty())
            continue;
        // The last syllable at a place gives the place its text.
        std::map<std::tuple<int, int, int>, const QString*> texts;
        // The map points into the verse's own syllables, so the verse may be replaced only after
        // the texts have been copied into places.
        for (const LyricSyllable& syllable : verse.syllables)
            texts[{syllable.measure, syllable.beat, syllable.step}] = &syllable.text;
        std::vector<LyricSyllable> places = noteSlots;
        for (LyricSyllable& place : places) {
            const auto text = texts.find({place.measure, place.beat, place.step});
            // Only texts that stand exactly on a note's position are carried over. A syllable
            // whose note is gone, or one still unplaced at -1, finds no match and is dropped.
            if (text != texts.end())
                place.text = *text->second;
        }
        verse.syllables = std::move(places);
    }
}

int CTrackLyrics::GetSyllableAtCursor(int verse, int cursorTick) const {
    const std::vector<LyricSyllable>& syllables = m_verses.at(static_cast<std::size_t>(verse)).syllables;
    if (syllables.empty())
        return 0;
    const CMeasureInfo& grid = m_track.GetSong()->GetMeasureInfo();
    for (std::size_t i = 0; i < syllables.size(); ++i) {
        const LyricSyllable& s = syllables[i];
        // An unplaced syllable counts as tick 0, so a cursor past the start skips it. With
        // syllables at 0, 480 and 960, a cursor at 500 gives index 2, and one at 1000 falls
        // through to the last, also 2.
        const int tick = IsPlaced(s) ? MeasureBeatStepToTick(grid, s.measure, s.beat, s.step) : 0;
        if (tick >= cursorTick)
            return static_cast<int>(i);
    }
    return static_cast<int>(syllables.size()) - 1;
}

int CTrackLyrics::CountUsedVerses() const {
    int used = 0;
    // Gaps are not counted here, unlike in VersesInUse: with only verses 0 and 2 filled this gives
    // 2 and VersesInUse gives 3.
    for (std::size_t v = 0; v < m_verses.size() && v < kVerseCount; ++v)
        used += m_verses[v].syllables.empty() ? 0 : 1;
    return used;
}

int CTrackLyrics::VersesInUse() const {
    int last = 0;
    for (std::size_t v = 0; v < m_verses.size() && v < kVerseCount; ++v) {
        if (!m_verses[v].syllables.empty())
            last = static_cast<int>(v) + 1;
    }
    return last;
}

} // namespace midi

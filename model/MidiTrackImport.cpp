/*
 * Keeps the lyrics and marks of imported notes by grid position and later joins start and end
 * marks into slurs. AddImportedNote turns a tick into measure, beat and step and appends to
 * m_verses and m_importMarks. BuildImportMarkSymbols then pairs the marks in the order they were
 * added and finds their notes through the notation structure, which therefore has to match the
 * current events by that time.
 */
#include "model/MidiTrack.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"

namespace midi {
namespace {

const QString kStartMark = QStringLiteral("start");

} // namespace

void CMidiTrack::AddImportedNote(int tick, int value, const std::vector<ImportedLyric>& lyrics,
                                 const std::vector<ImportedMark>& marks) {
    int measure = 0;
    int beat = 0;
    int step = 0;
    TickToMeasureBeatStep(m_song->GetMeasureInfo(), tick, GridRounding::kNearest, measure, beat, step);
    for (const ImportedLyric& lyric : lyrics) {
        // Verse numbers start at 1, so "3" goes to index 2. Text that is not a number converts to
        // 0 and ends up in the first verse; verses the track does not have are dropped.
        const std::size_t verse = static_cast<std::size_t>(std::max(lyric.number.toInt() - 1, 0));
        if (verse < m_verses.size())
            m_verses[verse].syllables.push_back({measure, beat, step, lyric.text});
    }
    for (const ImportedMark& mark : marks)
        m_importMarks.push_back({0, measure, beat, step, value, mark.kind, mark.number, mark.extra});
}

void CMidiTrack::BuildImportMarkSymbols(int trackIndex, CSlurBuilder& slurs) {
    m_markPairs.clear();
    for (std::size_t i = 0; i < m_importMarks.size(); ++i) {
        ImportMark& start = m_importMarks[i];
        if (start.paired != 0 || start.kind != kStartMark)
            continue;
        const int startNote = FindEventIndexAtMark(start);
        if (startNote == -1)
            continue;
        start.paired = 1;
        for (std::size_t j = i + 1; j < m_importMarks.size(); ++j) {
            ImportMark& end = m_importMarks[j];
            if (end.paired != 0 || end.kind == kStartMark)
                continue;
            // An end mark without a note stays unpaired, and the search goes on to the next one.
            const int endNote = FindEventIndexAtMark(end);
            if (endNote < 0)
                continue;
            end.paired = 1;
            m_markPairs.push_back({{trackIndex, startNote}, {trackIndex, endNote}});
            break;
        }
    }
    for (const NotePair& pair : m_markPairs)
        InsertSymbol(slurs.BuildSlur(*this, pair));
}

int CMidiTrack::FindEventIndexAtMark(const ImportMark& mark) const {
    if (mark.measure < 0 || mark.measure >= static_cast<int>(m_notationStructure.size()))
        return -1;
    const AnalysisBeat& beat = m_notationStructure[static_cast<std::size_t>(mark.measure)].beats.at(
        static_cast<std::size_t>(mark.beat));
    for (const AnalysisNote& entry : beat.entries) {
        if (entry.StartSplit == mark.step && !entry.IsRest())
            return entry.EvIndex;
    }
    return -1;
}

} // namespace midi

/*
 * Places what an import gives with its notes on the measure, beat and step grid of a track, then
 * turns the spanner marks into slur symbols. Lyrics go straight into the track's verses, while
 * marks wait in a list here. A mark finds its note through the notation structure, so the notes
 * must be added first and analysed before BuildImportMarkSymbols runs.
 */
#include "model/TrackImport.h"

#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TimeGrid.h"

namespace midi {
namespace {

const QString kStartMark = QStringLiteral("start");

} // namespace

CTrackImport::CTrackImport(CMidiTrack& track) : m_track(track) {}

void CTrackImport::AddImportedNote(int tick, int value, const std::vector<ImportedLyric>& lyrics,
                                   const std::vector<ImportedMark>& marks) {
    int measure = 0;
    int beat = 0;
    int step = 0;
    TickToMeasureBeatStep(m_track.GetSong()->GetMeasureInfo(), tick, GridRounding::kNearest, measure, beat, step);
    std::vector<LyricVerse>& verses = m_track.Lyrics().GetVerses();
    for (const ImportedLyric& lyric : lyrics) {
        // Verse numbers count from 1, so "3" gives index 2. Text that is no number reads as 0 and
        // lands in the first verse.
        const std::size_t verse = static_cast<std::size_t>(std::max(lyric.number.toInt(), 1) - 1);
        if (verse < verses.size())
            verses[verse].syllables.push_back({measure, beat, step, lyric.text});
    }
    for (const ImportedMark& mark : marks)
        m_importMarks.push_back({0, measure, beat, step, value, mark.kind, mark.number, mark.extra});
}

void CTrackImport::BuildImportMarkSymbols(int trackIndex, CSlurBuilder& slurs) {
    m_markPairs.clear();
    for (std::size_t i = 0; i < m_importMarks.size(); ++i) {
        ImportMark& start = m_importMarks[i];
        if (start.paired != 0 || start.kind != kStartMark)
            continue;
        const int startNote = FindEventIndexAtMark(start);
        if (startNote == -1)
            continue;
        // The flag outlasts the call while m_markPairs does not, so a second call makes no second
        // slur for this start.
        start.paired = 1;
        for (std::size_t j = i + 1; j < m_importMarks.size(); ++j) {
            ImportMark& end = m_importMarks[j];
            // Marks in the order start, start, end, end pair first with third and second with
            // fourth, because an end already taken is passed over.
            if (end.paired != 0 || end.kind == kStartMark)
                continue;
            const int endNote = FindEventIndexAtMark(end);
            if (endNote < 0)
                continue;
            end.paired = 1;
            m_markPairs.push_back({{trackIndex, startNote}, {trackIndex, endNote}});
            break;
        }
    }
    for (const NotePair& pair : m_markPairs)
        m_track.Symbols().Insert(slurs.BuildSlur(m_track, pair));
}

int CTrackImport::FindEventIndexAtMark(const ImportMark& mark) const {
    const NotationStructure& structure = m_track.Analysis().GetStructure();
    if (mark.measure < 0 || mark.measure >= static_cast<int>(structure.size()))
        return -1;
    const AnalysisBeat& beat = structure[static_cast<std::size_t>(mark.measure)].beats.at(
        static_cast<std::size_t>(mark.beat));
    for (const AnalysisNote& entry : beat.entries) {
        if (entry.StartSplit == mark.step && !entry.IsRest())
            return entry.EvIndex;
    }
    return -1;
}

} // namespace midi

#include "model/MeasureAnalyzer.h"

#include "model/MeasureInfo.h"
#include "model/MeasureNoteKeys.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/TimeGrid.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace {

// Hides a tie piece: its length went to an earlier piece of the same note.
void Hide(midi::AnalysisNote& entry) {
    entry.StartSplit = 0;
    entry.DurSplit = -1;
}

} // namespace

CMeasureAnalyzer::CMeasureAnalyzer(CMusicScore& song, std::shared_ptr<CHugePageArena> arena)
    : m_song(song), m_grid(song.GetMeasureInfo()), m_arena(std::move(arena)) {}

void CMeasureAnalyzer::SelectTrack(int index) {
    if (index < 0 || index >= m_song.GetTrackCount())
        throw std::out_of_range("no such track");
    m_track = m_song.DerivedTrack(index);
}

int CMeasureAnalyzer::SplitLength() const {
    const int length = static_cast<int>(m_song.GetPPQ() * 0.125);
    // A song below 8 ticks per quarter has no whole tick per split.
    if (length < 1)
        throw std::domain_error("ticks per quarter below 8");
    return length;
}

int CMeasureAnalyzer::SplitsPerBeat(int measure) const { return m_grid.GetMeasure(measure).nSplitsPerBeat; }

int CMeasureAnalyzer::RankOf(const BeatItem& item) const {
    if (item.event < 0)
        return 0;
    const midi::CNoteOnMessage* note = midi::NoteOnOf(m_track->GetEvents().at(static_cast<std::size_t>(item.event)));
    return note != nullptr ? note->GetChordOrder() : 0;
}

int CMeasureAnalyzer::AnalyzeTrack(int index) {
    if (index < 0 || index >= m_song.GetTrackCount())
        return 0;
    try {
        SelectTrack(index);
        if (m_track == nullptr)
            return 0;
        RunPasses(m_track->Accompaniment().GetKind() >= 0);
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

void CMeasureAnalyzer::RunPasses(bool accompaniment) {
    BuildMeasures();
    PlaceNotes();
    RankChordNotes();
    TrimOverlaps();
    if (accompaniment) {
        // Accompaniment parts show their notes as written: no cutting, merging or rests.
        BuildResult();
        m_track->Events().UpdateNotation();
        m_track->Properties().RebuildProgramList();
        return;
    }
    SplitAtBeats();
    FillRests();
    SplitFiveSplitNotes();
    BuildResult();
    MergeTies();
    CopyChordToTiePieces();
    SetDurationCodes();
    // The triplet groups place their notes on the staff by the track's clef.
    ChooseAutomaticClef();
    m_track->Analysis().RebuildTripletGroups();
    m_track->Properties().RebuildProgramList();
    LayoutStaff();
}

int CMeasureAnalyzer::BuildMeasures() {
    // The work measures of the track analysed before keep their room, so that
    // analysing track after track allocates little.
    m_work.resize(static_cast<std::size_t>(std::max(m_grid.GetMeasureCount(), 0)));
    for (int m = 0; m < static_cast<int>(m_work.size()); ++m) {
        const MeasureStepInfo& record = m_grid.GetMeasure(m);
        WorkMeasure& work = m_work[static_cast<std::size_t>(m)];
        work.key = m_grid.GetKey(m);
        work.beats.resize(static_cast<std::size_t>(std::max<int>(record.numerator, 0)));
        for (ItemList& items : work.beats)
            items.assign(1, BeatItem{-1, 0, record.nSplitsPerBeat});
    }
    return static_cast<int>(m_work.size());
}

void CMeasureAnalyzer::PlaceNotes() {
    const int splitLength = SplitLength();
    const midi::EventList& events = m_track->GetEvents();
    const PitchSpelling spelling = m_song.GetOptions().spelling;
    for (int i = 0; i < static_cast<int>(events.size()); ++i) {
        const midi::CMidiEvent& event = events[static_cast<std::size_t>(i)];
        midi::CNoteOnMessage* note = midi::NoteOnOf(event);
        if (note == nullptr || note->GetSymbol() != 0)
            continue;
        int measure = 0;
        int beat = 0;
        int split = 0;
        int length = 0;
        TickToBeatPosition(event.GetTick(), note->GetNoteLength(), splitLength, measure, beat, split, length);
        if (measure < 0 || measure >= static_cast<int>(m_work.size()))
            return;
        MeasureNoteKeys::Of(*m_track, measure).Place(*note, spelling);
        ItemList& items = m_work[static_cast<std::size_t>(measure)].beats.at(static_cast<std::size_t>(beat));
        if (!items.empty() && items.front().event == -1)
            items.front() = {i, split, length};
        else
            items.push_back({i, split, length});
    }
}

void CMeasureAnalyzer::TickToBeatPosition(int tick, int length, int splitLength, int& measure, int& beat,
                                          int& split, int& splits) const {
    if (m_grid.GetMeasureCount() > 0 && tick >= 0) {
        TickToMeasureBeatStep(m_grid, tick, GridRounding::kNearest, measure, beat, split);
        splits = static_cast<int>(static_cast<double>(length) / splitLength + 0.5);
        if (splits == 0)
            splits = 1;
        if (measure >= m_grid.GetMeasureCount())
            splits = 8;
        return;
    }
    measure = 0;
    beat = 0;
    split = 0;
    splits = length / splitLength;
}

void CMeasureAnalyzer::RankChordNotes() {
    // The notes of a beat that start together form a chord, ranked from the
    // lowest key up; of equal keys the one placed later ranks lower.
    struct Member {
        int start;
        int key;
        int placed;
        midi::CNoteOnMessage* note;
    };
    constexpr int kMaxStart = 32;
    int maxChordSize = 1;
    const midi::EventList& events = m_track->GetEvents();
    std::vector<Member> members;
    for (WorkMeasure& work : m_work) {
        for (ItemList& items : work.beats) {
            members.clear();
            for (const BeatItem& item : items) {
                if (item.event < 0)
                    continue;
                if (item.start < 0 || item.start >= kMaxStart)
                    throw std::out_of_range("a note starts past its beat");
                midi::CNoteOnMessage* note = midi::NoteOnOf(events.at(static_cast<std::size_t>(item.event)));
                members.push_back({item.start, note->GetKey(), static_cast<int>(members.size()), note});
            }
            std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
                if (a.start != b.start)
                    return a.start < b.start;
                return a.key != b.key ? a.key < b.key : a.placed > b.placed;
            });
            for (std::size_t first = 0; first < members.size();) {
                std::size_t end = first;
                for (; end < members.size() && members[end].start == members[first].start; ++end)
                    members[end].note->SetChordOrder(static_cast<int>(end - first));
                if (!m_track->IsAccompaniment())
                    maxChordSize = std::max(maxChordSize, static_cast<int>(end - first));
                first = end;
            }
        }
    }
    m_track->Analysis().SetMaxChordSize(maxChordSize);
}

void CMeasureAnalyzer::TrimOverlaps() {
    BeatItem* previous = nullptr;
    int previousStart = 0;
    for (int m = 0; m < static_cast<int>(m_work.size()); ++m) {
        const int spb = SplitsPerBeat(m);
        const int measureStart = m_grid.GetMeasure(m).firstSplit;
        for (std::size_t b = 0; b < m_work[static_cast<std::size_t>(m)].beats.size(); ++b) {
            for (BeatItem& item : m_work[static_cast<std::size_t>(m)].beats[b]) {
                if (item.event < 0 || RankOf(item) != 0)
                    continue;
                const int start = item.start + static_cast<int>(b) * spb + measureStart;
                if (previous != nullptr && previousStart + previous->length > start)
                    previous->length = std::max(start - previousStart, 1);
                previous = &item;
                previousStart = start;
            }
        }
    }
}

void CMeasureAnalyzer::SplitAtBeats() {
    bool carrying = false;
    BeatItem carry;
    for (int m = 0; m < static_cast<int>(m_work.size()); ++m) {
        const int spb = SplitsPerBeat(m);
        for (ItemList& items : m_work[static_cast<std::size_t>(m)].beats) {
            if (carrying) {
                if (!items.empty() && items.front().event == -1)
                    items.front() = carry;
                else
                    items.insert(items.begin(), carry);
                carrying = false;
            }
            const bool hasRest = std::any_of(items.begin(), items.end(),
                                             [](const BeatItem& item) { return item.event == -1; });
            if (hasRest)
                continue;
            BeatItem* last = nullptr;
            for (BeatItem& item : items) {
                if (RankOf(item) == 0)
                    last = &item;
            }
            if (last != nullptr && last->start + last->length > spb) {
                carry = {last->event, 0, last->start + last->length - spb};
                carrying = true;
                last->length = spb - last->start;
            }
        }
    }
}

void CMeasureAnalyzer::FillRests() {
    for (int m = 0; m < static_cast<int>(m_work.size()); ++m) {
        const int spb = SplitsPerBeat(m);
        for (ItemList& items : m_work[static_cast<std::size_t>(m)].beats) {
            int end = 0;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (!IsMainItem(items[i]))
                    continue;
                if (items[i].start > end) {
                    items.insert(items.begin() + static_cast<std::ptrdiff_t>(i), BeatItem{-1, end, items[i].start - end});
                    ++i;
                }
                end = items[i].start + items[i].length;
            }
            if (end < spb)
                items.push_back({-1, end, spb - end});
        }
    }
}

void CMeasureAnalyzer::SplitFiveSplitNotes() {
    for (int m = 0; m < static_cast<int>(m_work.size()); ++m) {
        const int denominator = m_grid.GetMeasure(m).denominator;
        if (denominator != 1 && denominator != 2 && denominator != 4)
            continue;
        for (ItemList& items : m_work[static_cast<std::size_t>(m)].beats) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (!IsMainItem(items[i]) || items[i].length != 5)
                    continue;
                items[i].length = 4;
                const BeatItem rest{items[i].event, items[i].start + 4, 1};
                items.insert(items.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
                ++i;
            }
        }
    }
}

void CMeasureAnalyzer::SortChordMembers(std::vector<midi::AnalysisChordNote>& members) {
    // The lowest layer first; of equal layers the later member first. A chord
    // has few members: an insertion sort, stable over the reversed order.
    std::reverse(members.begin(), members.end());
    for (std::size_t i = 1; i < members.size(); ++i) {
        const midi::AnalysisChordNote member = members[i];
        std::size_t j = i;
        for (; j > 0 && members[j - 1].UpLayer > member.UpLayer; --j)
            members[j] = members[j - 1];
        members[j] = member;
    }
}

void CMeasureAnalyzer::BuildResult() {
    m_track->Analysis().Clear();
    midi::NotationStructure& structure = m_track->GetNotationStructure();
    // Without an arena the analysis is built in the room it already has.
    if (m_arena != nullptr)
        structure.Reset(m_arena);
    std::size_t beats = 0;
    std::size_t entries = 0;
    std::size_t members = 0;
    for (const WorkMeasure& work : m_work) {
        beats += work.beats.size();
        for (const ItemList& items : work.beats) {
            for (const BeatItem& item : items)
                ++(IsMainItem(item) ? entries : members);
        }
    }
    structure.reserve(m_work.size(), beats, entries, members);
    const double splitLength = m_song.GetPPQ() * 0.125;
    const midi::EventList& events = m_track->GetEvents();
    std::vector<midi::AnalysisChordNote> chord;
    for (int m = 0; m < static_cast<int>(m_work.size()); ++m) {
        const WorkMeasure& work = m_work[static_cast<std::size_t>(m)];
        midi::AnalysisMeasure& measure = structure.AddMeasure();
        measure.key = m_grid.GetKey(m);
        for (const ItemList& items : work.beats) {
            structure.AddBeat();
            for (const BeatItem& item : items) {
                if (!IsMainItem(item))
                    continue;
                midi::AnalysisNote entry;
                entry.StartSplit = item.start;
                entry.DurSplit = item.length;
                entry.EvIndex = item.event;
                structure.AddEntry(entry);
                if (item.event < 0)
                    continue;
                chord.clear();
                for (const BeatItem& other : items) {
                    const int rank = RankOf(other);
                    if (other.event < 0 || other.start != item.start || rank == 0)
                        continue;
                    const midi::CNoteOnMessage* note = midi::NoteOnOf(events.at(static_cast<std::size_t>(other.event)));
                    midi::AnalysisChordNote member;
                    member.UpLayer = rank;
                    member.DurSplit =
                        std::max(static_cast<int>((note->GetNoteLength() + splitLength / 2) / splitLength), 1);
                    member.EvIndex = other.event;
                    chord.push_back(member);
                }
                SortChordMembers(chord);
                for (const midi::AnalysisChordNote& member : chord)
                    structure.AddMember(member);
            }
        }
    }
}

void CMeasureAnalyzer::MergeTies() {
    midi::NotationStructure& structure = m_track->GetNotationStructure();
    for (int m = 0; m < static_cast<int>(structure.size()); ++m) {
        midi::AnalysisMeasure& measure = structure[static_cast<std::size_t>(m)];
        const MeasureStepInfo& record = m_grid.GetMeasure(m);
        const int numerator = record.numerator;
        const int denominator = record.denominator;
        TieRun run;
        int runEvent = -1;
        const auto close = [&] {
            if (run.size() >= 2)
                MergeTieRun(measure, run, numerator, denominator);
            run.clear();
            runEvent = -1;
        };
        const auto visitBeat = [&](int b) {
            const midi::AnalysisRange<midi::AnalysisNote>& entries = measure.beats.at(static_cast<std::size_t>(b)).entries;
            for (int e = 0; e < static_cast<int>(entries.size()); ++e) {
                const midi::AnalysisNote& entry = entries[static_cast<std::size_t>(e)];
                if (entry.IsRest() || entry.EvIndex != runEvent) {
                    close();
                    if (entry.IsRest())
                        continue;
                    runEvent = entry.EvIndex;
                }
                run.push_back({b, e, entry.DurSplit, entry.StartSplit});
            }
        };
        if (denominator == 1 || denominator == 2 || denominator == 4) {
            for (int b = 0; b < static_cast<int>(measure.beats.size()); ++b)
                visitBeat(b);
        } else if (denominator == 8 || denominator == 16) {
            std::vector<int> groups;
            CMusicScore::GetBeatGroups(groups, numerator, denominator, 0);
            int beat = 0;
            for (int size : groups) {
                for (int i = 0; i < size; ++i)
                    visitBeat(beat++);
                if (size >= 2)
                    close();
            }
        } else {
            continue;
        }
        close();
    }
}

void CMeasureAnalyzer::MergeTieRun(midi::AnalysisMeasure& measure, const TieRun& run, int numerator,
                                   int denominator) {
    switch (denominator) {
    case 2:
    case 4:
        MergeTieRunQuarters(measure, run);
        break;
    case 8:
        if (numerator == 4)
            MergeTieRunFourEighths(measure, run);
        else
            MergeTieRunEighths(measure, run);
        break;
    case 16:
        MergeTieRunSixteenths(measure, run);
        break;
    default:
        break;
    }
}

namespace {

midi::AnalysisNote& EntryOf(midi::AnalysisMeasure& measure, int beat, int entry) {
    return measure.beats.at(static_cast<std::size_t>(beat)).entries.at(static_cast<std::size_t>(entry));
}

} // namespace

void CMeasureAnalyzer::MergeTieRunQuarters(midi::AnalysisMeasure& measure, const TieRun& run) {
    const auto piece = [&](int i) -> midi::AnalysisNote& {
        return EntryOf(measure, run.at(static_cast<std::size_t>(i)).beat, run[static_cast<std::size_t>(i)].entry);
    };
    const auto length = [&](int i) { return run.at(static_cast<std::size_t>(i)).length; };
    const auto start = [&](int i) { return run.at(static_cast<std::size_t>(i)).start; };
    if (run.size() == 2) {
        const int sum = length(0) + length(1);
        if ((sum == 8 && start(0) == 4) || (sum == 12 && (start(0) == 0 || start(0) == 4)) ||
            (sum == 14 && start(0) == 0)) {
            piece(0).DurSplit = sum;
            Hide(piece(1));
        }
    } else if (run.size() == 3 && length(0) == 4 && length(2) == 4 && start(0) == 4) {
        piece(1).StartSplit = 0;
        piece(1).DurSplit = 12;
        Hide(piece(2));
    }
}

void CMeasureAnalyzer::MergeTieRunEighths(midi::AnalysisMeasure& measure, const TieRun& run) {
    const auto piece = [&](int i) -> midi::AnalysisNote& {
        return EntryOf(measure, run.at(static_cast<std::size_t>(i)).beat, run[static_cast<std::size_t>(i)].entry);
    };
    const auto length = [&](int i) { return run.at(static_cast<std::size_t>(i)).length; };
    const auto keep = [&](int i, int splits) {
        piece(i).StartSplit = 0;
        piece(i).DurSplit = splits;
    };
    switch (run.size()) {
    case 2: {
        const int sum = length(0) + length(1);
        if (sum == 4 || sum == 6 || sum == 8) {
            piece(0).DurSplit = sum;
            piece(1).DurSplit = -1;
        }
        break;
    }
    case 3:
        if (length(0) == 4 && length(2) == 4) {
            piece(0).DurSplit = 12;
            Hide(piece(1));
            Hide(piece(2));
        } else if (length(0) == 4) {
            keep(0, 8);
            Hide(piece(1));
        } else if (length(2) == 4) {
            keep(1, 8);
            Hide(piece(2));
        }
        break;
    case 4:
        if (length(0) == 4 && length(3) == 4) {
            keep(0, 8);
            Hide(piece(1));
            keep(2, 8);
            Hide(piece(3));
        } else if (length(0) == 4) {
            keep(0, 12);
            Hide(piece(1));
            Hide(piece(2));
        } else if (length(3) == 4) {
            keep(1, 12);
            Hide(piece(2));
            Hide(piece(3));
        } else {
            keep(1, 8);
            Hide(piece(2));
        }
        break;
    default:
        break;
    }
}

void CMeasureAnalyzer::MergeTieRunFourEighths(midi::AnalysisMeasure& measure, const TieRun& run) {
    const std::size_t first = run.front().start == 0 ? 0 : 1;
    int sum = 0;
    for (std::size_t i = first; i < run.size(); ++i)
        sum += run[i].length;
    EntryOf(measure, run.at(first).beat, run.at(first).entry).DurSplit = sum;
    for (std::size_t i = first + 1; i < run.size(); ++i)
        Hide(EntryOf(measure, run[i].beat, run[i].entry));
}

void CMeasureAnalyzer::MergeTieRunSixteenths(midi::AnalysisMeasure& measure, const TieRun& run) {
    int sum = 0;
    for (const RunRecord& record : run)
        sum += record.length;
    EntryOf(measure, run.front().beat, run.front().entry).DurSplit = sum;
    for (std::size_t i = 1; i < run.size(); ++i)
        Hide(EntryOf(measure, run[i].beat, run[i].entry));
}

void CMeasureAnalyzer::CopyChordToTiePieces() {
    midi::NotationStructure& structure = m_track->GetNotationStructure();
    midi::AnalysisNote* previous = nullptr;
    int rememberedNote = -1;
    int previousLength = 0;
    std::vector<midi::AnalysisChordNote> copies;
    for (midi::AnalysisMeasure& measure : structure) {
        for (midi::AnalysisBeat& beat : measure.beats) {
            for (midi::AnalysisNote& entry : beat.entries) {
                if (entry.IsRest()) {
                    rememberedNote = -1;
                } else if (previous != nullptr && entry.EvIndex == rememberedNote) {
                    copies.clear();
                    for (midi::AnalysisChordNote& member : previous->members) {
                        const int full = member.DurSplit;
                        int copyLength = 0;
                        if (previousLength >= full) {
                            copyLength = -1;
                        } else if (previousLength == -1) {
                            member.DurSplit = 0;
                            previousLength = 0;
                            copyLength = full;
                        } else {
                            member.DurSplit = previousLength;
                            copyLength = full - previousLength;
                        }
                        midi::AnalysisChordNote copy;
                        copy.UpLayer = member.UpLayer;
                        copy.DurSplit = copyLength;
                        copy.EvIndex = member.EvIndex;
                        copies.push_back(copy);
                    }
                    structure.AppendMembers(entry, copies);
                } else {
                    rememberedNote = entry.EvIndex;
                }
                previous = &entry;
                previousLength = entry.DurSplit;
            }
        }
    }
}

void CMeasureAnalyzer::SetDurationCodes() {
    for (midi::AnalysisMeasure& measure : m_track->GetNotationStructure()) {
        for (midi::AnalysisBeat& beat : measure.beats) {
            for (midi::AnalysisNote& entry : beat.entries) {
                const auto [dots, lines] = CMusicScore::DecodeBeatSplit(entry.DurSplit);
                entry.DurX = static_cast<std::int8_t>(dots);
                entry.Lines = static_cast<std::int8_t>(lines);
                for (midi::AnalysisChordNote& member : entry.members)
                    member.DurX = static_cast<std::int8_t>(CMusicScore::DecodeBeatSplit(member.DurSplit).first);
            }
        }
    }
}

void CMeasureAnalyzer::DumpWorkMeasures(const std::filesystem::path& path, int trackNumber) const {
    std::ofstream out(path, std::ios::trunc);
    if (!out)
        return;
    out << "\n----------------------------Track" << trackNumber
        << " begin------------------------------------------\n";
    for (std::size_t i = 0; i < m_work.size(); ++i) {
        out << "\n\n nMeasure=" << i << "--------------\n";
        for (std::size_t k = 0; k < m_work[i].beats.size(); ++k) {
            out << "  Beat=" << k << ":\n";
            for (const BeatItem& item : m_work[i].beats[k]) {
                out << "         EvIndex=" << item.event << ",    StartSplit=" << item.start
                    << ",    DurSplit=" << item.length << ",    Layer=" << RankOf(item) << "\n";
            }
        }
    }
    out << "Track" << trackNumber << " end---\n\n";
}

void DumpBeatAnalysis(const CMusicScore& song, const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::trunc);
    if (!out)
        return;
    out << "\n";
    for (int i = 0; i < song.GetTrackCount(); ++i) {
        const midi::CMidiTrack& track = *song.GetTrack(i);
        out << "----------------------------Track" << i << " begin------------------------------------------\n";
        const midi::NotationStructure& structure = track.GetNotationStructure();
        for (std::size_t m = 0; m < structure.size(); ++m) {
            out << "\n\nnMeasue=" << m << ",  nBeat=" << structure[m].beats.size()
                << ",nKey=" << song.GetMeasureInfo().GetKey(static_cast<int>(m)) << ":\n";
            for (std::size_t b = 0; b < structure[m].beats.size(); ++b) {
                out << "BeatIndex=" << b << ":\n";
                for (const midi::AnalysisNote& entry : structure[m].beats[b].entries) {
                    out << "            EvIndex=" << entry.EvIndex << ",    StartSplit=" << entry.StartSplit
                        << ",    DurSplit=" << entry.DurSplit << ",    DurX=" << int(entry.DurX)
                        << ",    Layer=" << 0 << "\n";
                    for (const midi::AnalysisChordNote& member : entry.members) {
                        const int key = member.EvIndex >= 0
                                            ? track.GetEvents().at(static_cast<std::size_t>(member.EvIndex))
                                                  .AsChannelMessage()->GetData1()
                                            : -1;
                        std::string index = std::to_string(member.EvIndex);
                        index.resize(std::max<std::size_t>(index.size(), 4), ' ');
                        out << "            EvIndex=" << index << ",    nData1=" << key
                            << ",    DurSplit=" << member.DurSplit << ",    nY1hStf=" << member.nY1hStf
                            << ",    bTwoStf=" << int(member.bTwoStf) << ",    UpLayer=" << member.UpLayer << "\n";
                    }
                }
            }
        }
        out << "Track" << i << " end---\n\n";
    }
}

/*
 * Shows one kind of the current track's MIDI data as lane symbols and writes edited symbols back.
 * For reading, CollectEvents picks event indices, GetEventValue fills a symbol from each, and
 * RefreshLane keeps the result in m_symbols and repaints. For writing, a stroke becomes grid
 * points, then values, then symbols, and WriteBack replaces the track's events of the kind inside
 * one song edit. Velocities belong to notes, so only the selected ones are set in place. Symbols
 * carry event indices and must be rebuilt after the track changes.
 */
#include "editing/LineEventsModel.h"

#include "editing/PianoRollModel.h"
#include "editing/SymbolStateManager.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongEdit.h"
#include "model/SymbolScene.h"
#include "model/TimeGrid.h"
#include "shell/SongAccess.h"
#include "shell/SongDocument.h"
#include "shell/SymbolTools.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr int kPitchBendMaximum = 0x3FFF;
constexpr int kDataMaximum = 127;
constexpr int kFirstKindTextRow = 175;

// The controller numbers of kinds 3 to 19.
constexpr std::array<int, CLineEventsModel::kKindCount - CLineEventsModel::kFirstController> kControllers = {
    1, 2, 5, 7, 8, 10, 11, 64, 65, 66, 67, 71, 91, 92, 93, 94, 95};

bool IsKind(int kind) { return kind >= 0 && kind < CLineEventsModel::kKindCount; }

} // namespace

CLineEventsModel::CLineEventsModel(const Services& services)
    : m_song(services.song), m_tools(services.symbolTools), m_painter(services.painter) {
    SetKind(kVelocity);
}

// The scene pointer is kept and read later by XToTick and BuildGridPoints, so the scene must stay
// alive until it is replaced here.
void CLineEventsModel::SetView(const CSymbolScene* scene, std::function<void()> repaint) {
    m_scene = scene;
    m_repaint = std::move(repaint);
}

void CLineEventsModel::SetClient(int top, int bottom, int originX) {
    m_area.top = top;
    m_area.bottom = bottom;
    m_area.originX = originX;
}

// An unknown kind is still stored: CollectEvents then finds nothing and the lane is empty at the
// next rebuild, while m_area keeps the range it had.
void CLineEventsModel::SetKind(int kind) {
    m_kind = kind;
    if (IsKind(kind))
        GetValueRange(kind, m_area.minimum, m_area.maximum);
}

// With precision 0 BuildGridPoints yields no points, so strokes add no values until SetPrecision
// is called again. The symbols and client edges are left alone.
void CLineEventsModel::Reset() {
    m_kind = 0;
    m_precision = 0;
    m_area.minimum = 0;
    m_area.maximum = 0;
}

// The limit is the caller's own and is not compared with the stored maximum. The minimum lasts
// only until the kind is next applied, which CollectEvents does through KindToStatus.
bool CLineEventsModel::SetMinimum(int minimum, int limit) {
    if (minimum >= limit)
        return false;
    m_area.minimum = minimum;
    return true;
}

// Applies the kind as a side effect, so the range goes back to the kind's full one. Kind 6, for
// example, is entry 6 - 3 = 3 of kControllers: status 0xB0 with controller 7.
bool CLineEventsModel::KindToStatus(int kind, KindStatus& status) {
    SetKind(kind);
    if (!IsKind(kind))
        return false;
    if (kind == kVelocity)
        status = {0x90, 0, true};
    else if (kind == kPitchBend)
        status = {0xE0, 0, false};
    else if (kind == kChannelPressure)
        status = {0xD0, 0, false};
    else
        status = {0xB0, kControllers[static_cast<std::size_t>(kind - kFirstController)], false};
    return true;
}

void CLineEventsModel::GetValueRange(int kind, int& minimum, int& maximum) {
    minimum = 0;
    maximum = kind == kPitchBend ? kPitchBendMaximum : kDataMaximum;
}

int CLineEventsModel::KindTextRow(int kind) { return IsKind(kind) ? kFirstKindTextRow + kind : -1; }

int CLineEventsModel::CollectEvents(const midi::CMidiTrack& track, int from, int to, std::vector<int>& indices) {
    indices.clear();
    KindStatus status;
    if (!KindToStatus(m_kind, status))
        return 0;
    if (status.velocities)
        return CPianoRollModel::CollectNotes(track, from, to, indices);
    const midi::EventList& events = track.GetEvents();
    for (int index = 0; index < static_cast<int>(events.size()); ++index) {
        const midi::CMidiEvent& event = events[static_cast<std::size_t>(index)];
        // Leaving early relies on the events standing in tick order. An end of 0 counts as no end,
        // so a range cannot be made to stop at tick 0.
        if (to > 0 && event.GetTick() > to)
            break;
        if ((from < 0 || event.GetTick() >= from) && event.IsLaneEvent(status.status, status.controller))
            indices.push_back(index);
    }
    return static_cast<int>(indices.size());
}

int CLineEventsModel::CollectNoteEvents(const midi::CMidiTrack& track, int from, int to, std::vector<int>& indices,
                                        bool skip) {
    if (skip) {
        indices.clear();
        return 0;
    }
    return CPianoRollModel::CollectNotes(track, from, to, indices);
}

// Pitch bend joins both data bytes, channel pressure reads the first, controllers and velocities
// the second. An event that is turned down leaves the symbol untouched, because no setter runs
// before the command is recognised.
bool CLineEventsModel::GetEventValue(const midi::CMidiEvent& event, CLineEventCtrl& symbol, int index,
                                     const CSelectionMarks& marks) {
    const midi::CChannelMessage* message = event.AsChannelMessage();
    if (message == nullptr)
        return false;
    switch (message->GetCommand()) {
    case 0x90:
        symbol.SetValue(message->GetData2());
        symbol.SetSelected(marks.IsSelected(*message) ? 1 : 0);
        break;
    case 0xE0:
        symbol.SetValue(midi::CChannelMessage::Make14Bit(message->GetData1(), message->GetData2()));
        break;
    case 0xD0:
        symbol.SetValue(message->GetData1());
        break;
    case 0xB0:
        symbol.SetValue(message->GetData2());
        break;
    default:
        return false;
    }
    symbol.SetTick(event.GetTick());
    symbol.SetEventIndex(index);
    symbol.SetChannel(message->GetChannel());
    return true;
}

int CLineEventsModel::EraseEvents(midi::CMidiTrack& track, int from, int to) {
    std::vector<int> indices;
    CollectEvents(track, from, to, indices);
    int erased = 0;
    // Goes from the last index down, because deleting an event shifts those after it; the indices
    // still to come lie before it and stay right.
    for (auto index = indices.rbegin(); index != indices.rend(); ++index) {
        // Notes stay: the track refuses them without force.
        if (track.Events().DeleteEvent(*index, 0))
            ++erased;
    }
    return erased;
}

CLineEventCtrl CLineEventsModel::MakeSymbol() const {
    return CLineEventCtrl(&m_area, CurrentSymbolStyle(m_tools, m_painter));
}

void CLineEventsModel::BuildLaneSymbols(const midi::CMidiTrack& track, int from, int to, Symbols& symbols) {
    symbols.clear();
    std::vector<int> indices;
    CollectEvents(track, from, to, indices);
    symbols.reserve(indices.size());
    // One symbol serves as the pattern for all: GetEventValue overwrites its tick, value, channel
    // and index before each copy goes into the list.
    CLineEventCtrl symbol = MakeSymbol();
    const CSelectionMarks& marks = m_song.GetMusicScore().Selection();
    for (int index : indices) {
        if (GetEventValue(track.GetEvents()[static_cast<std::size_t>(index)], symbol, index, marks))
            symbols.push_back(symbol);
    }
}

void CLineEventsModel::RefreshLane() {
    const midi::CMidiTrack* track = m_song.Document() != nullptr ? m_song.GetCurrentTrack() : nullptr;
    if (track != nullptr)
        BuildLaneSymbols(*track, -1, -1, m_symbols);
    else
        m_symbols.clear();
    if (m_repaint)
        m_repaint();
}

void CLineEventsModel::SetSymbolSelected(CLineEventCtrl& symbol, int state) {
    if (m_song.Document() == nullptr) {
        symbol.SetSelected(state);
        return;
    }
    symbol.SetSelectedWithNote(state, m_song.GetCurrentTrack(), m_kind == kVelocity,
                               m_song.GetMusicScore().Selection());
}

void CLineEventsModel::DeselectAll() {
    for (CLineEventCtrl& symbol : m_symbols)
        SetSymbolSelected(symbol, 0);
}

// The symbols that remain keep their order, which the binary search in FindSymbolSlot needs.
int CLineEventsModel::RemoveSymbolsInRange(int from, int to, Symbols& symbols) {
    const auto kept = std::remove_if(symbols.begin(), symbols.end(), [from, to](const CLineEventCtrl& symbol) {
        return symbol.GetTick() >= from && symbol.GetTick() <= to;
    });
    const int removed = static_cast<int>(symbols.end() - kept);
    symbols.erase(kept, symbols.end());
    return removed;
}

int CLineEventsModel::XToTick(int x) const {
    if (m_scene == nullptr || m_song.Document() == nullptr)
        return 0;
    // The leading :: picks the free function, which the member of the same name would otherwise
    // hide.
    return ::XToTick(m_song.GetMeasureInfo(), x, nullptr, m_area.originX, m_scene->GetXScale());
}

int CLineEventsModel::BuildGridPoints(int from, int to, std::vector<LaneGridPoint>& points) const {
    points.clear();
    if (m_scene == nullptr || m_song.Document() == nullptr || m_precision < 1)
        return 0;
    const CMeasureInfo& grid = m_song.GetMeasureInfo();
    if (grid.GetMeasureCount() == 0)
        return 0;
    const GridXScale scale = m_scene->GetXScale();
    MeasurePos start;
    MeasurePos end;
    XToMeasureBeatStep(grid, from, start, nullptr, m_area.originX, scale);
    XToMeasureBeatStep(grid, to, end, nullptr, m_area.originX, scale);
    // Only the first bar starts at the start beat and only the last stops at the end beat; bars
    // between run through all their beats. Splits are cut the same way inside those two beats.
    for (int bar = start.measure; bar <= end.measure; ++bar) {
        const MeasureStepInfo& measure = grid.GetMeasure(bar);
        const int firstBeat = bar == start.measure ? start.beat : 0;
        const int lastBeat = bar == end.measure ? end.beat : measure.numerator - 1;
        for (int beat = firstBeat; beat <= lastBeat; ++beat) {
            const bool startBeat = bar == start.measure && beat == start.beat;
            const bool endBeat = bar == end.measure && beat == end.beat;
            const int firstSplit = startBeat ? start.split : 0;
            const int splitEnd = endBeat ? end.split : measure.nSplitsPerBeat;
            for (int split = firstSplit; split < splitEnd; ++split) {
                int x = MeasureBeatStepToX(grid, bar, beat, split, nullptr, m_area.originX, scale);
                points.push_back({x, -1});
                // Whole pixels: a step 10 wide at precision 3 gives 3, so its points lie 0, 3 and
                // 6 from the step's line. Each step's x is worked out afresh, so the rounding does
                // not build up.
                const int width = SplitWidth(grid, bar, beat, split, nullptr, m_area.originX, scale) / m_precision;
                for (int k = 1; k < m_precision; ++k) {
                    x += width;
                    points.push_back({x, -1});
                }
            }
        }
    }
    return static_cast<int>(points.size());
}

void CLineEventsModel::PickPathValues(const LanePath& path, std::vector<LaneGridPoint>& points) const {
    if (points.size() < 2)
        return;
    // A y at the bottom means nothing was drawn at that x. An x outside the path counts as undrawn
    // too, so a short or empty path is not read past its end.
    const int bottom = m_area.ValueBottom();
    const auto drawnAt = [&path, bottom](int x) {
        return x >= 0 && x < static_cast<int>(path.y.size()) && path.y[static_cast<std::size_t>(x)] < bottom;
    };
    // Each scan stops short of the point before it, so two points never share a drawn pixel. With
    // points at 40 and 45 and drawn pixels at 42 and 43, the point at 45 takes the y at 43. A
    // point whose scan finds nothing keeps -1 and yields no symbol.
    for (std::size_t i = points.size() - 1; i > 0; --i) {
        const int left = points[i - 1].x;
        for (int x = points[i].x; x > left; --x) {
            if (drawnAt(x)) {
                points[i].y = path.y[static_cast<std::size_t>(x)];
                break;
            }
        }
    }
    if (drawnAt(points[0].x))
        points[0].y = path.y[static_cast<std::size_t>(points[0].x)];
}

int CLineEventsModel::FindSymbolSlot(int tick, const Symbols& symbols) {
    const auto slot = std::upper_bound(symbols.begin(), symbols.end(), tick,
                                       [](int t, const CLineEventCtrl& symbol) { return t < symbol.GetTick(); });
    return static_cast<int>(slot - symbols.begin());
}

bool CLineEventsModel::PathToValues(const LanePath& path, Symbols& symbols) {
    if (path.rangeStart == path.rangeEnd)
        return false;
    // The old values go first, so the new ones replace them instead of standing beside them.
    RemoveSymbolsInRange(XToTick(path.rangeStart), XToTick(path.rangeEnd), symbols);
    std::vector<LaneGridPoint> points;
    BuildGridPoints(path.rangeStart, path.rangeEnd, points);
    PickPathValues(path, points);
    const int top = m_area.ValueTop();
    const int bottom = m_area.ValueBottom();
    for (const LaneGridPoint& point : points) {
        if (point.y < 0 || bottom - point.y <= 0)
            continue;
        CLineEventCtrl symbol = MakeSymbol();
        symbol.SetTick(XToTick(point.x));
        // The height above the bottom is scaled to the kind's maximum and the fraction cut off: in
        // an area 100 pixels high, a y 25 above the bottom gives 127 * 25 / 100 = 31.75, stored as
        // 31.
        symbol.SetValue(static_cast<int>(static_cast<float>(m_area.maximum * (bottom - point.y)) /
                                         static_cast<float>(bottom - top)));
        symbols.insert(symbols.begin() + FindSymbolSlot(symbol.GetTick(), symbols), symbol);
    }
    return true;
}

void CLineEventsModel::InsertEvents(midi::CMidiTrack& track, Symbols& symbols) {
    KindStatus status;
    if (!KindToStatus(m_kind, status))
        return;
    const int trackChannel = track.GetChannel();
    for (CLineEventCtrl& symbol : symbols) {
        if (status.velocities) {
            if (symbol.GetSelected() == 0)
                continue;
            // The index must still name the same note, so no event may have been added or removed
            // since the symbols were built.
            track.Events().SetNoteVelocity(symbol.GetEventIndex(), symbol.GetValue());
            symbol.SetSelectedWithNote(1, &track, true, m_song.GetMusicScore().Selection());
            continue;
        }
        const int channel = symbol.GetChannel() >= 0 ? symbol.GetChannel() : trackChannel;
        const int value = symbol.GetValue();
        std::unique_ptr<midi::CChannelMessage> message;
        // For pitch bend the low seven bits go first, then the high seven: 10000 becomes 16 and
        // 78, since 78 * 128 + 16 = 10000.
        if (status.status == 0xE0)
            message = std::make_unique<midi::CChannelMessage>(0xE0, channel, value & 0x7F, (value >> 7) & 0x7F);
        else if (status.status == 0xD0)
            message = std::make_unique<midi::CChannelMessage>(0xD0, channel, value);
        else
            message = std::make_unique<midi::CChannelMessage>(0xB0, channel, status.controller, value);
        track.InsertEvent(symbol.GetTick(), midi::CMidiEvent(std::move(message), 0, symbol.GetTick()), 1);
    }
}

double CLineEventsModel::GetBaselineY(int top, int bottom) const {
    LaneArea area = m_area;
    area.top = top;
    area.bottom = bottom;
    area.maximum = m_kind == kPitchBend ? kPitchBendMaximum : kDataMaximum;
    return area.BaselineY();
}

// Compares with symbols built afresh from the track. Both ends are passed to std::equal, so a
// different count alone is a mismatch; selection and event index play no part.
bool CLineEventsModel::MatchesTrack(const midi::CMidiTrack& track) {
    Symbols current;
    BuildLaneSymbols(track, -1, -1, current);
    return std::equal(current.begin(), current.end(), m_symbols.begin(), m_symbols.end(),
                      [](const CLineEventCtrl& a, const CLineEventCtrl& b) {
                          return a.GetTick() == b.GetTick() && a.GetChannel() == b.GetChannel() &&
                                 a.GetValue() == b.GetValue();
                      });
}

bool CLineEventsModel::VelocitiesChanged(const midi::CMidiTrack& track) const {
    return std::any_of(m_symbols.begin(), m_symbols.end(), [&track](const CLineEventCtrl& symbol) {
        if (symbol.GetSelected() == 0 || symbol.GetEventIndex() < 0 || symbol.GetEventIndex() >= track.GetEventCount())
            return false;
        const midi::CChannelMessage* note =
            track.GetEvents()[static_cast<std::size_t>(symbol.GetEventIndex())].AsChannelMessage();
        return note != nullptr && note->GetData2() != symbol.GetValue();
    });
}

bool CLineEventsModel::WriteBack() {
    if (m_song.Document() == nullptr)
        return false;
    // Compared before the edit is opened, so an unchanged lane never starts one.
    const midi::CMidiTrack* current = m_song.GetCurrentTrack();
    if (current == nullptr || MatchesTrack(*current))
        return false;
    CSongEdit edit = m_song.OpenDocument().Edit();
    midi::CMidiTrack* track = edit.CurrentTrack();
    if (track == nullptr)
        return false;
    // All events of the kind are deleted and every symbol is inserted again, not just those that
    // differ. The symbols' event indices are out of date afterwards, so both callers follow with
    // RefreshLane. The callers also keep velocities out, as their notes would not be deleted.
    EraseEvents(*track, -1, -1);
    InsertEvents(*track, m_symbols);
    edit.Commit();
    return true;
}

bool CLineEventsModel::CommitVelocities() {
    KindStatus status;
    if (!KindToStatus(m_kind, status) || !status.velocities || m_song.Document() == nullptr)
        return false;
    const midi::CMidiTrack* current = m_song.GetCurrentTrack();
    if (current == nullptr || !VelocitiesChanged(*current))
        return false;
    CSongEdit edit = m_song.OpenDocument().Edit();
    midi::CMidiTrack* track = edit.CurrentTrack();
    if (track == nullptr)
        return false;
    InsertEvents(*track, m_symbols);
    edit.Commit();
    RefreshLane();
    return true;
}

bool CLineEventsModel::CommitPath(LanePath& path) {
    if (m_kind == kVelocity) {
        // The velocities are the notes' own: only the selected ones change,
        // and a stroke adds none.
        const bool recorded = CommitVelocities();
        path.Clear();
        return recorded;
    }
    bool recorded = false;
    if (IsKind(m_kind)) {
        // The result is not looked at: after a drag the stroke may be empty while the moved values
        // are already in m_symbols, and WriteBack finds out for itself whether anything differs.
        PathToValues(path, m_symbols);
        recorded = WriteBack();
    }
    path.Clear();
    RefreshLane();
    return recorded;
}

bool CLineEventsModel::CommitRangeDelete(LanePath& path) {
    if (path.rangeStart == path.rangeEnd)
        return false;
    const int removed = RemoveSymbolsInRange(XToTick(path.rangeStart), XToTick(path.rangeEnd), m_symbols);
    // A collapsed range makes a repeated call return at once instead of deleting again.
    path.rangeStart = path.rangeEnd;
    // Notes never leave through the lane.
    const bool recorded = removed > 0 && m_kind != kVelocity && WriteBack();
    // For velocities this brings back the symbols taken out above, since their notes are still in
    // the track.
    RefreshLane();
    return recorded;
}

// EraseEvents goes by m_kind, so the kind is set first; it stays the lane's kind even when nothing
// is deleted.
bool CLineEventsModel::CommitClear(int kind) {
    SetKind(kind);
    bool recorded = false;
    if (m_song.Document() != nullptr && IsKind(kind) && kind != kVelocity) {
        CSongEdit edit = m_song.OpenDocument().Edit();
        midi::CMidiTrack* track = edit.CurrentTrack();
        // An edit that deletes nothing is dropped uncommitted.
        if (track != nullptr && EraseEvents(*track, -1, -1) > 0) {
            edit.Commit();
            recorded = true;
        }
    }
    RefreshLane();
    return recorded;
}

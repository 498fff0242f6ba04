#pragma once

#include "symbols/LineEventCtrl.h"

#include <cstdint>
#include <functional>
#include <vector>

class CNotationPainter;
class CSelectionMarks;
class CSongAccess;
class CSymbolScene;
class CSymbolTools;
namespace midi {
class CMidiEvent;
class CMidiTrack;
} // namespace midi

// A freehand stroke over the controller lane: a y per x pixel of the lane
// view (the value-area bottom where nothing was drawn) and the x range the
// stroke covered. The lane view fills it; a commit empties it.
struct LanePath {
    std::vector<std::int16_t> y;
    int rangeStart = 0;
    int rangeEnd = 0;
    void Clear() {
        y.clear();
        rangeStart = 0;
        rangeEnd = 0;
    }
};

// A point of the lane's grid: its x and the y a stroke gave it (-1: none).
struct LaneGridPoint {
    int x = 0;
    int y = -1;
};

// The controller lane's data: which kind of the current track's MIDI data it
// shows (the velocities of its notes, its pitch bend, channel pressure or one
// of seventeen controllers), how many points a stroke gets per 32nd step of
// the bar grid, and the value symbols rebuilt from the track. Every edit of
// the lane goes back into the track through the document's edit path as one
// undo step; an edit that would change nothing records none.
//
// The main frame owns the one model and hands it to the lane view; the
// lane view hands it the scene its x positions follow and its client top and
// bottom, draws the symbols and fills the stroke. User-interface thread only.
class CLineEventsModel {
public:
    using Symbols = std::vector<CLineEventCtrl>;

    enum Kind : int { kVelocity = 0, kPitchBend = 1, kChannelPressure = 2, kFirstController = 3 };
    static constexpr int kKindCount = 20;
    static constexpr int kMinPrecision = 1;
    static constexpr int kMaxPrecision = 5;

    // What a kind is made of: the status of its events, the controller
    // number of a control change (else 0), and whether it is a property of
    // notes (the velocities) rather than events of its own.
    struct KindStatus {
        int status = 0;
        int controller = 0;
        bool velocities = false;
    };

    // What the model reaches; none is owned. New values take the symbol
    // tool's colour and code.
    struct Services {
        const CSongAccess& song;
        const CSymbolTools& symbolTools;
        // Gives new values its default line width.
        const CNotationPainter& painter;
    };
    explicit CLineEventsModel(const Services& services);
    CLineEventsModel(const CLineEventsModel&) = delete;
    CLineEventsModel& operator=(const CLineEventsModel&) = delete;

    // The scene whose scroll scale the lane's x follows (not owned; null: none),
    // and what repaints the lane after a rebuild (empty: nothing).
    void SetView(const CSymbolScene* scene, std::function<void()> repaint);
    const CSymbolScene* Scene() const { return m_scene; }
    // The lane view's client top and bottom, and the x in it that the lane's
    // ticks are measured from.
    void SetClient(int top, int bottom, int originX);
    const LaneArea& Area() const { return m_area; }

    // The kind, with its value range; a kind outside 0..19 keeps the range.
    void SetKind(int kind);
    int GetKind() const { return m_kind; }
    // All fields 0, precision too.
    void Reset();
    void SetPrecision(int precision) { m_precision = precision; }
    int GetPrecision() const { return m_precision; }
    // The minimum set when it is below the limit.
    bool SetMinimum(int minimum, int limit);
    int GetMinimum() const { return m_area.minimum; }
    int GetMaximum() const { return m_area.maximum; }
    // The kind's status (and the model takes the kind as SetKind does); false
    // for a kind outside 0..19, leaving the status as it was.
    bool KindToStatus(int kind, KindStatus& status);
    // 0 and the kind's maximum: 16383 for pitch bend, else 127.
    static void GetValueRange(int kind, int& minimum, int& maximum);
    // The text-table row of a kind's name (rows 175 to 194 in kind order);
    // -1 outside 0..19.
    static int KindTextRow(int kind);

    // The indices of the track's events of the model's kind (of any channel),
    // from the tick `from` (any when negative) up to the tick `to` (the end
    // when 0 or less); their count. The velocities' events are the note-ons.
    int CollectEvents(const midi::CMidiTrack& track, int from, int to, std::vector<int>& indices);
    // The note-ons so, none when skipped.
    static int CollectNoteEvents(const midi::CMidiTrack& track, int from, int to, std::vector<int>& indices,
                                 bool skip);
    // The symbol takes the event's tick, value, channel and index (and a
    // note's selection); false for an event of no lane status.
    static bool GetEventValue(const midi::CMidiEvent& event, CLineEventCtrl& symbol, int index,
                              const CSelectionMarks& marks);
    // The events of the model's kind deleted from the track (notes never);
    // how many were.
    int EraseEvents(midi::CMidiTrack& track, int from, int to);

    // The symbols of the track's events of the model's kind, in track order.
    void BuildLaneSymbols(const midi::CMidiTrack& track, int from, int to, Symbols& symbols);
    // The lane's symbols rebuilt from the whole current track (none without
    // one) and repainted.
    void RefreshLane();
    Symbols& LaneSymbols() { return m_symbols; }
    const Symbols& LaneSymbols() const { return m_symbols; }
    // A lane value (de)selected, for the velocities with the note it stands
    // for in the current track, as the piano roll selects its notes.
    void SetSymbolSelected(CLineEventCtrl& symbol, int state);
    void DeselectAll();
    // The symbols from tick `from` to tick `to`, both included, removed; how many.
    static int RemoveSymbolsInRange(int from, int to, Symbols& symbols);

    // The lane's grid points from x `from` up to the 32nd step that holds x
    // `to` (that step has none): precision points per step, the first on the
    // step's line, the others its width / precision apart. Their count.
    int BuildGridPoints(int from, int to, std::vector<LaneGridPoint>& points) const;
    // Each point but the first takes the nearest drawn y at or left of it
    // within the step that ends at it; the first the y at its own x. None
    // for a single point.
    void PickPathValues(const LanePath& path, std::vector<LaneGridPoint>& points) const;
    // Where a symbol of the tick goes among symbols in tick order: after those
    // of equal tick.
    static int FindSymbolSlot(int tick, const Symbols& symbols);
    // The stroke's values at the grid points put in among the symbols, those
    // in its tick range removed first; false for an empty stroke.
    bool PathToValues(const LanePath& path, Symbols& symbols);
    // The symbols written into the track: the selected velocities (their
    // notes selected too), or one event per symbol (on its own channel, a new one on the track's).
    void InsertEvents(midi::CMidiTrack& track, Symbols& symbols);
    // The zero line of the lane's bars for the client top and bottom.
    double GetBaselineY(int top, int bottom) const;

    // Commits of the lane view and window, each one undo step when the track
    // changes, none otherwise; true when a step was recorded.
    // A stroke (or a drag) of values written back; the stroke is emptied.
    bool CommitPath(LanePath& path);
    // The selected velocities written back.
    bool CommitVelocities();
    // The values in the stroke's x range deleted; the range collapses.
    bool CommitRangeDelete(LanePath& path);
    // Every event of the kind deleted from the current track.
    bool CommitClear(int kind);

private:
    int XToTick(int x) const;
    // The lane's symbols written back as the track's events of the kind;
    // nothing when they are the track's already.
    bool WriteBack();
    // Whether the symbols stand for the track's events of the kind as they
    // are: the same ticks, channels and values in the same order.
    bool MatchesTrack(const midi::CMidiTrack& track);
    // Whether a selected velocity differs from its note's.
    bool VelocitiesChanged(const midi::CMidiTrack& track) const;
    CLineEventCtrl MakeSymbol() const;

    const CSongAccess& m_song;
    const CSymbolTools& m_tools;
    const CNotationPainter& m_painter;
    const CSymbolScene* m_scene = nullptr;
    std::function<void()> m_repaint;
    int m_kind = kVelocity;
    int m_precision = 2;
    LaneArea m_area;
    Symbols m_symbols;
};

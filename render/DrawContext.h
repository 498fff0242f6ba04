#pragma once

#include "model/TimeGrid.h"
#include "render/ContextScene.h"
#include "render/ScoreHost.h"
#include "symbols/DrawnNotes.h"

#include <cstdint>
#include <optional>

class CChordLanePainter;
class CMeasureInfo;
class CMusicScore;
class CNotationPainter;
class CPageRowAccess;
class CScoreRefreshObserver;
namespace midi {
class CMidiTrack;
}

// What one drawing, layout or hit test works on: the song being drawn, the
// application state and the views it draws for, the scroll view's zoom, the
// scene its score symbols are laid out, drawn and edited in, and what the views
// remember between drawings (the page row of the current position, the anchor
// line of a dragged symbol, the time ruler's chord lane, where each view drew
// the notes).
//
// The score views draw the open song through a context that follows the
// application state: its song and zoom are the state's. Any other song (a
// preview, a clipboard song, a song being generated, a second document) is
// drawn through a context of its own, which never reads the state's song, so
// the open song is neither read nor drawn. Whoever draws makes the context and
// hands it on; nothing reaches one through a global. A context draws through
// the glyph painter it is given, which outlives it.
// User-interface thread only.
class CDrawContext {
public:
    // The state's song, at the zoom of the state's views.
    CDrawContext(CNotationPainter& painter, CScoreState& state, CScoreViews& views);
    // The song given, at the zoom given, for the state and views given.
    CDrawContext(CNotationPainter& painter, CMusicScore& song, CScoreState& state, CScoreViews& views,
                 float zoom = 1.0f);
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    // The glyph painter everything drawn through the context draws with.
    CNotationPainter& Painter() const { return *m_painter; }
    // The song being drawn; null while the state has none.
    CMusicScore* Song() const;
    CScoreState& State() const { return *m_state; }
    CScoreViews& Views() const { return *m_views; }
    // The views come after the context when their windows are made.
    void SetViews(CScoreViews& views) { m_views = &views; }
    // The song's bar grid; raises std::logic_error without a song.
    const CMeasureInfo& Grid() const;
    // The key signature a track of the song shows at a measure, as the state
    // shows keys; 0 without a song.
    int TrackMeasureKey(int measure, const midi::CMidiTrack* track) const;
    // Whether the song's score rows show their tracks' names.
    bool IsTrackNamesShown() const;

    // The scene symbols see of the context: its own (CContextScene) until the
    // window layer gives one that adds the symbols' dialogs (not owned).
    const CSymbolScene& Scene() const { return *m_scene; }
    void SetScene(const CSymbolScene& scene) { m_scene = &scene; }

    // The scroll view's zoom: 1 when the zoom changed, 0 when refused.
    static constexpr float kZoomStep = 1.1f;
    static constexpr float kMaxZoom = 10.0f;
    static constexpr float kMinZoom = 0.05f;
    int ZoomIn();
    int ZoomOut();
    float GetZoom() const { return *m_zoom; }
    void SetZoom(float zoom) { *m_zoom = zoom; }
    // The x scale of the scroll view: the zoom, and the lead-in of score rows
    // for every score type but numbered notation alone.
    GridXScale XScale() const;

    // The page row and page of the last current position.
    struct Position {
        const CPageRowAccess* row = nullptr;
        std::optional<int> page;
    };
    Position& CurrentPosition() { return m_position; }
    // The song was replaced: the current position forgets the old one's rows,
    // and the views where they drew its notes.
    void ForgetSong() {
        m_position = {};
        m_scrollNotes.Clear();
        m_pageNotes.Clear();
    }

    // The dotted line from a dragged symbol to its anchor.
    struct AnchorLine {
        std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::int32_t pagePlaced = 0;
    };
    const AnchorLine& GetAnchorLine() const { return m_anchor; }
    void SetAnchorLine(const AnchorLine& line) { m_anchor = line; }

    // Where the scroll view and the page view last drew each note, which their
    // hit tests read; each view keeps its own, in its own coordinates.
    CDrawnNotes& ScrollNotes() { return m_scrollNotes; }
    const CDrawnNotes& ScrollNotes() const { return m_scrollNotes; }
    CDrawnNotes& PageNotes() { return m_pageNotes; }
    const CDrawnNotes& PageNotes() const { return m_pageNotes; }
    // Where the notes drawn through the context now go: the store of the view
    // that draws, while it holds a CRecordDrawnNotes; none otherwise (a print,
    // a picture of a page), so that such drawing never moves a view's notes.
    CDrawnNotes* NotesBeingDrawn() const { return m_notesBeingDrawn; }
    // Held by a view around its drawing, having first dropped from its store
    // what it is about to draw afresh.
    class CRecordDrawnNotes {
    public:
        CRecordDrawnNotes(CDrawContext& context, CDrawnNotes& notes)
            : m_context(context), m_before(context.m_notesBeingDrawn) {
            context.m_notesBeingDrawn = &notes;
        }
        ~CRecordDrawnNotes() { m_context.m_notesBeingDrawn = m_before; }
        CRecordDrawnNotes(const CRecordDrawnNotes&) = delete;
        CRecordDrawnNotes& operator=(const CRecordDrawnNotes&) = delete;

    private:
        CDrawContext& m_context;
        CDrawnNotes* m_before;
    };

    // The chord lane the time ruler draws (not owned; null for none).
    CChordLanePainter* ChordLane() const { return m_chordLane; }
    void SetChordLane(CChordLanePainter* lane) { m_chordLane = lane; }

    // Told of every score refresh of the context's song (not owned; null for none).
    CScoreRefreshObserver* RefreshObserver() const { return m_refreshObserver; }
    void SetRefreshObserver(CScoreRefreshObserver* observer) { m_refreshObserver = observer; }

private:
    CNotationPainter* m_painter;
    CScoreState* m_state;
    CScoreViews* m_views;
    // Null: the state's song and the zoom of its views.
    CMusicScore* m_song = nullptr;
    float m_ownZoom = 1.0f;
    float* m_zoom;
    Position m_position;
    AnchorLine m_anchor;
    CChordLanePainter* m_chordLane = nullptr;
    CScoreRefreshObserver* m_refreshObserver = nullptr;
    CDrawnNotes m_scrollNotes;
    CDrawnNotes m_pageNotes;
    CDrawnNotes* m_notesBeingDrawn = nullptr;
    CContextScene m_ownScene{*this};
    const CSymbolScene* m_scene = &m_ownScene;
};

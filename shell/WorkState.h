#pragma once

#include "render/ScoreHost.h"

#include <atomic>
#include <cstdint>

class CWindowLayer;

// What the user is doing and where: the work mode, the editing view, the
// preview and batch states, the cursor, the row part with the cursor and the
// view state the score views show. The windows' observer is told of a new
// work mode or editing view. User-interface thread only, but for the work
// mode, which other threads may read.
class CWorkState {
public:
    explicit CWorkState(CWindowLayer& windows) : m_windows(windows) {}

    // While the song plays the views truncate the play position to its grid
    // step instead of rounding it.
    enum WorkMode : std::int32_t {
        kWorkNormal = 0,
        kWorkNoteInput = 1,
        kWorkSymbols = 2,
        kWorkLyrics = 3,
        kWorkDelete = 4,
        kWorkPlaying = 5,
        kWorkRecording = 6
    };
    // Set on the window thread; other threads may read it.
    std::int32_t GetWorkMode() const {
        return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(m_values.workMode)).load();
    }
    // Stores the mode alone, without the mode windows: the transport, as the
    // playback engine reports playing or recording.
    void StoreWorkMode(std::int32_t mode) { std::atomic_ref<std::int32_t>(m_values.workMode).store(mode); }
    // Switches the user's mode: modes 0 to 4 are stored and the observer shows
    // the tool windows of the mode; every value but 0 ends the preview mode.
    void SetWorkMode(std::int32_t mode);
    // What the note-input windows call as they open or close themselves: modes
    // 0 to 4 are stored and the observer shows or hides the note-input windows
    // alone; no other window changes and no view is refreshed.
    void SetWorkModeWindows(std::int32_t mode);

    // The view the score is edited in. Setting 1 or 2 stores it; 0 hides both
    // score views; the observer shows the windows and updates the commands.
    enum EditingView : std::int32_t { kNoView = 0, kScrollView = 1, kPageView = 2 };
    std::int32_t GetEditingView() const { return m_values.editingView; }
    void SetEditingView(std::int32_t view);
    bool IsPageViewActive() const { return m_values.editingView == kPageView; }
    // While set, the rows hide what is not printed and draw nothing past the song's end.
    std::int32_t PreviewMode() const { return m_values.previewMode; }
    void SetPreviewMode(std::int32_t flag) { m_values.previewMode = flag; }
    // The page form's preview check box as the user left it; the preview mode
    // follows it whenever the form reads the box again.
    std::int32_t SavedPreview() const { return m_values.savedPreview; }
    void SetSavedPreview(std::int32_t flag) { m_values.savedPreview = flag; }

    // Long operations that change how the views follow each edit.
    enum BatchState : std::int32_t {
        kBatchIdle = 0,
        kBatchNoteDrag = 1, // notes are dragged in the scroll view
        kBatchImport = 2,   // a MusicXML file is imported, in the scroll view
        kBatchNoteCodes = 3 // typed note codes: no refresh or scrolling after each note
    };
    std::int32_t GetBatchMode() const { return m_values.batchState; }
    // Entering the import state brings the scroll view forward first.
    void SetBatchMode(std::int32_t state);

    // Set when every view has to be redrawn before the next recording starts (the
    // end of a recording and the keyboard windows set it).
    std::int32_t ViewRefresh() const { return m_values.viewRefresh; }
    void SetViewRefresh(std::int32_t flag) { m_values.viewRefresh = flag; }

    // The cursor tick shared by the views and the transport.
    std::int32_t CursorTick() const { return m_values.cursorTick; }
    void SetCursorTick(std::int32_t tick) { m_values.cursorTick = tick; }
    // The song's end as Go to End last found it; the views that follow playback
    // compare the play position with it.
    std::int32_t SongEndMarkTick() const { return m_values.songEndMarkTick; }
    void SetSongEndMarkTick(std::int32_t tick) { m_values.songEndMarkTick = tick; }

    // Which part of a track row has the cursor: 1 numbered notation, 2 staff.
    enum RowKind : std::int32_t { kNumberedRow = 1, kStaffRow = 2 };
    std::int32_t RowPart() const { return m_values.rowPart; }
    void SetRowPart(std::int32_t part) { m_values.rowPart = part; }

    // Whether the scroll window shows its piano-roll pane and its controller-lane pane.
    std::int32_t PianoRollShown() const { return m_values.pianoRollShown; }
    void SetPianoRollShown(std::int32_t flag) { m_values.pianoRollShown = flag; }
    std::int32_t LaneShown() const { return m_values.laneShown; }
    void SetLaneShown(std::int32_t flag) { m_values.laneShown = flag; }

    // The edit selection, the loop, the play position and the display options
    // the score views show.
    ScoreViewState& ViewState() { return m_values.viewState; }
    const ScoreViewState& ViewState() const { return m_values.viewState; }

    // Everything above as one value, saved and restored as a whole.
    struct Values {
        std::int32_t workMode = kWorkNormal;
        std::int32_t editingView = kNoView;
        std::int32_t previewMode = 0;
        std::int32_t savedPreview = 0;
        std::int32_t batchState = kBatchIdle;
        std::int32_t viewRefresh = 0;
        std::int32_t cursorTick = 0;
        std::int32_t songEndMarkTick = 0;
        std::int32_t rowPart = kNumberedRow;
        std::int32_t pianoRollShown = 0;
        std::int32_t laneShown = 0;
        ScoreViewState viewState;
    };
    const Values& GetValues() const { return m_values; }
    void SetValues(const Values& values) { m_values = values; }

private:
    CWindowLayer& m_windows;
    Values m_values;
};

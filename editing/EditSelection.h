#pragma once

#include "editing/ClipboardBlock.h"
#include "editing/PasteDialog.h"
#include "model/MidiTrack.h"
#include "platform/MessageBox.h"
#include "platform/Reported.h"
#include "render/ScoreHost.h"

#include <cstdint>
#include <optional>

class CMusicScore;
class CSongEdit;

// The application's one edit selection: a tick range [start, end) on one track,
// whose ticks and track are the views' (ScoreViewState), and the private
// clipboard that copies the range's notes, pitch bends and score symbols as the
// block "NOTA_VERA_DATA" and pastes such a block into the current track.
// Failures come back as boxes for the window layer to show.
// User-interface thread only.
class CEditSelection : public midi::CPitchRangeFilter {
public:
    explicit CEditSelection(ScoreViewState& view) : m_view(view) {}

    int GetStart() const { return m_view.selectionStart; }
    int GetEnd() const { return m_view.selectionEnd; }
    int GetTrack() const { return m_view.selectionTrack; }
    // Sets the range of a track; the ends are kept in order.
    void SetRange(int track, int start, int end);

    int GetPasteTick() const { return m_pasteTick; }
    void SetPasteTick(int tick) { m_pasteTick = tick; }
    int IsDragging() const { return m_dragging; }
    void SetDragging(int dragging) { m_dragging = dragging; }
    int IsSelected() const { return m_selected; }
    // Set by whoever sets a range: 1 when it is not empty and marked.
    void SetSelected(int selected) { m_selected = selected; }
    // The header last written or read.
    const ClipboardHeader& GetClipboardHeader() const { return m_held.header; }
    // What the last read holds until a paste hands it to a track.
    const ClipboardContent& GetHeld() const { return m_held; }

    // Nothing selected, as for a song just made or opened: an empty range at the
    // start of the track, not dragged; the clipboard stays.
    void Reset(int track);
    // Unmarks the old range and starts an empty one at the cursor on the song's
    // current track.
    void BeginAtCursor(CMusicScore& song, int cursorTick);
    // Ends a range drag at the tick under the release: 1 when it handled the
    // release (the range is then set and marked), else 0. An accompaniment track
    // collapses the range.
    int EndDrag(CMusicScore& song, int tick);
    // Sets (1) or clears (0) the selected flag of what belongs to the range.
    void MarkSelected(CMusicScore& song, int flag);

    // Writes the range to the clipboard; an empty range, no track or an
    // accompaniment track (which collapses the range) leave the clipboard as it is.
    std::optional<platform::MessageBoxRequest> CopyToClipboard(const CMusicScore& song);
    // Whether the clipboard holds a block with a record; keeps its header.
    bool IsPasteAvailable();
    // Reads the clipboard's block into the held lists: 1 when it held a record.
    // A block that cannot be read whole is refused with its box, nothing held.
    platform::Reported<int> ReadClipboard();
    // Asks where and how often, then pastes the held content into the edited
    // song's current track, scaled to its ticks per quarter; what is not pasted
    // is freed. 1 when something went into the track (a failure after a first
    // copy too): the caller commits the edit then.
    platform::Reported<int> PasteWithDialog(CSongEdit& edit, CPasteDialog& dialog);
    // Reads the clipboard and pastes it; the held lists are empty afterwards.
    platform::Reported<int> Paste(CSongEdit& edit, CPasteDialog& dialog);

    bool IsInPitchRange(const midi::CChannelMessage& message) const override;
    void GetPitchFilter(int& on, int& highest, int& lowest) const;
    void SetPitchFilter(int on, int highest, int lowest);

private:
    // The selection's track when it is one of the song's, else null.
    const midi::CMidiTrack* SelectionTrack(const CMusicScore& song) const;
    // Pastes the held content count times, reading fresh copies between them;
    // counts the copies that went in.
    std::optional<platform::MessageBoxRequest> PasteCopies(CSongEdit& edit, const PasteChoice& choice, int& pasted);

    ScoreViewState& m_view;
    std::int32_t m_pasteTick = 0;
    std::int32_t m_dragging = 0;
    std::int32_t m_selected = 0;
    ClipboardContent m_held;
    std::int32_t m_pitchFilterOn = 0;
    std::int32_t m_highestNote = 53;
    std::int32_t m_lowestNote = 0;
};

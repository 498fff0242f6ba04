/*
 * Tells drawing code about the open song and the current editing, input and view state by
 * forwarding its questions to the shell services. The object holds nothing but a reference to
 * those services, so an answer reflects their state at the moment of the call. Setters write
 * straight through to the same services. Glyph and beam positions come from free functions, and
 * the track-name flag is read from a song's page layout.
 */
#include "shell/GlobalScoreState.h"

#include "layout/SongPages.h"
#include "shell/ShellServices.h"
#include "shell/NoteGlyphPlaces.h"
#include "shell/SongDocument.h"

#include <algorithm>

// The document is looked up again at each call, so the pointer follows whichever document is open;
// it is null when there is none, and callers must check for that.
CMusicScore* CGlobalScoreState::GetSong() const {
    CSongDocument* document = m_services.Song().Document();
    return document != nullptr ? &document->Song() : nullptr;
}

int CGlobalScoreState::GetBatchMode() const { return m_services.Work().GetBatchMode(); }

int CGlobalScoreState::GetMeasureLimit() const { return m_services.Settings().MeasureLimit(); }

bool CGlobalScoreState::IsPlaying() const { return m_services.Work().GetWorkMode() == CWorkState::kWorkPlaying; }

bool CGlobalScoreState::IsPrintPreview() const { return m_services.Work().PreviewMode() != 0; }

int CGlobalScoreState::GetCursorTick() const { return m_services.Work().CursorTick(); }

void CGlobalScoreState::SetCursorTick(int tick) { m_services.Work().SetCursorTick(tick); }

int CGlobalScoreState::GetInputDuration() const { return m_services.NoteInput().InputDuration(); }

bool CGlobalScoreState::IsInputSnapOn() const { return m_services.NoteInput().SnapToDuration() != 0; }

bool CGlobalScoreState::IsTripletInput() const { return m_services.NoteInput().GetTripletInput() != 0; }

int CGlobalScoreState::GetRowKind() const { return m_services.Work().RowPart(); }

void CGlobalScoreState::SetRowKind(int kind) { m_services.Work().SetRowPart(kind); }

ScoreViewState& CGlobalScoreState::ViewState() { return m_services.Work().ViewState(); }

platform::Rect CGlobalScoreState::GetPageRect() const { return m_services.Pages().PageRect(); }

QString CGlobalScoreState::GetSymbolPaletteGroup() const {
    return m_services.SymbolTools().SymbolPaletteGroup();
}

int CGlobalScoreState::GetLastMeasureToDraw() const { return m_services.Drawing().LastMeasureToDraw(); }

void CGlobalScoreState::SetLastMeasureToDraw(int measure) {
    m_services.Drawing().SetLastMeasureToDraw(measure);
}

const NotationLayout& CGlobalScoreState::GetNotationLayout() const {
    return m_services.Drawing().GetNotationLayout();
}

int CGlobalScoreState::GetNoteHeadWidth() const { return m_services.Drawing().GetTextGap(0); }

int CGlobalScoreState::GetTrackMeasureKey(const CMeasureInfo& grid, int measure, const midi::CMidiTrack* track) const {
    // A negative measure is read as the first one, so -1 gives the key of measure 0. The track's
    // transposition is applied only when a track is given and transposed display is on.
    const int key = grid.GetKey(std::max(measure, 0));
    if (track == nullptr || m_services.Drawing().TransposedDisplay() == 0)
        return key;
    return track->GetTranspose().TransposeKey(key);
}

QPoint CGlobalScoreState::GetNoteGlyphPos(const midi::CMidiTrack& track, int measure, int beat, int entry,
                                          bool first) const {
    // The leading :: is needed: without it the name would find this member, which would call
    // itself without end.
    return ::GetNoteGlyphPos(track, measure, beat, entry, first);
}

QPoint CGlobalScoreState::GetBeamGroupEndPos(const TripletGroup& group, int voice, bool first) const {
    return ::GetBeamGroupEndPos(group, voice, first);
}

bool CGlobalScoreState::IsTrackNamesShown(CMusicScore& song) const {
    // The flag belongs to the song passed in, which need not be the one GetSong returns.
    return SongPages(song).GetTrackName().GetShowTrackNames() != 0;
}

bool CGlobalScoreState::IsNoteInput() const {
    return m_services.Work().GetWorkMode() == CWorkState::kWorkNoteInput;
}

#include "shell/GlobalScoreState.h"

#include "layout/SongPages.h"
#include "shell/Global.h"
#include "shell/NoteGlyphPlaces.h"
#include "shell/SongDocument.h"

#include <algorithm>

CMusicScore* CGlobalScoreState::GetSong() const {
    CSongDocument* document = Global::Instance().Song().Document();
    return document != nullptr ? &document->Song() : nullptr;
}

int CGlobalScoreState::GetBatchMode() const { return Global::Instance().Work().GetBatchMode(); }

int CGlobalScoreState::GetMeasureLimit() const { return Global::Instance().Settings().MeasureLimit(); }

bool CGlobalScoreState::IsPlaying() const { return Global::Instance().Work().GetWorkMode() == Global::kWorkPlaying; }

bool CGlobalScoreState::IsPrintPreview() const { return Global::Instance().Work().PreviewMode() != 0; }

int CGlobalScoreState::GetCursorTick() const { return Global::Instance().Work().CursorTick(); }

void CGlobalScoreState::SetCursorTick(int tick) { Global::Instance().Work().SetCursorTick(tick); }

int CGlobalScoreState::GetInputDuration() const { return Global::Instance().NoteInput().InputDuration(); }

bool CGlobalScoreState::IsInputSnapOn() const { return Global::Instance().NoteInput().SnapToDuration() != 0; }

bool CGlobalScoreState::IsTripletInput() const { return Global::Instance().NoteInput().GetTripletInput() != 0; }

int CGlobalScoreState::GetRowKind() const { return Global::Instance().Work().RowPart(); }

void CGlobalScoreState::SetRowKind(int kind) { Global::Instance().Work().SetRowPart(kind); }

ScoreViewState& CGlobalScoreState::ViewState() { return Global::Instance().Work().ViewState(); }

platform::Rect CGlobalScoreState::GetPageRect() const { return Global::Instance().Pages().PageRect(); }

QString CGlobalScoreState::GetSymbolPaletteGroup() const {
    return Global::Instance().SymbolTools().SymbolPaletteGroup();
}

int CGlobalScoreState::GetLastMeasureToDraw() const { return Global::Instance().Drawing().LastMeasureToDraw(); }

void CGlobalScoreState::SetLastMeasureToDraw(int measure) {
    Global::Instance().Drawing().SetLastMeasureToDraw(measure);
}

const NotationLayout& CGlobalScoreState::GetNotationLayout() const {
    return Global::Instance().Drawing().GetNotationLayout();
}

int CGlobalScoreState::GetNoteHeadWidth() const { return Global::Instance().Drawing().GetTextGap(0); }

int CGlobalScoreState::GetTrackMeasureKey(const CMeasureInfo& grid, int measure, const midi::CMidiTrack* track) const {
    const int key = grid.GetKey(std::max(measure, 0));
    if (track == nullptr || Global::Instance().Drawing().TransposedDisplay() == 0)
        return key;
    return track->GetTranspose().TransposeKey(key);
}

QPoint CGlobalScoreState::GetNoteGlyphPos(const midi::CMidiTrack& track, int measure, int beat, int entry,
                                          bool first) const {
    return ::GetNoteGlyphPos(track, measure, beat, entry, first);
}

QPoint CGlobalScoreState::GetBeamGroupEndPos(const TripletGroup& group, int voice, bool first) const {
    return ::GetBeamGroupEndPos(group, voice, first);
}

bool CGlobalScoreState::IsTrackNamesShown(CMusicScore& song) const {
    return SongPages(song).GetTrackName().GetShowTrackNames() != 0;
}

bool CGlobalScoreState::IsNoteInput() const {
    return Global::Instance().Work().GetWorkMode() == Global::kWorkNoteInput;
}

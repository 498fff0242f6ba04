#include "shell/GlobalScoreState.h"

#include "layout/SongPages.h"
#include "shell/Global.h"
#include "shell/SongDocument.h"

#include <algorithm>

CMusicScore* CGlobalScoreState::GetSong() const {
    CSongDocument* document = Global::Instance().Document();
    return document != nullptr ? &document->Song() : nullptr;
}

int CGlobalScoreState::GetBatchMode() const { return Global::Instance().GetBatchMode(); }

int CGlobalScoreState::GetMeasureLimit() const { return Global::Instance().MeasureLimit(); }

bool CGlobalScoreState::IsPlaying() const { return Global::Instance().GetWorkMode() == Global::kWorkPlaying; }

bool CGlobalScoreState::IsPrintPreview() const { return Global::Instance().PreviewMode() != 0; }

int CGlobalScoreState::GetCursorTick() const { return Global::Instance().CursorTick(); }

void CGlobalScoreState::SetCursorTick(int tick) { Global::Instance().SetCursorTick(tick); }

int CGlobalScoreState::GetInputDuration() const { return Global::Instance().InputDuration(); }

bool CGlobalScoreState::IsInputSnapOn() const { return Global::Instance().SnapToDuration() != 0; }

bool CGlobalScoreState::IsTripletInput() const { return Global::Instance().GetTripletInput() != 0; }

int CGlobalScoreState::GetRowKind() const { return Global::Instance().RowPart(); }

void CGlobalScoreState::SetRowKind(int kind) { Global::Instance().SetRowPart(kind); }

ScoreViewState& CGlobalScoreState::ViewState() { return Global::Instance().ViewState(); }

platform::Rect CGlobalScoreState::GetPageRect() const { return Global::Instance().PageRect(); }

QString CGlobalScoreState::GetSymbolPaletteGroup() const { return Global::Instance().SymbolPaletteGroup(); }

int CGlobalScoreState::GetLastMeasureToDraw() const { return Global::Instance().LastMeasureToDraw(); }

void CGlobalScoreState::SetLastMeasureToDraw(int measure) { Global::Instance().SetLastMeasureToDraw(measure); }

const NotationLayout& CGlobalScoreState::GetNotationLayout() const { return Global::Instance().GetNotationLayout(); }

int CGlobalScoreState::GetNoteHeadWidth() const { return Global::Instance().GetTextGap(0); }

int CGlobalScoreState::GetTrackMeasureKey(const CMeasureInfo& grid, int measure, const midi::CMidiTrack* track) const {
    const int key = grid.GetKey(std::max(measure, 0));
    if (track == nullptr || Global::Instance().TransposedDisplay() == 0)
        return key;
    return track->GetTranspose().TransposeKey(key);
}

QPoint CGlobalScoreState::GetNoteGlyphPos(const midi::CMidiTrack& track, int measure, int beat, int entry,
                                          bool first) const {
    return Global::GetNoteGlyphPos(track, measure, beat, entry, first);
}

QPoint CGlobalScoreState::GetBeamGroupEndPos(const TripletGroup& group, int voice, bool first) const {
    return Global::GetBeamGroupEndPos(group, voice, first);
}

bool CGlobalScoreState::IsTrackNamesShown(CMusicScore& song) const {
    return SongPages(song).GetTrackName().GetShowTrackNames() != 0;
}

bool CGlobalScoreState::IsNoteInput() const { return Global::Instance().GetWorkMode() == Global::kWorkNoteInput; }

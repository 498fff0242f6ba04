#pragma once

#include "render/ScoreHost.h"

class CShellServices;

// The application state as drawing sees it: the open document's song and the
// services' editing, input and view state. User-interface thread only.
class CGlobalScoreState final : public CScoreState {
public:
    // The services are not owned and outlive the state.
    explicit CGlobalScoreState(CShellServices& services) : m_services(services) {}

    CMusicScore* GetSong() const override;
    int GetBatchMode() const override;
    int GetMeasureLimit() const override;
    bool IsPlaying() const override;
    bool IsPrintPreview() const override;
    int GetCursorTick() const override;
    void SetCursorTick(int tick) override;
    int GetInputDuration() const override;
    bool IsInputSnapOn() const override;
    bool IsTripletInput() const override;
    int GetRowKind() const override;
    void SetRowKind(int kind) override;
    ScoreViewState& ViewState() override;
    platform::Rect GetPageRect() const override;
    QString GetSymbolPaletteGroup() const override;

    int GetLastMeasureToDraw() const override;
    void SetLastMeasureToDraw(int measure) override;
    const NotationLayout& GetNotationLayout() const override;
    int GetNoteHeadWidth() const override;
    int GetTrackMeasureKey(const CMeasureInfo& grid, int measure, const midi::CMidiTrack* track) const override;
    QPoint GetNoteGlyphPos(const midi::CMidiTrack& track, int measure, int beat, int entry,
                           bool first) const override;
    QPoint GetBeamGroupEndPos(const TripletGroup& group, int voice, bool first) const override;
    bool IsTrackNamesShown(CMusicScore& song) const override;
    bool IsNoteInput() const override;

private:
    CShellServices& m_services;
};

#pragma once

#include "model/SymbolScene.h"
#include "shell/NoteInput.h"
#include "shell/ShellServices.h"
#include "shell/SongAccess.h"

// What the program's frame hands symbols that sound and place notes: note
// input's play-list insertion and the note record it builds, over the song of
// a test's services, with a painter to draw through when one is given.
namespace nvtest {

class CNoteInputScene final : public CSymbolScene {
public:
    explicit CNoteInputScene(CShellServices& services, CSymbolPainter* painter = nullptr)
        : m_services(services), m_painter(painter) {}
    CMusicScore* GetLiveSong() const override { return &m_services.Song().GetMusicScore(); }
    GridXScale GetXScale() const override { return {}; }
    int GetScrollViewTop() const override { return 0; }
    bool IsPrintPreview() const override { return preview; }
    CSymbolPainter* GetPainter() const override { return m_painter; }
    int InsertInputNote(int tick, const NoteCodeItem& item, const midi::CMidiTrack& track, midi::CTrackPlayList& list,
                        int ignoreKey) const override {
        return m_services.NoteInput().InsertInputNote(tick, item, track, list, ignoreKey);
    }
    int MakeInputNoteMessage(int tick, const NoteCodeItem& item, const midi::CMidiTrack& track, midi::CNoteOnMessage& out,
                             int ignoreKey) const override {
        return m_services.NoteInput().MakeInputNoteMessage(&track, tick, item, out, ignoreKey);
    }

    bool preview = false;

private:
    CShellServices& m_services;
    CSymbolPainter* m_painter;
};

} // namespace nvtest

#pragma once

#include "render/ContextScene.h"

class CPictureFileDialogs;
class CShellServices;
class QWidget;

// The title block's dialogs as the frame provides them.
class CTitleBlockDialogs {
public:
    // The song information window shown with the field's edit focused.
    virtual int ShowTitleBlockWindow(int field) = 0;
    // The song information dialog run on its own; 1 when it closed with OK.
    virtual int RunSongInfoDialog(QWidget* parent) = 0;

protected:
    ~CTitleBlockDialogs() = default;
};

// The scene score symbols see in the program's views: its drawing context's
// song, zoom, preview flag and notation proportions and the glyph painter
// (CContextScene), with the symbols' property dialogs (the title block's
// information dialog comes with the song information, the free note's builder
// with the note-code parser and the open document, the staff-note builder with
// the open document, the picture's with the frame's file chooser) and the styles new symbols start with, which the glyph
// painter and the application state keep.
// The main frame owns it for the context of its views. User-interface thread
// only.
class CSymbolSceneHost final : public CContextScene {
public:
    CSymbolSceneHost(const CDrawContext& context, CShellServices& services)
        : CContextScene(context), m_services(services) {}

    int OpenPropertyDialog(CSymbolBase& symbol, QObject* parent) const override;
    // The title block's dialogs, once the frame installed them (not owned).
    void SetTitleBlockDialogs(CTitleBlockDialogs* dialogs) { m_titleDialogs = dialogs; }
    int OpenTitleBlockDialog(int field, QObject* parent) const override;
    // The picture's dialog, with the frame's file chooser (not owned).
    void SetPictureDialogs(CPictureFileDialogs* dialogs) { m_pictureDialogs = dialogs; }
    int RunSongInfoDialog(QObject* parent) const override;
    // The page-number dialog over the open document.
    int OpenPageNumberDialog(QObject* parent) const override;
    // Note input's insertion into the play list; the cursor stays where it was.
    int InsertInputNote(int tick, const NoteCodeItem& item, const midi::CMidiTrack& track, midi::CTrackPlayList& list,
                        int ignoreKey) const override;
    int MakeInputNoteMessage(int tick, const NoteCodeItem& item, const midi::CMidiTrack& track, midi::CNoteOnMessage& out,
                             int ignoreKey) const override;
    // The glyph painter's label font and default text colour.
    const CScoreFont* GetNewLabelFont() const override;
    std::uint32_t GetNewTextColour() const override;
    void SetNewLabelStyle(const CScoreFont& font, std::uint32_t colour) const override;
    // The glyph painter's default line width and the main frame's default
    // symbol colour.
    void SetNewLineStyle(float width, std::uint32_t colour) const override;
    void SetNewShapeColour(std::uint32_t colour) const override;
    // The glyph painter's tuplet-number font.
    const CScoreFont* GetNewTupletFont() const override;
    void SetNewTupletFont(const CScoreFont& font) const override;
    // The glyph painter's grace-note font, which the ornament dialog's default button sets.
    const CScoreFont* GetNewOrnamentFont() const override;
    void SetNewOrnamentFont(const CScoreFont& font) const override;
    // The glyph painter's free-note font, which the builder's "Set As Default" sets.
    const CScoreFont* GetNewFreeNoteFont() const override;
    void SetNewFreeNoteFont(const CScoreFont& font) const override;

private:
    CShellServices& m_services;
    CTitleBlockDialogs* m_titleDialogs = nullptr;
    CPictureFileDialogs* m_pictureDialogs = nullptr;
};

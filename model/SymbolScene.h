#pragma once

#include "model/TimeGrid.h"

#include <cstdint>

class CMusicScore;
class CScoreFont;
class CSymbolBase;
class CSymbolPainter;
class QObject;
struct NotationLayout;
struct NoteCodeItem;
namespace picture {
class CPictureCache;
}
namespace midi {
class CMidiTrack;
class CNoteOnMessage;
class CTrackPlayList;
} // namespace midi

// What score symbols read of the program around them while they are laid out,
// drawn, hit or edited: the song they belong to (its bar grid, tracks and
// current track), the scroll view's x scale and vertical scroll position,
// whether pages are being printed or previewed and the proportions numbered
// notation is drawn with; and what they use of the layers above them: the
// glyph painter they draw through, the dialogs that edit them and the note
// input that puts the notes they sound into a play list. Whoever lays
// out, draws, hits or edits symbols hands them the scene of the song it shows
// (the window layer's views hand the scene of their drawing context). Where a
// scene keeps no painter symbols draw straight on the DC they are given, and
// where it keeps no dialogs nothing opens. Read on the user-interface thread;
// the painter and the dialogs are for it only.
class CSymbolScene {
public:
    virtual ~CSymbolScene() = default;
    // Null while there is no song.
    virtual CMusicScore* GetLiveSong() const = 0;
    virtual GridXScale GetXScale() const = 0;
    virtual int GetScrollViewTop() const = 0;
    virtual bool IsPrintPreview() const = 0;
    // The starting proportions where the scene keeps none.
    virtual const NotationLayout& GetNotationLayout() const;

    // The width of a staff note head in pixels.
    virtual int GetNoteHeadWidth() const { return 10; }

    // The glyph painter; null where there is none, and symbols draw straight on
    // the DC they are given.
    virtual CSymbolPainter* GetPainter() const { return nullptr; }
    // The decoded pictures of image files that picture symbols draw; null
    // where the scene keeps none, and pictures show their placeholder.
    virtual picture::CPictureCache* GetPictures() const { return nullptr; }
    // The dialogs, with their results. Where the scene has no such dialog
    // nothing opens, nothing changes and the result is 1.
    // The title block's information dialog with the field of a title item (its
    // page role) focused.
    virtual int OpenTitleBlockDialog(int field, QObject* parent) const {
        (void)field;
        (void)parent;
        return 1;
    }
    // The song information dialog run on its own for a key or tempo marking
    // outside the title block; 1 when it closed with OK.
    virtual int RunSongInfoDialog(QObject* parent) const {
        (void)parent;
        return 1;
    }
    // The property dialog of the symbol's class.
    virtual int OpenPropertyDialog(CSymbolBase& symbol, QObject* parent) const {
        (void)symbol;
        (void)parent;
        return 1;
    }
    // The page-number dialog; 1 when it closed with OK.
    virtual int OpenPageNumberDialog(QObject* parent) const {
        (void)parent;
        return 1;
    }

    // Puts a note that a symbol of the track sounds into the play list being
    // built for it, at the tick, as note input builds it (in the bar's key; key
    // 0 when ignoreKey is 1). Where the scene has no note input nothing goes in
    // and the result is 0.
    virtual int InsertInputNote(int tick, const NoteCodeItem& item, const midi::CMidiTrack& track,
                                midi::CTrackPlayList& list, int ignoreKey) const {
        (void)tick;
        (void)item;
        (void)track;
        (void)list;
        (void)ignoreKey;
        return 0;
    }

    // The note InsertInputNote would build for the item at the tick, copied
    // into out; nothing goes into the track. 0 where the scene has no note
    // input or the item is a rest, else 1.
    virtual int MakeInputNoteMessage(int tick, const NoteCodeItem& item, const midi::CMidiTrack& track,
                                     midi::CNoteOnMessage& out, int ignoreKey) const {
        (void)tick;
        (void)item;
        (void)track;
        (void)out;
        (void)ignoreKey;
        return 0;
    }

    // The font and colour new labels start with, which the glyph painter keeps;
    // null where the scene keeps none and labels take their own.
    virtual const CScoreFont* GetNewLabelFont() const { return nullptr; }
    virtual std::uint32_t GetNewTextColour() const { return 0; }
    // Makes a font and a colour the ones new labels start with; nothing where
    // the scene keeps none.
    virtual void SetNewLabelStyle(const CScoreFont& font, std::uint32_t colour) const {
        (void)font;
        (void)colour;
    }
    // The number font new tuplet marks start with, which the glyph painter
    // keeps; null where the scene keeps none and marks take their own.
    virtual const CScoreFont* GetNewTupletFont() const { return nullptr; }
    // Makes a font the one new tuplet marks start with; nothing where the
    // scene keeps none.
    virtual void SetNewTupletFont(const CScoreFont& font) const { (void)font; }
    // The digit font new ornaments start with, which the glyph painter keeps;
    // null where the scene keeps none and ornaments take their own.
    virtual const CScoreFont* GetNewOrnamentFont() const { return nullptr; }
    // Makes a font the one new ornaments start with; nothing where the scene
    // keeps none.
    virtual void SetNewOrnamentFont(const CScoreFont& font) const { (void)font; }
    // The text font new free notes start with, which the glyph painter keeps;
    // null where the scene keeps none and free notes take their own.
    virtual const CScoreFont* GetNewFreeNoteFont() const { return nullptr; }
    // Makes a font the one new free notes start with; nothing where the scene
    // keeps none.
    virtual void SetNewFreeNoteFont(const CScoreFont& font) const { (void)font; }

    // Makes a width and a colour the ones new lines start with (the colour
    // also that of every new shape symbol); nothing where the scene keeps none.
    virtual void SetNewLineStyle(float width, std::uint32_t colour) const {
        (void)width;
        (void)colour;
    }
    // Makes a colour the one new shape symbols start with.
    virtual void SetNewShapeColour(std::uint32_t colour) const { (void)colour; }
};

#pragma once

#include "symbols/RecordSymbol.h"
#include "symbols/TextSymbol.h"

#include "platform/gdi/DcState.h"

#include <QString>

#include <cstdint>

// The numbered-notation key marking "1=C" of the title block. It always shows
// the key of the song's first measure; its text only sizes it when placed. It
// shares its kind with the label and is read only by position. Text and font
// come along only from another key marking; the reserved text never does.
class CKeyCtrl : public CRecordSymbol<CKeyCtrl, CTextSymbol> {
public:
    // The first argument is not used: the marking is always the title block's
    // key item.
    explicit CKeyCtrl(int unused = 18, int fontHeight = 18, float fontScale = 0.8f,
                      std::int32_t placement = kNoRow);

    // The accidental ("b", "#" or empty) and the letter of the tonic of a key
    // given as sharps (negative for flats); 2 with an accidental, else 1. A key
    // outside -7..7 names C.
    static int GetKeyName(int key, QString& accidental, QString& letter);

    // "1=", the accidental raised by half the height of "1=", and the letter,
    // with their cells' top at y, in the font and its colour.
    void DrawKeyText(gdi::CDcState* dc, int x, int y, int key);
    // DrawKeyText inside the glyph painter's drawing bracket.
    void DrawKeyAt(const CSymbolScene& scene, gdi::CDcState& graphics, int x, int y, int key);
    // The key of the song's first measure at the top-left of the bounds, after
    // the handles when selected.
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) override;

    // On the page the rectangle from (left, top) takes the size of the stored
    // text, whatever key is shown; width and height stay as they were.
    void SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                   const CSymbolRow* row) override;
    // The title block's information dialog with the key's field focused; its
    // result for a title item, else 1.
    int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) override;
};

#pragma once

#include "platform/Rect.h"
#include "symbols/catalogue/SymbolsLibrary.h"

#include <functional>
#include <memory>

class CDrawnNotes;
class CPageLayout;
class CSelectedNotes;
class CSongAccess;
class CSongEdit;
class CSymbolBase;
class CSymbolRow;
class CSymbolScene;
class CWorkState;

// Where an entry's glyph goes next to a note's rectangle, by its placement
// and offsets.
platform::Rect PlaceAtNote(const platform::Rect& note, const SymbolEntry& entry);
// Bends a slur's rectangle to follow the height difference (slope) of its
// two notes; other shapes only forget their slope.
void FitSlurToSlope(CSymbolBase& symbol, platform::Rect& rect, int slope);

// Smart adding: catalogue entries placed together at the notes clicked one
// after another (the selected-note list). User-interface thread only.
class CSmartAdding {
public:
    CSmartAdding(const CSelectedNotes& notes, const CSongAccess& song, const CWorkState& work, CPageLayout& pages)
        : m_notes(notes), m_song(song), m_work(work), m_pages(pages) {}

    // Each takes the store of where the view the notes were clicked in drew
    // them, which places the symbols.
    // The symbols of a glyph or text entry, one by the maker for every listed
    // note, placed at it in the scene, selected and added to the notes' track as one undo
    // step. A listed note that is no longer a note-on is passed over. Any
    // other entry but the bar-line tool spans the first and the last listed
    // note. The number of symbols added.
    using SymbolMaker = std::function<std::unique_ptr<CSymbolBase>()>;
    int AddAtSelectedNotes(const CSymbolScene& scene, const CDrawnNotes& drawn, const SymbolEntry& entry,
                           const SymbolMaker& make);
    // One symbol by the maker spanning two listed notes (list indices, either
    // order), shaped by the entry: slurs bend to follow the notes' height
    // difference. Placed, selected and added to the notes' track as one undo
    // step. False, with nothing added, for an index outside the list, a listed
    // note that is gone or no symbol.
    bool AddSpanningSymbol(const CSymbolScene& scene, const CDrawnNotes& drawn, const SymbolEntry& entry,
                           const SymbolMaker& make, int first, int last);
    // The same inside an importer's edit, which records the one undo step of
    // the import: the symbol left unselected.
    bool AddSpanningSymbolQuietly(const CSymbolScene& scene, const CDrawnNotes& drawn, CSongEdit& edit,
                                  const SymbolEntry& entry, const SymbolMaker& make, int first, int last);

private:
    // The symbol of an entry spanning two listed notes, placed but not yet in a
    // track; null when an index is outside the list, a note is gone or the maker
    // gives nothing.
    std::unique_ptr<CSymbolBase> MakeSpanningSymbol(const CSymbolScene& scene, const CDrawnNotes& drawn,
                                                    const SymbolEntry& entry, const SymbolMaker& make, int first,
                                                    int last);
    // The row symbols are placed against: the selected row in the page view.
    const CSymbolRow* PlacementRow() const;

    const CSelectedNotes& m_notes;
    const CSongAccess& m_song;
    const CWorkState& m_work;
    CPageLayout& m_pages;
};

#pragma once

#include "symbols/catalogue/SymbolsLibrary.h"
#include "symbols/GlyphSymbol.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CDrawnNotes;
class CNotationPainter;
class CShellServices;
class CSymbolEditor;
class CSymbolTools;
struct NewSymbolStyle;

// The entry the symbol palette has chosen, made the tool's current symbol as it
// is given; null when there is none.
// What a new symbol takes from the symbol tool now: its current code and
// shape colour, and the glyph painter's default line width.
NewSymbolStyle CurrentSymbolStyle(const CSymbolTools& tools, const CNotationPainter& painter);

// The font symbol window as the tool state keeps it from Init to its end.
class CFontSymbolWindow {
public:
    virtual ~CFontSymbolWindow() = default;
    // Its texts in the interface's current language.
    virtual void ApplyTexts() = 0;
};

class CChosenEntrySource {
public:
    virtual ~CChosenEntrySource() = default;
    virtual const SymbolEntry* GetSelectedEntry() = 0;
};

// The state of the symbol tools: what glyph, size, face and colours the next new
// symbol takes, and which view's editor places it. One per main frame, which
// builds it, calls Init once its views exist, and destroys it with itself.
// The palette and the pickers write the state; the current code, the shape
// colour and the bar-line tool flag are kept by the services' symbol tools,
// where the views read them at their clicks. User-interface thread only.
class CSymbolStateManager {
public:
    CSymbolStateManager(CShellServices& services, const CNotationPainter& painter)
        : m_services(services), m_painter(painter) {}
    // Removes the fonts Init loaded.
    ~CSymbolStateManager();
    CSymbolStateManager(const CSymbolStateManager&) = delete;
    CSymbolStateManager& operator=(const CSymbolStateManager&) = delete;

    // Loads the program folder's "Notavera.ttf" and "NotaveraFont1.ttf" (a file
    // that cannot be loaded is passed over), takes the views' editors (not
    // owned) and sets work mode 0. Once.
    void Init(const QString& programFolder, CSymbolEditor& scrollEditor, CSymbolEditor& pageEditor);
    // Makes the font symbol window with the maker, unless it is made.
    using FontSymbolWindowMaker = std::function<std::unique_ptr<CFontSymbolWindow>()>;
    CFontSymbolWindow& MakeFontWindow(const FontSymbolWindowMaker& makeFontWindow);
    // The font symbol window sets its texts again.
    void RefreshTexts();
    // Null until MakeFontWindow.
    CFontSymbolWindow* FontSymbolWindow() const { return m_fontWindow.get(); }
    // Hands the symbol of a tool (an entry type + 1, or 61 for the chosen text
    // entry) to the editing view's editor, which places it at the next click; no
    // symbol ends adding unless the bar-line tool is armed.
    void CreateToolSymbol(int tool);
    // The entry becomes the current symbol: new glyph symbols take its glyph
    // and font, in black, and the tools its code.
    void TakeEntry(const SymbolEntry& entry);
    // Smart adding: the entry's symbols at the notes listed for it (a glyph or
    // a text at every note, any other entry spanning the first and the last),
    // as one undo step, placed in the scene of the song they go into where the
    // view's store says the notes were drawn. False, with nothing done, when no
    // note is listed or the entry is the bar-line tool.
    bool AddEntryAtListedNotes(const SymbolEntry& entry, const CSymbolScene& scene, const CDrawnNotes& drawn);

    // The palette that answers for tool 61, and the picture chooser of tool 9 (not owned).
    void SetChosenEntrySource(CChosenEntrySource* source) { m_chosenEntries = source; }
    void SetPictureFileSource(CPictureFileSource* source) { m_pictures = source; }

    // The face, size and colour of new glyph symbols.
    const QString& Face() const { return m_face; }
    std::int32_t SymbolSize() const { return m_symbolSize; }
    void SetSymbolSize(std::int32_t size) { m_symbolSize = size; }
    std::uint32_t SymbolColour() const { return m_symbolColour; }
    void SetSymbolColour(std::uint32_t colour) { m_symbolColour = colour; }
    // The glyph new user-defined glyph symbols copy.
    const GlyphFontSpec& SelfGlyph() const { return m_selfGlyph; }
    void SetSelfGlyph(const GlyphFontSpec& glyph) { m_selfGlyph = glyph; }
    // The font files Init loaded.
    const std::vector<QString>& FontFiles() const { return m_fontFiles; }
    // The application-font ids of those that could be loaded.
    const std::vector<int>& LoadedFonts() const { return m_fontIds; }

private:
    // The symbol of a tool, or of a text entry, as the editing view adds it:
    // with what it takes of the view's scene.
    NewToolSymbol MakeToolSymbol(int tool);
    std::unique_ptr<CSymbolBase> MakeChosenText();
    std::unique_ptr<CSymbolBase> MakeTextSymbol(const SymbolEntry& entry) const;
    // The editor of the editing view; null before Init.
    CSymbolEditor* ActiveEditor() const;

    CShellServices& m_services;
    const CNotationPainter& m_painter;
    QString m_face = QStringLiteral("Notavera Symbol");
    std::int32_t m_symbolSize = 16;
    std::uint32_t m_symbolColour = 0;
    GlyphFontSpec m_selfGlyph{0, 0, 16, 34, QStringLiteral("Notavera Symbol")};
    std::vector<QString> m_fontFiles;
    std::vector<int> m_fontIds;
    CSymbolEditor* m_scrollEditor = nullptr;
    CSymbolEditor* m_pageEditor = nullptr;
    CChosenEntrySource* m_chosenEntries = nullptr;
    CPictureFileSource* m_pictures = nullptr;
    std::unique_ptr<CFontSymbolWindow> m_fontWindow;
};

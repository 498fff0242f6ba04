/*
 * Turns a tool number or a palette entry into a new score symbol, fitted to the scene of whichever
 * view is being edited. CreateToolSymbol hands the symbol to that view's editor to be placed by a
 * later click, while AddEntryAtListedNotes passes a maker to smart adding, which places symbols at
 * the listed notes at once. Both paths build through MakeToolSymbol or MakeTextSymbol, so a symbol
 * gets the same defaults either way. The glyph, size and colour they apply are state that persists
 * between calls, so an entry must be taken before symbols are made from it.
 */
#include "editing/SymbolStateManager.h"

#include "editing/SymbolEditor.h"
#include "render/NotationPainter.h"
#include "shell/ShellServices.h"
#include "symbols/ArcNCtrl.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/FreeStaffNoteCtrl.h"
#include "symbols/LabelCtrl.h"
#include "symbols/MeterCtrl.h"
#include "symbols/MultBarCtrl.h"
#include "symbols/OrnamentCtrls.h"
#include "symbols/SelfSymbolCtrls.h"
#include "symbols/SymbolCtrls.h"

#include <QDir>
#include <QFontDatabase>

namespace {

// The tools whose symbols differ from the catalogue's symbol of the same id.
constexpr int kStaffGraceTool = kEntryOrnament + 1;
constexpr int kMeterTool = kEntryMeter + 1;
constexpr int kMultiBarTool = kEntryMultiBar + 1;
constexpr int kChosenTextTool = kEntryText + 1;

// The time signature of the tool: the meter font's size and scale.
constexpr int kMeterFontSize = 18;
constexpr float kMeterFontScale = 0.8f;

// What a new symbol takes of the scene it is added in: the current track of
// its song for the rows it is bound to, and a label's, a tuplet mark's, a
// free note's or an ornament's style of new symbols.
void TakeSceneDefaults(CSymbolBase& symbol, const CSymbolScene& scene) {
    // Passing back its own placement is not idle: the call also hands over the scene, whose
    // current track the symbol is bound to.
    symbol.SetPlacement(scene, symbol.GetPlacement());
    if (auto* label = dynamic_cast<CLabelCtrl*>(&symbol))
        label->TakeNewStyle(scene);
    if (auto* tuplet = dynamic_cast<CArcNCtrl*>(&symbol))
        tuplet->TakeNewStyle(scene);
    if (auto* freeNote = dynamic_cast<CFreeNoteCtrl*>(&symbol))
        freeNote->TakeNewStyle(scene);
    if (auto* ornament = dynamic_cast<COrnamentCtrls*>(&symbol))
        ornament->TakeNewStyle(scene);
}

} // namespace

CSymbolStateManager::~CSymbolStateManager() {
    // The window may still show the faces about to go.
    m_fontWindow.reset();
    for (int id : m_fontIds)
        QFontDatabase::removeApplicationFont(id);
}

void CSymbolStateManager::Init(const QString& programFolder, CSymbolEditor& scrollEditor, CSymbolEditor& pageEditor) {
    m_scrollEditor = &scrollEditor;
    m_pageEditor = &pageEditor;
    // The paths are recorded even when loading fails, so a second call neither loads a font twice
    // nor retries a failed one.
    if (m_fontFiles.empty()) {
        for (const char* name : {"Notavera.ttf", "NotaveraFont1.ttf"}) {
            const QString path = QDir(programFolder).filePath(QString::fromLatin1(name));
            m_fontFiles.push_back(path);
            // A file that cannot be loaded leaves the faces to the built-in fonts.
            const int id = QFontDatabase::addApplicationFont(path);
            // Qt returns -1 for a font it cannot load; only valid ids are kept for the destructor
            // to remove.
            if (id >= 0)
                m_fontIds.push_back(id);
        }
    }
    m_services.Work().SetWorkMode(CWorkState::kWorkNormal);
}

CFontSymbolWindow& CSymbolStateManager::MakeFontWindow(const FontSymbolWindowMaker& makeFontWindow) {
    // The maker runs only on the first call and must return a window, because the result is
    // dereferenced unchecked.
    if (m_fontWindow == nullptr)
        m_fontWindow = makeFontWindow();
    return *m_fontWindow;
}

void CSymbolStateManager::RefreshTexts() {
    if (m_fontWindow != nullptr)
        m_fontWindow->ApplyTexts();
}

void CSymbolStateManager::CreateToolSymbol(int tool) {
    NewToolSymbol made = MakeToolSymbol(tool);
    // Arming has to come before SetAddSymbol: a null symbol ends adding there unless the bar-line
    // tool is already armed.
    if (made.armsBarLineTool)
        m_services.SymbolTools().SetBarLineToolArmed(1);
    // Before Init there is no editor, and the symbol is simply destroyed with the local result.
    if (CSymbolEditor* editor = ActiveEditor())
        editor->SetAddSymbol(std::move(made.symbol));
}

NewSymbolStyle CurrentSymbolStyle(const CSymbolTools& tools, const CNotationPainter& painter) {
    return NewSymbolStyle{tools.CurrentSymbolCode(), tools.DefaultSymbolColor(), painter.DefaultLineWidth()};
}

CSymbolEditor* CSymbolStateManager::ActiveEditor() const {
    return m_services.Work().IsPageViewActive() ? m_pageEditor : m_scrollEditor;
}

NewToolSymbol CSymbolStateManager::MakeToolSymbol(int tool) {
    SymbolToolContext context;
    context.rowKind = m_services.Work().RowPart();
    context.pageRole = m_services.Pages().FreePagePlacement();
    context.style = CurrentSymbolStyle(m_services.SymbolTools(), m_painter);
    context.pictures = m_pictures;
    const bool staff = context.rowKind == CWorkState::kStaffRow;
    const std::int32_t placement = staff ? kStaffRows : kNumberedRows;

    // The grace tool gets its own class only in a staff row; in a numbered row it falls through to
    // the catalogue like any ordinary tool.
    NewToolSymbol made;
    if (tool == kStaffGraceTool && staff)
        made.symbol = std::make_unique<CFreeStaffNoteCtrl>(context.pageRole, placement, 1, context.style);
    else if (tool == kMeterTool)
        made.symbol = std::make_unique<CMeterCtrl>(context.pageRole, kMeterFontSize, kMeterFontScale, placement);
    else if (tool == kMultiBarTool)
        made.symbol = std::make_unique<CMultBarCtrl>(context.pageRole, placement, context.style);
    else if (tool == kChosenTextTool)
        made.symbol = MakeChosenText();
    else
        made = CSymbolsLibrary::CreateSymbol(tool, context);
    // The chosen text is left out because MakeTextSymbol has already applied the scene defaults;
    // applying them again here would come after the entry's font was set.
    const CSymbolEditor* editor = ActiveEditor();
    if (made.symbol != nullptr && editor != nullptr && tool != kChosenTextTool)
        TakeSceneDefaults(*made.symbol, editor->Scene());

    // Glyph symbols take the tool's glyph, size and colour.
    if (auto* self = dynamic_cast<CSelfSymbolCtrls*>(made.symbol.get()))
        self->SetGlyphSpec(m_selfGlyph, m_symbolColour);
    // A cast of a null pointer gives null, so a tool that made no symbol passes through here
    // unchanged.
    if (auto* glyph = dynamic_cast<CSymbolCtrls*>(made.symbol.get())) {
        // This size is held apart from the point size in m_selfGlyph, and TakeEntry changes only
        // the latter.
        glyph->SetFontSize(m_symbolSize);
        glyph->SetColor(m_symbolColour);
    }
    return made;
}

std::unique_ptr<CSymbolBase> CSymbolStateManager::MakeChosenText() {
    const SymbolEntry* entry = m_chosenEntries != nullptr ? m_chosenEntries->GetSelectedEntry() : nullptr;
    // With no palette, no selection or an entry that is not text, the result is null, which
    // CreateToolSymbol still passes on to the editor.
    if (entry == nullptr || entry->type != kEntryText)
        return nullptr;
    return MakeTextSymbol(*entry);
}

std::unique_ptr<CSymbolBase> CSymbolStateManager::MakeTextSymbol(const SymbolEntry& entry) const {
    const std::int32_t placement = m_services.Work().RowPart() == CWorkState::kStaffRow ? kStaffRows : kNumberedRows;
    auto label = std::make_unique<CLabelCtrl>(m_services.Pages().FreePagePlacement(), placement);
    // The defaults go first so that the entry's own text and font, set below, have the last word.
    if (const CSymbolEditor* editor = ActiveEditor())
        TakeSceneDefaults(*label, editor->Scene());
    label->SetLabelText(entry.text);
    // The font is changed as a copy of the label's, so whatever SetFromSymbolEntry does not set
    // keeps the label's value.
    CScoreFont font = label->GetFont();
    font.SetFromSymbolEntry(entry.size, entry.bold, entry.italic, entry.face);
    label->SetFont(font);
    return label;
}

void CSymbolStateManager::TakeEntry(const SymbolEntry& entry) {
    m_selfGlyph.bold = entry.bold;
    m_selfGlyph.italic = entry.italic;
    m_selfGlyph.pointSize = entry.size;
    m_selfGlyph.faceName = entry.face;
    m_selfGlyph.glyphCode = entry.code;
    m_symbolColour = 0;
    m_services.SymbolTools().SetCurrentSymbolCode(entry.code);
}

bool CSymbolStateManager::AddEntryAtListedNotes(const SymbolEntry& entry, const CSymbolScene& scene,
                                                const CDrawnNotes& drawn) {
    // Checked before TakeEntry, so a refusal leaves the current symbol and colour as they were.
    if (m_services.SelectedNotes().SmartAddNoteList().empty() || entry.type == kEntryBarLine)
        return false;
    // MakeToolSymbol reads the current code, glyph and colour, so they must be this entry's before
    // the maker runs.
    TakeEntry(entry);
    // The maker holds the entry by reference and is valid only during this call. Text takes its
    // own branch because its type + 1 is the chosen-text tool, which would read the palette's
    // selection instead of this entry.
    const CSmartAdding::SymbolMaker make = [this, &entry]() -> std::unique_ptr<CSymbolBase> {
        if (entry.type == kEntryText)
            return MakeTextSymbol(entry);
        return MakeToolSymbol(entry.type + 1).symbol;
    };
    m_services.SmartAdding().AddAtSelectedNotes(scene, drawn, entry, make);
    return true;
}

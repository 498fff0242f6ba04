/*
 * Holds the symbol tools together: their state, the picture dialogs, and a symbol palette built on
 * first need. Handling a key or showing the palette creates it; hiding it, refreshing its texts
 * and asking for the chosen entry work only on one that exists. StartSymbolTools has to run after
 * the scroll and page views are made, because it takes the symbol editors of both.
 */
#include "app/FrameSymbols.h"

#include "app/FrameDrawContext.h"
#include "app/MainFrame.h"
#include "dialogs/FontSymbolDlg.h"
#include "editing/dialogs/SymbolsSmartAddingDlg.h"
#include "platform/PathUtils.h"
#include "shell/ShellServices.h"
#include "views/PageViewCtrl.h"
#include "views/ScrollViewCtrl.h"

CFrameSymbols::CFrameSymbols(CMainFrame& frame, CShellServices& services, CFileChooser& files,
                             CFrameDrawContext& drawing)
    : m_frame(frame), m_services(services), m_pictureDialogs(files), m_paletteChooser(&files),
      m_state(services, frame.Painter()),
      m_paletteCommands(services), m_entryEditor(services.Song(), frame.Painter()) {
    drawing.SetPictureDialogs(&m_pictureDialogs);
    m_state.SetPictureFileSource(&m_pictureDialogs);
}

CFrameSymbols::~CFrameSymbols() = default;

void CFrameSymbols::CPaletteKeysLink::HandleKey(int key) { m_symbols.MakePalette().HandleKey(key); }

// With no palette the answer is false and both outputs stay as they were.
bool CFrameSymbols::CPaletteKeysLink::GetChosenEntry(int& shortcutKey, int& kind) const {
    const CSymbolsSmartAddingDlg* palette = m_symbols.Palette();
    return palette != nullptr && palette->GetChosenEntry(shortcutKey, kind);
}

void CFrameSymbols::CPaletteKeysLink::AddChosenToNotes() {
    if (CSymbolsSmartAddingDlg* palette = m_symbols.Palette())
        palette->AddChosenToNotes();
}

void CFrameSymbols::StartSymbolTools() {
    const CFrameWindows& windows = m_frame.Windows();
    m_state.Init(GetAppDir(), windows.ScrollView()->GetSymbolEditor(), windows.PageView()->GetSymbolEditor());
}

CSymbolsSmartAddingDlg& CFrameSymbols::MakePalette() {
    if (m_palette != nullptr)
        return *m_palette;
    CSymbolsLibrary& library = m_services.SymbolTools().SymbolsLibrary();
    // The font window is needed before the palette is wired up, as each is handed to the other: it
    // gets the palette's grid and becomes the palette's glyph picker. The reference cast throws
    // std::bad_cast if the window is of another class.
    auto& fontSymbols = dynamic_cast<CFontSymbolDlg&>(m_state.MakeFontWindow(
        [this, &library] { return std::make_unique<CFontSymbolDlg>(library, m_frame.Painter(), &m_frame); }));
    m_palette = std::make_unique<CSymbolsSmartAddingDlg>(m_services, library, m_state, m_paletteCommands,
                                                         m_namePrompt, m_frame.DrawContext(), &m_frame);
    fontSymbols.SetPaletteGrid(&m_palette->Grid());
    m_palette->SetGlyphPicker(&fontSymbols);
    m_palette->SetEntryEditor(&m_entryEditor);
    m_palette->SetFileChooser(m_paletteChooser);
    m_palette->Show(false);
    return *m_palette;
}

// The chooser is kept by address, so it must stay alive until it is replaced; a palette made later
// picks it up from m_paletteChooser.
void CFrameSymbols::SetFileChooser(CFileChooser& chooser) {
    m_pictureDialogs.SetFileChooser(chooser);
    m_paletteChooser = &chooser;
    if (m_palette != nullptr)
        m_palette->SetFileChooser(&chooser);
}

void CFrameSymbols::ShowPalette(bool shown) {
    if (shown)
        MakePalette().Show(true);
    else if (m_palette != nullptr)
        m_palette->Show(false);
}

void CFrameSymbols::ApplyTexts() {
    if (m_palette != nullptr)
        m_palette->SetTexts();
    m_state.RefreshTexts();
}

#pragma once

#include "dialogs/RenameDlg.h"
#include "dialogs/SymbolsSingleParameterDlg.h"
#include "editing/PaletteCommands.h"
#include "editing/SymbolStateManager.h"
#include "shell/ScoreViewPeers.h"
#include "symbols/dialogs/PicturePropertyDlg.h"

#include <memory>

class CFileChooser;
class CFrameDrawContext;
class CMainFrame;
class CShellServices;
class CSymbolsSmartAddingDlg;

// The main frame's score symbols: what the next new symbol of a tool takes
// and which view places it, the symbol palette with its commands on the
// selected notes and its dialogs, and the picture symbol's file dialogs. The
// frame owns it. User-interface thread only.
class CFrameSymbols {
public:
    // The drawing's scene and the tool state take the picture dialogs.
    CFrameSymbols(CMainFrame& frame, CShellServices& services, CFileChooser& files, CFrameDrawContext& drawing);
    ~CFrameSymbols();
    CFrameSymbols(const CFrameSymbols&) = delete;
    CFrameSymbols& operator=(const CFrameSymbols&) = delete;

    // The tool state over both score views' symbol editors, once the frame's
    // windows exist. The palette and its font symbol window are made when
    // they are first needed: most sessions never add a symbol.
    void StartSymbolTools();
    // The dialogs of the palette and the picture symbol (not owned).
    void SetFileChooser(CFileChooser& chooser);
    void ShowPalette(bool shown);
    // The palette, made hidden the first time.
    CSymbolsSmartAddingDlg& MakePalette();
    // The texts of the current language.
    void ApplyTexts();

    CSymbolStateManager& State() { return m_state; }
    // The symbol palette's commands on the selected notes.
    CPaletteCommands& PaletteCommands() { return m_paletteCommands; }
    // Null until the palette is first needed.
    CSymbolsSmartAddingDlg* Palette() const { return m_palette.get(); }
    // The palette's keys as the score views reach them, there before the palette is.
    CSymbolPaletteKeys& PaletteKeys() { return m_paletteKeys; }

private:
    // Hands the keys to the palette, which a key makes; before that nothing is chosen.
    class CPaletteKeysLink final : public CSymbolPaletteKeys {
    public:
        explicit CPaletteKeysLink(CFrameSymbols& symbols) : m_symbols(symbols) {}
        void HandleKey(int key) override;
        bool GetChosenEntry(int& shortcutKey, int& kind) const override;
        void AddChosenToNotes() override;

    private:
        CFrameSymbols& m_symbols;
    };

    CMainFrame& m_frame;
    CShellServices& m_services;
    CPictureFileDialogs m_pictureDialogs;
    // The palette's file dialogs, handed over when it is made.
    CFileChooser* m_paletteChooser;
    CSymbolStateManager m_state;
    CPaletteCommands m_paletteCommands;
    CRenameDlgPrompt m_namePrompt;
    // The palette's entry dialog; its font symbol window is the tool state's.
    CSymbolEntryEditor m_entryEditor;
    // Shown in symbol adding; goes before the tool state, whose chosen-entry
    // source it is.
    std::unique_ptr<CSymbolsSmartAddingDlg> m_palette;
    CPaletteKeysLink m_paletteKeys{*this};
};

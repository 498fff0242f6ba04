#pragma once

#include "app/WindowsAside.h"
#include "print/PrintCtrl.h"

#include <array>
#include <cstdint>

class CMainFrame;
class CShellServices;
class QToolBar;
namespace commands {
class CCommandRegistry;
}

// The main frame's printing: every page through the print dialog, the print
// preview with its own tool bar, the page set-up, and the pages as pictures.
// The drawing of pages for a printer is the print controller's. The frame owns
// it. User-interface thread only.
class CFramePrinting {
public:
    CFramePrinting(CMainFrame& frame, CShellServices& services);
    CFramePrinting(const CFramePrinting&) = delete;
    CFramePrinting& operator=(const CFramePrinting&) = delete;

    // The commands' handlers and state rules into the registry.
    void RegisterCommands(commands::CCommandRegistry& registry);

    // Print: every page through the print dialog, after the user agreed to
    // print a song longer than the measure limit only to the limit. Print Preview, while the
    // pages use the printer's paper: the preview fills the frame with its own
    // tool bar, the score views and the floating windows hidden, the printing
    // content on; closing it gives back the views, the windows, the bars and
    // the printing-content flag as they were. Page Setup: the paper dialog, then the pages laid out again.
    void OnFilePrint();
    void OnPrintPreview();
    void OnPreviewClose();
    void OnPageSetup();
    // The pages as pictures, once the page view has painted them.
    void OnOutputPicture();

    print::CPrintCtrl& PrintCtrl() { return m_print; }
    bool IsPreviewing() const { return m_print.Preview() != nullptr; }

private:
    CMainFrame& m_frame;
    CShellServices& m_services;
    // The printer and the print preview, over the document's paper.
    print::CPrintCtrl m_print;
    // While the preview shows: its tool bar (the frame's child), which of the
    // frame's bars showed before, and the printing-content flag before.
    QToolBar* m_previewBar = nullptr;
    std::array<bool, 3> m_barsBeforePreview{};
    std::int32_t m_previewModeBefore = 0;
    // The tool windows and palettes, which would cover the preview.
    CWindowsAside m_windowsAside;
};

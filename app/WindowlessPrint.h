#pragma once

#include "app/FrameDrawContext.h"
#include "app/FrameScoreRowHost.h"
#include "print/PrintCtrl.h"
#include "render/RowPainter.h"
#include "shell/SongDocument.h"

#include <filesystem>
#include <memory>

struct MidiFileRead;
struct NotationLayout;

class CPagesManager;
class CNotationPainter;
class CShellServices;

// A song file printed without the main frame or any window, as a command-line
// converter prints: the services with the settings and the language the frame
// loads at its start, a document of its own installed in them, the frame's
// drawing context over views of no window but the page layout, the frame's
// page-row painter and row host under the page layout, the
// glyph painter given on the services' notation proportions from the open on
// (given back to the proportions it had when the print goes), and the print
// controller over the document's paper. The file may be read on a worker
// (ReadMidiFile). The song is read and set up by the
// frame's own open of a MIDI file, so that its pages are the frame's. Any
// number may exist one after the other, never two at once: each installs its
// document in the services while it lives. User-interface thread only.
class CWindowlessPrint {
public:
    // The painter outlives the print.
    CWindowlessPrint(CShellServices& services, CNotationPainter& painter);
    ~CWindowlessPrint();
    CWindowlessPrint(const CWindowlessPrint&) = delete;
    CWindowlessPrint& operator=(const CWindowlessPrint&) = delete;

    // The MIDI file read as the frame's open reads it; null when it cannot be
    // used. On any thread, before or without a print: it touches only the
    // file and the song it makes.
    static std::unique_ptr<MidiFileRead> ReadMidiFile(const std::filesystem::path& path);
    // The song read becomes the document's and is set up as the frame's open
    // sets it up; false when its layout failed.
    bool OpenRead(MidiFileRead& read);

    const CMusicScore& Song() const { return m_document.Song(); }
    CPagesManager& Pages();
    print::CPrintCtrl& Print() { return m_print; }

private:
    CShellServices& m_services;
    CSongDocument m_document;
    CFrameDrawContext m_drawing;
    CEmptyScoreViews m_views;
    CRowPainter m_pageRows;
    CFrameScoreRowHost m_rowHost;
    print::CPrintCtrl m_print;
    // The glyph painter's proportions before the open; null until then.
    const NotationLayout* m_painterLayout = nullptr;
};

#include "app/FrameScorePeers.h"

#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "platform/MessageBox.h"
#include "shell/ShellServices.h"

CFrameScorePeers::CFrameScorePeers(CMainFrame& frame, CShellServices& services,
                                   const midi::CPlaybackEngine& engine, CDrawContext& context)
    : m_frame(frame), m_services(services), m_pianoRoll({services.Song(), services.NoteInput(), services.Audition()}),
      m_lineEvents({services.Song(), services.SymbolTools(), frame.Painter()}),
      m_contextMenu(services.Song(), services.Links(), engine,
                    {[this](int id) { OnContextCommand(id); },
                     [this] { m_frame.ToolWindowPart().ShowAccompanimentPanel(); }}),
      m_scoreKeys(services.Work(), services.Pages(), context, [this](int id) { m_frame.OnCommand(id); }),
      m_tools(services),
      m_noteEntry(services, context, [](const platform::MessageBoxRequest& box) { platform::CMessageBox::Show(box); }),
      m_noteInputWindows(services, {[this] { return m_frame.ToolWindowPart().NotePalette(); },
                                    [this] { return m_frame.ToolWindowPart().MidiKeyboard(); }}) {}

template <typename Visitor>
void CFrameScorePeers::ForEachPeer(Visitor visit) {
    CScoreViewPeers& peers = m_services.Links().Peers();
    visit(peers.contextMenu, &m_contextMenu);
    visit(peers.scoreKeys, &m_scoreKeys);
    visit(peers.noteProperties, &m_noteProperties);
    visit(peers.noteEntry, &m_noteEntry);
    visit(peers.keyTools, &m_keyTools);
    visit(peers.noteInputWindows, &m_noteInputWindows);
}

CFrameScorePeers::~CFrameScorePeers() {
    CShellLinks& links = m_services.Links();
    if (links.PianoRoll() == &m_pianoRoll)
        links.SetPianoRoll(nullptr);
    if (links.LineEvents() == &m_lineEvents)
        links.SetLineEvents(nullptr);
    ForEachPeer([](auto*& slot, auto* mine) {
        if (slot == mine)
            slot = nullptr;
    });
}

void CFrameScorePeers::Install() {
    CShellLinks& links = m_services.Links();
    links.SetPianoRoll(&m_pianoRoll);
    links.SetLineEvents(&m_lineEvents);
    ForEachPeer([](auto*& slot, auto* mine) { slot = mine; });
}

void CFrameScorePeers::OnContextCommand(int id) {
    if (id == commands::kScoreBarsPerLine)
        m_frame.ScoreSettings().ShowBarsPerLineDialog();
    else
        m_frame.OnCommand(id);
}

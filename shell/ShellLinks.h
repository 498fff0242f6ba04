#pragma once

#include "shell/ScoreViewPeers.h"

class CDocumentObserver;
class CEditSelection;
class CTrackToneEditor;
class CTrackPluginWindow;
class CTransportControl;

// What the window layer installs for the services below it to reach: the
// observer of the state's changes, the transport, the one edit selection, the
// track tone editor, the plug-in window and the score views' peers. None is owned; each is null while none is installed.
// User-interface thread only.
class CShellLinks {
public:
    // What the window layer is told of the state's changes; the main frame
    // installs itself.
    CDocumentObserver* Observer() const { return m_values.observer; }
    void SetObserver(CDocumentObserver* observer) { m_values.observer = observer; }
    // The transport of the main frame (play, stop, record, measure steps,
    // audition); it installs itself.
    CTransportControl* Transport() const { return m_values.transport; }
    void SetTransport(CTransportControl* transport) { m_values.transport = transport; }
    // The application's one edit selection and private clipboard, over the work
    // state's view range; the main frame installs it.
    CEditSelection* EditSelection() const { return m_values.editSelection; }
    void SetEditSelection(CEditSelection* selection) { m_values.editSelection = selection; }
    // The dialog of a track's program changes; the main frame installs it.
    CTrackToneEditor* ToneEditor() const { return m_values.toneEditor; }
    void SetToneEditor(CTrackToneEditor* editor) { m_values.toneEditor = editor; }
    CTrackPluginWindow* PluginWindow() const { return m_values.pluginWindow; }
    void SetPluginWindow(CTrackPluginWindow* window) { m_values.pluginWindow = window; }
    // The windows and services the score views call, each installed by its owner.
    CScoreViewPeers& Peers() { return m_values.peers; }
    const CScoreViewPeers& Peers() const { return m_values.peers; }

    // Everything above as one value, saved and restored as a whole.
    struct Values {
        CDocumentObserver* observer = nullptr;
        CTransportControl* transport = nullptr;
        CEditSelection* editSelection = nullptr;
        CTrackToneEditor* toneEditor = nullptr;
        CTrackPluginWindow* pluginWindow = nullptr;
        CScoreViewPeers peers;
    };
    const Values& GetValues() const { return m_values; }
    void SetValues(const Values& values) { m_values = values; }

private:
    Values m_values;
};

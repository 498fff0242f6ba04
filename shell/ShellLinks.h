#pragma once

#include "shell/ScoreViewPeers.h"

class CDocumentObserver;
class CEditSelection;
class CLineEventsModel;
class CPianoRollModel;
class CTextFileChooser;
class CTrackToneEditor;
class CTrackPluginWindow;
class CTransportControl;

// What the window layer installs for the services below it to reach: the
// observer of the state's changes, the transport, the one edit selection, the
// piano roll's notes, the controller lane's values, the track tone editor, the
// save dialog of text files and the score views' peers. None is owned; each is null while none is installed.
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
    // The piano roll's notes over the current track; the main frame installs it.
    CPianoRollModel* PianoRoll() const { return m_values.pianoRoll; }
    void SetPianoRoll(CPianoRollModel* model) { m_values.pianoRoll = model; }
    // The controller lane's values over the current track; the main frame installs it.
    CLineEventsModel* LineEvents() const { return m_values.lineEvents; }
    void SetLineEvents(CLineEventsModel* model) { m_values.lineEvents = model; }
    // The dialog of a track's program changes; the main frame installs it.
    CTrackToneEditor* ToneEditor() const { return m_values.toneEditor; }
    void SetToneEditor(CTrackToneEditor* editor) { m_values.toneEditor = editor; }
    CTrackPluginWindow* PluginWindow() const { return m_values.pluginWindow; }
    void SetPluginWindow(CTrackPluginWindow* window) { m_values.pluginWindow = window; }
    // The save dialog of text files; the main frame installs it.
    CTextFileChooser* TextFiles() const { return m_values.textFiles; }
    void SetTextFiles(CTextFileChooser* chooser) { m_values.textFiles = chooser; }
    // The windows and services the score views call, each installed by its owner.
    CScoreViewPeers& Peers() { return m_values.peers; }
    const CScoreViewPeers& Peers() const { return m_values.peers; }

    // Everything above as one value, saved and restored as a whole.
    struct Values {
        CDocumentObserver* observer = nullptr;
        CTransportControl* transport = nullptr;
        CEditSelection* editSelection = nullptr;
        CPianoRollModel* pianoRoll = nullptr;
        CLineEventsModel* lineEvents = nullptr;
        CTrackToneEditor* toneEditor = nullptr;
        CTrackPluginWindow* pluginWindow = nullptr;
        CTextFileChooser* textFiles = nullptr;
        CScoreViewPeers peers;
    };
    const Values& GetValues() const { return m_values; }
    void SetValues(const Values& values) { m_values = values; }

private:
    Values m_values;
};

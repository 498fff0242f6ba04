#pragma once

#include "shell/DocumentObserver.h"

// An observer that hears nothing: what is told while there are no windows.
class CNoObserver : public CDocumentObserver {
public:
    virtual ~CNoObserver() = default;
    void ModifiedChanged(bool) override {}
    void SongEdited(const SongEditScope&) override {}
    void WorkModeChanged(int) override {}
    void EditingViewChanged(int) override {}
    void InputCursorMoved(int) override {}
};

// What the services of the application state ask of the windows above them:
// the observer told of the state's changes, the MIDI output, the dialogs of a
// track's sound, the note-input windows and the on-screen keyboard. The main
// frame answers for its windows. User-interface thread only.
class CWindowLayer {
public:
    // Told of the state's changes.
    virtual CDocumentObserver& Observer() = 0;
    // Opens the MIDI output port when it is closed, before a note is heard.
    virtual void OpenMidiOutput() = 0;
    // The tone-colour dialog for the song's track at the tick, modal; whether
    // there was one to show.
    virtual bool EditTrackTones(int track, int tick) = 0;
    // The editor of the track's plug-in slot; whether there was one to show.
    virtual bool ShowTrackPluginWindow(int track, int slot) = 0;
    // The note-input windows show the input state again at once.
    virtual void UpdateInputButtons() = 0;
    // Whether the MIDI keyboard window's piano shows.
    virtual bool IsKeyboardShown() const = 0;

protected:
    ~CWindowLayer() = default;
};

// The windows as the services reach them, there before any window is: the
// main frame hands itself over once it is made (Attach) and takes itself back
// as it goes (Detach). Without windows nothing is told or shown and no
// keyboard shows. User-interface thread only.
class CWindowLayerLink final : public CWindowLayer {
public:
    CWindowLayerLink() = default;
    CWindowLayerLink(const CWindowLayerLink&) = delete;
    CWindowLayerLink& operator=(const CWindowLayerLink&) = delete;

    void Attach(CWindowLayer& windows) { m_windows = &windows; }
    // Only the windows attached leave.
    void Detach(const CWindowLayer& windows) {
        if (m_windows == &windows)
            m_windows = &m_none;
    }

    CDocumentObserver& Observer() override { return m_windows->Observer(); }
    void OpenMidiOutput() override { m_windows->OpenMidiOutput(); }
    bool EditTrackTones(int track, int tick) override { return m_windows->EditTrackTones(track, tick); }
    bool ShowTrackPluginWindow(int track, int slot) override { return m_windows->ShowTrackPluginWindow(track, slot); }
    void UpdateInputButtons() override { m_windows->UpdateInputButtons(); }
    bool IsKeyboardShown() const override { return m_windows->IsKeyboardShown(); }

private:
    // No windows: nothing to tell or show.
    class CNoWindows final : public CWindowLayer {
    public:
        CDocumentObserver& Observer() override { return m_observer; }
        void OpenMidiOutput() override {}
        bool EditTrackTones(int, int) override { return false; }
        bool ShowTrackPluginWindow(int, int) override { return false; }
        void UpdateInputButtons() override {}
        bool IsKeyboardShown() const override { return false; }

    private:
        CNoObserver m_observer;
    };

    CNoWindows m_none;
    CWindowLayer* m_windows = &m_none;
};

#pragma once

#include "shell/WindowLayer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace nvtest {

// The windows above the services as a test has them: the observer handed in
// (one that hears nothing when none is), every other request recorded as
// "Name(arguments)". Attached to the services' link for as long as it lives.
class CRecordedWindowLayer final : public CWindowLayer {
public:
    explicit CRecordedWindowLayer(CWindowLayerLink& link) : m_link(link), m_observer(m_quiet) { m_link.Attach(*this); }
    CRecordedWindowLayer(CWindowLayerLink& link, CDocumentObserver& observer) : m_link(link), m_observer(observer) {
        m_link.Attach(*this);
    }
    ~CRecordedWindowLayer() { m_link.Detach(*this); }
    CRecordedWindowLayer(const CRecordedWindowLayer&) = delete;
    CRecordedWindowLayer& operator=(const CRecordedWindowLayer&) = delete;

    CDocumentObserver& Observer() override { return m_observer; }
    void OpenMidiOutput() override { calls.emplace_back("OpenMidiOutput()"); }
    bool EditTrackTones(int track, int tick) override {
        calls.push_back("EditTrackTones(" + std::to_string(track) + "," + std::to_string(tick) + ")");
        return toneEditor;
    }
    bool ShowTrackPluginWindow(int track, int slot) override {
        calls.push_back("ShowTrackPluginWindow(" + std::to_string(track) + "," + std::to_string(slot) + ")");
        return pluginWindow;
    }
    void UpdateInputButtons() override { calls.emplace_back("UpdateInputButtons()"); }
    bool IsKeyboardShown() const override { return keyboardShown; }

    // How often the call was recorded.
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

    std::vector<std::string> calls;
    // Whether the MIDI keyboard window's piano shows, and whether the tone-colour
    // dialog and the plug-in window are there to show.
    bool keyboardShown = false;
    bool toneEditor = true;
    bool pluginWindow = true;

private:
    CNoObserver m_quiet;
    CWindowLayerLink& m_link;
    CDocumentObserver& m_observer;
};

} // namespace nvtest

#pragma once

#include "model/TrackPluginSlots.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CSmpEffect;
class CVstManager;
class QSettings;

// The modal window in which a plug-in's own editor runs. The test operations
// own the last one they made.
class CEffectEditorWindow {
public:
    virtual ~CEffectEditorWindow() = default;
    virtual void RunModal(CSmpEffect& plugin, int loadedIndex) = 0;
};

// The plug-in test panel's operations over the engine's loaded plug-ins, and
// the loaders no window calls. They show nothing themselves: texts come back
// as results for the window layer to show.
//
// Threads: the user-interface thread only, like the engine's loads.
class CPluginTestOps {
public:
    // The profile group the plug-in loader reads.
    static constexpr const char* kLoadSection = "Load";
    static constexpr int kLoadedPluginsCaptionRow = 1585;
    // A loaded plug-in's line: "%1" the address of its AEffect.
    static constexpr int kPluginAddressRow = 1586;

    // The window a plug-in's editor runs in (null shows none) and a track's
    // MIDI channel, 0-based (null: 0).
    CPluginTestOps(CVstManager& engine, std::function<std::unique_ptr<CEffectEditorWindow>()> makeEditorWindow,
                   std::function<int(int track)> trackChannel);
    ~CPluginTestOps();
    CPluginTestOps(const CPluginTestOps&) = delete;
    CPluginTestOps& operator=(const CPluginTestOps&) = delete;

    // Runs the editor of the loaded plug-in, which becomes the panel's current
    // one, in a modal window when it reports an editor rectangle.
    void ShowEffectEditor(int loadedIndex);
    // The text left in one buffer after the product, effect name and vendor
    // questions; empty without a plug-in at the index.
    QString GetEffectDisplayName(int loadedIndex);
    // The loaded plug-ins as the message shows them.
    PluginMessage ShowLoadedPlugins() const;
    // Loads every plug-in of the instrument list and names the instruments by
    // their files.
    void LoadAllInstruments();
    // Asks every slot's plug-in its program name and the last track's
    // instrument the name of key 0 on the track's channel; that name.
    QString QueryTrackKeyNames();
    int GetTestPluginIndex() const { return m_testPluginIndex; }
    // The panel's current plug-in to the program.
    bool SetTestPluginProgram(int program);

    // Loads the plug-ins the profile's group "Load" names, with their channel
    // masks, bank files and programs, and links the chains it names.
    // The number loaded.
    int LoadProfilePlugins(QSettings& profile);
    // Loads the plug-ins a track's slots name, found by file title in the
    // lists, and shows the plug-in window of each.
    void LoadTrackSlotPluginsByName(int track);
    // Every slot's path, in track and slot order.
    std::vector<QString> ListSlotPaths() const;

private:
    CVstManager& m_engine;
    std::function<std::unique_ptr<CEffectEditorWindow>()> m_makeEditorWindow;
    std::function<int(int track)> m_trackChannel;
    int m_testPluginIndex = -1;
    std::unique_ptr<CEffectEditorWindow> m_editorWindow;
};

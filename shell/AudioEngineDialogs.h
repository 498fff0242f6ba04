#pragma once

class QWidget;

// The audio engine's own dialogs, which the Setting menu opens; the engine
// installs them with itself. Each may throw a std::exception whose text the
// caller shows. User-interface thread only.
class CAudioEngineDialogs {
public:
    virtual ~CAudioEngineDialogs() = default;
    // The wave-in and wave-out devices; on OK the engine runs on the ones chosen.
    virtual void EditDevices(QWidget* parent) = 0;
    // The plug-in folders and the plug-ins found in them.
    virtual void EditPluginSettings(QWidget* parent) = 0;
};

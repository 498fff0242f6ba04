#pragma once

#include "audio/VstManager.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class CSmpEffect;
class CSmpVSTHost;

// A floating frame for a plug-in's editor: the loaded plug-in it shows, the
// window and editor rectangles and a title. The plug-in test panel's modal
// editor (ShowModalEditor) is the one way it is used; the frame itself is kept
// for plug-ins that ask their host for a window of their own.
//
// User-interface thread only.
class CEffectWnd : public QWidget {
public:
    // What the window adds around the editor.
    static constexpr int kFrameWidth = 8;
    static constexpr int kFrameHeight = 26;
    // The least client area of the modal editor.
    static constexpr int kMinModalSize = 100;
    static constexpr int kIdlePeriodMs = 20;
    static constexpr const char* kNoEditorTrace = "This plug does not have an editor!\n";
    static constexpr const char* kOpenTrace = "HOST> Open editor...\n";
    static constexpr const char* kRectTrace = "HOST> Get editor rect..\n";
    static constexpr const char* kCloseTrace = "HOST> Close editor..\n";

    explicit CEffectWnd(CSmpVSTHost& host, QWidget* parent = nullptr);

    void SetPluginIndex(int index) { m_pluginIndex = index; }
    int GetPluginIndex() const { return m_pluginIndex; }
    // The loaded plug-in at the index; null for none.
    CSmpEffect* GetPlugin() const;
    // The window around an editor rectangle: 8 pixels wider and 26 higher; the
    // window takes that size.
    QRect ComputeWindowRect(const QRect& editor);
    // The plug-in asks for another editor size.
    void ResizeEditor(int width, int height);
    // The editor's idle call, under the plug-in's lock, when the plug-in's
    // editor is shown in a window.
    void IdleEditor();
    const QRect& WindowRect() const { return m_windowRect; }
    const QRect& EditorRect() const { return m_editorRect; }
    QString Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    virtual bool IsAlwaysOnTop() const { return false; }
    virtual QString KindLetter() const { return QStringLiteral("E"); }

    // The modal editor of the plug-in test panel: refused, with its trace, for a
    // plug-in without the editor flag; otherwise a modal window captioned with
    // the caption, whose editor idles every 20 ms until the window is closed.
    // The editor is embedded only when canEmbed (a display server's window).
    // Whether the window ran.
    static bool ShowModalEditor(CSmpEffect& plugin, const QString& caption, bool canEmbed, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CSmpVSTHost& m_host;
    int m_pluginIndex = -1;
    QRect m_windowRect;
    QRect m_editorRect;
    QString m_title;
};

// The engine's modal editor window for the test panel: the loaded plug-in's
// own list entry is its caption.
class CModalEditorWindow : public CEffectEditorWindow {
public:
    CModalEditorWindow(CVstManager& engine, std::function<bool()> canEmbed, QWidget* parent)
        : m_engine(engine), m_canEmbed(std::move(canEmbed)), m_parent(parent) {}
    void RunModal(CSmpEffect& plugin, int loadedIndex) override;
    bool Ran() const { return m_ran; }

private:
    CVstManager& m_engine;
    std::function<bool()> m_canEmbed;
    QWidget* m_parent;
    bool m_ran = false;
};

// An editor of a plug-in's parameters drawn by the host, for plug-ins without
// their own: it only knows whether it was opened.
class CVstDefEditorCtrl {
public:
    virtual ~CVstDefEditorCtrl() = default;
    virtual int Open() {
        m_opened = 1;
        return 1;
    }
    virtual void Close() {}
    virtual void Idle() {}
    int IsOpened() const { return m_opened; }

private:
    int m_opened = 0;
};

// A parameter value of 0..1 as a whole percentage, rounded: "%d%%".
QString FormatPercentValue(float value);

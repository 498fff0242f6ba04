/*
 * Runs a plug-in's own editor in a modal window and keeps the rectangles of a frame window for it.
 * CModalEditorWindow finds the caption and decides on embedding, ShowModalEditor() refuses a
 * plug-in without an editor, and the dialog then sends effEditOpen, effEditGetRect, repeated
 * effEditIdle and finally effEditClose. The dialog's idle and close calls depend on one flag, set
 * once the open call has returned.
 */
#include "app/plugins/EffectWnd.h"

#include "audio/SmpEffect.h"
#include "audio/SmpVSTHost.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

// Flushes each line, so it is out before the plug-in call that follows, even if that call never
// returns.
void Trace(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// The modal editor's window: the editor opened when it first shows, idled
// while it is up, and closed with the window.
class CModalEditorDialog : public QDialog {
public:
    CModalEditorDialog(CSmpEffect& plugin, bool canEmbed, QWidget* parent) : QDialog(parent), m_plugin(plugin), m_embed(canEmbed) {
        if (m_embed)
            setAttribute(Qt::WA_NativeWindow);
        m_idle.setInterval(CEffectWnd::kIdlePeriodMs);
        // The timer also runs for a window that embeds nothing; m_open keeps effEditIdle from an
        // editor that was not opened.
        connect(&m_idle, &QTimer::timeout, this, [this] {
            if (m_open)
                m_plugin.Dispatcher(vst2::effEditIdle);
        });
        resize(CEffectWnd::kMinModalSize, CEffectWnd::kMinModalSize);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        // A dialog can be shown again after being hidden; the editor is opened the first time
        // only.
        if (m_started)
            return;
        m_started = true;
        m_idle.start();
        // Without a display server's window the plug-in has nothing to draw in.
        if (!m_embed)
            return;
        Trace(CEffectWnd::kOpenTrace);
        m_plugin.Dispatcher(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(winId()));
        // Set only now, so an idle tick that gets through while the plug-in is still inside
        // effEditOpen is dropped.
        m_open = true;
        Trace(CEffectWnd::kRectTrace);
        vst2::ERect* rect = nullptr;
        m_plugin.Dispatcher(vst2::effEditGetRect, 0, 0, &rect);
        // A pointer left null keeps the starting size. Each side is raised on its own: 400 by 60
        // becomes 400 by 100.
        if (rect != nullptr)
            resize(std::max(rect->right - rect->left, CEffectWnd::kMinModalSize),
                   std::max(rect->bottom - rect->top, CEffectWnd::kMinModalSize));
    }
    // QDialog sends accept, reject and the close button through here, so the editor is closed
    // while its parent window still exists. Idling stops first, and clearing m_open keeps a second
    // call from closing the editor twice.
    void done(int) override {
        m_idle.stop();
        if (m_open) {
            Trace(CEffectWnd::kCloseTrace);
            m_plugin.Dispatcher(vst2::effEditClose);
            m_open = false;
        }
        QDialog::done(1);
    }

private:
    CSmpEffect& m_plugin;
    bool m_embed;
    bool m_started = false;
    bool m_open = false;
    QTimer m_idle;
};

} // namespace

CEffectWnd::CEffectWnd(CSmpVSTHost& host, QWidget* parent) : QWidget(parent, Qt::Tool), m_host(host) {}

CSmpEffect* CEffectWnd::GetPlugin() const {
    return m_pluginIndex < 0 || m_pluginIndex >= m_host.GetPluginCount() ? nullptr : m_host.GetPlugin(m_pluginIndex);
}

QRect CEffectWnd::ComputeWindowRect(const QRect& editor) {
    m_editorRect = editor;
    m_windowRect = QRect(editor.x(), editor.y(), editor.width() + kFrameWidth, editor.height() + kFrameHeight);
    resize(m_windowRect.size());
    return m_windowRect;
}

void CEffectWnd::ResizeEditor(int width, int height) { ComputeWindowRect(QRect(m_editorRect.topLeft(), QSize(width, height))); }

void CEffectWnd::IdleEditor() {
    CSmpEffect* plugin = GetPlugin();
    if (plugin == nullptr || !plugin->IsLoaded() || !plugin->IsEditorOpen())
        return;
    std::lock_guard lock(plugin->Lock());
    plugin->Dispatcher(vst2::effEditIdle);
}

// Closing only hides the frame, so the object keeps its index, rectangles and title and can be
// shown again.
void CEffectWnd::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

bool CEffectWnd::ShowModalEditor(CSmpEffect& plugin, const QString& caption, bool canEmbed, QWidget* parent) {
    if (!plugin.IsLoaded() || (plugin.GetAEffect()->flags & vst2::effFlagsHasEditor) == 0) {
        Trace(kNoEditorTrace);
        return false;
    }
    CModalEditorDialog dialog(plugin, canEmbed, parent);
    dialog.setWindowTitle(caption);
    dialog.exec();
    return true;
}

void CModalEditorWindow::RunModal(CSmpEffect& plugin, int /*loadedIndex*/) {
    // The caption is the list entry of the plug-in that is loaded, whichever
    // list holds it.
    const QString path = QString::fromStdString(plugin.GetPath());
    QString caption;
    for (const std::vector<VstPluginInfo>* list : {&m_engine.InstrumentList(), &m_engine.EffectList()}) {
        const auto found = std::find_if(list->begin(), list->end(),
                                        [&path](const VstPluginInfo& info) { return info.pathname == path; });
        // The instrument list is searched first and the first non-empty name wins; a path in
        // neither list leaves the caption empty.
        if (found != list->end() && caption.isEmpty())
            caption = found->pluginname;
    }
    // Without a callback, only Qt's X11 platform embeds.
    const bool embed = m_canEmbed ? m_canEmbed() : QGuiApplication::platformName() == QStringLiteral("xcb");
    m_ran = CEffectWnd::ShowModalEditor(plugin, caption, embed, m_parent);
}

QString FormatPercentValue(float value) {
    // The cast cuts the fraction, so adding a half rounds: 0.126 gives 13.1 and then "13%".
    return QString::asprintf("%d%%", static_cast<int>(value * 100.0f + 0.5f));
}

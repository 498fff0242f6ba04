#pragma once

#include "dialogs/DialogImpl.h"
#include "model/TrackPluginSlots.h"
#include "ui/BaseCtrl.h"

#include <QTimer>

#include <cstdint>
#include <functional>

class CFileChooser;
class CSmpEffect;
class CVstManager;
class QComboBox;
class QLineEdit;
class QPushButton;

// The native child window a plug-in's editor is made in. It draws only its
// text; the editor covers it.
class CVstEffWndCtrl : public CBaseCtrl {
public:
    explicit CVstEffWndCtrl(QWidget* parent = nullptr);
    void SetText(const QString& text);
    const QString& Text() const { return m_text; }

protected:
    void OnDrawBackground(QPainter& painter) override;
    void OnDrawForeground(QPainter& painter) override;
    // A double click belongs to the editor, never to the window.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString m_text;
};

// The plug-in window: the editor of one slot of one track at a time, under the
// slot's program list and the track's channel. It lives for the whole run in
// the frame's tool window; OK, Cancel and the close box hide it, and an open
// editor stays open and keeps its idle calls.
//
// The editor needs a window of the display server: on the xcb platform the
// editor host's X window is handed to the plug-in. Elsewhere (offscreen, or
// Wayland without XWayland) the window shows the program list and no editor.
//
// It names the open editor's plug-in by its handle, so that a plug-in unloaded
// under it is never called; the frame closes the editor before it unloads.
//
// User-interface thread only.
class CVstEffWndDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 394;
    enum : int { kPrograms = 3223, kChannel = 3239, kLoadBank = 3224, kSaveBank = 3225, kSpare = 3226, kLabel = 3227 };
    // The caption ("VST Plug-in") until an editor shows, the program list's
    // label and the bank buttons.
    static constexpr int kCaptionRow = 1339;
    static constexpr int kLabelRow = 1579;
    static constexpr int kLoadBankRow = 1582;
    static constexpr int kSaveBankRow = 1583;
    // RGB(100, 100, 136).
    static constexpr std::uint32_t kBackground = 0x00886464;
    // The band above the editor that holds the program list.
    static constexpr int kBandHeight = 30;
    static constexpr int kMinEditorWidth = 200;
    static constexpr int kMinEditorHeight = 100;
    static constexpr int kIdlePeriodMs = 20;
    // The show mode of ShowPluginWindow that shows the window.
    static constexpr int kShow = 5;

    struct Services {
        CVstManager* engine = nullptr;
        // The slots of the song's track, to read (a program chosen is stored
        // through storeProgram); null for a track the song does not have.
        std::function<const CTrackPluginSlots*(int track)> trackSlots;
        // Asks for the bank files of the bank buttons; null: they do nothing.
        CFileChooser* bankFiles = nullptr;
        // Whether editors can be embedded; null: on the xcb platform.
        std::function<bool()> canEmbed;
        // Stores a program the plug-in took as its slot's program, as one edit
        // of the song; null stores nothing.
        std::function<void(int track, int slot, int program)> storeProgram;
        // The current track's MIDI channel, 0-based; null: 0.
        std::function<int()> currentChannel;
    };
    // The program list of a plug-in without programs, and the channel line
    // ("%1" the channel, from 1).
    static constexpr int kNoProgramsRow = 1580;
    static constexpr int kChannelRow = 1581;

    CVstEffWndDlg(Services services, QWidget* parent = nullptr);
    ~CVstEffWndDlg() override;

    // With show non-zero, opens the slot's editor and shows the window; with 0,
    // closes the open editor first when closeEditor is non-zero, then hides it.
    void ShowPluginWindow(int track, int slot, int show, int closeEditor);
    // 1 when an editor is shown (or was already, or an error occurred), 0 when
    // the slot has nothing to show.
    int OpenSlotEditor(int track, int slot);
    // 1 when an editor was open.
    int CloseEditor();
    // The engine once the frame has one; the open editor is closed first.
    void SetEngine(CVstManager* engine);
    // The band's texts in the current language, with the channel line and the
    // entry of a plug-in without programs; the caption names the open editor's
    // plug-in again.
    void ApplyUiTexts();

    int ShownTrack() const { return m_track; }
    int ShownSlot() const { return m_slot; }
    // The plug-in whose editor is open; null for none.
    CSmpEffect* EditorPlugin() const;
    // Whether the open editor was handed a native window.
    bool IsEditorEmbedded() const { return m_embedded; }
    CVstEffWndCtrl& EditorHost() const { return *m_host; }
    QComboBox& Programs() const { return *m_programs; }
    QLineEdit& ChannelText() const { return *m_channel; }
    bool IsIdling() const { return m_idle.isActive(); }

    // The timer's work: the open editor's idle call.
    void OnIdleTimer();
    void OnProgramChosen(int position);
    // The program list shows the open editor's slot's program (after it changed
    // under the window).
    void ShowSlotProgram();

    // OK, Cancel and the close box: the window hides, the editor stays open.
    void reject() override;
    void accept() override;

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr DialogTemplate kTemplate{kDialogId, false, nullptr, true, true};
    static const ControlText kControlTexts[];

    void SetPluginSize(int width, int height);
    // The width the band's controls take.
    int BandWidth() const;
    void OpenEditor(CSmpEffect& plugin);
    bool CanEmbed() const;
    const PluginSlot* ShownSlotRecord() const;
    // The bank buttons: the shown slot's plug-in's bank loaded from a file
    // (save false) or saved to one; a failure is told in a box.
    void RunBankDialog(bool save);
    // The loaded plug-in's programs into the list, and the current track's channel text.
    void ShowPrograms(CVstManager& engine, int loadedIndex);

    Services m_services;
    int m_track = -1;
    int m_slot = 0;
    PluginHandle m_editor;
    bool m_embedded = false;
    CVstEffWndCtrl* m_host;
    QComboBox* m_programs;
    QLineEdit* m_channel;
    QPushButton* m_loadBank;
    QPushButton* m_saveBank;
    QString m_channelText;
    // The open editor's plug-in's name, the caption while it is open.
    QString m_title;
    QTimer m_idle;
};

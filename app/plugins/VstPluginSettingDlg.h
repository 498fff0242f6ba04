#pragma once

#include "dialogs/DialogImpl.h"
#include "ui/BaseCtrl.h"

#include <QString>

#include <functional>

class CVstManager;
class QCheckBox;
class QListWidget;
class QPushButton;
class QTreeWidget;

// The plug-in folders, the scan and the plug-ins found, and whether the scan
// runs at every start ("VST_AUTO_CHECK"). The folder list, the scan and the
// plug-in lists are the engine's; the dialog shows them and starts the
// operations. Its scans (Update Plugins, and at opening when no instrument is
// listed) are the engine's scan, run on a worker behind the progress window;
// below the plug-ins it lists, greyed, the libraries the engine's last scan left
// out because their probe got no answer, with why. Opening while the engine's
// start-up listing still runs waits for it behind the progress window.
// User-interface thread only (but for the scan's worker, which runs the
// engine's scan job, a copy of what it needs, and the wait for the start-up
// listing).
class CVstPluginSettingDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 395;
    enum : int {
        kFoldersLabel = 3227, kFolders = 3287, kAdd = 3235, kDelete = 3233, kUpdate = 3234,
        kAutoCheck = 2254, kPluginsLabel = 3229, kPlugins = 3113
    };
    // Rows of the text table.
    enum Row : int {
        kCaptionRow = 1188, kFoldersRow = 1189, kAddRow = 1190, kDeleteRow = 1191, kUpdateRow = 1192,
        kAutoCheckRow = 1193, kPluginsRow = 1194, kNameColumnRow = 1195, kTypeColumnRow = 1196,
        kPathColumnRow = 1197, kInstrumentTypeRow = 1198, kEffectTypeRow = 1199, kInvalidTypeRow = 1200,
        // The type column of a library the last scan left out, by why, and the
        // tip of its row.
        kTimedOutRow = 1588, kCrashedRow = 1589, kNotProbedRow = 1590, kLeftOutTipRow = 1591
    };
    static constexpr int kNameWidth = 100;
    static constexpr int kTypeWidth = 80;
    static constexpr int kPathWidth = 248;

    struct Services {
        CVstManager* engine = nullptr;
        // The folder chooser, owned by the window; empty when nothing was chosen.
        std::function<QString(QWidget* parent)> chooseFolder;
        // "VST_AUTO_CHECK", and its writing with the settings file at once.
        std::function<int()> autoCheck;
        std::function<void(int)> saveAutoCheck;
    };

    CVstPluginSettingDlg(Services services, QWidget* parent = nullptr);

    // The plug-in list from the engine's lists: the instruments first, then the
    // effects, each numbered from "01: ", then (greyed, unnumbered) what the
    // engine's last scan left out; the track form's selectors refilled.
    void FillPluginList();
    // The engine's plug-in folders into the folder list.
    void FillFolderList();

    void OnAdd();
    void OnDelete();
    void OnUpdate();
    void OnAutoCheckClicked();

    QListWidget& Folders() const { return *m_folders; }
    QTreeWidget& Plugins() const { return *m_plugins; }
    QCheckBox& AutoCheck() const { return *m_autoCheck; }

protected:
    void LoadTexts() override;
    void OnInitDialog() override;

private:
    static constexpr DialogTemplate kTemplate{kDialogId};
    // Close ends the dialog as OK does.
    static constexpr int kCloseId = 1;
    static const ControlText kControlTexts[];

    // The box from the setting; a value outside 0..2 is stored as 0 first.
    void ShowAutoCheck();
    QString TypeText(int type) const;
    // The engine's scan on a worker behind the progress window; what it found
    // added to the engine's lists. The start-up listing is finished first.
    void ScanBehindProgress();
    // The engine's start-up listing, waited for behind the progress window when
    // it still runs, and put in.
    void FinishStartupListing();

    Services m_services;
    QListWidget* m_folders;
    QTreeWidget* m_plugins;
    QCheckBox* m_autoCheck;
};

// A sample of a font: with the flag its text is "1234567", without it the
// font's face name. Nothing shows one yet.
class CVstStParamCtrl : public CBaseCtrl {
public:
    explicit CVstStParamCtrl(QWidget* parent = nullptr) : CBaseCtrl(parent) {}
    void SetSampleFont(const QFont& font, bool sample);
    const QString& Text() const { return m_text; }

protected:
    void OnDrawForeground(QPainter& painter) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString m_text;
};

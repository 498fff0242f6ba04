#pragma once

#include "dialogs/DialogImpl.h"
#include "shell/IESpyEvent.h"
#include "shell/WebDownload.h"

#include <QImage>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

#include <map>
#include <memory>
#include <set>
#include <vector>

class CAppSettings;
class CLangTexts;
class CIeEventDlg;

// What the online score library reaches of the rest of the program. The main
// frame implements it. User-interface thread only.
class CIeEventHost {
public:
    virtual bool IsPlaying() const = 0;
    virtual void StopPlayback() = 0;
    // The file opened as the current song, after the save prompt when the song
    // has changes; 1 when it was opened, 0 when refused or cancelled.
    virtual int OpenFile(const QString& path) = 0;
    // The finishing steps of an open (the file is not added to the recent files).
    virtual void OnFileOpened(const QString& path) = 0;
    virtual void RefreshAll() = 0;
    // The address opened by the desktop's browser.
    virtual void ShellOpen(const QUrl& address) = 0;

protected:
    ~CIeEventHost() = default;
};

// The panel's page view: Qt's text browser, which runs no script and follows
// no link by itself; its images come from the panel, which fetches them.
class COnlinePageView final : public QTextBrowser {
public:
    COnlinePageView(CIeEventDlg& panel, QWidget* parent);
    QVariant loadResource(int type, const QUrl& name) override;

private:
    CIeEventDlg& m_panel;
};

// The online score library: the pages of the library server named by the
// setting "WBSCORE_DOM" in a page view, with home, back, forward and reload
// buttons, the download centre link and the auto-run check box. Pages (HTML
// only, never a script) and their images are fetched by the panel itself,
// within kMaxPageBytes each; a click on a link to a song or style file hands
// the link's own address to the downloads (CIESpyEvent), and an arrived song
// opens as the current song after the save prompt. Addresses that hold the
// advertising host after their first character are never fetched.
//
// It is a pane inside the frame's tool window, made hidden at start-up and
// kept for the run; nothing is fetched until the window is first shown.
// User-interface thread only; the fetches end with the panel.
class CIeEventDlg : public CDialogImpl {
public:
    static constexpr int kDialogId = 404;
    static constexpr int kHomeButton = 3302;
    static constexpr int kBackButton = 3303;
    static constexpr int kForwardButton = 3304;
    static constexpr int kReloadButton = 3305;
    static constexpr int kBrowser = 3307;
    static constexpr int kAutoRun = 2254;
    static constexpr int kDownloadLink = 3392;
    static constexpr int kCaptionRow = 1138;
    static constexpr int kAutoRunRow = 1139;
    // The tool buttons' tips: "官方主页", "向后", "向前", "刷新".
    static constexpr int kHomeRow = 1772;
    static constexpr int kBackRow = 1773;
    static constexpr int kForwardRow = 1774;
    static constexpr int kReloadRow = 457;
    // "下载中心" and "风格下载成功!".
    static constexpr int kDownloadCentreRow = 1775;
    static constexpr int kStyleArrivedRow = 1776;

    static constexpr qint64 kMaxPageBytes = 4 * 1024 * 1024;
    // The advertising network's host, whose addresses the panel never fetches.
    static constexpr const char* kAdvertisingHost = "ads.notavera.invalid";
    // The library server's pages below its base.
    static constexpr const char* kScorePage = "nvonline/score.php";
    static constexpr const char* kDownloadPage = "download/index.php";
    static constexpr const char* kWebSettingsPage = "nvonline/WebSetting.ini";

    CIeEventDlg(CIeEventHost& host, CAppSettings& settings, platform::CUiPoster& poster, const CLangTexts& texts,
                QWidget& window, int timeoutMs = CWebDownload::kTimeoutMs);
    ~CIeEventDlg() override;

    // Right edge 32 pixels left of the frame's, top 158 pixels below the frame's.
    void PlaceBesideFrame(const QWidget& frame);
    // The caption and the check box's text, and the dialog colour.
    void LoadTexts() override;

    // The library server's base ("WBSCORE_DOM", its default when empty).
    QUrl ServerBase() const;
    QUrl ScorePageAddress() const;
    QUrl DownloadPageAddress() const;
    QUrl SiteRoot() const;

    // The address of the last top-level page that arrived (the score page's
    // before any did).
    const QUrl& PageAddress() const { return m_pageAddress; }
    // The address of the link under the mouse pointer, as the view reports it.
    const QString& LinkText() const { return m_linkText; }
    bool IsBackEnabled() const;
    bool IsForwardEnabled() const;
    CIESpyEvent& Sink() { return *m_sink; }
    QTextBrowser& View() const { return *m_view; }

    // The page at the address shown, fetched afresh; the history gains it.
    void Navigate(const QUrl& address);
    // A link of the page clicked, with its own address.
    void OnLinkClicked(const QUrl& link);
    void OnHome();
    void OnBack();
    void OnForward();
    // The page fetched again; with bypassCache its images are fetched again too.
    void OnReload(bool bypassCache);
    // The time-out of the fetches started from now on.
    void SetTimeoutMs(int timeoutMs);
    // The web settings file fetched for the version check.
    void DownloadWebSettings();

    // Whether the address may be fetched by the panel at all.
    static bool IsAdvertising(const QUrl& address);
    // The image the page asks for: held when it arrived, else fetched (once).
    QVariant ImageFor(const QUrl& name);

protected:
    void done(int code) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The page of the history's entry fetched; on arrival it becomes the page.
    void Load(const QUrl& address, int historyIndex);
    void OnPageFetched(const QUrl& address, int historyIndex, CWebDownload::Result result, const QByteArray& body);
    void ShowPage(const QString& html);
    void ShowFailure(const QUrl& address, const QString& reason);
    void UpdateButtons();
    void OnSongArrived(const CIESpyEvent::Outcome& outcome);
    void OnStyleArrived(const CIESpyEvent::Outcome& outcome);
    void OnDownloadFailed(const CIESpyEvent::Outcome& outcome);
    QString ReasonText(CIESpyEvent::Failure failure) const;

    CIeEventHost& m_host;
    CAppSettings& m_settings;
    platform::CUiPoster& m_poster;
    const CLangTexts& m_texts;
    QWidget& m_window;
    int m_timeoutMs;
    QUrl m_pageAddress;
    QString m_linkText;
    QString m_pageHtml;
    COnlinePageView* m_view;
    std::unique_ptr<CIESpyEvent> m_sink;
    std::unique_ptr<CWebDownload> m_page;
    std::vector<QUrl> m_history;
    int m_historyIndex = -1;
    bool m_started = false;
    Qt::KeyboardModifiers m_reloadModifiers;
    std::map<QUrl, QImage> m_images;
    std::set<QUrl> m_imagesAsked;
    std::map<QUrl, std::unique_ptr<CWebDownload>> m_imageFetches;
};

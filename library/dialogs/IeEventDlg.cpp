/*
 * Shows the online score pages in a panel, keeps a back and forward history, and sends clicked
 * songs and styles to a download sink. Page loads run through Load to OnPageFetched, which moves
 * the page address and the history only once the page has arrived. While the view lays a page out
 * it asks ImageFor for pictures; those not yet held are fetched in the background, and the page is
 * laid out again when one comes. The sink answers through hooks that open a song in the host or
 * show a message. m_pageAddress ties these together, as relative links and images are resolved
 * against it.
 */
#include "library/dialogs/IeEventDlg.h"

#include "platform/AppPaths.h"
#include "platform/MessageBox.h"
#include "platform/PathUtils.h"
#include "shell/AppSettings.h"
#include "shell/DownloadNames.h"
#include "shell/SettingsFile.h"
#include "shell/SongAccess.h"
#include "shell/WebSettingsFile.h"
#include "texts/LangTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// "下载失败：%1" and its reasons; "页面无法打开：%1".
constexpr int kDownloadFailedRow = 1509;
constexpr int kRefusedRow = 1510;
constexpr int kBadNameRow = 1511;
constexpr int kTooLargeRow = 1512;
constexpr int kNoAnswerRow = 1513;
constexpr int kNotSavedRow = 1514;
constexpr int kWrongContentRow = 1515;
constexpr int kPageFailedRow = 1516;


// The endings of addresses the view shows as pages; any other file is not a page.
bool IsPageAddress(const QUrl& address) {
    // The file name leaves out the query, so "list.PHP?f=a.zip" counts as ".php" and is a page,
    // while "song.mid" is not. An address that ends in a slash has no file name and so no dot, and
    // is a page too.
    const QString file = address.fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return true;
    static const QStringList kPageEndings = {QStringLiteral(".php"), QStringLiteral(".html"), QStringLiteral(".htm"),
                                             QStringLiteral(".asp"), QStringLiteral(".aspx"), QStringLiteral(".jsp")};
    return kPageEndings.contains(file.mid(dot).toLower());
}

// The tool buttons' faces, 17 x 17 pixels: the normal face, the face under the
// mouse or with the focus, the disabled face and the pushed face.
enum class Face { kHome, kBack, kForward, kReload };

// The shift moves the drawing right and down by that many pixels; the pushed face uses 1. The
// shapes reach to 14 of the 17 pixels, which leaves room for the shift and the pen's width.
QPixmap DrawFace(Face face, QColor ink, int shift) {
    QPixmap pixmap(17, 17);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(shift, shift);
    painter.setPen(QPen(ink, 1.6));
    painter.setBrush(ink);
    switch (face) {
    case Face::kHome: {
        const QPolygonF roof({QPointF(2, 8), QPointF(8, 2), QPointF(14, 8)});
        painter.drawPolygon(roof);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(4, 8, 8, 6));
        break;
    }
    case Face::kBack:
    case Face::kForward: {
        QPolygonF arrow({QPointF(2, 8), QPointF(8, 2), QPointF(8, 5.5), QPointF(14, 5.5), QPointF(14, 10.5),
                         QPointF(8, 10.5), QPointF(8, 14)});
        if (face == Face::kForward) {
            // Mirrors the arrow about x = 8: the tip goes from 2 to 14 and the shaft's end from 14
            // to 2.
            for (QPointF& point : arrow)
                point.setX(16 - point.x());
        }
        painter.drawPolygon(arrow);
        break;
    }
    case Face::kReload: {
        painter.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. This one
        // runs from 60 to 340 degrees and leaves a gap at the right; the arrow head drawn next
        // sits at its upper end.
        painter.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
        painter.setBrush(ink);
        painter.drawPolygon(QPolygonF({QPointF(9, 1), QPointF(13, 4), QPointF(9, 6)}));
        break;
    }
    }
    return pixmap;
}

QIcon MakeIcon(Face face) {
    QIcon icon;
    icon.addPixmap(DrawFace(face, QColor(0x40, 0x40, 0x40), 0), QIcon::Normal);
    icon.addPixmap(DrawFace(face, QColor(0x10, 0x60, 0xC0), 0), QIcon::Active);
    icon.addPixmap(DrawFace(face, QColor(0xB0, 0xB0, 0xB0), 0), QIcon::Disabled);
    icon.addPixmap(DrawFace(face, QColor(0x08, 0x30, 0x80), 1), QIcon::Selected);
    return icon;
}

struct ToolButton {
    int id;
    Face face;
    int tipRow;
};
// The order here is the order on the bar. The table supplies ids, icons and tips, but a new button
// also needs its own click connection in the constructor.
constexpr ToolButton kToolButtons[] = {{CIeEventDlg::kHomeButton, Face::kHome, CIeEventDlg::kHomeRow},
                                       {CIeEventDlg::kBackButton, Face::kBack, CIeEventDlg::kBackRow},
                                       {CIeEventDlg::kForwardButton, Face::kForward, CIeEventDlg::kForwardRow},
                                       {CIeEventDlg::kReloadButton, Face::kReload, CIeEventDlg::kReloadRow}};

} // namespace

COnlinePageView::COnlinePageView(CIeEventDlg& panel, QWidget* parent) : QTextBrowser(parent), m_panel(panel) {
    // With both kinds of opening off, a click only sends anchorClicked, and OnLinkClicked decides
    // what becomes of it.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant COnlinePageView::loadResource(int type, const QUrl& name) {
    // Only images; style sheets and anything else a page names stay unfetched.
    if (type != QTextDocument::ImageResource)
        return {};
    return m_panel.ImageFor(name);
}

CIeEventDlg::CIeEventDlg(CIeEventHost& host, CAppSettings& settings, platform::CUiPoster& poster,
                         const CLangTexts& texts, QWidget& window, int timeoutMs)
    : CDialogImpl({.id = kDialogId, .child = true}, &window), m_host(host), m_settings(settings), m_poster(poster),
      m_texts(texts), m_window(window), m_timeoutMs(timeoutMs),
      m_view(Named(new COnlinePageView(*this, this), kBrowser)),
      m_page(std::make_unique<CWebDownload>(poster, timeoutMs, kMaxPageBytes)) {
    // The controls are made and given their ids first, because the connections and the calls at
    // the constructor's end look them up by id.
    auto* bar = new QHBoxLayout;
    for (const ToolButton& tool : kToolButtons) {
        auto* button = Named(new QToolButton(this), tool.id);
        button->setAutoRaise(true);
        button->setIcon(MakeIcon(tool.face));
        button->setIconSize(QSize(17, 17));
        bar->addWidget(button);
    }
    auto* link = Named(new QLabel(this), kDownloadLink);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setOpenExternalLinks(false);
    bar->addWidget(link);
    auto* autoRun = Named(new QCheckBox(this), kAutoRun);
    const std::int32_t stored = m_settings.User().onlineAutoRun;
    // Set before the toggled signal is connected, so that showing the stored value does not write
    // the settings again. Any stored value but 1 leaves the box clear.
    autoRun->setChecked(stored == 1);
    bar->addWidget(autoRun);
    bar->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);

    connect(Control<QToolButton>(kHomeButton), &QToolButton::clicked, this, [this] { OnHome(); });
    connect(Control<QToolButton>(kBackButton), &QToolButton::clicked, this, [this] { OnBack(); });
    connect(Control<QToolButton>(kForwardButton), &QToolButton::clicked, this, [this] { OnForward(); });
    // Shift held with the click reloads everything; the click's own modifiers
    // count as well as the keyboard's.
    Control<QToolButton>(kReloadButton)->installEventFilter(this);
    connect(Control<QToolButton>(kReloadButton), &QToolButton::clicked, this, [this] {
        const Qt::KeyboardModifiers held = m_reloadModifiers | QApplication::keyboardModifiers();
        // Cleared after use, or a later click made from the keyboard would still count the Shift
        // of an earlier mouse click.
        m_reloadModifiers = {};
        OnReload(held.testFlag(Qt::ShiftModifier));
    });
    // The address is built anew at the click rather than taken from the link's text, so a server
    // changed in the settings since LoadTexts is respected.
    connect(link, &QLabel::linkActivated, this, [this] { m_host.ShellOpen(DownloadPageAddress()); });
    connect(autoRun, &QCheckBox::toggled, this, [this](bool checked) {
        m_settings.User().onlineAutoRun = checked ? 1 : 0;
        m_settings.SaveSettings();
    });
    connect(m_view, &QTextBrowser::anchorClicked, this, &CIeEventDlg::OnLinkClicked);
    connect(m_view, qOverload<const QUrl&>(&QTextBrowser::highlighted), this,
            [this](const QUrl& hovered) {
                // An empty address means the mouse has left the link, which clears the text.
                m_linkText = hovered.isEmpty() ? QString() : m_pageAddress.resolved(hovered).toString();
            });

    CIESpyEvent::Folders folders{platform::ProgramSubFolder(platform::kWebFilesFolder),
                                 GetStylesFolder().toStdU16String(), web_settings::FilePath()};
    CIESpyEvent::Hooks hooks{[this](const CIESpyEvent::Outcome& outcome) { OnSongArrived(outcome); },
                             [this](const CIESpyEvent::Outcome& outcome) { OnStyleArrived(outcome); },
                             {},
                             [this](const CIESpyEvent::Outcome& outcome) { OnDownloadFailed(outcome); }};
    m_sink = std::make_unique<CIESpyEvent>(poster, std::move(folders), std::move(hooks), timeoutMs);

    // The panel fills an outer window that it is given; the title, the position, the size and the
    // hiding are that window's.
    auto* windowLayout = new QVBoxLayout(&m_window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(this);
    // The size is in dialog units, so it grows with the panel's font.
    m_window.resize(DialogUnitsToPixels(170, 241, fontMetrics()));
    // The score page is only noted here; the first showEvent loads it.
    m_pageAddress = ScorePageAddress();
    UpdateButtons();
    LoadTexts();
}

CIeEventDlg::~CIeEventDlg() = default;

QUrl CIeEventDlg::ServerBase() const {
    QString base = m_settings.User().webScoreDomain;
    if (base.isEmpty())
        base = settings_file::DefaultWebScoreDomain();
    // Without the closing slash, resolving a relative name would replace the last part of the
    // path: "/a" with "b.php" gives "/b.php", whereas "/a/" gives "/a/b.php".
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return QUrl(base);
}

QUrl CIeEventDlg::ScorePageAddress() const {
    // The anchor is joined on as plain text and no '#' is added. If it brings one, what follows
    // becomes the fragment that ShowPage scrolls to.
    return QUrl(ServerBase().resolved(QUrl(QString::fromLatin1(kScorePage))).toString() +
                m_settings.GetOnlinePageAnchor());
}

QUrl CIeEventDlg::DownloadPageAddress() const {
    return QUrl(ServerBase().resolved(QUrl(QString::fromLatin1(kDownloadPage))).toString() +
                m_settings.GetOnlinePageAnchor());
}

// Resolving "/" keeps the server and drops whatever path the base has.
QUrl CIeEventDlg::SiteRoot() const { return ServerBase().resolved(QUrl(QStringLiteral("/"))); }

void CIeEventDlg::PlaceBesideFrame(const QWidget& frame) {
    const QRect outer = frame.frameGeometry();
    // The window stands inside the frame's right edge. With that edge at 1000, the frame's top at
    // 40 and a window 300 wide, it goes to x = 1000 - 32 - 300 = 668 and y = 198.
    m_window.move(outer.right() - 32 - m_window.frameGeometry().width(), outer.top() + 158);
}

void CIeEventDlg::LoadTexts() {
    m_window.setWindowTitle(m_texts.Row(kCaptionRow));
    Control<QCheckBox>(kAutoRun)->setText(m_texts.Row(kAutoRunRow));
    for (const ToolButton& tool : kToolButtons)
        Control<QToolButton>(tool.id)->setToolTip(m_texts.Row(tool.tipRow));
    // Both texts go in with one arg call: put in one after the other, a "%20" in the address could
    // be taken for a place marker. The address is escaped because it stands inside a quoted
    // attribute.
    Control<QLabel>(kDownloadLink)
        ->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                      .arg(DownloadPageAddress().toString().toHtmlEscaped(), m_texts.Row(kDownloadCentreRow)));
    ApplyDialogColor();
    update();
}

// Closing only hides the outer window, so the page, the history and the images are still there at
// the next show. The result code is not used.
void CIeEventDlg::done(int) { m_window.hide(); }

bool CIeEventDlg::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the release before the button does, so the modifiers are stored by the time
    // the button sends clicked.
    if (event->type() == QEvent::MouseButtonRelease)
        m_reloadModifiers = static_cast<QMouseEvent*>(event)->modifiers();
    return CDialogImpl::eventFilter(watched, event);
}

void CIeEventDlg::showEvent(QShowEvent* event) {
    CDialogImpl::showEvent(event);
    // A hidden panel fetches nothing: the score page comes with the first show.
    if (!m_started) {
        m_started = true;
        Navigate(m_pageAddress);
    }
}

bool CIeEventDlg::IsAdvertising(const QUrl& address) {
    return download_names::HoldsHost(address.toString(), QString::fromLatin1(kAdvertisingHost));
}

bool CIeEventDlg::IsBackEnabled() const { return m_historyIndex > 0; }

bool CIeEventDlg::IsForwardEnabled() const {
    // With three pages and index 1, both directions are open. At index -1, before any page has
    // arrived, neither is.
    return m_historyIndex >= 0 && m_historyIndex + 1 < static_cast<int>(m_history.size());
}

void CIeEventDlg::UpdateButtons() {
    Control<QToolButton>(kBackButton)->setEnabled(IsBackEnabled());
    Control<QToolButton>(kForwardButton)->setEnabled(IsForwardEnabled());
}

// The -1 marks a new visit, which OnPageFetched appends to the history instead of stepping within
// it.
void CIeEventDlg::Navigate(const QUrl& address) { Load(address, -1); }

void CIeEventDlg::Load(const QUrl& address, int historyIndex) {
    // Set here as well, so that a page loaded before the first show is not replaced by the score
    // page in showEvent.
    m_started = true;
    if (IsAdvertising(address))
        return;
    // Address and index are captured by value because the answer comes after this call has ended.
    m_page->Fetch(address, [this, address, historyIndex](CWebDownload::Result result, const QByteArray& body) {
        OnPageFetched(address, historyIndex, result, body);
    });
}

void CIeEventDlg::OnPageFetched(const QUrl& address, int historyIndex, CWebDownload::Result result,
                                const QByteArray& body) {
    if (result != CWebDownload::Result::kSaved) {
        // The page address and the history stay as they were, so a reload after a failure asks for
        // the last page that did arrive.
        ShowFailure(address, ReasonText(CIESpyEvent::FailureOf(result)));
        return;
    }
    // The completed top-level page becomes the page address.
    m_pageAddress = address;
    if (historyIndex < 0) {
        // Drops the pages ahead of the current one. With A, B, C and the index at A, a visit to D
        // cuts the list to A and leaves A, D with index 1; from index -1 the list starts empty.
        m_history.resize(static_cast<std::size_t>(m_historyIndex + 1));
        m_history.push_back(address);
        m_historyIndex = static_cast<int>(m_history.size()) - 1;
    } else {
        m_historyIndex = historyIndex;
    }
    UpdateButtons();
    ShowPage(QString::fromUtf8(body));
}

void CIeEventDlg::ShowPage(const QString& html) {
    // Kept because an image that arrives later has the same text laid out again. The page address
    // must be the new one by now, since setHtml asks for images that are resolved against it.
    m_pageHtml = html;
    m_view->document()->setBaseUrl(m_pageAddress);
    m_view->setHtml(html);
    // Comes after setHtml, as the anchor has to be in the document before the view can scroll to
    // it.
    if (!m_pageAddress.fragment().isEmpty())
        m_view->scrollToAnchor(m_pageAddress.fragment());
}

void CIeEventDlg::ShowFailure(const QUrl& address, const QString& reason) {
    // Emptied so that a late image of the previous page does not bring that page back over the
    // failure text.
    m_pageHtml.clear();
    m_view->setHtml(QStringLiteral("<p>%1</p><p>%2</p>")
                        .arg(m_texts.Row(kPageFailedRow).arg(reason).toHtmlEscaped(),
                             address.toString().toHtmlEscaped()));
}

// Answers at once and does not wait for the network: the held image, or nothing while a fetch is
// started or has failed. An address is asked for once, also after a failure; otherwise each new
// layout would fetch a missing image again. Reloading with Shift forgets what was asked.
QVariant CIeEventDlg::ImageFor(const QUrl& name) {
    const QUrl address = m_pageAddress.resolved(name);
    const auto held = m_images.find(address);
    if (held != m_images.end())
        return held->second;
    if (IsAdvertising(address) || !CWebDownload::IsAllowedAddress(address) || m_imagesAsked.count(address) != 0)
        return {};
    m_imagesAsked.insert(address);
    auto fetch = std::make_unique<CWebDownload>(m_poster, m_timeoutMs, kMaxPageBytes);
    // Taken before the pointer moves into the map; the download itself does not move, so the
    // reference stays good.
    CWebDownload& started = *fetch;
    m_imageFetches[address] = std::move(fetch);
    started.Fetch(address, [this, address](CWebDownload::Result result, const QByteArray& body) {
        m_imageFetches.erase(address);
        QImage image;
        if (result != CWebDownload::Result::kSaved || !image.loadFromData(body))
            return;
        m_images[address] = image;
        // The page laid out again with the image in place.
        if (!m_pageHtml.isEmpty())
            m_view->setHtml(m_pageHtml);
    });
    return {};
}

void CIeEventDlg::OnLinkClicked(const QUrl& link) {
    // A bare "#part" link scrolls within the page and makes no fetch and no history entry.
    if (link.scheme().isEmpty() && link.path().isEmpty() && !link.fragment().isEmpty()) {
        m_view->scrollToAnchor(link.fragment());
        return;
    }
    const QUrl address = m_pageAddress.resolved(link);
    const QString text = address.toString();
    m_linkText = text;
    // The sink sees the address first. An answer other than kFileOther means the click is dealt
    // with there; of the rest, only page addresses that are not advertising are loaded, and the
    // others do nothing.
    if (m_sink->OnClick(text) != kFileOther)
        return;
    if (IsPageAddress(address) && !IsAdvertising(address))
        Navigate(address);
}

void CIeEventDlg::OnHome() { m_host.ShellOpen(SiteRoot()); }

void CIeEventDlg::OnBack() {
    if (IsBackEnabled())
        Load(m_history[static_cast<std::size_t>(m_historyIndex - 1)], m_historyIndex - 1);
}

void CIeEventDlg::OnForward() {
    if (IsForwardEnabled())
        Load(m_history[static_cast<std::size_t>(m_historyIndex + 1)], m_historyIndex + 1);
}

void CIeEventDlg::OnReload(bool bypassCache) {
    // A plain reload fetches the page again but reuses the images held; with Shift they are
    // dropped, along with the record of those asked for and the fetches under way.
    if (bypassCache) {
        m_images.clear();
        m_imagesAsked.clear();
        m_imageFetches.clear();
    }
    // Passing the page's own index keeps the history from growing. Before any page has arrived,
    // the noted address is loaded as a first visit.
    Load(m_historyIndex >= 0 ? m_history[static_cast<std::size_t>(m_historyIndex)] : m_pageAddress,
         m_historyIndex >= 0 ? m_historyIndex : -1);
}

void CIeEventDlg::SetTimeoutMs(int timeoutMs) {
    m_timeoutMs = timeoutMs;
    // The page download takes its timeout when it is made, so it is made anew; image fetches
    // started later read m_timeoutMs.
    m_page = std::make_unique<CWebDownload>(m_poster, timeoutMs, kMaxPageBytes);
    m_sink->SetTimeoutMs(timeoutMs);
}

void CIeEventDlg::DownloadWebSettings() {
    const QUrl address = ServerBase().resolved(QUrl(QString::fromLatin1(kWebSettingsPage)));
    m_linkText = address.toString();
    m_sink->DownloadWebSettings(address);
}

QString CIeEventDlg::ReasonText(CIESpyEvent::Failure failure) const {
    using Failure = CIESpyEvent::Failure;
    switch (failure) {
    case Failure::kRefused:
        return m_texts.Row(kRefusedRow);
    case Failure::kBadName:
        return m_texts.Row(kBadNameRow);
    case Failure::kTooLarge:
        return m_texts.Row(kTooLargeRow);
    case Failure::kNotSaved:
        return m_texts.Row(kNotSavedRow);
    case Failure::kWrongContent:
        return m_texts.Row(kWrongContentRow);
    // These three share the "no answer" text below. OnDownloadFailed returns on kBusy before it
    // asks for a reason.
    case Failure::kNone:
    case Failure::kFailed:
    case Failure::kBusy:
        break;
    }
    return m_texts.Row(kNoAnswerRow);
}

void CIeEventDlg::OnSongArrived(const CIESpyEvent::Outcome& outcome) {
    // Playback has to stop before the song is replaced. The host hears of an opened file only when
    // OpenFile gives 1, but the refresh follows in both cases.
    if (m_host.IsPlaying())
        m_host.StopPlayback();
    if (m_host.OpenFile(outcome.path) == 1)
        m_host.OnFileOpened(outcome.path);
    m_host.RefreshAll();
}

void CIeEventDlg::OnStyleArrived(const CIESpyEvent::Outcome&) {
    platform::CMessageBox::Show(m_texts.Row(kStyleArrivedRow), m_texts.Row(CLangTexts::kHintCaptionRow));
}

void CIeEventDlg::OnDownloadFailed(const CIESpyEvent::Outcome& outcome) {
    // The download already running tells its own end.
    if (outcome.failure == CIESpyEvent::Failure::kBusy)
        return;
    platform::CMessageBox::Show(m_texts.Row(kDownloadFailedRow).arg(ReasonText(outcome.failure)),
                                m_texts.Row(CLangTexts::kHintCaptionRow), platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

/*
 * Starts the downloads behind clicked song and style links and hands each outcome to a hook. A
 * link passes a name check, then an address check, before its CWebDownload is started and kept in
 * m_running under the address. The finished body is checked for its kind and saved under a free
 * name before the outcome goes on. Refusals made before a start are posted, so they reach the same
 * callback later, and m_alive stops them once the object is gone. The web settings fetch runs
 * beside this path with its own downloader and one fixed file.
 */
#include "shell/IESpyEvent.h"

#include "platform/SafeSave.h"
#include "platform/gui/UiPoster.h"
#include "shell/DownloadNames.h"
#include "shell/SongAccess.h"

#include <string_view>

// kBadName, kWrongContent and kBusy never come from here, since the download steps below set them
// themselves. A value outside the enumerators falls to kFailed too.
CIESpyEvent::Failure CIESpyEvent::FailureOf(CWebDownload::Result result) {
    using Result = CWebDownload::Result;
    switch (result) {
    case Result::kSaved:
        return Failure::kNone;
    case Result::kRefused:
        return Failure::kRefused;
    case Result::kTooLarge:
        return Failure::kTooLarge;
    case Result::kNotSaved:
        return Failure::kNotSaved;
    case Result::kFailed:
        break;
    }
    return Failure::kFailed;
}

// The poster is kept by reference and has to outlive this object.
CIESpyEvent::CIESpyEvent(platform::CUiPoster& poster, Folders folders, Hooks hooks, int timeoutMs)
    : m_poster(poster), m_folders(std::move(folders)), m_hooks(std::move(hooks)), m_timeoutMs(timeoutMs) {}

CIESpyEvent::~CIESpyEvent() {
    // Outcomes posted but not yet run reach nobody; the replies end with their downloaders.
    m_alive.reset();
}

int CIESpyEvent::OnClick(const QString& address) {
    // The kind is stored before anything starts, so it stands even when the download is then
    // refused.
    m_kind = GetFileKind(address);
    switch (m_kind) {
    case kFileMidi:
    case kFileScore:
    case kFileScoreX:
        DownloadSongThread(address);
        break;
    case kFileStyle:
        DownloadStyleThread(address);
        break;
    default:
        break;
    }
    return m_kind;
}

void CIESpyEvent::Report(const Outcome& outcome, const std::function<void(const Outcome&)>& arrived) const {
    // All failures share one hook, while an arrived file goes to the hook of its own kind. Each
    // hook is tested first, because calling an empty std::function throws.
    if (outcome.failure != Failure::kNone) {
        if (m_hooks.failed)
            m_hooks.failed(outcome);
    } else if (arrived) {
        arrived(outcome);
    }
}

void CIESpyEvent::DownloadSongThread(const QString& address) {
    // The kind is worked out from the address again, so a direct call needs no OnClick before it.
    DownloadToFolder(m_folders.songs, address, GetFileKind(address),
                     [this](const Outcome& outcome) { Report(outcome, m_hooks.songArrived); });
}

void CIESpyEvent::DownloadStyleThread(const QString& address) {
    DownloadToFolder(m_folders.styles, address, kFileStyle,
                     [this](const Outcome& outcome) { Report(outcome, m_hooks.styleArrived); });
}

void CIESpyEvent::DownloadWebSettings(const QUrl& address) { DownloadWebSettingsThread(address.toString()); }

void CIESpyEvent::DownloadWebSettingsThread(const QString& address) {
    // The version check reads this one file and only a number from it, so each
    // fetch replaces it, within the small file's cap.
    m_webSettings = std::make_unique<CWebDownload>(m_poster, m_timeoutMs);
    const QByteArray encoded = download_names::EncodeAddress(address);
    // Start is given the target file itself, whereas DownloadUrlToFile takes the body from Fetch
    // and saves it after its own check.
    m_webSettings->Start(QUrl::fromEncoded(encoded), m_folders.webSettingsFile,
                         [this](CWebDownload::Result result) {
                             const Outcome outcome{kFileOther,
                                                   result == CWebDownload::Result::kSaved
                                                       ? QString::fromStdU16String(m_folders.webSettingsFile.u16string())
                                                       : QString(),
                                                   FailureOf(result)};
                             Report(outcome, m_hooks.webSettingsArrived);
                         });
}

void CIESpyEvent::Post(Done done, Outcome outcome) {
    // The callbacks hold a plain this pointer, so the closure may run them only while m_alive
    // exists. It holds a weak pointer, as a shared one would keep the count up and the test would
    // always pass.
    m_poster.Post([alive = std::weak_ptr<int>(m_alive), done = std::move(done), outcome = std::move(outcome)] {
        if (!alive.expired())
            done(outcome);
    });
}

void CIESpyEvent::DownloadToFolder(const std::filesystem::path& folder, const QString& address, int kind, Done done) {
    const QString name = download_names::FileNameFromUrl(address);
    // The kind is judged by the local name, not by the whole address, so a song file's name asked
    // for as a style ends as kBadName.
    if (!download_names::IsPlainFileName(name) || GetFileKind(name) != kind) {
        Post(std::move(done), Outcome{kind, {}, Failure::kBadName});
        return;
    }
    DownloadUrlToFile(folder, name, address, kind, std::move(done));
}

void CIESpyEvent::DownloadUrlToFile(const std::filesystem::path& folder, const QString& name, const QString& address,
                                    int kind, Done done) {
    const QByteArray encoded = download_names::EncodeAddress(address);
    const QUrl url = QUrl::fromEncoded(encoded);
    if (encoded.isEmpty() || !CWebDownload::IsAllowedAddress(url)) {
        Post(std::move(done), Outcome{kind, {}, Failure::kRefused});
        return;
    }
    // This test also protects the insertion below: emplace keeps an existing entry, so a second
    // downloader for the address would be destroyed while the reference to it is still used.
    if (IsDownloading(address)) {
        Post(std::move(done), Outcome{kind, {}, Failure::kBusy});
        return;
    }
    auto download = std::make_unique<CWebDownload>(m_poster, m_timeoutMs, kMaxFileBytes);
    // Taken before the move, after which the local pointer is empty; the downloader itself stays
    // where it is in memory.
    CWebDownload& started = *download;
    m_running.emplace(address, std::move(download));
    started.Fetch(url, [this, folder, name, address, kind, done = std::move(done)](CWebDownload::Result result,
                                                                                  const QByteArray& body) {
        // Ends the reply's downloader; this call was posted apart from it.
        m_running.erase(address);
        // The address is free again from here, so done may start the same download anew.
        Outcome outcome{kind, {}, FailureOf(result)};
        if (outcome.failure == Failure::kNone && !download_names::HasKindMagic(kind, body))
            outcome.failure = Failure::kWrongContent;
        if (outcome.failure == Failure::kNone) {
            // The free name is looked for only now, when the body is ready to be written, and an
            // empty path means none was found.
            const std::filesystem::path path = download_names::FreePath(folder, name);
            if (path.empty() ||
                !platform::SaveFileSafely(path, std::string_view(body.constData(), static_cast<std::size_t>(body.size()))))
                outcome.failure = Failure::kNotSaved;
            else
                outcome.path = QString::fromStdU16String(path.u16string());
        }
        done(outcome);
    });
}

/*
 * Fetches the web settings file, reads the version it names and compares it with a threshold,
 * offering the download page when the number is higher. Both checks share Run and differ in the
 * threshold and in what they do while the setting is off. Run only starts the fetch; OnFetched
 * does the rest once the download reports its result.
 */
#include "shell/VersionCheck.h"

#include "model/FileContext.h"
#include "platform/DebugLog.h"
#include "shell/AppSettings.h"
#include "shell/WebSettingsFile.h"
#include "texts/LangTexts.h"

#include <QStringList>

#include <system_error>

namespace {

// The about box's row with the program's web address ("Web: www.notavera.net"),
// whose last word is the address in every language.
constexpr int kWebAddressRow = 437;

} // namespace

CVersionCheck::CVersionCheck(CAppSettings& settings, platform::CUiPoster& poster, Hooks hooks, int timeoutMs)
    : m_settings(settings), m_hooks(std::move(hooks)), m_download(poster, timeoutMs) {}

QUrl CVersionCheck::DownloadPage() const {
    // Empty parts are skipped so that a trailing space does not yield an empty last word; an empty
    // row gives an empty site.
    const QStringList words = g_LangTexts().Row(kWebAddressRow).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString site = words.isEmpty() ? QString() : words.last();
    return QUrl(QStringLiteral("https://%1/%2").arg(site, m_settings.GetOnlinePageAnchor()));
}

QUrl CVersionCheck::WebSettingsAddress() const {
    // Resolving replaces whatever follows the last slash of the base: a base path /a/ gives
    // /a/nvonline/WebSetting.ini, while /a would give /nvonline/WebSetting.ini.
    return QUrl(m_settings.User().webScoreDomain).resolved(QUrl(QString::fromLatin1(web_settings::kServerPath)));
}

void CVersionCheck::CheckNewVersion(Done done) {
    if (m_settings.User().showNewVersion == 0)
        return;
    Run(midi::kWriteVersion, std::move(done));
}

void CVersionCheck::CheckWebVersion(Done done) {
    if (m_settings.User().showNewVersion == 0) {
        if (done)
            done(0);
        return;
    }
    Run(kDeveloperThreshold, std::move(done));
}

bool CVersionCheck::WriteWebVersion(std::int32_t version) const {
    return web_settings::WriteVersion(web_settings::FilePath(), version, m_settings.User().webScoreDomain);
}

void CVersionCheck::Run(std::int32_t threshold, Done done) {
    // An old file must not pass for the answer of this check.
    std::error_code error;
    std::filesystem::remove(web_settings::FilePath(), error);
    m_running = true;
    m_download.Start(WebSettingsAddress(), web_settings::FilePath(),
                     [this, threshold, done = std::move(done)](CWebDownload::Result result) {
                         OnFetched(result, threshold, done);
                     });
}

void CVersionCheck::OnFetched(CWebDownload::Result result, std::int32_t threshold, const Done& done) {
    std::int32_t version = 0;
    const std::optional<QString> key = web_settings::VersionKey(m_settings.ProductVariant());
    if (result != CWebDownload::Result::kSaved) {
        WriteDebugLog("version check: the web settings file did not arrive (" +
                      std::to_string(static_cast<int>(result)) + ")");
    } else if (key) {
        version = web_settings::ReadVersion(web_settings::FilePath(), *key);
        // The comparison is strict: with threshold 1100, version 1100 is passed over and 1101 is
        // offered.
        if (version > threshold && m_hooks.offerDownload(version))
            m_hooks.openPage(DownloadPage());
    }
    // Cleared before done runs: a check that done starts sets the flag again, and clearing it
    // afterwards would wipe that out.
    m_running = false;
    if (done)
        done(version);
}

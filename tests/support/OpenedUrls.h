#pragma once

#include <QDesktopServices>
#include <QTextBrowser>
#include <QUrl>

#include <vector>

namespace nvtest {

// Catches what the program hands to the desktop for URLs of a scheme, so that
// no other program starts. The desktop services call the browser's setSource
// slot.
class COpenedUrls : public QTextBrowser {
public:
    explicit COpenedUrls(const QString& scheme = QStringLiteral("file")) : m_scheme(scheme) {
        QDesktopServices::setUrlHandler(m_scheme, this, "setSource");
    }
    ~COpenedUrls() override { QDesktopServices::unsetUrlHandler(m_scheme); }
    COpenedUrls(const COpenedUrls&) = delete;
    COpenedUrls& operator=(const COpenedUrls&) = delete;
    const std::vector<QUrl>& Urls() const { return m_urls; }

protected:
    void doSetSource(const QUrl& url, QTextDocument::ResourceType) override { m_urls.push_back(url); }

private:
    QString m_scheme;
    std::vector<QUrl> m_urls;
};

} // namespace nvtest

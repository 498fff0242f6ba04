#include "shell/WebDownload.h"

#include "platform/SafeSave.h"
#include "platform/gui/UiPoster.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <string_view>

namespace {

bool IsLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// A redirect stays on the scheme, host and port it was asked of.
bool IsSamePlace(const QUrl& from, const QUrl& to) {
    const int schemePort = from.scheme() == QLatin1String("https") ? 443 : 80;
    return to.scheme() == from.scheme() && to.host().compare(from.host(), Qt::CaseInsensitive) == 0 &&
           to.port(schemePort) == from.port(schemePort);
}

} // namespace

CWebDownload::CWebDownload(platform::CUiPoster& poster, int timeoutMs, qint64 maxBytes)
    : m_poster(poster), m_timeoutMs(timeoutMs), m_maxBytes(maxBytes),
      m_network(std::make_unique<QNetworkAccessManager>()) {}

CWebDownload::~CWebDownload() {
    m_alive.reset();
    if (m_reply != nullptr) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect();
        reply->abort();
        delete reply;
    }
}

bool CWebDownload::IsAllowedAddress(const QUrl& address) {
    if (!address.isValid() || address.host().isEmpty())
        return false;
    if (address.scheme() == QLatin1String("https"))
        return true;
    return address.scheme() == QLatin1String("http") && IsLoopbackHost(address.host());
}

void CWebDownload::Start(const QUrl& address, const std::filesystem::path& target, Done done) {
    Fetch(address, [target, done = std::move(done)](Result result, const QByteArray& body) {
        if (result == Result::kSaved &&
            !platform::SaveFileSafely(target,
                                      std::string_view(body.constData(), static_cast<std::size_t>(body.size()))))
            result = Result::kNotSaved;
        if (done)
            done(result);
    });
}

void CWebDownload::Fetch(const QUrl& address, Fetched fetched) {
    if (m_reply != nullptr) {
        QNetworkReply* old = m_reply;
        m_reply = nullptr;
        old->disconnect();
        old->abort();
        old->deleteLater();
    }
    // Results of a fetch abandoned above no longer reach anybody.
    m_alive = std::make_shared<int>(0);
    m_done = std::move(fetched);
    m_stopReason = Result::kFailed;
    if (!IsAllowedAddress(address)) {
        Finish(Result::kRefused);
        return;
    }
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    QObject::connect(reply, &QNetworkReply::redirected, reply, [this, reply, address](const QUrl& to) {
        if (IsSamePlace(address, to) && IsAllowedAddress(to)) {
            emit reply->redirectAllowed();
            return;
        }
        m_stopReason = Result::kRefused;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [this, reply](qint64 received, qint64 total) {
        if (received > m_maxBytes || total > m_maxBytes) {
            m_stopReason = Result::kTooLarge;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] { OnFinished(reply); });
}

void CWebDownload::OnFinished(QNetworkReply* reply) {
    m_reply = nullptr;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        Finish(m_stopReason);
        return;
    }
    const QByteArray body = reply->read(m_maxBytes + 1);
    if (body.size() > m_maxBytes || reply->bytesAvailable() > 0) {
        Finish(Result::kTooLarge);
        return;
    }
    Finish(Result::kSaved, body);
}

void CWebDownload::Finish(Result result, const QByteArray& body) {
    Fetched done = std::move(m_done);
    m_done = nullptr;
    if (!done)
        return;
    m_poster.Post([alive = std::weak_ptr<int>(m_alive), done = std::move(done), result, body] {
        if (!alive.expired())
            done(result, body);
    });
}

// The web module: fetches over Qt Network (see WebTransfer.h).
#include "shell/WebTransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <utility>

namespace {

class CQtWebTransfer final : public CWebTransfer {
public:
    ~CQtWebTransfer() override { delete Take(); }

    void Get(const QUrl& address, int timeoutMs, qint64 maxBytes, RedirectCheck mayRedirect,
             Finished finished) override {
        Abandon();
        m_finished = std::move(finished);
        m_maxBytes = maxBytes;
        m_stopReason = Outcome::kFailed;
        QNetworkRequest request(address);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setTransferTimeout(timeoutMs);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        QNetworkReply* reply = m_network.get(request);
        m_reply = reply;
        QObject::connect(reply, &QNetworkReply::redirected, reply,
                         [this, reply, mayRedirect = std::move(mayRedirect)](const QUrl& to) {
                             if (reply != m_reply)
                                 return;
                             if (mayRedirect(to)) {
                                 emit reply->redirectAllowed();
                                 return;
                             }
                             m_stopReason = Outcome::kRefused;
                             reply->abort();
                         });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [this, reply](qint64 received, qint64 total) {
            if (reply == m_reply && (received > m_maxBytes || total > m_maxBytes)) {
                m_stopReason = Outcome::kTooLarge;
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] { OnFinished(reply); });
    }

    void Abandon() override {
        delete Take();
        m_finished = nullptr;
    }

    bool IsRunning() const override { return m_reply != nullptr; }

private:
    // The running reply, aborted, for the caller to delete at once. Its
    // handlers stay connected and ignore a reply that is no longer the running
    // one: connections dropped from a live reply are freed by whichever thread
    // next touches it, Qt's HTTP thread among them, while the reply's own
    // deletion frees them here. Never called from the reply's own signals.
    QNetworkReply* Take() {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        if (reply != nullptr)
            reply->abort();
        return reply;
    }

    void OnFinished(QNetworkReply* reply) {
        if (reply != m_reply)
            return;
        m_reply = nullptr;
        reply->deleteLater();
        const Finished finished = std::exchange(m_finished, nullptr);
        if (!finished)
            return;
        if (reply->error() != QNetworkReply::NoError) {
            finished(m_stopReason, {});
            return;
        }
        const QByteArray body = reply->read(m_maxBytes + 1);
        if (body.size() > m_maxBytes || reply->bytesAvailable() > 0) {
            finished(Outcome::kTooLarge, {});
            return;
        }
        finished(Outcome::kArrived, body);
    }

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    Finished m_finished;
    qint64 m_maxBytes = 0;
    // What the fetch was stopped for, when it was stopped on purpose.
    Outcome m_stopReason = Outcome::kFailed;
};

} // namespace

extern "C" Q_DECL_EXPORT CWebTransfer* NvMakeWebTransfer() { return new CQtWebTransfer; }

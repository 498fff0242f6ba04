/*
 * Answers HTTP requests from a table of paths and closes the connection after each reply. Each
 * connection gathers its bytes in a buffer of its own until the blank line that ends the headers;
 * then the path is counted, looked up and answered.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <stdexcept>

namespace nvtest {

namespace {

QByteArray StatusText(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace

CLoopbackHttpServer::CLoopbackHttpServer() {
    // With no port given the system picks a free one, which Base reads back.
    if (!m_server.listen(QHostAddress::LocalHost))
        throw std::runtime_error("the test's HTTP server cannot listen");
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] { OnConnection(); });
}

CLoopbackHttpServer::~CLoopbackHttpServer() { m_server.close(); }

QUrl CLoopbackHttpServer::Base() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
}

int CLoopbackHttpServer::AllRequests() const {
    int all = 0;
    for (const int count : m_requests)
        all += count;
    return all;
}

void CLoopbackHttpServer::OnConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A request may come in several reads, so the handler shares this buffer and keeps it
        // between them.
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            request->append(socket->readAll());
            if (!request->contains("\r\n\r\n"))
                return;
            // "GET /path HTTP/1.1"
            const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
            request->clear();
            // The target is kept as sent, query included: "GET /a?b=1 HTTP/1.1" is counted and
            // looked up as "/a?b=1", so a table key needs its leading slash.
            const QString path = words.size() >= 2 ? QString::fromUtf8(words[1]) : QString();
            ++m_requests[path];
            const auto found = m_answers.constFind(path);
            const Answer answer = found != m_answers.constEnd() ? *found : Answer{404, "not here", {}, true, false};
            // The count is already raised, so a held request shows in Requests while its socket
            // stays open.
            if (answer.hold)
                return;
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + StatusText(answer.status) +
                               "\r\nConnection: close\r\n";
            if (answer.sendLength)
                reply += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
            for (const QByteArray& header : answer.headers)
                reply += header + "\r\n";
            reply += "\r\n" + answer.body;
            socket->write(reply);
            // Qt closes the socket once the reply is written out, and the disconnected signal then
            // deletes it.
            socket->disconnectFromHost();
        });
    }
}

} // namespace nvtest

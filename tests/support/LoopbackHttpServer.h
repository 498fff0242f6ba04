#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <memory>

namespace nvtest {

// A small HTTP server on this machine's loopback, for the tests of what the
// program fetches from the web. It answers GET requests from a table of paths,
// on the thread that made it (served as that thread handles events), and
// counts the requests of each path. A path not in the table is 404.
class CLoopbackHttpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        // Extra header lines, each without its line end ("Location: ...").
        QList<QByteArray> headers;
        // Without a length the body ends when the connection closes.
        bool sendLength = true;
        // The request is read but never answered.
        bool hold = false;
    };

    CLoopbackHttpServer();
    ~CLoopbackHttpServer();
    CLoopbackHttpServer(const CLoopbackHttpServer&) = delete;
    CLoopbackHttpServer& operator=(const CLoopbackHttpServer&) = delete;

    void Serve(const QString& path, const Answer& answer) { m_answers[path] = answer; }
    void Serve(const QString& path, const QByteArray& body) { Serve(path, Answer{200, body, {}, true, false}); }
    // "http://127.0.0.1:<port>/", and a path below it (without its leading '/').
    QUrl Base() const;
    QUrl At(const QString& path) const { return Base().resolved(QUrl(path)); }
    int Requests(const QString& path) const { return m_requests.value(path, 0); }
    int AllRequests() const;

private:
    void OnConnection();

    QTcpServer m_server;
    QMap<QString, Answer> m_answers;
    QMap<QString, int> m_requests;
};

} // namespace nvtest

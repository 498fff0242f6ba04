/*
 * Runs CWebDownload against a loopback HTTP server and checks both the reported result and the
 * file left on disk. A test registers an answer with Serve and calls Fetch, which starts a
 * download and waits for its callback, then looks at the target through Saved or HasFile. The
 * fetches of one test share one target path, so a file saved by one is still there for the next
 * unless the test removes it.
 */
#include "platform/gui/UiPoster.h"
#include "shell/WebDownload.h"

#include "tests/support/EventWait.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScratchFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

using Result = CWebDownload::Result;

class WebDownloadTest : public ::testing::Test {
protected:
    // The target is removed before the test as well as after it: a file left by an interrupted run
    // would otherwise make HasFile true.
    WebDownloadTest() : m_target(nvtest::CScratchFolder::ForRunningTest("download.", ".ini")) {
        std::filesystem::remove(m_target);
    }
    ~WebDownloadTest() override { std::filesystem::remove(m_target); }

    // Fetches the address with the downloader and waits for its result.
    std::optional<Result> Fetch(CWebDownload& download, const QUrl& address) {
        std::optional<Result> result;
        download.Start(address, m_target, [&result](Result r) { result = r; });
        EXPECT_TRUE(nvtest::WaitFor([&result] { return result.has_value(); }));
        // After a wait that ran out the optional is empty. An empty optional equals no Result, so
        // the caller's comparison fails as well.
        return result;
    }
    std::optional<Result> Fetch(const QUrl& address) {
        CWebDownload download(m_poster);
        return Fetch(download, address);
    }
    QByteArray Saved() const {
        QFile file(QString::fromStdString(m_target.string()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }
    bool HasFile() const { return std::filesystem::exists(m_target); }

    platform::CUiPoster m_poster;
    nvtest::CLoopbackHttpServer m_server;
    std::filesystem::path m_target;
};

TEST_F(WebDownloadTest, BodiesUpToTheCapAreSavedWhole) {
    const QByteArray small = "[WEB_SETTING]\r\nVER_NOTA_VERA=140500001D\r\n";
    const QByteArray atCap(CWebDownload::kMaxBytes, 'x');
    // The cap itself is still allowed, and an empty body must still produce a file. The target
    // stays between rounds, so the last one also shows that 0 bytes replace the kMaxBytes bytes
    // saved before.
    for (const QByteArray& body : {small, atCap, QByteArray()}) {
        m_server.Serve(QStringLiteral("/f.ini"), body);
        EXPECT_EQ(Fetch(m_server.At(QStringLiteral("f.ini"))), Result::kSaved) << body.size();
        EXPECT_EQ(Saved(), body);
    }
}

TEST_F(WebDownloadTest, FailedFetchesLeaveNoFile) {
    struct Case {
        const char* what;
        nvtest::CLoopbackHttpServer::Answer answer;
        Result result;
    };
    // One byte more than the largest body that the test above expects to be saved.
    const QByteArray over(CWebDownload::kMaxBytes + 1, 'x');
    // The fourth field of an answer tells whether it announces its length. Without it the
    // downloader learns the size only from the bytes that arrive, so the cap has to hold on both
    // ways.
    const Case cases[] = {
        {"not found", {404, "missing", {}, true, false}, Result::kFailed},
        {"over the cap, with its length", {200, over, {}, true, false}, Result::kTooLarge},
        {"over the cap, ended by the close", {200, over, {}, false, false}, Result::kTooLarge},
        {"far over the cap", {200, QByteArray(40 * CWebDownload::kMaxBytes, 'y'), {}, false, false}, Result::kTooLarge},
    };
    for (const Case& c : cases) {
        m_server.Serve(QStringLiteral("/f.ini"), c.answer);
        EXPECT_EQ(Fetch(m_server.At(QStringLiteral("f.ini"))), c.result) << c.what;
        EXPECT_FALSE(HasFile()) << c.what;
    }
}

TEST_F(WebDownloadTest, OnlySecureOrLoopbackAddressesAreFetched) {
    struct Case {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"https://www.notavera.net/nvonline/WebSetting.ini", true},
        {"http://127.0.0.1:8080/a", true},
        {"http://localhost/a", true},
        {"http://[::1]:81/a", true},
        {"http://LOCALHOST/a", true},
        {"http://127.9.8.7/a", true},
        {"http://[::ffff:127.0.0.1]/a", true},
        {"http://[::127.0.0.1]/a", false},
        {"http://[::2]/a", false},
        {"http://www.notavera.net/nvonline/WebSetting.ini", false},
        {"http://10.0.0.1/a", false},
        {"http://127.0.0.1.example.com/a", false},
        {"ftp://127.0.0.1/a", false},
        {"file:///etc/passwd", false},
        {"nvonline/WebSetting.ini", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWebDownload::IsAllowedAddress(QUrl(QString::fromLatin1(c.address))), c.allowed) << c.address;
    // Refused before anything is asked of the network.
    EXPECT_EQ(Fetch(QUrl(QStringLiteral("http://www.notavera.net/nvonline/WebSetting.ini"))), Result::kRefused);
    EXPECT_FALSE(HasFile());
}

TEST_F(WebDownloadTest, RedirectsStayOnTheirHost) {
    m_server.Serve(QStringLiteral("/real.ini"), QByteArray("real"));
    // Read from the running server, so that the absolute locations below can name it exactly or
    // differ from it in a single part.
    const QByteArray port = QByteArray::number(m_server.Base().port());
    struct Case {
        QByteArray location;
        Result result;
    };
    // A relative location resolves against the address asked for, so it keeps host and port. The
    // localhost row would pass as a starting address; it is refused here because the redirect
    // changes the host.
    const Case cases[] = {
        {"/real.ini", Result::kSaved},
        {"http://127.0.0.1:" + port + "/real.ini", Result::kSaved},
        // The same server under another name, another port, another scheme.
        {"http://localhost:" + port + "/real.ini", Result::kRefused},
        {"http://127.0.0.1:1/real.ini", Result::kRefused},
        {"https://127.0.0.1:" + port + "/real.ini", Result::kRefused},
    };
    for (const Case& c : cases) {
        // The saved cases come first; without this their file would still be there when the
        // refused ones expect none.
        std::filesystem::remove(m_target);
        m_server.Serve(QStringLiteral("/moved.ini"), {302, {}, {"Location: " + c.location}, true, false});
        EXPECT_EQ(Fetch(m_server.At(QStringLiteral("moved.ini"))), c.result) << c.location.constData();
        EXPECT_EQ(HasFile(), c.result == Result::kSaved) << c.location.constData();
    }
}

TEST_F(WebDownloadTest, NoServerOrNoAnswerFails) {
    QUrl closed = m_server.Base();
    {
        // A port that was just free.
        nvtest::CLoopbackHttpServer gone;
        // Taken while this server exists and used after the block has destroyed it, so the fetch
        // meets a port where it no longer listens.
        closed = gone.At(QStringLiteral("f.ini"));
    }
    EXPECT_EQ(Fetch(closed), Result::kFailed);
    m_server.Serve(QStringLiteral("/slow.ini"), {200, "late", {}, true, true});
    // The server holds the slow answer back, so this fetch has to end through the downloader's own
    // limit, given here as 200.
    CWebDownload impatient(m_poster, 200);
    EXPECT_EQ(Fetch(impatient, m_server.At(QStringLiteral("slow.ini"))), Result::kFailed);
    EXPECT_FALSE(HasFile());
}

TEST_F(WebDownloadTest, AbandonedFetchesTellNobody) {
    m_server.Serve(QStringLiteral("/slow.ini"), {200, "late", {}, true, true});
    m_server.Serve(QStringLiteral("/f.ini"), QByteArray("now"));
    // Declared outside the blocks because the callbacks refer to it and must find it alive if one
    // runs after its downloader is gone.
    int abandoned = 0;
    {
        CWebDownload download(m_poster);
        download.Start(m_server.At(QStringLiteral("slow.ini")), m_target, [&abandoned](Result) { ++abandoned; });
        // Waiting until the server has seen the request makes sure that a fetch under way is
        // abandoned, not one still to be sent.
        ASSERT_TRUE(nvtest::WaitFor([this] { return m_server.Requests(QStringLiteral("/slow.ini")) == 1; }));
        EXPECT_TRUE(download.IsRunning());
        // Starting again on a busy downloader drops the fetch under way: the new callback gets its
        // result, the old one is not called.
        EXPECT_EQ(Fetch(download, m_server.At(QStringLiteral("f.ini"))), Result::kSaved);
        EXPECT_FALSE(download.IsRunning());
        // This one is abandoned the other way, by the downloader's destructor at the end of the
        // block. The server's count goes on from the first request, hence 2.
        download.Start(m_server.At(QStringLiteral("slow.ini")), m_target, [&abandoned](Result) { ++abandoned; });
        ASSERT_TRUE(nvtest::WaitFor([this] { return m_server.Requests(QStringLiteral("/slow.ini")) == 2; }));
    }
    // A refusal is posted at once: the downloader goes before it runs.
    {
        CWebDownload download(m_poster);
        download.Start(QUrl(QStringLiteral("ftp://127.0.0.1/a")), m_target, [&abandoned](Result) { ++abandoned; });
    }
    bool drained = false;
    // Posted after the refusal, so once it has run, the refusal's turn has passed too. Checking
    // the counter without this wait would prove nothing about a callback still queued.
    m_poster.Post([&drained] { drained = true; });
    ASSERT_TRUE(nvtest::WaitFor([&drained] { return drained; }));
    EXPECT_EQ(abandoned, 0);
    // Neither the abandoned fetches nor the refused one touched the file saved in between.
    EXPECT_EQ(Saved(), QByteArray("now"));
}

} // namespace

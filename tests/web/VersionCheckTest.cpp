/*
 * Runs the version check against a local HTTP server that serves a small settings text, and checks
 * which version is read, when it is offered and what is left on disk. The fixture points the
 * settings at the server. A test sets the served body and the settings first, then calls Check,
 * which starts one run and waits for its callback. The hooks record the offers and the opened
 * pages in fields that the tests compare afterwards. The last test needs no server and covers only
 * the page anchor.
 */
#include "platform/ProfileFile.h"
#include "platform/gui/UiPoster.h"
#include "shell/AppSettings.h"
#include "shell/VersionCheck.h"
#include "shell/WebSettingsFile.h"

#include "tests/support/EventWait.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/VersionCheckFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using nvtest::kWebSettingsServedPath;
using nvtest::WebSettingsBody;
using nvtest::WebVersionLine;

// A missing file and an empty one both give an empty array, so a test that needs the difference
// asks the file system instead.
QByteArray ReadWebSettingsFile() {
    QFile file(QString::fromStdString(web_settings::FilePath().string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class VersionCheckTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the server has its address. The check
    // holds a reference to the settings and sees what is set here and later in a test.
    VersionCheckTest() {
        m_settings.User().webScoreDomain = m_server.Base().toString();
        m_settings.User().showNewVersion = 1;
        m_settings.MakeWebVersionTag();
    }

    // Runs the start-up check (or the developer's) to its end; the version it ended with.
    std::optional<std::int32_t> Check(bool developer = false) {
        // The optional tells "not ended yet" from 0, which is itself an end value: the one for a
        // run that fetched nothing.
        std::optional<std::int32_t> version;
        auto done = [&version](std::int32_t read) { version = read; };
        if (developer)
            m_check.CheckWebVersion(done);
        else
            m_check.CheckNewVersion(done);
        EXPECT_TRUE(nvtest::WaitFor([&version] { return version.has_value(); }));
        // The run must be over once its callback has come, because several tests start the next
        // check at once.
        EXPECT_FALSE(m_check.IsRunning());
        return version;
    }

    nvtest::CProgramFolderScope m_home;
    platform::CUiPoster m_poster;
    nvtest::CLoopbackHttpServer m_server;
    CAppSettings m_settings{[] { return 1; }};
    std::vector<std::int32_t> m_offers;
    // The reply to an offer; false declines it, and the page is opened only on true.
    bool m_answer = false;
    std::vector<QUrl> m_opened;
    // Declared last because it takes references to the settings and the poster, and its hooks
    // write to the fields above. It is thus built after them and destroyed before them.
    CVersionCheck m_check{m_settings, m_poster,
                          CVersionCheck::Hooks{[this](std::int32_t version) {
                                                   // Recorded before the reply is given, so declined
                                                   // offers are counted too.
                                                   m_offers.push_back(version);
                                                   return m_answer;
                                               },
                                               [this](const QUrl& page) { m_opened.push_back(page); }}};
};

// The program's own version counts as 1200 here: 1300 is offered, 1200 and 1000 are not. Text that
// arrives without a usable version gives kUnreadVersion, while a body over the size cap counts as
// not fetched and gives 0, although it begins with a valid 1300.
TEST_F(VersionCheckTest, OnlyANewerPublishedVersionIsOffered) {
    struct Case {
        const char* what;
        QByteArray body;
        std::int32_t read;
        bool offered;
    };
    const Case cases[] = {
        {"newer", WebSettingsBody(1300), 1300, true},
        {"the same", WebSettingsBody(1200), 1200, false},
        {"older", WebSettingsBody(1000), 1000, false},
        {"no key", "[WEB_SETTING]\r\nSCORE_LINK=x\r\n", web_settings::kUnreadVersion, false},
        {"bad checksum", "[WEB_SETTING]\r\nVER_NOTA_VERA=1405000020\r\n", web_settings::kUnreadVersion, false},
        {"too short", "[WEB_SETTING]\r\nVER_NOTA_VERA=14050019\r\n", web_settings::kUnreadVersion, false},
        {"garbage", QByteArray("\x00\xff[[=\r\n\x89PNG\r\n\x1a\n", 14), web_settings::kUnreadVersion, false},
        {"over the cap", WebSettingsBody(1300) + QByteArray(CWebDownload::kMaxBytes, ';'), 0, false},
    };
    for (const Case& c : cases) {
        // The rows share one fixture, so the offer of the first row would otherwise still be there
        // in the next.
        m_offers.clear();
        m_server.Serve(kWebSettingsServedPath, c.body);
        EXPECT_EQ(Check(), c.read) << c.what;
        EXPECT_EQ(m_offers, c.offered ? std::vector<std::int32_t>{c.read} : std::vector<std::int32_t>{}) << c.what;
    }
    EXPECT_TRUE(m_opened.empty()) << "the offers were declined";
}

// The served text has no version key. The check adds one to the saved file, with the value for
// kUnreadVersion, and keeps the other lines.
TEST_F(VersionCheckTest, AnUnreadableVersionIsWrittenBackAsTheOldest) {
    m_server.Serve(kWebSettingsServedPath, "[WEB_SETTING]\r\nSCORE_LINK=x\r\n");
    EXPECT_EQ(Check(), web_settings::kUnreadVersion);
    EXPECT_TRUE(ReadWebSettingsFile().contains("VER_NOTA_VERA=560400005A\r\n")) << ReadWebSettingsFile().constData();
    EXPECT_TRUE(ReadWebSettingsFile().contains("SCORE_LINK=x\r\n"));
}

// Both keys are in the same served text, so the variant alone decides which is read. A variant
// without a key, such as 2 or -1, ends with 0 and not with kUnreadVersion.
TEST_F(VersionCheckTest, EachProductVariantReadsItsOwnKey) {
    m_server.Serve(kWebSettingsServedPath, "[WEB_SETTING]\r\n" + WebVersionLine("VER_NOTA_VERA", 1201) +
                                    WebVersionLine("VER_STAFF_WISE", 1202));
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 1201}, {1, 1202}, {2, 0}, {-1, 0}};
    for (const auto& [variant, read] : cases) {
        m_settings.SetProductVariant(variant);
        EXPECT_EQ(Check(), read) << variant;
    }
}

// Seven runs fall in the bucket from 5 to 19, hence x5. QUrl::fragment() leaves out the '#' that
// GetOnlinePageAnchor() puts in front.
TEST_F(VersionCheckTest, TheAcceptedOfferOpensTheDownloadPageWithTheAnchor) {
    m_server.Serve(kWebSettingsServedPath, WebSettingsBody(1300));
    m_settings.User().runCount = 7;
    m_answer = true;
    EXPECT_EQ(Check(), 1300);
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].scheme(), QStringLiteral("https"));
    EXPECT_EQ(m_opened[0].host(), QStringLiteral("www.notavera.net"));
    EXPECT_EQ(m_opened[0].fragment(), QStringLiteral("snv1200x5"));
    EXPECT_EQ(m_opened[0], m_check.DownloadPage());
}

TEST_F(VersionCheckTest, TurnedOffNothingIsAskedAndNoFileTouched) {
    m_server.Serve(kWebSettingsServedPath, WebSettingsBody(1300));
    m_settings.User().showNewVersion = 0;
    const QByteArray old = "[WEB_SETTING]\r\nkept\r\n";
    {
        QFile file(QString::fromStdString(web_settings::FilePath().string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    bool ended = false;
    // Called directly and not through Check, which would wait for a callback that never comes when
    // the start-up check is turned off.
    m_check.CheckNewVersion([&ended](std::int32_t) { ended = true; });
    EXPECT_FALSE(m_check.IsRunning());
    bool drained = false;
    // A marker posted after the call shows that the queue has been run. Without it, the test that
    // nothing ended could pass merely because nothing had been delivered yet.
    m_poster.Post([&drained] { drained = true; });
    ASSERT_TRUE(nvtest::WaitFor([&drained] { return drained; }));
    EXPECT_FALSE(ended);
    EXPECT_EQ(m_server.AllRequests(), 0);
    EXPECT_EQ(ReadWebSettingsFile(), old);
    // The developer's check stops there too, and says so.
    EXPECT_EQ(Check(true), 0);
    EXPECT_EQ(m_server.AllRequests(), 0);
    EXPECT_TRUE(m_offers.empty());
}

// The file left from before holds 1300, which would be offered if a failed fetch fell back on it.
// The check must remove it and end with 0.
TEST_F(VersionCheckTest, AFailedFetchLeavesNoOldAnswer) {
    {
        QFile file(QString::fromStdString(web_settings::FilePath().string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(WebSettingsBody(1300));
    }
    m_server.Serve(kWebSettingsServedPath, {404, "gone", {}, true, false});
    EXPECT_EQ(Check(), 0);
    EXPECT_FALSE(std::filesystem::exists(web_settings::FilePath()));
    // No server at all.
    {
        // The server lives only in this block, so its address is well formed but nobody answers
        // there when the check runs.
        nvtest::CLoopbackHttpServer gone;
        m_settings.User().webScoreDomain = gone.Base().toString();
    }
    EXPECT_EQ(Check(), 0);
    EXPECT_TRUE(m_offers.empty());
    // An address that may not be fetched: the check ends the same way.
    m_settings.User().webScoreDomain = QStringLiteral("http://www.notavera.net/");
    EXPECT_EQ(Check(), 0);
    EXPECT_TRUE(m_offers.empty());
}

// 1150 lies below the program's 1200, so the start-up check reads it and stays silent, while the
// developer's check offers the same answer.
TEST_F(VersionCheckTest, TheDeveloperCheckOffersAboveItsFixedThreshold) {
    m_server.Serve(kWebSettingsServedPath, WebSettingsBody(1150));
    EXPECT_EQ(Check(), 1150);
    EXPECT_TRUE(m_offers.empty());
    EXPECT_EQ(Check(true), 1150);
    EXPECT_EQ(m_offers, std::vector<std::int32_t>{1150});
}

TEST_F(VersionCheckTest, TheDevelopersFileReadsBack) {
    ASSERT_TRUE(m_check.WriteWebVersion(1234));
    // Copied before the next check, which saves its download under the same path.
    const QByteArray written = ReadWebSettingsFile();
    EXPECT_TRUE(written.contains("TEST_VERSION=1234\r\n")) << written.constData();
    EXPECT_TRUE(written.contains("SCORE_LINK=" + m_server.Base().toString().toLatin1() + "\r\n"));
    m_server.Serve(kWebSettingsServedPath, written);
    EXPECT_EQ(Check(true), 1234);
}

// Counts below 5 stand as they are; from there the lower bound of the bucket is used: 5 to 19 give
// 5, 20 to 49 give 20, and 50 or more give 50. The count is read at each call, so the tag is not
// made again in the loop.
TEST(OnlinePageAnchorTest, RunCountsGoInBuckets) {
    const std::pair<std::int32_t, const char*> cases[] = {{0, "#snv1200x0"},  {4, "#snv1200x4"},   {5, "#snv1200x5"},
                                                          {19, "#snv1200x5"}, {20, "#snv1200x20"}, {49, "#snv1200x20"},
                                                          {50, "#snv1200x50"}, {1000, "#snv1200x50"}};
    CAppSettings settings([] { return 1; });
    settings.MakeWebVersionTag();
    for (const auto& [runs, anchor] : cases) {
        settings.User().runCount = runs;
        EXPECT_EQ(settings.GetOnlinePageAnchor(), QString::fromLatin1(anchor)) << runs;
    }
    settings.SetProductVariant(1);
    // The tag is made again after the change of variant, and the anchor then begins with ssfw
    // instead of snv.
    settings.MakeWebVersionTag();
    settings.User().runCount = 7;
    EXPECT_EQ(settings.GetOnlinePageAnchor(), QStringLiteral("#ssfw1200x5"));
}

} // namespace

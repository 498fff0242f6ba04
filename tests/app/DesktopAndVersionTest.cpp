// What the frame does with the desktop and the web at its creation: the entries
// that open the program's file types, in the test's own data folder, and the
// look for a newer version against a loopback server of the test's own, with
// its offer answered as a user would.
#include "app/MainFrame.h"
#include "app/ProgramIcon.h"
#include "dialogs/CheckVersionDlg.h"
#include "platform/ProfileFile.h"
#include "shell/FileTypeAccess.h"
#include "shell/Global.h"
#include "shell/SettingsFile.h"
#include "shell/WebSettingsFile.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/FileContents.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/OpenedUrls.h"
#include "tests/support/VersionCheckFiles.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

using nvtest::FileByteArray;
using nvtest::kWebSettingsServedPath;
using nvtest::StoredVersionCheck;
using nvtest::WebSettingsBody;

// Settings, served answers and m_answer must be in place before Start, because the frame begins
// its version check while it is being made. The timer then plays the user for an offer that opens.
class DesktopAndVersionTest : public nvtest::CFrameTest {
protected:
    DesktopAndVersionTest() {
        // The offer is answered whenever it opens.
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            // Other modal widgets fail the cast and are left alone. The timer keeps firing while
            // the same offer is open, so m_answered stops it from being counted and answered
            // twice; it is set before the answer runs for the same reason.
            auto* offer = dynamic_cast<CCheckVersionDlg*>(QApplication::activeModalWidget());
            if (offer == nullptr || !offer->isVisible() || offer == m_answered)
                return;
            m_answered = offer;
            ++m_offers;
            // A test that expects no offer sets no answer. An unexpected one is then rejected, so
            // that the wait in Start is not held up, and m_offers still shows it.
            if (m_answer)
                m_answer(*offer);
            else
                offer->reject();
        });
        m_watch.start(10);
    }

    // The settings a start finds: the switch as given (none: a file without
    // it) and this test's server as the online score server.
    void StoreSettings(std::optional<std::int32_t> check) {
        // Written by hand so that the file names the server but has no entry for the switch, which
        // is the case to be tested.
        if (!check) {
            QFile file(GetSettingsPath(0));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[PATH_SETTING]\r\nWBSCORE_DOM=" + m_server.Base().toString().toLatin1() + "\r\n");
            return;
        }
        // Nothing is loaded first, so all but the two values set here are those of a new
        // CAppSettings.
        CAppSettings settings([] { return 1; });
        settings.User().webScoreDomain = m_server.Base().toString();
        settings.User().showNewVersion = *check;
        settings.SaveSettings();
    }
    // Makes the frame and waits for its version check to end.
    CMainFrame& Start() {
        CMainFrame& frame = Frame();
        // EXPECT rather than ASSERT, since ASSERT can return only from a void function and this
        // one returns the frame.
        EXPECT_TRUE(nvtest::WaitFor([&frame] { return !frame.SetupCommands().VersionCheck().IsRunning(); }));
        return frame;
    }

    // The desktop's entries are looked for where only this test's frame writes them.
    nvtest::CDataFolderScope m_data;
    nvtest::CLoopbackHttpServer m_server;
    nvtest::COpenedUrls m_pages{QStringLiteral("https")};
    QTimer m_watch;
    // Kept for comparison and not dereferenced, so it may outlive the dialog.
    QDialog* m_answered = nullptr;
    int m_offers = 0;
    std::function<void(CCheckVersionDlg&)> m_answer;
};

TEST_F(DesktopAndVersionTest, TheFrameRegistersItsTypesInTheUsersDataFolder) {
    Start();
    const fs::path data = m_data.Folder();
    // The files below are looked for in this folder, so the test stops if the program would use
    // another.
    ASSERT_EQ(CFileTypeAccess::UserDataFolder(), data);
    const QByteArray entry = FileByteArray(data / "applications" / "notavera.desktop");
    // The newlines on both sides make this a match of the whole line, not of a part of a longer
    // list.
    EXPECT_TRUE(entry.contains("\nMimeType=application/x-notavera-jp;audio/midi;\n")) << entry.constData();
    const QByteArray program = QCoreApplication::applicationFilePath().toUtf8();
    EXPECT_TRUE(entry.contains("\nExec=\"" + program + "\" %f\n")) << entry.constData();
    EXPECT_TRUE(FileByteArray(data / "mime" / "packages" / "notavera.xml").contains("application/x-notavera-jp"));
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        // For 48 this is icons/hicolor/48x48/apps/notavera.png.
        const fs::path icon = data / "icons" / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) /
                              "apps" / "notavera.png";
        EXPECT_TRUE(FileByteArray(icon).startsWith("\x89PNG")) << icon;
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// The window's icon holds each drawn picture at its own size, as the desktop's
// entries do.
TEST(ProgramIconTest, TheIconHoldsEachDrawnSize) {
    const QIcon icon = ProgramIcon();
    QList<QSize> drawn;
    for (const CFileTypeAccess::IconPicture& picture : ProgramIconPictures())
        drawn.push_back(QSize(picture.size, picture.size));
    ASSERT_EQ(drawn.size(), 6);
    QList<QSize> held = icon.availableSizes();
    const auto byWidth = [](const QSize& a, const QSize& b) { return a.width() < b.width(); };
    // Neither list's order matters, so both are sorted before comparing. The width is enough as a
    // key because the drawn pictures are square.
    std::sort(drawn.begin(), drawn.end(), byWidth);
    std::sort(held.begin(), held.end(), byWidth);
    EXPECT_EQ(held, drawn);
    // The ratio of 1.0 makes the size count in real pixels. QIcon does not enlarge a picture, so a
    // size it could not supply would come back smaller.
    for (const QSize& size : drawn)
        EXPECT_EQ(icon.pixmap(size, 1.0).size(), size);
}

TEST_F(DesktopAndVersionTest, AnUnwritableDataFolderStartsWithoutAWord) {
    // A file where the folder should be.
    QFile blocker(QString::fromStdString(m_data.Folder().string()));
    // No folder can be created beneath a plain file, so the frame's entries cannot be written. It
    // must still initialise, show no box and leave the file in place.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(Start().IsInitialised());
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_TRUE(fs::is_regular_file(m_data.Folder()));
}

TEST_F(DesktopAndVersionTest, ANewerVersionIsOfferedAndItsPageOpened) {
    StoreSettings(1);
    // The server announces 1300 while the program is at 1200, the number that
    // NoOfferWithoutANewerVersion serves as the same version.
    m_server.Serve(kWebSettingsServedPath, WebSettingsBody(1300));
    m_answer = [](CCheckVersionDlg& offer) { nvtest::ClickControl(offer, 1); };
    Start();
    EXPECT_EQ(m_offers, 1);
    ASSERT_EQ(m_pages.Urls().size(), 1u);
    const QUrl page = m_pages.Urls()[0];
    EXPECT_EQ(page.scheme(), QStringLiteral("https"));
    EXPECT_EQ(page.host(), QStringLiteral("www.notavera.net"));
    // The page is told the running version, 1200, and not the 1300 on offer.
    EXPECT_EQ(page.fragment(), QStringLiteral("snv1200x0"));
}

TEST_F(DesktopAndVersionTest, UntickingTheBoxTurnsTheCheckOffAtOnce) {
    StoreSettings(1);
    m_server.Serve(kWebSettingsServedPath, WebSettingsBody(1300));
    // A value the switch does not take here, so the test fails if the answer never runs.
    std::int32_t storedWhileOpen = -2;
    m_answer = [&storedWhileOpen](CCheckVersionDlg& offer) {
        auto* box = offer.findChild<QCheckBox*>(QString::number(CCheckVersionDlg::kAutoCheckId));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isChecked());
        box->click();
        // Read between the click and the closing of the offer: a switch stored only on closing
        // would still read 1 here.
        storedWhileOpen = StoredVersionCheck();
        nvtest::ClickControl(offer, 2);
    };
    Start();
    EXPECT_EQ(m_offers, 1);
    EXPECT_EQ(storedWhileOpen, 0);
    EXPECT_EQ(StoredVersionCheck(), 0);
    EXPECT_TRUE(m_pages.Urls().empty());
}

TEST_F(DesktopAndVersionTest, NoOfferWithoutANewerVersion) {
    struct Case {
        const char* what;
        nvtest::CLoopbackHttpServer::Answer answer;
    };
    const Case cases[] = {
        {"the same version", {200, WebSettingsBody(1200), {}, true, false}},
        {"not found", {404, "", {}, true, false}},
        {"garbage", {200, QByteArray(300, '\x01'), {}, true, false}},
    };
    for (const Case& c : cases) {
        // Dropping the last row's frame lets Start make a new one, which runs a check of its own.
        m_frame.reset();
        StoreSettings(1);
        m_server.Serve(kWebSettingsServedPath, c.answer);
        Start();
        // The server counts across the rows, so 1, 2 and 3 requests are expected in turn. This
        // shows that the missing offer comes from the answer and not from a check that was
        // skipped.
        EXPECT_EQ(m_server.Requests(kWebSettingsServedPath), static_cast<int>(&c - cases) + 1) << c.what;
        EXPECT_EQ(m_offers, 0) << c.what;
    }
}

TEST_F(DesktopAndVersionTest, WithoutAServerTheStartEndsQuietly) {
    StoreSettings(1);
    {
        // Made for its address alone: it is gone at the end of the block, before Start, so the
        // check finds nobody there.
        nvtest::CLoopbackHttpServer gone;
        CAppSettings settings([] { return 1; });
        // Loading first keeps the switch at the stored 1 when the settings are saved again. With a
        // switch of 0 no check would run and the test would prove nothing.
        ASSERT_FALSE(settings.LoadSettings().box.has_value());
        settings.User().webScoreDomain = gone.Base().toString();
        settings.SaveSettings();
    }
    EXPECT_TRUE(Start().IsInitialised());
    EXPECT_EQ(m_offers, 0);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(DesktopAndVersionTest, OffByDefaultNothingIsAskedOrTouched) {
    // A stored 0 and a missing entry must behave alike.
    for (const std::optional<std::int32_t> check : {std::optional<std::int32_t>(0), std::optional<std::int32_t>()}) {
        m_frame.reset();
        StoreSettings(check);
        m_server.Serve(kWebSettingsServedPath, WebSettingsBody(1300));
        // The 1400 on disk differs from the 1300 served, so a download that replaced the file
        // would show in the comparison.
        const QByteArray old = WebSettingsBody(1400);
        {
            QFile file(QString::fromStdString(web_settings::FilePath().string()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        Start();
        EXPECT_EQ(Global::Instance().Settings().User().showNewVersion, 0);
        EXPECT_EQ(FileByteArray(web_settings::FilePath()), old);
    }
    // Let anything the frames started have its turn.
    bool drained = false;
    // A zero timer fires from the event loop, which gives a late request the chance to reach the
    // server before the counts are read. They cover both rounds.
    QTimer::singleShot(0, [&drained] { drained = true; });
    ASSERT_TRUE(nvtest::WaitFor([&drained] { return drained; }));
    EXPECT_EQ(m_server.AllRequests(), 0);
    EXPECT_EQ(m_offers, 0);
}

} // namespace

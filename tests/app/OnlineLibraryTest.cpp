// The online score library through the main frame, offscreen, against a
// loopback HTTP server of the test's own: its pages, the songs and styles a
// click downloads and opens, and the downloads it refuses.
#include "app/MainFrame.h"
#include "model/SongBuilder.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "fileio/MidiFileWriter.h"
#include "library/dialogs/IeEventDlg.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "platform/AppPaths.h"
#include "platform/PathUtils.h"
#include "platform/ProfileFile.h"
#include "shell/Global.h"
#include "shell/SettingsFile.h"
#include "shell/SongAccess.h"
#include "shell/WebDownload.h"
#include "texts/LangTexts.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/FileContents.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/OpenedUrls.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrackNotes.h"
#include "tests/support/Utf8Texts.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using nvtest::FileByteArray;
using nvtest::PathText;

// "下载失败：%1" and its reasons.
constexpr int kDownloadFailedRow = 1509;
// This and the rows below each fill the %1 of the failure row; FailureBox puts the two together.
constexpr int kRefusedRow = 1510;
constexpr int kBadNameRow = 1511;
constexpr int kTooLargeRow = 1512;
constexpr int kNoAnswerRow = 1513;
constexpr int kWrongContentRow = 1515;

// A song of a note per bar as our MIDI writer writes it.
QByteArray MidiBytes(int notes) {
    CMusicScore song;
    CSongBuilder(song).NewSong();
    // Notes start 384 ticks apart and last 192. Keys climb from 60 and wrap after twelve, so note
    // 12 is key 60 again at tick 4608.
    for (int i = 0; i < notes; ++i)
        CSongBuilder(song).Track(1)->InsertNote(i * 384, nvtest::NoteOnEvent(0, 60 + i % 12, 100, 192));
    const fs::path path = nvtest::TestFilePath(".mid");
    midi::CMidiFileWriter writer(song);
    EXPECT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
    return FileByteArray(path);
}

QByteArray PngBytes() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every file below the folder.
std::set<fs::path> FilesBelow(const fs::path& folder) {
    // A set is ordered, so two snapshots compare equal whatever order the folders are walked in.
    // Folders are left out: a new empty one does not show.
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.insert(entry.path());
    }
    return files;
}

// The request path of "曲 目.mid": each character as its three UTF-8 bytes, the blank as '+'.
const char kChinesePath[] = "/songs/%E6%9B%B2+%E7%9B%AE.mid";

// Serves a small site from the loopback server and clicks through it in the panel. Each test
// stores its settings first and only then calls Frame(), because the library's address is read
// from the settings file. Results are then seen from several sides: the server's request counts,
// the files on disk, the current song and the message boxes. Downloads run on the event loop, so a
// test waits for an effect before it checks that something else did not happen.
class OnlineLibrary : public nvtest::CFrameTest {
protected:
    void SetUp() override {
        m_server.Serve(QStringLiteral("/nvonline/score.php"), ScorePage());
        m_server.Serve(QStringLiteral("/nvonline/second.php"),
                       QByteArray("<html><body><p>second-page</p><a href=\"score.php\">link-home</a></body></html>"));
        // One song answers at several addresses, so a test that finds m_song on disk knows the
        // body arrived whole.
        m_song = MidiBytes(4);
        m_server.Serve(QStringLiteral("/songs/abc.mid"), m_song);
        m_server.Serve(QString::fromLatin1(kChinesePath), m_song);
        // This address and the .zip below hold a good song. If nothing is fetched from them, the
        // ending of the link is the cause and not the content.
        m_server.Serve(QStringLiteral("/x.MID"), m_song);
        m_server.Serve(QStringLiteral("/x.zip"), m_song);
        // A song's ending on a page's content, for the check of what actually arrived.
        m_server.Serve(QStringLiteral("/fake.mid"), QByteArray("<html><body>not a song</body></html>"));
        // Begins like a MIDI file, so its size is what gets it refused: 4 + 20 * 1024 * 1024 =
        // 20971524 bytes. It must stay above CWebDownload::kMaxBytes.
        QByteArray big = "MThd";
        big.append(QByteArray(20 * 1024 * 1024, '\0'));
        m_server.Serve(QStringLiteral("/big.mid"), big);
        // This redirect and the next lead to another host, one over https and one over http. Names
        // ending in .invalid are reserved and never resolve, so even a followed redirect would
        // reach no real site.
        m_server.Serve(QStringLiteral("/away.mid"),
                       {302, {}, {"Location: https://elsewhere.invalid/songs/abc.mid"}, true, false});
        m_server.Serve(QStringLiteral("/plain.mid"),
                       {302, {}, {"Location: http://scores.notavera.invalid/songs/abc.mid"}, true, false});
        // Status and body are good; the last flag, set here alone, makes this the reply the tests
        // wait for until the time-out.
        m_server.Serve(QStringLiteral("/slow.mid"), {200, m_song, {}, true, true});
        m_server.Serve(QStringLiteral("/logo.png"), PngBytes());
        // The advertising host's name is a folder on this server, so a request for the banner
        // would be counted here.
        m_server.Serve(QStringLiteral("/ads.notavera.invalid/banner.png"), PngBytes());
    }
    // The engine is stopped while the frame still exists. A test may already have dropped the
    // frame, and calling Frame() then would start another.
    void TearDown() override {
        if (m_frame != nullptr)
            Frame().Engine().Stop();
        CFrameTest::TearDown();
    }

    // The addresses are relative to /nvonline/score.php: "../songs/abc.mid" becomes /songs/abc.mid
    // and "second.php" becomes /nvonline/second.php.
    static QByteArray ScorePage() {
        QByteArray page = "<html><body><h1>scores</h1>";
        // ClickLink takes the first place where a text occurs, so no link text may be part of an
        // earlier one; "link-a" would hit "link-abc".
        const char* const links[][2] = {
            {"../songs/abc.mid", "link-abc"},         {"../songs/曲 目.mid", "link-chinese"},
            {"../tune.jp", "link-tune"},              {"../styles/pop.sy", "link-pop"},
            {"../x.MID", "link-upper"},               {"../x.zip", "link-zip"},
            {"../songs/..%2F..%2Fx.mid", "link-traversal"}, {"../fake.mid", "link-fake"},
            {"../big.mid", "link-big"},               {"../away.mid", "link-away"},
            {"../plain.mid", "link-plain"},           {"../slow.mid", "link-slow"},
            {"../missing.mid", "link-missing"},       {"second.php", "link-second"}};
        for (const auto& link : links)
            page += QByteArray("<p><a href=\"") + link[0] + "\">" + link[1] + "</a></p>";
        page += "<img src=\"../logo.png\"><img src=\"/ads.notavera.invalid/banner.png\"></body></html>";
        return page;
    }

    // The settings a start finds: this test's server as the library server
    // and the auto-run key as given (none: the file lacks it).
    void StoreSettings(const QString& server, std::optional<std::int32_t> autoRun) {
        // Opening for writing empties the file, so nothing stored by an earlier round is left.
        QFile file(GetSettingsPath(0));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[PATH_SETTING]\r\nWBSCORE_DOM=" + server.toUtf8() + "\r\n");
        // Closed before the profile opens the same file; text still in the buffer would be missing
        // from what the profile reads and saves.
        file.close();
        if (autoRun) {
            platform::CProfileFile profile(SettingsFile());
            profile.WriteStruct(QStringLiteral("GLOBAL_SETING"), QStringLiteral("ONLINE_AUTO_RUN"), &*autoRun,
                                sizeof(*autoRun));
            ASSERT_TRUE(profile.Save());
        }
    }
    static fs::path SettingsFile() { return GetSettingsPath(0).toStdU16String(); }
    // Looked up at each call and not kept, since a reset of the frame takes its pane with it.
    CIeEventDlg& Pane() {
        CIeEventDlg* pane = Frame().Panes().OnlineLibrary().Pane();
        EXPECT_NE(pane, nullptr);
        return *pane;
    }
    QToolButton& Button(int id) { return Control<QToolButton>(Pane(), id); }
    // The panel shown with the score page of this test's server in it.
    void ShowLibrary() {
        // Stored before Frame() is called, with auto-run 0, so the panel can come only from the
        // menu command.
        StoreSettings(m_server.Base().toString(), 0);
        Frame().OnCommand(commands::kWindowOnline);
        ASSERT_TRUE(Pane().window()->isVisible());
        // ClickLink needs the page to be there: before it arrives there is no link text to find.
        ASSERT_TRUE(WaitForText(QStringLiteral("link-abc")));
    }
    // A text the previous page also holds is true at once. Tests therefore wait for one that only
    // the new page has, or for the server's request count first.
    bool WaitForText(const QString& text) {
        return nvtest::WaitFor([this, &text] { return Pane().View().toPlainText().contains(text); });
    }
    // A click on the link with the text, where the view shows it.
    void ClickLink(const QString& text) {
        QTextBrowser& view = Pane().View();
        QTextCursor found = view.document()->find(text);
        ASSERT_FALSE(found.isNull()) << text.toStdString();
        // Puts the cursor at the start and scrolls there, so the place of a link does not depend
        // on where an earlier click left the view.
        view.setTextCursor(QTextCursor(view.document()));
        view.ensureCursorVisible();
        QTextCursor middle(view.document());
        // The middle of the text, away from its edges: "link-abc" found at 7 to 15 gives position
        // 11.
        middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
        // cursorRect answers in the viewport's coordinates, so the click goes to the viewport and
        // not to the browser widget.
        const QPoint place = view.cursorRect(middle).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, place);
    }
    fs::path WebFiles() const { return platform::ProgramSubFolder(platform::kWebFilesFolder); }
    QString Current() { return Frame().Services().Song().CurrentFile(); }
    // The count is the total since the test began, so a caller passes a running number and not 1
    // for each step.
    bool WaitForBoxes(std::size_t count) {
        return nvtest::WaitFor([this, count] { return m_boxes.Shown().size() >= count; });
    }
    bool WaitForCurrent(const fs::path& path) {
        return nvtest::WaitFor([this, &path] { return Current() == PathText(path); });
    }
    // The whole expected box, so one comparison covers text, caption, buttons and icon.
    // FailureBox(1512) is row 1509 with row 1512 in place of its %1.
    static platform::MessageBoxRequest FailureBox(int reasonRow) {
        return {g_LangTexts().Row(kDownloadFailedRow).arg(g_LangTexts().Row(reasonRow)),
                g_LangTexts().Row(CLangTexts::kHintCaptionRow),
                platform::MsgButtons::Ok, platform::MsgIcon::Warning};
    }

    nvtest::CLoopbackHttpServer m_server;
    // What the panel hands the desktop's browser, caught.
    nvtest::COpenedUrls m_pages{QStringLiteral("https")};
    // The test server's own address is http, so the pages the home button and the download centre
    // link open land in this one.
    nvtest::COpenedUrls m_httpPages{QStringLiteral("http")};
    QByteArray m_song;
};

TEST_F(OnlineLibrary, ASongLinkDownloadsIntoTheWebFilesAndOpensAfterPlaybackStops) {
    ShowLibrary();
    const QString playing = PathText(nvtest::TestFilePath(".mid"));
    {
        // The block closes the file, so its bytes are on the disk before OpenFile reads them.
        QFile file(playing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sixty bars against the four of the downloaded song: playback must not run out by itself
        // before the download arrives, or the check that it stopped would prove nothing.
        file.write(MidiBytes(60));
    }
    ASSERT_EQ(Frame().Files().OpenFile(playing), 1);
    Frame().Files().OnFileOpened(playing);
    Frame().OnCommand(commands::kPlayPlay);
    ASSERT_TRUE(Frame().Engine().IsPlaying());

    ClickLink(QStringLiteral("link-abc"));
    ASSERT_TRUE(WaitForCurrent(WebFiles() / "abc.mid"));
    EXPECT_FALSE(Frame().Engine().IsPlaying());
    EXPECT_EQ(FileByteArray(WebFiles() / "abc.mid"), m_song);
    EXPECT_EQ(m_server.Requests(QStringLiteral("/songs/abc.mid")), 1);
    // A song link leaves 1 here; after links that download nothing the value is 0.
    EXPECT_EQ(Pane().Sink().Kind(), 1);
    EXPECT_TRUE(m_boxes.Shown().empty()) << "an unchanged song goes without a question";
    EXPECT_TRUE(Pane().window()->isVisible()) << "the panel stays open";
    for (const RecentFileItem& item : Frame().Services().Settings().RecentFiles().Items())
        EXPECT_NE(item.pathname, PathText(WebFiles() / "abc.mid")) << "a downloaded song is not a recent file";
}

TEST_F(OnlineLibrary, AChangedSongIsAskedForAndEachDownloadTakesAFreeName) {
    ShowLibrary();
    Frame().Services().Song().SetModified(1);
    const QString before = Current();
    // The answer is queued before the click because the question comes up by itself once the
    // download has ended.
    m_boxes.QueueAnswer(platform::MsgResult::Cancel);
    ClickLink(QStringLiteral("link-abc"));
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(m_boxes.Shown()[0].text, g_LangTexts().Row(kSaveQuestionRow).arg(before));
    EXPECT_EQ(Current(), before) << "Cancel keeps the song";
    // The file is written before the question is asked, so Cancel keeps only the song from
    // changing. The name abc.mid is now taken, which is why the next click yields "abc (2).mid".
    EXPECT_EQ(FileByteArray(WebFiles() / "abc.mid"), m_song) << "the file stays downloaded";

    m_boxes.QueueAnswer(platform::MsgResult::No);
    ClickLink(QStringLiteral("link-abc"));
    ASSERT_TRUE(WaitForCurrent(WebFiles() / "abc (2).mid"));
    EXPECT_EQ(FileByteArray(WebFiles() / "abc.mid"), m_song) << "the first file is not replaced";
    EXPECT_EQ(m_server.Requests(QStringLiteral("/songs/abc.mid")), 2) << "each click fetches afresh";
}

TEST_F(OnlineLibrary, ScoresStylesAndChineseNamesArriveWhereTheyBelong) {
    ShowLibrary();
    // Our own score and style files, as the program writes them.
    const fs::path folder = nvtest::TestFilePath("scores");
    ASSERT_TRUE(fs::create_directories(folder));
    // The file to serve is made by saving the frame's current song; the call returns the path it
    // chose.
    const fs::path score = Frame().Files().SaveSongToFolder(PathText(folder)).toStdU16String();
    const QByteArray tune = FileByteArray(score);
    ASSERT_TRUE(tune.startsWith("NVJP"));
    const QByteArray style = FileByteArray(fs::path(GetStylesFolder().toStdU16String()) / "DefStyle.sy");
    ASSERT_FALSE(style.isEmpty());
    // SetUp cannot serve these two, as their bytes come from a running frame. Their links are on
    // the page already and are not clicked before this point.
    m_server.Serve(QStringLiteral("/tune.jp"), tune);
    m_server.Serve(QStringLiteral("/styles/pop.sy"), style);

    ClickLink(QStringLiteral("link-tune"));
    ASSERT_TRUE(WaitForCurrent(WebFiles() / "tune.jp"));

    ClickLink(QStringLiteral("link-chinese"));
    // The escaped address turns back into the plain name on disk, blank included.
    ASSERT_TRUE(WaitForCurrent(WebFiles() / fs::path(u"曲 目.mid")));
    EXPECT_EQ(m_server.Requests(QString::fromLatin1(kChinesePath)), 1) << "spaces as '+', the rest escaped";

    ClickLink(QStringLiteral("link-pop"));
    // A style leaves the current song alone, so its message box is the sign that it has arrived.
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(m_boxes.Shown()[0].text, g_LangTexts().Row(CIeEventDlg::kStyleArrivedRow));
    EXPECT_EQ(m_boxes.Shown()[0].caption, g_LangTexts().Row(CLangTexts::kHintCaptionRow));
    EXPECT_EQ(FileByteArray(fs::path(GetStylesFolder().toStdU16String()) / "pop.sy"), style);
    EXPECT_FALSE(fs::exists(WebFiles() / "pop.sy"));
    EXPECT_EQ(Current(), PathText(WebFiles() / fs::path(u"曲 目.mid"))) << "a style opens nothing";
}

TEST_F(OnlineLibrary, LinksOfOtherKindsDownloadNothing) {
    ShowLibrary();
    // Where downloads go; opening the song downloaded last writes settings elsewhere.
    const auto downloads = [this] {
        // Songs go to one folder and styles to the other, so both are watched.
        std::set<fs::path> files = FilesBelow(WebFiles());
        files.merge(FilesBelow(fs::path(GetStylesFolder().toStdU16String())));
        return files;
    };
    const std::set<fs::path> before = downloads();
    // The ending is matched as written: ".MID" is not taken for ".mid".
    ClickLink(QStringLiteral("link-upper"));
    ClickLink(QStringLiteral("link-zip"));
    EXPECT_EQ(Pane().Sink().Kind(), 0);
    // A download started afterwards ends after anything those clicks began.
    ClickLink(QStringLiteral("link-abc"));
    ASSERT_TRUE(WaitForCurrent(WebFiles() / "abc.mid"));
    EXPECT_EQ(m_server.Requests(QStringLiteral("/x.MID")), 0);
    EXPECT_EQ(m_server.Requests(QStringLiteral("/x.zip")), 0);
    std::set<fs::path> after = downloads();
    // With the one expected song taken out, whatever else had been written would make the sets
    // differ.
    after.erase(WebFiles() / "abc.mid");
    EXPECT_EQ(after, before);
}

TEST_F(OnlineLibrary, RefusedDownloadsWriteNothingOpenNothingAndSayWhy) {
    ShowLibrary();
    // Long enough that a loaded machine still sees every other answer in time:
    // only the server that never answers waits it out.
    Pane().SetTimeoutMs(8000);
    const QString current = Current();
    // The reasons matter as much as the refusals. The two redirects give the refused row and not
    // the no-answer row, so they were turned down and not tried at a host that does not resolve. A
    // missing page and a silent server share one reason.
    const struct {
        const char* link;
        const char* path; // what the server is asked for; null: nothing
        int reasonRow;
    } cases[] = {{"link-traversal", nullptr, kBadNameRow},
                 {"link-fake", "/fake.mid", kWrongContentRow},
                 {"link-big", "/big.mid", kTooLargeRow},
                 {"link-away", "/away.mid", kRefusedRow},
                 {"link-plain", "/plain.mid", kRefusedRow},
                 {"link-missing", "/missing.mid", kNoAnswerRow},
                 {"link-slow", "/slow.mid", kNoAnswerRow}};
    std::size_t boxes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // The whole home folder is compared, so a partly written file left anywhere below it would
        // show too.
        const std::set<fs::path> before = FilesBelow(m_home.Folder());
        ClickLink(QString::fromLatin1(c.link));
        // Each case adds exactly one box, so the running count also tells this case's box from the
        // one before.
        ASSERT_TRUE(WaitForBoxes(++boxes));
        EXPECT_EQ(m_boxes.Shown().back(), FailureBox(c.reasonRow));
        EXPECT_EQ(FilesBelow(m_home.Folder()), before);
        EXPECT_EQ(Current(), current);
        if (c.path != nullptr) {
            EXPECT_EQ(m_server.Requests(QString::fromLatin1(c.path)), 1);
        }
    }
    // The address "/songs/../../x.mid" would lead to, had the escaped slashes been taken as
    // folders.
    EXPECT_EQ(m_server.Requests(QStringLiteral("/x.mid")), 0);
    // Seven cases less the one that asks for nothing make 6. Any repeated fetch, or a request for
    // the banner, would break the sum.
    EXPECT_EQ(m_server.AllRequests(), m_server.Requests(QStringLiteral("/nvonline/score.php")) +
                                          m_server.Requests(QStringLiteral("/logo.png")) + 6);
}

TEST_F(OnlineLibrary, OneDownloadPerAddressAtATimeAndTheRepliesEndWithThePanel) {
    ShowLibrary();
    // Shortened so that the silent server's time-out comes while the test is waiting for the box.
    Pane().SetTimeoutMs(1500);
    ClickLink(QStringLiteral("link-slow"));
    ClickLink(QStringLiteral("link-slow"));
    // The second click finds the address still being fetched and starts nothing.
    EXPECT_EQ(Pane().Sink().RunningCount(), 1u);
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(m_boxes.Shown().back(), FailureBox(kNoAnswerRow));
    EXPECT_EQ(m_server.Requests(QStringLiteral("/slow.mid")), 1);
    EXPECT_EQ(Pane().Sink().RunningCount(), 0u);

    // A download still running when the frame goes ends with it and says nothing.
    Pane().SetTimeoutMs(CWebDownload::kTimeoutMs);
    // The address is free again once its first download has failed. The longer time-out set above
    // keeps this one running, so its own failure cannot raise a box while the frame closes.
    ClickLink(QStringLiteral("link-slow"));
    // The request has reached the server, so a download really is running when the frame goes.
    ASSERT_TRUE(nvtest::WaitFor([this] { return m_server.Requests(QStringLiteral("/slow.mid")) == 2; }));
    m_frame.reset();
    // Gives a late reply its chance to raise a box before they are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_boxes.Shown().size(), 1u);
}

TEST_F(OnlineLibrary, TheWebSettingsFileAndALinkTextStartTheirDownloads) {
    ShowLibrary();
    // This download has no link on the page: the pane builds the address itself, and its result is
    // a plain file that opens no song.
    const QByteArray settings = "[WEB_SETTING]\r\nTEST_VERSION=1300\r\n";
    m_server.Serve(QStringLiteral("/nvonline/WebSetting.ini"), settings);
    const fs::path file = WebFiles() / "WebSetting.ini";
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Pane().DownloadWebSettings();
        EXPECT_EQ(Pane().LinkText(), m_server.At(QStringLiteral("nvonline/WebSetting.ini")).toString());
        EXPECT_EQ(GetFileKind(Pane().LinkText()), 0) << "the browser would download nothing by it";
        ASSERT_TRUE(nvtest::WaitFor(
            [this, round] { return m_server.Requests(QStringLiteral("/nvonline/WebSetting.ini")) == round; }));
        ASSERT_TRUE(nvtest::WaitFor([&file, &settings] { return FileByteArray(file) == settings; }))
            << "each fetch replaces the one file the version check reads";
        // Removed so that the next round can only pass on a newly written file; the old one would
        // match at once. It also makes the later check that no file exists mean something.
        std::filesystem::remove(file);
    }
    // One byte over the limit, the smallest size that has to be refused.
    m_server.Serve(QStringLiteral("/nvonline/WebSetting.ini"), QByteArray(CWebDownload::kMaxBytes + 1, 'x'));
    Pane().DownloadWebSettings();
    ASSERT_TRUE(WaitForBoxes(1));
    EXPECT_EQ(m_boxes.Shown().back(), FailureBox(kTooLargeRow));
    EXPECT_FALSE(fs::exists(file));

    // Started by address alone, without a click; 1 says that the download began.
    EXPECT_EQ(Pane().Sink().StartDownload(m_server.At(QStringLiteral("songs/abc.mid")).toString()), 1);
    ASSERT_TRUE(WaitForCurrent(WebFiles() / "abc.mid"));
}

TEST_F(OnlineLibrary, PagesKeepAHistoryAndNeverAskTheAdvertisingHost) {
    ShowLibrary();
    // Once the logo has been asked for, the page's images have been dealt with, so a banner count
    // of 0 is more than a matter of being early.
    ASSERT_TRUE(nvtest::WaitFor([this] { return m_server.Requests(QStringLiteral("/logo.png")) == 1; }));
    EXPECT_EQ(m_server.Requests(QStringLiteral("/ads.notavera.invalid/banner.png")), 0);
    EXPECT_EQ(Pane().PageAddress().path(), QStringLiteral("/nvonline/score.php"));
    EXPECT_FALSE(Button(CIeEventDlg::kBackButton).isEnabled()) << "the first page";
    EXPECT_FALSE(Button(CIeEventDlg::kForwardButton).isEnabled());

    ClickLink(QStringLiteral("link-second"));
    ASSERT_TRUE(WaitForText(QStringLiteral("second-page")));
    EXPECT_EQ(Pane().PageAddress(), m_server.At(QStringLiteral("nvonline/second.php")));
    EXPECT_TRUE(Button(CIeEventDlg::kBackButton).isEnabled());
    EXPECT_FALSE(Button(CIeEventDlg::kForwardButton).isEnabled());

    Button(CIeEventDlg::kBackButton).click();
    ASSERT_TRUE(WaitForText(QStringLiteral("link-abc")));
    EXPECT_EQ(Pane().PageAddress().path(), QStringLiteral("/nvonline/score.php"));
    EXPECT_FALSE(Button(CIeEventDlg::kBackButton).isEnabled());
    EXPECT_TRUE(Button(CIeEventDlg::kForwardButton).isEnabled());
    Button(CIeEventDlg::kForwardButton).click();
    ASSERT_TRUE(WaitForText(QStringLiteral("second-page")));
    // One request for the click and one for Forward: the history keeps addresses, not pages.
    EXPECT_EQ(m_server.Requests(QStringLiteral("/nvonline/second.php")), 2) << "every visit fetches afresh";
    EXPECT_EQ(m_server.Requests(QStringLiteral("/ads.notavera.invalid/banner.png")), 0);
}

TEST_F(OnlineLibrary, ReloadFetchesThePageAndWithShiftItsImagesToo) {
    ShowLibrary();
    ASSERT_TRUE(nvtest::WaitFor([this] { return m_server.Requests(QStringLiteral("/logo.png")) == 1; }));
    const QString page = QStringLiteral("/nvonline/score.php");
    // The first of two reloads. Over the test the logo's count goes 1, 1, 2: loaded with the page,
    // kept by this click, fetched again by the one with Shift.
    QTest::mouseClick(&Button(CIeEventDlg::kReloadButton), Qt::LeftButton);
    ASSERT_TRUE(nvtest::WaitFor([&] { return m_server.Requests(page) == 2; }));
    ASSERT_TRUE(WaitForText(QStringLiteral("link-abc")));
    // Shift travels with the mouse event; a call of click() could not carry it.
    QTest::mouseClick(&Button(CIeEventDlg::kReloadButton), Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_TRUE(nvtest::WaitFor([&] { return m_server.Requests(page) == 3; }));
    ASSERT_TRUE(nvtest::WaitFor([this] { return m_server.Requests(QStringLiteral("/logo.png")) == 2; }))
        << "Shift fetches the images again";
    EXPECT_EQ(m_server.Requests(QStringLiteral("/logo.png")), 2) << "a plain reload kept the held image";
    EXPECT_EQ(m_server.Requests(QStringLiteral("/ads.notavera.invalid/banner.png")), 0);
}

TEST_F(OnlineLibrary, AnEmptyServerSettingGivesTheDefaultBaseAndNothingIsFetchedWhileHidden) {
    // An empty address and no auto-run key, stored before the frame starts.
    StoreSettings(QString(), std::nullopt);
    Frame().ToolWindowPart().ShowStartupPanels();
    const QString anchor = Frame().Services().Settings().GetOnlinePageAnchor();
    // The anchor is appended as it is to the addresses below, so it has to bring its own '#'.
    ASSERT_TRUE(anchor.startsWith(QLatin1Char('#')));
    EXPECT_EQ(Pane().PageAddress().toString(), settings_file::DefaultWebScoreDomain() +
                                                   QStringLiteral("nvonline/score.php") + anchor);
    // The default host is a reserved name that never resolves, so a test without its own server
    // reaches no real site.
    EXPECT_TRUE(Pane().PageAddress().host().endsWith(QStringLiteral(".invalid")));
    EXPECT_EQ(Pane().DownloadPageAddress().toString(),
              settings_file::DefaultWebScoreDomain() + QStringLiteral("download/index.php") + anchor);
    EXPECT_TRUE(Pane().window()->isHidden()) << "without the key the panel does not start";
    EXPECT_EQ(Frame().Services().Settings().User().onlineAutoRun, 0);
}

TEST_F(OnlineLibrary, AutoRunStartsThePanelOnlyWhenChosen) {
    // A missing key, a stored 0 and a stored 1. The shown case must stay last, as the click after
    // the loop relies on its ticked box.
    const struct {
        std::optional<std::int32_t> stored;
        bool shown;
    } cases[] = {{std::nullopt, false}, {0, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or(-1));
        // The old frame goes first; the next Frame() call starts one that reads the settings just
        // stored.
        m_frame.reset();
        StoreSettings(m_server.Base().toString(), c.stored);
        // The server counts over all rounds, so each round compares with its own starting number.
        const int asked = m_server.AllRequests();
        Frame().ToolWindowPart().ShowStartupPanels();
        EXPECT_EQ(Pane().window()->isVisible(), c.shown);
        auto& box = Control<QCheckBox>(Pane(), CIeEventDlg::kAutoRun);
        EXPECT_TRUE(box.isEnabled());
        EXPECT_EQ(box.isChecked(), c.shown);
        if (c.shown) {
            EXPECT_TRUE(WaitForText(QStringLiteral("link-abc")));
        } else {
            // A page fetched on purpose ends after anything the start began.
            QCoreApplication::processEvents();
            EXPECT_EQ(m_server.AllRequests(), asked) << "a hidden panel fetches nothing";
        }
    }
    // The box stores the user's choice.
    Control<QCheckBox>(Pane(), CIeEventDlg::kAutoRun).click();
    // The last round left the box ticked, so this click clears it.
    EXPECT_EQ(Frame().Services().Settings().User().onlineAutoRun, 0);
    platform::CProfileFile profile(SettingsFile());
    // Starts at -1 so that a read which left the value untouched could not pass for a stored 0.
    std::int32_t stored = -1;
    ASSERT_TRUE(profile.GetStruct(QStringLiteral("GLOBAL_SETING"), QStringLiteral("ONLINE_AUTO_RUN"), &stored,
                                   sizeof(stored)));
    EXPECT_EQ(stored, 0);
}

TEST_F(OnlineLibrary, TheToolButtonsAndTheDownloadCentreLink) {
    ShowLibrary();
    const struct {
        int id;
        int tipRow;
    } buttons[] = {{CIeEventDlg::kHomeButton, CIeEventDlg::kHomeRow},
                   {CIeEventDlg::kBackButton, CIeEventDlg::kBackRow},
                   {CIeEventDlg::kForwardButton, CIeEventDlg::kForwardRow},
                   {CIeEventDlg::kReloadButton, CIeEventDlg::kReloadRow}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.tipRow);
        QToolButton& button = Button(b.id);
        EXPECT_EQ(button.toolTip(), g_LangTexts().Row(b.tipRow));
        // Four faces of 17 x 17 pixels, each its own: normal, under the mouse, disabled, pushed.
        const QIcon icon = button.icon();
        std::vector<QImage> faces;
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled, QIcon::Selected}) {
            // All faces are brought to one pixel format, so a difference found below lies in the
            // picture and not in how it is stored.
            faces.push_back(icon.pixmap(QSize(17, 17), mode).toImage().convertToFormat(QImage::Format_ARGB32));
            EXPECT_EQ(faces.back().size(), QSize(17, 17));
        }
        // Compares each pair once, six for four faces: 0-1, 0-2, 0-3, 1-2, 1-3 and 2-3.
        for (std::size_t i = 0; i < faces.size(); ++i) {
            for (std::size_t j = i + 1; j < faces.size(); ++j)
                EXPECT_NE(faces[i], faces[j]) << i << ' ' << j;
        }
    }
    // Home opens the site in the desktop's browser and not in the pane, so it is the first address
    // caught and the link's is the second.
    Button(CIeEventDlg::kHomeButton).click();
    auto& link = Control<QLabel>(Pane(), CIeEventDlg::kDownloadLink);
    EXPECT_TRUE(link.text().contains(g_LangTexts().Row(CIeEventDlg::kDownloadCentreRow)));
    // The signal is raised directly with the label's whole text. The page that opens is still the
    // download address with the anchor, so it does not come from this argument.
    emit link.linkActivated(link.text());
    ASSERT_EQ(m_httpPages.Urls().size(), 2u);
    EXPECT_EQ(m_httpPages.Urls()[0], m_server.Base()) << "the site's root";
    EXPECT_EQ(m_httpPages.Urls()[1].toString(), m_server.Base().toString() + QStringLiteral("download/index.php") +
                                                    Frame().Services().Settings().GetOnlinePageAnchor());
    EXPECT_EQ(Pane().window()->windowTitle(), g_LangTexts().Row(CIeEventDlg::kCaptionRow));
    EXPECT_EQ(Control<QCheckBox>(Pane(), CIeEventDlg::kAutoRun).text(), g_LangTexts().Row(CIeEventDlg::kAutoRunRow));
}

} // namespace

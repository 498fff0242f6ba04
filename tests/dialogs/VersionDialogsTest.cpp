// The offer of a newer version and the developer's web version window, driven
// as a user drives them: the offer's texts and its check box, stored at each
// click; the developer's window reading the served version, writing its test
// version and refusing one that is no number.
#include "dialogs/CheckVersionDlg.h"
#include "dialogs/WebVersionDlg.h"
#include "platform/ProfileFile.h"
#include "platform/gui/UiPoster.h"
#include "shell/AppSettings.h"
#include "shell/SettingsFile.h"
#include "shell/VersionCheck.h"
#include "shell/WebSettingsFile.h"
#include "texts/LangTexts.h"

#include "tests/support/EventWait.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/VersionCheckFiles.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Looks a child up by object name, which is the control's number in decimal, so id 1 searches for
// "1". The result is null unless a child has both that name and that widget type, and callers
// dereference it at once, so a wrong id ends the run instead of failing one check.
template <class Widget>
Widget* Find(const QDialog& dialog, int id) {
    return dialog.findChild<Widget*>(QString::number(id));
}

using nvtest::StoredVersionCheck;

class VersionDialogsTest : public ::testing::Test {
protected:
    // The language is held outside the fixture and a test may leave another one set (the offer's
    // test ends in English), so it is put back for the tests that follow.
    ~VersionDialogsTest() override { g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese); }

    // Declared first, so it is set up before the settings and taken down after them.
    nvtest::CProgramFolderScope m_home;
    nvtest::CScriptedMessageBoxes m_boxes;
    CAppSettings m_settings{[] { return 1; }};
};

TEST_F(VersionDialogsTest, TheOfferShowsItsRowsAndTheTemplatesNote) {
    struct Case {
        CLangTexts::UiLanguage language;
        const char* caption;
        const char* ok;
        const char* cancel;
    };
    const Case cases[] = {{CLangTexts::kSimplifiedChinese, "新版本提示", "前往下载", "以后再说"},
                          {CLangTexts::kEnglish, "New Version!", "DownLoad", "No Thanks"}};
    for (const Case& c : cases) {
        // Switched before the dialog is built, and each language gets its own dialog, so a change
        // of language under an open window is not covered.
        g_LangTexts().SetLanguage(c.language);
        CCheckVersionDlg offer(m_settings);
        offer.show();
        EXPECT_EQ(offer.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(Find<QAbstractButton>(offer, 1)->text(), QString::fromUtf8(c.ok));
        EXPECT_EQ(Find<QAbstractButton>(offer, 2)->text(), QString::fromUtf8(c.cancel));
        EXPECT_EQ(Find<QLabel>(offer, CCheckVersionDlg::kNoticeId)->text(), g_LangTexts().Row(1260));
        EXPECT_EQ(Find<QAbstractButton>(offer, CCheckVersionDlg::kAutoCheckId)->text(), g_LangTexts().Row(1261));
        // The same Chinese text is expected in both passes: unlike the captions, this note does
        // not follow the language.
        EXPECT_EQ(Find<QLabel>(offer, CCheckVersionDlg::kDownloadNoteId)->text(), QStringLiteral("前往下载"));
        offer.reject();
    }
}

TEST_F(VersionDialogsTest, EachClickOnTheBoxIsStoredAtOnce) {
    struct Case {
        std::int32_t stored;
        bool shown;
    };
    // Only 1 shows as ticked. With 7 the box starts clear, so the first click stores 1 and the
    // second 0; with 1 the order is 0, then 1.
    for (const Case c : {Case{1, true}, Case{0, false}, Case{7, false}, Case{-1, false}}) {
        m_settings.User().showNewVersion = c.stored;
        CCheckVersionDlg offer(m_settings);
        offer.show();
        auto* box = Find<QCheckBox>(offer, CCheckVersionDlg::kAutoCheckId);
        EXPECT_EQ(box->isChecked(), c.shown) << c.stored;
        box->click();
        // Read while the dialog is still open, so the value has to come from the click and not
        // from closing the window.
        EXPECT_EQ(StoredVersionCheck(), c.shown ? 0 : 1) << c.stored;
        box->click();
        EXPECT_EQ(StoredVersionCheck(), c.shown ? 1 : 0) << c.stored;
        EXPECT_EQ(m_settings.User().showNewVersion, c.shown ? 1 : 0);
        offer.reject();
    }
    // Unticked, then cancelled: the check stays off.
    m_settings.User().showNewVersion = 1;
    CCheckVersionDlg offer(m_settings);
    offer.show();
    Find<QCheckBox>(offer, CCheckVersionDlg::kAutoCheckId)->click();
    Find<QAbstractButton>(offer, 2)->click();
    EXPECT_EQ(offer.result(), QDialog::Rejected);
    EXPECT_EQ(StoredVersionCheck(), 0);
}

class WebVersionDialogTest : public VersionDialogsTest {
protected:
    // This body runs after the members are built: the server can already give its address, but
    // m_check was handed the settings before the domain was filled in. The tests therefore need
    // the domain to be looked up when a check starts.
    WebVersionDialogTest() {
        m_settings.User().webScoreDomain = m_server.Base().toString();
        m_settings.User().showNewVersion = 1;
    }

    // Connects the dialog's reading and writing to the real version check and its folder button to
    // a counter. The lambdas hold this, so a dialog must not outlive the fixture; here each one is
    // a local of a test body.
    CWebVersionDlg::Actions Actions() {
        return {[this](std::function<void(std::int32_t)> done) { m_check.CheckWebVersion(std::move(done)); },
                [this](std::int32_t version) { return m_check.WriteWebVersion(version); },
                [this] { ++m_folderOpens; }};
    }
    QString Text(const QDialog& dialog, int id) { return Find<QLineEdit>(dialog, id)->text(); }

    // m_check is given the poster, and its offer callback appends to m_offers, so both stand
    // before it; members are destroyed in reverse order, so both also outlive it.
    platform::CUiPoster m_poster;
    nvtest::CLoopbackHttpServer m_server;
    std::vector<std::int32_t> m_offers;
    // The offer callback records the version instead of opening a dialog, and the address callback
    // does nothing, so neither needs a user.
    CVersionCheck m_check{m_settings, m_poster,
                          {[this](std::int32_t version) {
                               m_offers.push_back(version);
                               return false;
                           },
                           [](const QUrl&) {}}};
    int m_folderOpens = 0;
};

TEST_F(WebVersionDialogTest, ItOpensWithTheProgramsVersion) {
    CWebVersionDlg dialog(1200, Actions());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("网络版本提示"));
    // The web field stays empty until a version is read, while the other two start from the 1200
    // given to the constructor.
    EXPECT_EQ(Text(dialog, CWebVersionDlg::kWebVersionId), QString());
    EXPECT_EQ(Text(dialog, CWebVersionDlg::kCurrentVersionId), QStringLiteral("1200"));
    EXPECT_EQ(Text(dialog, CWebVersionDlg::kTestVersionId), QStringLiteral("1200"));
    EXPECT_EQ(Find<QAbstractButton>(dialog, CWebVersionDlg::kReadId)->text(), QStringLiteral("读网络版本"));
    EXPECT_EQ(Find<QAbstractButton>(dialog, CWebVersionDlg::kWriteId)->text(), QStringLiteral("写网络版本"));
    Find<QAbstractButton>(dialog, CWebVersionDlg::kOpenFolderId)->click();
    EXPECT_EQ(m_folderOpens, 1);
    dialog.reject();
}

TEST_F(WebVersionDialogTest, AWrittenVersionIsReadBackFromTheServer) {
    CWebVersionDlg dialog(1200, Actions());
    dialog.show();
    Find<QLineEdit>(dialog, CWebVersionDlg::kTestVersionId)->setText(QStringLiteral("1234"));
    Find<QAbstractButton>(dialog, CWebVersionDlg::kWriteId)->click();
    EXPECT_EQ(dialog.TestVersion(), 1234);
    QFile written(QString::fromStdString(web_settings::FilePath().string()));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The server publishes what was written.
    m_server.Serve(nvtest::kWebSettingsServedPath, written.readAll());
    Find<QAbstractButton>(dialog, CWebVersionDlg::kReadId)->click();
    // The answer arrives through a callback, so the test waits for it after the click. A filled
    // field can serve as the signal because it starts empty.
    EXPECT_TRUE(nvtest::WaitFor([&] { return !Text(dialog, CWebVersionDlg::kWebVersionId).isEmpty(); }));
    EXPECT_EQ(Text(dialog, CWebVersionDlg::kWebVersionId), QStringLiteral("1234"));
    EXPECT_EQ(Text(dialog, CWebVersionDlg::kCurrentVersionId), QStringLiteral("1200"));
    // Reading goes through the same check that raises offers; comparing the whole list shows that
    // it raised exactly one.
    EXPECT_EQ(m_offers, std::vector<std::int32_t>{1234}) << "above the developer's threshold";
    EXPECT_TRUE(m_boxes.Shown().empty());
    dialog.reject();
}

TEST_F(WebVersionDialogTest, ATestVersionThatIsNoNumberIsRefused) {
    CWebVersionDlg dialog(1200, Actions());
    dialog.show();
    Find<QLineEdit>(dialog, CWebVersionDlg::kTestVersionId)->setText(QStringLiteral("abc"));
    Find<QAbstractButton>(dialog, CWebVersionDlg::kWriteId)->click();
    // An assertion, because the next lines index the first box.
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("DDX error during exchange with control: 3622"));
    EXPECT_EQ(m_boxes.Shown()[0].caption, QStringLiteral("DovizezEredo1"));
    EXPECT_FALSE(std::filesystem::exists(web_settings::FilePath())) << "nothing written";
    // Text that cannot be read leaves the last accepted number in place, here the constructor's
    // 1200.
    EXPECT_EQ(dialog.TestVersion(), 1200);
    dialog.reject();
}

} // namespace

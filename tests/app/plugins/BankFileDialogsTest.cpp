// The bank files of the plug-in window: what the dialogs propose, and the
// engine's outcomes told in the interface language.
#include "app/plugins/BankFileDialogs.h"
#include "audio/SmpVSTHost.h"
#include "tests/audio/AudioRig.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedFileChooser.h"
#include "texts/LangTexts.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <string>

namespace {

// Opens the save and load dialogs for a fixture plug-in, with a scripted file chooser in place of
// the user, and compares the outcome and what the chooser was given. A path put in the chooser's
// queue is the user's choice for one dialog; with the queue empty the dialog counts as cancelled.
// The bank path kept by the plug-in links one dialog to the next. The second test needs no dialog
// and turns outcomes straight into message boxes. Every test begins with an empty folder of its
// own and puts the shared language back at the end.
class BankFileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = nvtest::CScratchFolder::ForRunningTest("", ".d");
        // Whatever already lies at that path goes first, so a file left behind cannot pass for one
        // the test saved.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(m_folder);
        // The language the other tests read their texts in.
        g_LangTexts().SetLanguage(CLangTexts::kSimplifiedChinese);
    }
    // Decoded the same way as the plug-in's bank path below, so the two strings can be compared as
    // they are.
    QString File(const char* name) const { return QFile::decodeName((m_folder / name).string().c_str()); }

    std::filesystem::path m_folder;
    CSmpVSTHost m_host;
    nvtest::CScriptedFileChooser m_files;
};

// A saved or loaded bank file is what the next dialog proposes; the filter
// offers ".fxb" files first in every language.
TEST_F(BankFileDialogs, TheDialogsProposeTheLastBankFile) {
    CSmpEffect* plugin = m_host.LoadPlugin(nvtest::FixturePlugin("nvbk_programs"));
    ASSERT_NE(plugin, nullptr);
    const QString path = File("saved.fxb");
    m_files.Queue(path);
    EXPECT_EQ(SaveBankFileDialog(plugin, m_files, nullptr), BankOutcome::kDone);
    // The chooser holds what it was given when it opened, before the save set the bank path, so
    // the name is still empty here.
    EXPECT_TRUE(m_files.LastName().isEmpty()) << "no bank file yet";
    EXPECT_EQ(QFile::decodeName(plugin->GetBankPath().c_str()), path);

    // The one queued path was used up by the first save, so this call is a cancel. Its proposal is
    // still recorded: the save dialog gets folder and name apart, where the open dialog below gets
    // the whole path as its folder.
    EXPECT_EQ(SaveBankFileDialog(plugin, m_files, nullptr), BankOutcome::kNothing) << "cancelled";
    EXPECT_EQ(m_files.LastFolder(), QFile::decodeName(m_folder.string().c_str()));
    EXPECT_EQ(m_files.LastName(), QStringLiteral("saved.fxb"));
    EXPECT_EQ(LoadBankFileDialog(plugin, m_files, nullptr), BankOutcome::kNothing);
    EXPECT_EQ(m_files.LastFolder(), path) << "the open dialog starts on the file itself";

    for (const std::int32_t language : {CLangTexts::kEnglish, CLangTexts::kTraditionalChinese, CLangTexts::kSimplifiedChinese}) {
        g_LangTexts().SetLanguage(language);
        m_files.Queue(path);
        EXPECT_EQ(LoadBankFileDialog(plugin, m_files, nullptr), BankOutcome::kDone) << language;
        EXPECT_EQ(m_files.LastFilter(), BankFileFilter());
        EXPECT_EQ(FirstFilterSuffix(m_files.LastFilter()), QStringLiteral("fxb")) << language;
    }
    // The count is taken first because the dialogs above have raised it already; only an unchanged
    // count shows that a null plug-in returns before the chooser is reached.
    const int asked = m_files.Asked();
    EXPECT_EQ(LoadBankFileDialog(nullptr, m_files, nullptr), BankOutcome::kNothing);
    EXPECT_EQ(SaveBankFileDialog(nullptr, m_files, nullptr), BankOutcome::kNothing);
    EXPECT_EQ(m_files.Asked(), asked) << "nothing is asked without a plug-in";
}

// Every failure is an error box in the interface language; a bank of another
// plug-in names the load error in its caption.
TEST_F(BankFileDialogs, FailuresAreToldInTheInterfacesLanguage) {
    struct Case {
        BankOutcome outcome;
        std::int32_t language;
        const char* text;
        const char* caption;
    };
    // Only a bank with another ID has a caption of its own; the other failures leave it empty.
    const Case cases[] = {
        {BankOutcome::kMemoryError, CLangTexts::kEnglish, "Memory Allocation Error", ""},
        {BankOutcome::kMemoryError, CLangTexts::kSimplifiedChinese, "内存分配错误", ""},
        {BankOutcome::kSaveError, CLangTexts::kEnglish, "Error saving file", ""},
        {BankOutcome::kSaveError, CLangTexts::kTraditionalChinese, "儲存檔案出錯", ""},
        {BankOutcome::kOtherId, CLangTexts::kEnglish, "Loaded bank has another ID!", "Load Error"},
        {BankOutcome::kOtherId, CLangTexts::kSimplifiedChinese, "载入的音色库属于另一个插件(ID不同)!", "载入错误"},
        {BankOutcome::kOtherId, CLangTexts::kTraditionalChinese, "載入的音色庫屬於另一個插件(ID不同)!", "載入錯誤"},
        {BankOutcome::kNotABank, CLangTexts::kEnglish, "Bank could not be loaded", ""},
        {BankOutcome::kNotABank, CLangTexts::kTraditionalChinese, "無法載入音色庫", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_LangTexts().SetLanguage(c.language);
        const platform::MessageBoxRequest box = BankOutcomeMessage(c.outcome);
        EXPECT_EQ(box.text, QString::fromUtf8(c.text));
        EXPECT_EQ(box.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(box.icon, platform::MsgIcon::Error);
    }
    // An empty text is how an outcome with nothing to tell is recognised: success, and a dialog
    // that did nothing.
    for (const BankOutcome quiet : {BankOutcome::kDone, BankOutcome::kNothing})
        EXPECT_TRUE(BankOutcomeMessage(quiet).text.isEmpty());
}

} // namespace

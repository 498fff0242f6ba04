// The MIDI devices dialog driven as a user drives it: the device lists by index,
// OK's rules for the indexes and the input-changed flag, and the instrument
// script imported or cleared on a working copy that only OK installs.
#include "dialogs/MidiDeviceDlg.h"

#include "platform/AppPaths.h"
#include "shell/Global.h"
#include "texts/LangTexts.h"

#include "tests/support/DialogControls.h"
#include "tests/support/GlobalStateGuard.h"
#include "tests/support/NamedDevices.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using platform::MessageBoxRequest;
using platform::MsgButtons;
using platform::MsgIcon;
using nvtest::Button;
using nvtest::ListItems;

// Lists are found by their numeric id as object name; the result is null when the dialog has no
// such list.
QListWidget* List(const QDialog& dialog, int id) { return dialog.findChild<QListWidget*>(QString::number(id)); }
QString ScriptNameShown(const QDialog& dialog) {
    return dialog.findChild<QLineEdit*>(QString::number(CMidiDeviceDlg::kScriptNameId))->text();
}

// Each test builds the dialog over named devices, with a file chooser that answers from m_choices.
// The dialog works on its own copy of the instrument script, so the tests look at two places:
// WorkingScript() and the shown name for the copy, and the settings in Global for the script the
// program uses. Only OK may carry the first into the second.
class MidiDeviceDialog : public ::testing::Test {
protected:
    ~MidiDeviceDialog() override { g_LangTexts().SetLanguage(m_language); }

    // A script of the scripts folder with the script name; the header takes ten lines.
    QString WriteScript(const std::string& file, const std::string& scriptName) {
        // After the header come one group line and one patch line, from which the tests expect
        // Patches() to hold two entries.
        return WriteFile(file, "[cubase parse file]\n[parser version 0001]\n[creators first name]A\n"
                               "[creators last name]B\n[device manufacturer]Maker\n[device name]Keyboard\n"
                               "[script name]" + scriptName + "\n[script version]1\n[comment]\n[end]\n"
                               "[g1]Pianos\n[p1, 1, 0, 0]Grand\n");
    }
    QString WriteFile(const std::string& file, const std::string& text) {
        const std::filesystem::path path = platform::ProgramSubFolder(platform::kScriptsFolder) / file;
        // Binary mode keeps the line ends as written on every platform. The stream is a temporary,
        // so the file is flushed and closed at the end of this statement, before its path is
        // handed out.
        std::ofstream(path, std::ios::binary) << text;
        return QString::fromStdString(path.string());
    }
    // The script the program runs with before the dialog opens.
    void LoadGlobalScript() {
        // The path is kept because ExpectGlobalScriptAsLoaded later compares both the script's own
        // path and the user setting with it.
        m_loadedPath = WriteScript("loaded.txt", "Loaded KB");
        // A value of 1 means the script was read. A failed ASSERT leaves only this helper, and the
        // calling test goes on.
        ASSERT_EQ(Global::Instance().Settings().ReadInstrumentScript(m_loadedPath).value, 1);
    }
    // Checks the script together with the setting that names its file, as the two have to change
    // together or not at all.
    void ExpectGlobalScriptAsLoaded() {
        const Global& global = Global::Instance();
        EXPECT_TRUE(global.Settings().InstrumentScript().IsLoaded());
        EXPECT_EQ(global.Settings().InstrumentScript().Header(ScriptHeader::ScriptName), QStringLiteral("Loaded KB"));
        EXPECT_EQ(global.Settings().InstrumentScript().ScriptPath(), m_loadedPath);
        EXPECT_EQ(global.Settings().User().instrumentScriptFile, m_loadedPath);
    }

    // Builds and shows the dialog with both indexes already set. The chooser notes the folder and
    // filter it was given and takes the next path from m_choices; with none left it returns an
    // empty string, as a cancelled file dialog does. It captures this, so the dialog must not
    // outlive the fixture.
    std::unique_ptr<CMidiDeviceDlg> MakeDialog(int outputIndex, int inputIndex) {
        auto dialog = std::make_unique<CMidiDeviceDlg>(Global::Instance().Settings(), m_outputs, m_inputs,
                                                       [this](QWidget*, const QString& folder, const QString& filter) {
                                                           m_chooserFolder = folder;
                                                           m_chooserFilter = filter;
                                                           if (m_choices.empty())
                                                               return QString();
                                                           const QString path = m_choices.front();
                                                           m_choices.pop_front();
                                                           return path;
                                                       });
        dialog->SetOutputIndex(outputIndex);
        dialog->SetInputIndex(inputIndex);
        // show() returns at once, so the tests can click and then read result() without a nested
        // event loop.
        dialog->show();
        return dialog;
    }

    // The program folder scope is declared first and so destroyed last, after the members that
    // follow it.
    nvtest::CProgramFolderScope m_home;
    nvtest::CGlobalStateGuard m_guard;
    nvtest::CScriptedMessageBoxes m_boxes;
    std::int32_t m_language = g_LangTexts().GetLanguage();
    // Three outputs and two inputs: the valid indexes are 0 to 2 and 0 to 1, which the cases with
    // indexes past the end rely on.
    nvtest::CNamedOutputs m_outputs{{QStringLiteral("Notavera GM Synth"), QStringLiteral("Port A"),
                                     QStringLiteral("Port B")},
                                    std::make_shared<midi::CLoopbackLog>()};
    nvtest::CNamedInputs m_inputs{{QStringLiteral("Keys 1"), QStringLiteral("Keys 2")},
                                  std::make_shared<midi::CMemoryMidiSource>()};
    // Paths the chooser hands out, oldest first. A path is used up when it is returned, so a test
    // queues one for every import it expects.
    std::deque<QString> m_choices;
    QString m_chooserFolder;
    QString m_chooserFilter;
    QString m_loadedPath;
};

TEST_F(MidiDeviceDialog, ListsTheDevicesByIndexWithThePresetOnesSelected) {
    g_LangTexts().SetLanguage(CLangTexts::kEnglish);
    LoadGlobalScript();
    const auto dialog = MakeDialog(2, 1);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("MIDI Device"));
    // Labels have no named constants here, so they are looked up by their bare ids.
    const std::pair<int, const char*> texts[] = {{2645, "Input Device"}, {2646, "Output Device"},
                                                 {3323, "E Piano Instruments:"}};
    for (const auto& [id, text] : texts)
        EXPECT_EQ(dialog->findChild<QLabel*>(QString::number(id))->text(), QString::fromUtf8(text)) << id;
    EXPECT_EQ(Button(*dialog, 3325)->text(), QStringLiteral("Import..."));
    EXPECT_EQ(Button(*dialog, 3326)->text(), QStringLiteral("Clear"));
    EXPECT_EQ(Button(*dialog, 1)->text(), QStringLiteral("Ok"));
    EXPECT_EQ(Button(*dialog, 2)->text(), QStringLiteral("Cancel"));

    QListWidget* outputs = List(*dialog, CMidiDeviceDlg::kOutputListId);
    EXPECT_EQ(ListItems(*outputs), (QStringList{"Notavera GM Synth", "Port A", "Port B"}));
    EXPECT_EQ(outputs->currentRow(), 2) << "the port on device 2 of three selects the third";
    QListWidget* inputs = List(*dialog, CMidiDeviceDlg::kInputListId);
    EXPECT_EQ(ListItems(*inputs), (QStringList{"Keys 1", "Keys 2"}));
    EXPECT_EQ(inputs->currentRow(), 1);
    // The working copy starts as the program's current script, so its name shows before anything
    // is imported.
    EXPECT_EQ(ScriptNameShown(*dialog), QStringLiteral("Loaded KB"));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// OK takes each list's selection as its index; only a new input sets the flag.
TEST_F(MidiDeviceDialog, OkTakesTheSelectionsAndFlagsOnlyANewInput) {
    struct Case {
        const char* name;
        int presetOutput, presetInput;
        int chosenOutput, chosenInput; // -1: left as it opened
        int button;
        int output, input, inputChanged;
    };
    // In the first case output 1 becomes 2 while input 1 is chosen again, so the flag stays 0: it
    // compares indexes and does not count selections. In the cancelled case rows 2 and 1 are
    // chosen, yet both indexes stay 0.
    const Case cases[] = {
        {"the same input again", 1, 1, 2, 1, 1, 2, 1, 0},
        {"as it opened", 2, 0, -1, -1, 1, 2, 0, 0},
        {"another input", 0, 0, -1, 1, 1, 0, 1, 1},
        {"another input, cancelled", 0, 0, 2, 1, 2, 0, 0, 0},
        {"an index past the devices", 5, 7, -1, -1, 1, 5, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dialog = MakeDialog(c.presetOutput, c.presetInput);
        // A case with -1 leaves the list alone. With presets 5 and 7 there is no such row to
        // select, and OK then has to keep 5 and 7 and not report a new input.
        if (c.chosenOutput >= 0)
            List(*dialog, CMidiDeviceDlg::kOutputListId)->setCurrentRow(c.chosenOutput);
        if (c.chosenInput >= 0)
            List(*dialog, CMidiDeviceDlg::kInputListId)->setCurrentRow(c.chosenInput);
        Button(*dialog, c.button)->click();
        // Button 1 is OK and button 2 is Cancel.
        EXPECT_EQ(dialog->result(), c.button == 1 ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dialog->GetOutputIndex(), c.output);
        EXPECT_EQ(dialog->GetInputIndex(), c.input);
        EXPECT_EQ(dialog->GetInputChanged(), c.inputChanged);
    }
}

// Import and Clear change the working copy only: Cancel leaves the program's
// script, OK installs the copy with the setting that names it.
TEST_F(MidiDeviceDialog, ImportAndClearReachTheProgramOnlyWithOk) {
    LoadGlobalScript();
    const QString imported = WriteScript("imported.txt", "Imported KB");
    // Cancel goes first, so the program's script must still be the loaded one when the second pass
    // opens its dialog. OK goes last, and the checks after the loop see what it installed.
    for (const int button : {2, 1}) {
        SCOPED_TRACE(button);
        // Each pass uses up one queued path, so it is queued again for the second.
        m_choices.push_back(imported);
        const auto dialog = MakeDialog(0, 0);
        Button(*dialog, CMidiDeviceDlg::kImportId)->click();
        EXPECT_EQ(m_chooserFolder,
                  QString::fromStdString(platform::ProgramSubFolder(platform::kScriptsFolder).string()));
        EXPECT_EQ(m_chooserFilter, QStringLiteral("Text Files (*.txt);;All Files (*.*)"));
        EXPECT_EQ(ScriptNameShown(*dialog), QStringLiteral("Imported KB"));
        EXPECT_EQ(dialog->WorkingScript().ScriptPath(), imported);
        // This runs before either button is pressed: the import alone shows in the dialog but must
        // not touch the settings.
        ExpectGlobalScriptAsLoaded();
        Button(*dialog, button)->click();
    }
    const Global& global = Global::Instance();
    EXPECT_EQ(global.Settings().InstrumentScript().Header(ScriptHeader::ScriptName), QStringLiteral("Imported KB"));
    EXPECT_EQ(global.Settings().InstrumentScript().Patches().size(), 2u);
    // The setting has to name the imported file, not just the script in memory be exchanged.
    EXPECT_EQ(global.Settings().User().instrumentScriptFile, imported);

    // Again Cancel first, then OK, now starting from the imported script.
    for (const int button : {2, 1}) {
        SCOPED_TRACE(button);
        const auto dialog = MakeDialog(0, 0);
        Button(*dialog, CMidiDeviceDlg::kClearId)->click();
        EXPECT_EQ(ScriptNameShown(*dialog), QString());
        // In the first pass this shows that Clear empties only the working copy; in the second it
        // also shows that the Cancel before it left the script loaded.
        EXPECT_TRUE(global.Settings().InstrumentScript().IsLoaded());
        Button(*dialog, button)->click();
    }
    // Accepting a cleared copy unloads the program's script, removes its patches and empties the
    // setting.
    EXPECT_FALSE(global.Settings().InstrumentScript().IsLoaded());
    EXPECT_TRUE(global.Settings().InstrumentScript().Patches().empty());
    EXPECT_TRUE(global.Settings().User().instrumentScriptFile.isEmpty());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// A script that cannot be read is told, and the working copy keeps what it had,
// so OK leaves the program's script as it was; a cancelled file dialog does
// nothing.
TEST_F(MidiDeviceDialog, AFailedImportKeepsThePreviousScript) {
    LoadGlobalScript();
    // In the interface's language, English here.
    const MessageBoxRequest readError{QStringLiteral("Error reading the file!"), QStringLiteral("Warning")};
    struct Case {
        const char* name;
        QString path; // empty: the user cancels the file dialog
        bool told;
    };
    // The three unreadable paths each bring one message box. The cancelled case has an empty path
    // and must bring none.
    const Case cases[] = {
        {"an empty file", WriteFile("empty.txt", ""), true},
        {"a file that is gone", QString::fromStdString((m_home.Folder() / "gone.txt").string()), true},
        {"a folder", QString::fromStdString(m_home.Folder().string()), true},
        {"cancelled", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes add up over the cases, so each case is measured against the count at its start.
        const std::size_t boxes = m_boxes.Shown().size();
        // Nothing is queued for an empty path, and the chooser then answers with an empty string,
        // which is how a cancelled file dialog looks to the dialog under test.
        if (!c.path.isEmpty())
            m_choices.push_back(c.path);
        const auto dialog = MakeDialog(0, 0);
        Button(*dialog, CMidiDeviceDlg::kImportId)->click();
        ASSERT_EQ(m_boxes.Shown().size(), boxes + (c.told ? 1 : 0));
        if (c.told) {
            EXPECT_EQ(m_boxes.Shown().back(), readError);
        }
        // The failed read must not have emptied the working copy on the way: both the name and the
        // two patches are still there.
        EXPECT_EQ(ScriptNameShown(*dialog), QStringLiteral("Loaded KB"));
        EXPECT_EQ(dialog->WorkingScript().Patches().size(), 2u);
        // OK is pressed on purpose after the failure. It installs the working copy, so a damaged
        // copy would now show in the program's settings.
        Button(*dialog, 1)->click();
        ExpectGlobalScriptAsLoaded();
        EXPECT_EQ(Global::Instance().Settings().InstrumentScript().Patches().size(), 2u);
    }
}

// A device list that cannot be read is told in a device-error box, in the
// interface's language rather than the sound library's words; the other list
// still shows, and OK leaves the unread list's index as it was.
TEST_F(MidiDeviceDialog, AListThatCannotBeReadIsToldAndStaysEmpty) {
    // Set before the dialog is made, because the lists are read and the message is shown by the
    // time MakeDialog returns.
    m_outputs.unreadable = true;
    const auto dialog = MakeDialog(1, 0);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0], (MessageBoxRequest{QStringLiteral("The list of MIDI devices could not be read!"),
                                                     QStringLiteral("Device Error!"), MsgButtons::Ok, MsgIcon::Error}));
    EXPECT_EQ(List(*dialog, CMidiDeviceDlg::kOutputListId)->count(), 0);
    EXPECT_EQ(List(*dialog, CMidiDeviceDlg::kInputListId)->count(), 2);
    // The input list still works: going from preset 0 to row 1 has to set the input-changed flag.
    List(*dialog, CMidiDeviceDlg::kInputListId)->setCurrentRow(1);
    Button(*dialog, 1)->click();
    // The output list is empty and has no current row, so OK must keep the preset 1 and not store
    // the missing selection.
    EXPECT_EQ(dialog->GetOutputIndex(), 1);
    EXPECT_EQ(dialog->GetInputIndex(), 1);
    EXPECT_EQ(dialog->GetInputChanged(), 1);
}

} // namespace

// The windows a user opens from the main frame, in each interface language and
// after switching to it at run time: every text they show is of that language,
// every control lies whole inside its window at the size it opens, and the
// dialogs close with Escape.
#include "accomp/AppUtil.h"
#include "app/FrameSongInfo.h"
#include "app/MainFrame.h"
#include "app/toolwindows/KeybordInputDlg.h"
#include "app/toolwindows/NoteEditCtrl.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "dialogs/GlobalParaAllDlg.h"
#include "dialogs/MeasurePropertyDlg.h"
#include "dialogs/MusicScoreInfoDlg.h"
#include "dialogs/PageNumberDlg.h"
#include "editing/dialogs/SymbolsSmartAddingDlg.h"
#include "layout/PageNumber.h"
#include "platform/gdi/DcState.h"
#include "shell/Global.h"
#include "shell/NoteCodeParser.h"
#include "shell/RhythmCandidateEngine.h"
#include "texts/LangTexts.h"
#include "ui/DialogTabCtrl.h"

#include "tests/app/InterfaceLanguages.h"
#include "tests/app/WindowChecks.h"

#include <gtest/gtest.h>

#include <functional>

namespace window_language {

using nvtest::CForeignCharacters;

// Adds to the base class a check that the dialog opened at all. CheckModal does its checks inside
// the dialog, so when none appears it only returns false, and a window that never came up would
// otherwise pass.
class WindowLanguage : public nvtest::CWindowCheckTest {
protected:
    // Each window the test opens is there to be checked.
    template <class Dialog>
    void ExpectModal(const CForeignCharacters& foreign, const std::function<void()>& open,
                     const std::function<void(Dialog&)>& look = {}) {
        EXPECT_TRUE(CheckModal<Dialog>(foreign, open, look));
    }
};

// One frame serves all the languages in turn, so each pass also checks what the switch before it
// left behind. Each window has a block of its own, which ends its trace and lets the next failure
// name the right window.
TEST_F(WindowLanguage, TheWindowsSpeakTheChosenLanguageAndShowEveryControlWhole) {
    for (const nvtest::InterfaceLanguage& language : nvtest::kInterfaceLanguages) {
        SCOPED_TRACE(language.name);
        // Switched at run time, after the frame was made in the system's language.
        Frame().OnCommand(language.command);
        // Stops the test when the switch failed, since the checks below compare with language.id
        // and would all report the same fault.
        ASSERT_EQ(g_LangTexts().GetLanguage(), language.id);
        const nvtest::CForeignCharacters foreign(language.id);
        {
            SCOPED_TRACE("global parameters");
            ExpectModal<CGlobalParaAllDlg>(
                foreign, [this] { Frame().OnCommand(commands::kSettingGlobalParameters); },
                [&](CGlobalParaAllDlg& dialog) {
                    // CutControls passes over hidden controls, so the check made when the dialog
                    // opens does not cover this page. It is brought to the front and measured
                    // again before Escape is pressed.
                    dialog.Tabs().SetCurSel(CGlobalParaAllDlg::kPlayLinesPage);
                    ExpectWhole(dialog);
                });
        }
        {
            SCOPED_TRACE("song information");
            CFrameSongInfo songInfo(Frame());
            ExpectModal<CMusicScoreInfoDlg>(foreign, [&] { songInfo.RunSongInfoDialog(&Frame()); });
        }
        {
            SCOPED_TRACE("measure properties");
            ExpectModal<CMeasurePropertyDlg>(foreign, [this] {
                // The dialog lives inside this lambda and exec() returns only once it is closed,
                // so it is gone when CheckModal gets control back. The checks and the Escape key
                // therefore run while exec() is waiting.
                CMeasurePropertyDlg dialog(Frame().Document(), 0, &Frame());
                dialog.exec();
            });
        }
        {
            SCOPED_TRACE("page numbers");
            ExpectModal<CPageNumberDlg>(foreign, [this] {
                CPageNumberDlg dialog(Frame().Document(), &Frame());
                dialog.exec();
            });
        }
        {
            SCOPED_TRACE("keyboard input");
            // A tool window is not modal, so CheckModal does not fit: it is shown, checked and
            // hidden by hand, without the Escape check. A null pointer here means a missing window
            // or one of another type.
            auto* window = dynamic_cast<CKeybordInputDlg*>(Frame().ToolWindows().Get(ToolWindowId::kKeybordInput));
            ASSERT_NE(window, nullptr);
            window->Show(true);
            ExpectOwnLanguage(foreign, nvtest::WindowTexts(*window));
            ExpectWhole(*window);
            // These hints are asked of the parser directly, as WindowTexts reads only the texts
            // that child widgets hold.
            ExpectOwnLanguage(foreign, {Global::Instance().NoteCodeParser().Candidates().ChoiceHintText(0),
                                        Global::Instance().NoteCodeParser().Candidates().ChoiceHintText(1)});
            // The hints painted under the code, after each kind of last
            // character, with and without the rhythm candidates, inside and
            // outside chord brackets.
            CNoteCodeParser& parser = Global::Instance().NoteCodeParser();
            // Two settings and seven codes make 14 paintings for each language.
            for (const bool combination : {true, false}) {
                parser.SetCombination(combination);
                for (const char* code : {"", "1 ", "1T", "1E", "18", "1", "[1"}) {
                    window->NoteEdit().SetCode(QString::fromLatin1(code));
                    // A fresh context for each code, so that the commands read below come from
                    // this painting alone.
                    gdi::CDcState dc;
                    window->NoteEdit().Paint(dc);
                    QStringList painted;
                    // Painted text belongs to no widget, so it is collected from the recorded draw
                    // commands.
                    for (const gdi::DrawCommand& command : dc.Commands())
                        painted << command.text;
                    ExpectOwnLanguage(foreign, painted);
                }
            }
            // The parser belongs to Global and the window is used again in the next language, so
            // the setting and the code are put back before the next pass.
            parser.SetCombination(true);
            window->NoteEdit().SetCode(QString());
            window->Show(false);
        }
        {
            SCOPED_TRACE("MIDI keyboard");
            QWidget* window = Frame().ToolWindows().Get(ToolWindowId::kMidiKeyboard);
            ASSERT_NE(window, nullptr);
            // Its 24-pixel glyph row is checked by its own test of cut texts.
            window->show();
            ExpectOwnLanguage(foreign, nvtest::WindowTexts(*window));
            window->hide();
        }
        {
            SCOPED_TRACE("symbol palette, made in the language of the moment");
            // Made anew in each pass, because the palette takes its texts from the language in
            // force when it is made.
            CSymbolsSmartAddingDlg& palette = Frame().Symbols().MakePalette();
            const std::vector<SymbolGroup>& groups = Global::Instance().SymbolTools().SymbolsLibrary().Groups();
            // With no groups the loop below would describe nothing and the language check would
            // pass without having looked at an entry.
            ASSERT_FALSE(groups.empty());
            QStringList described;
            for (const SymbolGroup& group : groups) {
                for (const SymbolEntry& entry : group.entries)
                    described << CSymbolsSmartAddingDlg::DescribeEntry(entry, true);
            }
            ExpectOwnLanguage(foreign, nvtest::WindowTexts(palette) + described);
        }
        {
            SCOPED_TRACE("generated labels");
            CPageNumber numbers;
            numbers.SetPageNumberFormat(CPageNumber::kChinese);
            // These texts are built by code and not read from a window, so they are gathered by
            // calling their makers.
            QStringList generated{numbers.GetPageText(0), Frame().Devices().PlayStatusText()};
            // Five kinds with a section and a pattern name each give ten labels, twelve with the
            // two above.
            for (int kind = 0; kind < 5; ++kind)
                generated << CAppUtil::MakeSectionName(kind, 0) << CAppUtil::MakePatternName(kind, 0, true, 2, 0);
            ExpectOwnLanguage(foreign, generated);
        }
    }
}

} // namespace window_language

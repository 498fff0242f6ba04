// The interface in each of its three languages, through the main frame: the
// boxes and dialogs a user meets first show texts of the chosen language only,
// the language is chosen in the Setting menu, and a first start follows the
// system's language without storing i
#include "app/FrameFiles.h"
#include "app/FrameWindows.h"
#include "app/MainFrame.h"
#include "commands/CommandIds.h"
#include "commands/FrameCommands.h"
#include "dialogs/DrawingSettingDlg.h"
#include "dialogs/FreeNotePropertyDlg.h"
#include "dialogs/MidiDeviceDlg.h"
#include "dialogs/NotePropertyDlg.h"
#include "dialogs/TracksManagerDlg.h"
#include "editing/EditSelection.h"
#include "editing/dialogs/SymbolsSmartAddingDlg.h"
#include "fileio/XmlDataFile.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "platform/PathUtils.h"
#include "playback/MidiInPort.h"
#include "render/MusicFonts.h"
#include "shell/Global.h"
#include "shell/NoteText.h"
#include "shell/SettingsFile.h"
#include "symbols/ArcNCtrl.h"
#include "symbols/BarLineCtrls.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/GraphCtrls.h"
#include "symbols/MeterCtrl.h"
#include "symbols/dialogs/ArcNPropertyDlg.h"
#include "symbols/dialogs/BarEndSkipDlg.h"
#include "symbols/dialogs/FontDialogEx.h"
#include "symbols/dialogs/MeterCtrlPropertyDlg.h"
#include "symbols/dialogs/ShapePropertyDlgs.h"
#include "texts/LangTexts.h"
#include "views/LineEventsDlg.h"
#include "views/PianoRollDlg.h"

#include "tests/app/FrameTestBench.h"
#include "tests/app/InterfaceLanguages.h"
#include "tests/support/Bytes.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/NamedDevices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using commands::kSettingLanguageEnglish;
using commands::kSettingLanguageSimplified;
using commands::kSettingLanguageTraditional;

using Language = nvtest::InterfaceLanguage;
constexpr const auto& kLanguages = nvtest::kInterfaceLanguages;

// "檔案(&F)": the File menu's title.
constexpr int kFileMenuRow = 238;

// Covers CJK punctuation, the unified ideographs and the full-width forms, so a full-width colon
// or bracket left in an English text is caught as well as a Han character.
const QRegularExpression kCjk(QStringLiteral("[\\x{3000}-\\x{303F}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
// Matches both the numbered form such as "%1" and the printf forms "%d", "%s" and "%u". What
// replaces them at run time is unknown, so rows are compared only by the parts around them.
const QRegularExpression kPlaceholder(QStringLiteral("%[0-9dsu]"));
// A path as far as it is written in ASCII: a file name the program gives in the
// interface's language stays.
const QRegularExpression kAsciiPath(QStringLiteral("/[\\x21-\\x7E]*"));
// Removes blanks, punctuation, symbols and numbers. Letters of any script survive, so an
// untranslated word is what remains to be reported.
const QRegularExpression kNoWords(QStringLiteral("[\\s\\p{P}\\p{S}\\p{N}]"));

// What of a text the rows of the interface's language do not explain: the text
// with paths written in ASCII taken out, then every row of the table (and every
// part of a row between its placeholders), longest first, then blanks, digits
// and punctuation. A text of the language leaves nothing. English, whose rows
// leave names standing, is checked for Chinese characters only.
class CLanguageCheck {
public:
    // The rows are copied in at construction, so a checker is good for one language. After a
    // language change a new one must be built from the table.
    explicit CLanguageCheck(const CLangTexts& table) : m_english(table.GetLanguage() == CLangTexts::kEnglish) {
        for (int row = 0; row < CLangTexts::kRowCount; ++row) {
            for (const QString& part : table.Row(row).split(kPlaceholder)) {
                // A row that begins with a placeholder, or consists of one, yields empty or blank
                // parts, which would explain nothing.
                if (!part.trimmed().isEmpty())
                    m_parts.push_back(part);
            }
        }
        // Longest first, because a short part may sit inside a longer one. With the parts "AB" and
        // "ABC", removing "AB" first would turn the text "ABC" into "C", which no part explains
        // any more.
        std::sort(m_parts.begin(), m_parts.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    }

    QString Unexplained(QString text) const {
        if (m_english) {
            QString chinese;
            for (const QRegularExpressionMatch& match : kCjk.globalMatch(text))
                chinese += match.captured();
            return chinese;
        }
        // Paths go first, while they are whole; removing rows or punctuation earlier would leave
        // stray letters of folder names. The match ends at the first blank or non-ASCII character,
        // so a Chinese file name after the last slash is still checked against the rows.
        text.remove(kAsciiPath);
        for (const QString& part : m_parts)
            text.remove(part);
        return text.remove(kNoWords);
    }

private:
    bool m_english;
    std::vector<QString> m_parts;
};

// The texts a dialog shows: its caption, labels, buttons, group titles and the
// headers of its lists; not what the user typed or the song's data in the
// lists. The texts of an embedded part (the font dialog's own controls, which
// are the toolkit's) are left out.
QStringList ShownTexts(const QWidget& dialog, const QWidget* embedded = nullptr) {
    // A null embedded part leaves nothing out. Otherwise a widget at any depth below it is
    // skipped, since findChildren searches the whole tree under the dialog.
    const auto mine = [embedded](const QWidget* widget) {
        return embedded == nullptr || !embedded->isAncestorOf(widget);
    };
    // Visibility is not asked, so controls that are hidden at the moment are read too, and a
    // dialog that was built but not shown can be checked.
    QStringList shown{dialog.windowTitle()};
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (mine(label))
            shown << label->text();
    }
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (mine(button))
            shown << button->text();
    }
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        if (mine(group))
            shown << group->title();
    }
    for (const QTableWidget* table : dialog.findChildren<QTableWidget*>()) {
        for (int c = 0; c < table->columnCount(); ++c) {
            // A column that was given no header item returns null here.
            if (const QTableWidgetItem* header = table->horizontalHeaderItem(c))
                shown << header->text();
        }
    }
    for (const QTreeWidget* tree : dialog.findChildren<QTreeWidget*>()) {
        for (int c = 0; c < tree->columnCount(); ++c)
            shown << tree->headerItem()->text(c);
    }
    // With the empty texts gone, an empty list means that nothing was shown, which the callers
    // test for.
    shown.removeAll(QString());
    return shown;
}

// The choices of a dialog's drop-down lists.
QStringList ListedChoices(const QWidget& dialog) {
    // Kept apart from ShownTexts because a drop-down list may hold the song's data. Callers add
    // the choices only for dialogs where they are expected to be texts of the language.
    QStringList choices;
    for (const QComboBox* list : dialog.findChildren<QComboBox*>()) {
        for (int i = 0; i < list->count(); ++i)
            choices << list->itemText(i);
    }
    return choices;
}

// Reads no style file: the style lists are read from the lists' own files.
class CNoStyleSummaries : public midi::CStyleSummaryReader {
public:
    bool ReadStyleSummary(const std::filesystem::path&, midi::StyleHeaderInfo&) const override { return false; }
};

class InterfaceLanguage : public nvtest::CFrameTest {
protected:
    // What the next modal dialog shows, opened by the action and then cancelled;
    // empty when none opened.
    QStringList DialogTexts(const std::function<void()>& open) {
        QStringList shown;
        // The action blocks inside the dialog's event loop, so the dialog has to be read from a
        // timer that this loop serves. If the action opens no modal dialog, open() returns, the
        // timer dies with this function and the list stays empty.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                // Stopped before the dialog is read and closed, so that one dialog is handled per
                // call. Rejecting it leaves the song as it was for the cases that follow.
                poll.stop();
                shown = ShownTexts(*dialog);
                dialog->reject();
            }
        });
        poll.start(10);
        open();
        return shown;
    }
    // The texts and captions of the boxes the action shows.
    QStringList BoxTexts(const std::function<void()>& show) {
        // The recorder keeps the boxes of the whole test, so the count beforehand marks where
        // those of this action begin.
        const std::size_t before = m_boxes.Shown().size();
        show();
        QStringList shown;
        for (std::size_t i = before; i < m_boxes.Shown().size(); ++i)
            shown << m_boxes.Shown()[i].text << m_boxes.Shown()[i].caption;
        shown.removeAll(QString());
        return shown;
    }
    QString Home(const char* name) const { return QString::fromStdString((m_home.Folder() / name).string()); }
    // The frame's symbol palette, shown for adding symbols.
    CSymbolsSmartAddingDlg& Palette() {
        CSymbolsSmartAddingDlg& palette = Frame().Symbols().MakePalette();
        // Import and export then take their path from the queue and do not wait for a user.
        palette.SetFileChooser(&m_files);
        Global::Instance().Work().SetWorkMode(Global::kWorkSymbols);
        return palette;
    }
    // Clicks the palette's button with the first group of the catalogue listed
    // and its first glyph entry chosen.
    QStringList PaletteBoxes(int button) {
        CSymbolsSmartAddingDlg& palette = Palette();
        // The group must be chosen before the entry: the grid's index counts within the listed
        // group, and below it is computed from the entries of that same first group.
        palette.findChild<QListWidget*>(QString::number(CSymbolsSmartAddingDlg::kIdGroupList))->setCurrentRow(0);
        const std::vector<SymbolEntry>& entries =
            Global::Instance().SymbolTools().SymbolsLibrary().Groups().front().entries;
        const auto glyph = std::find_if(entries.begin(), entries.end(),
                                        [](const SymbolEntry& entry) { return entry.type == kEntryGlyph; });
        EXPECT_NE(glyph, entries.end());
        // The distance from begin() is the grid index. If the third entry is the first glyph, the
        // index is 2.
        palette.Grid().SetSelectedIndex(static_cast<int>(glyph - entries.begin()));
        return BoxTexts([&] { palette.findChild<QPushButton*>(QString::number(button))->click(); });
    }
    // The box of a configuration list whose file holds another list.
    template <class Read>
    QStringList ListBox(const QString& path, Read read) {
        // The stream is a temporary and closes with the statement, so read() finds the complete
        // file. It is well-formed XML with a foreign root element, so the refusal concerns the
        // kind of list and not broken syntax.
        std::ofstream(path.toStdString(), std::ios::binary) << "<another-list/>";
        const platform::Reported<int> result = read();
        EXPECT_EQ(result.value, 0);
        return result.box ? QStringList{result.box->text, result.box->caption} : QStringList();
    }
    // An unsaved change is what makes New and Open ask whether to save.
    void Modify() { Global::Instance().Song().SetModified(1); }
    // The title of the menu bar's first popup, the File menu.
    QString MenuTitle() { return Frame().menuBar()->actions().front()->text(); }
    // Reads the file from disk, not the settings in memory, so that tests see what has really been
    // stored. A file that does not exist gives an empty text.
    std::string SettingsText() const {
        std::ifstream file(GetSettingsPath(Global::Instance().Settings().ProductVariant()).toStdString(),
                           std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(InterfaceLanguage, TheFirstBoxesAndDialogsSpeakOnlyTheChosenLanguage) {
    using namespace commands;
    struct Case {
        const char* name;
        std::function<QStringList()> shown;
    };
    // The cases are built once but their functions run again for each language, so each has to
    // produce its texts at the moment of the call and leave a state in which the next round can
    // repeat it.
    const Case cases[] = {
        {"save question before Open",
         [this] {
             Modify();
             // Cancel answers the question and ends the command there, so Open does not go on to
             // choose a file and the song stays.
             m_boxes.QueueAnswer(platform::MsgResult::Cancel);
             return BoxTexts([&] { Frame().OnCommand(kFileOpen); });
         }},
        {"save question before New",
         [this] {
             Modify();
             m_boxes.QueueAnswer(platform::MsgResult::Cancel);
             return BoxTexts([&] { Frame().OnCommand(kFileNew); });
         }},
        {"a missing song",
         [this] { return BoxTexts([&] { Frame().Files().OpenFile(Home("gone.jp")); }); }},
        {"a name that is no song's",
         [this] { return BoxTexts([&] { Frame().Files().OpenFile(Home("notes.txt")); }); }},
        {"Select", [this] { return DialogTexts([&] { Frame().OnCommand(kEditSelect); }); }},
        {"Delete",
         [this] {
             CEditSelection& selection = Frame().Editing().Selection();
             // Gives Delete something to work on: track 1 from tick 0 over four quarter notes,
             // which is one bar in 4/4.
             selection.SetRange(1, 0, 4 * Frame().Document().Song().GetPPQ());
             selection.SetSelected(1);
             return DialogTexts([&] { Frame().OnCommand(kEditDelete); });
         }},
        {"Quantization",
         [this] { return DialogTexts([&] { Frame().OnCommand(kScoreQuantisation); }); }},
        {"Recent Files",
         [this] { return DialogTexts([&] { Frame().OnCommand(kFileRecentFiles); }); }},
        {"Tempo", [this] { return DialogTexts([&] { Frame().OnCommand(kSettingTempo); }); }},
        {"Meter and key", [this] { return DialogTexts([&] { Frame().OnCommand(kSettingKeyAndMeter); }); }},
        {"Score Type", [this] { return DialogTexts([&] { Frame().OnCommand(kScoreType); }); }},
        {"Velocity", [this] { return DialogTexts([&] { Frame().OnCommand(kSettingVelocity); }); }},
        {"Repeat Play", [this] { return DialogTexts([&] { Frame().OnCommand(kSettingRepeats); }); }},
        {"Marks", [this] { return DialogTexts([&] { Frame().OnCommand(kSettingMarks); }); }},
        {"the last track cannot go",
         [this] {
             // Runs on the new song made at the start of the round; the click has to be refused,
             // and the refusal is the box being read.
             return BoxTexts([&] {
                 Frame().Windows().TracksManager().findChild<QAbstractButton*>(
                     QString::number(CTracksManagerDlg::kDeleteId))->click();
             });
         }},
        {"the symbol palette and its description line",
         [this] {
             CSymbolsSmartAddingDlg& palette = Palette();
             // An entry without a text of its own: the catalogue's texts are the user's.
             SymbolEntry entry;
             // A key and a placement are filled in so that the description line has parts of its
             // own wording to show, though the entry brings no text.
             entry.shortcutKey = u'1';
             entry.placement = 1;
             palette.ShowEntryDescription(entry);
             return ShownTexts(palette);
         }},
        {"a group the program needs", [this] { return PaletteBoxes(CSymbolsSmartAddingDlg::kIdDeleteGroup); }},
        {"deleting a symbol",
         [this] {
             // Answering No keeps the entry. The catalogue is shared by the rounds, and a deletion
             // would change it for the next language.
             m_boxes.QueueAnswer(platform::MsgResult::No);
             return PaletteBoxes(CSymbolsSmartAddingDlg::kIdDeleteEntry);
         }},
        {"importing a symbol file that is gone",
         [this] {
             // Both the path and the answer are queued before the button is clicked, because the
             // import asks for them during the click. The file is not created, so the reading
             // fails.
             m_files.Queue(Home("gone.smbl"));
             m_boxes.QueueAnswer(platform::MsgResult::Yes);
             return PaletteBoxes(CSymbolsSmartAddingDlg::kIdImport);
         }},
        {"exporting where nothing can be written",
         [this] {
             // The folder in this path is not created either, so the export fails at opening the
             // file.
             m_files.Queue(Home("no-folder/groups.smbl"));
             return PaletteBoxes(CSymbolsSmartAddingDlg::kIdExport);
         }},
        {"a list of MIDI devices that cannot be read",
         [this] {
             nvtest::CNamedOutputs outputs{{}, m_log};
             outputs.unreadable = true;
             nvtest::CNamedInputs inputs{{QStringLiteral("Keys")}, std::make_shared<midi::CMemoryMidiSource>()};
             CMidiDeviceDlg dialog(Global::Instance().Settings(), outputs, inputs, nullptr, &Frame());
             // Showing the dialog is what reads the device lists, so the box about the unreadable
             // outputs appears here. The dialog's own texts are added to it, as it opens despite
             // the failure.
             QStringList shown = BoxTexts([&] { dialog.show(); });
             return shown << ShownTexts(dialog);
         }},
        {"a MIDI input that does not start",
         [] {
             const auto source = std::make_shared<midi::CMemoryMidiSource>();
             midi::CMemoryInputDeviceList devices{source};
             midi::CMIDIInPort input{devices};
             // Opening succeeds, and only then is starting made to fail. The text comes from the
             // exception, so it has to be worded in the interface's language when it is thrown.
             EXPECT_EQ(input.Open(0), 1);
             source->SetRefuseStart(true);
             try {
                 input.Start();
             } catch (const std::exception& error) {
                 return QStringList{QString::fromStdString(error.what())};
             }
             return QStringList();
         }},
        {"the time signature's dialog",
         [] {
             CMeterCtrl meter;
             return ShownTexts(CMeterCtrlPropertyDlg(meter));
         }},
        {"the tuplet mark's dialog",
         [this] {
             CArcNCtrl mark(kOnPage, kNoRow, CArcNCtrl::kBracket, 1);
             return ShownTexts(CArcNPropertyDlg(mark, Context().Scene()));
         }},
        {"the ending's dialog",
         [] {
             CBarLineCtrls mark(kOnPage, kNoRow, NewSymbolStyle{CBarLineCtrls::kEndingCode, 0});
             const CBarEndSkipDlg dialog(mark);
             // The drop-down choices here are wording of the program and are held to the language
             // as well.
             return ShownTexts(dialog) << ListedChoices(dialog);
         }},
        {"the slur's dialog",
         [] {
             CGraphCtrls slur(kOnTick, kNumberedRows, NewSymbolStyle{53, 0});
             return ShownTexts(CGraphPropertyDlg(slur));
         }},
        {"the font dialog's own controls",
         [] {
             CScoreFont font(1.0f);
             const CFontDialogEx dialog(font);
             // Leaves out what lies below the embedded Qt font dialog. Its texts come from Qt's
             // translations, and the rows of the program's table could not explain them.
             return ShownTexts(dialog, dialog.findChild<QFontDialog*>());
         }},
        {"the track's drawing settings",
         [this] {
             CDrawingSettingDlg dialog(Frame().Document(), Frame().Painter(), 1, true, &Frame());
             dialog.show();
             return ShownTexts(dialog);
         }},
        {"the free note's builder",
         [this] {
             CFreeNoteCtrl note;
             CFreeNotePropertyDlg dialog(
                 note, {Context().Scene(), Global::Instance().NoteCodeParser(), Frame().Document()}, &Frame());
             dialog.show();
             return ShownTexts(dialog);
         }},
        {"the note dialog",
         [this] {
             // The event takes over the message through the unique_ptr and must outlive the
             // dialog, which is declared after it and so destroyed first.
             const midi::CMidiEvent note(std::make_unique<midi::CNoteOnMessage>(0x90, 0, 61, 90, 96), 0, 0);
             CNotePropertyDlg dialog(note, Frame().Document().Song(), &Frame());
             dialog.show();
             return ShownTexts(dialog) + ListedChoices(dialog);
         }},
        {"the piano roll's window",
         [this] {
             // The window belongs to the frame and stays visible after the case, as does the
             // controller lane's. Their captions are therefore met again in the check of visible
             // top-level windows at the end of the round.
             CPianoRollDlg& roll = *Frame().Windows().PianoRoll();
             roll.show();
             return ShownTexts(roll);
         }},
        {"the controller lane's window",
         [this] {
             CLineEventsDlg& lane = *Frame().Windows().LineEvents();
             lane.show();
             return ShownTexts(lane) + ListedChoices(lane);
         }},
        {"lists that are another list",
         [this] {
             CXmlDataFile lists;
             std::vector<VstPluginInfo> instruments, effects;
             std::vector<midi::StyleHeaderInfo> headers;
             std::vector<WorkingFolderEntry> folders;
             // The first three readers hand their box back without showing it, so it is taken from
             // the result. The recent list's box goes through ShowBox and is picked up from the
             // recorder.
             return ListBox(GetVstListPath(), [&] { return lists.ReadVstPluginList(instruments, effects); })
                    << ListBox(GetStyleHeadersListPath(),
                               [&] { return lists.ReadStyleHeadersForMeter(4, 4, headers, CNoStyleSummaries()); })
                    << ListBox(GetWorkFolderListPath(), [&] { return lists.ReadWorkingFolders(folders); })
                    << BoxTexts([&] {
                           std::ofstream(GetRecentListPath().toStdString(), std::ios::binary) << "<another-list/>";
                           platform::ShowBox(Global::Instance().Settings().RecentFiles().Load());
                       });
         }},
        {"a song that is no format 0 file",
         [] {
             CMusicScore song;
             // Splitting works on format 0 only, so setting format 1 is enough to be refused, even
             // for an empty song.
             CSongBuilder(song).SetFormat(1);
             const platform::Reported<int> split = CSongBuilder(song).SplitFormat0();
             return split.box ? QStringList{split.box->text} : QStringList();
         }},
        {"music fonts that cannot be loaded",
         [] {
             // The box is built from a list of font files that failed, so its wording can be
             // checked without a font that really fails to load.
             const auto box = render::FontLoadFailureBox({QStringLiteral("/fonts/Missing.ttf")});
             return box ? QStringList{box->text, box->caption} : QStringList();
         }},
        {"a note text that cannot be written",
         [this] {
             CMusicScore song;
             const platform::Reported<int> written = ExportNoteText(song, Home("no-folder/notes.txt"), {}, 1.0f);
             return written.box ? QStringList{written.box->text, written.box->caption} : QStringList();
         }},
    };
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.name);
        // The order of these steps matters. The language comes first, so that the new song is
        // named in it; the modified flag is cleared next, because the cases set it and New would
        // stop to ask; the checker is built last, from the table now in force.
        Frame().OnCommand(language.command);
        ASSERT_EQ(g_LangTexts().GetLanguage(), language.id);
        Global::Instance().Song().SetModified(0);
        Frame().OnCommand(kFileNew);
        const CLanguageCheck check(g_LangTexts());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const QStringList shown = c.shown();
            // Without this an action that showed nothing would pass, as the loop below would have
            // no text to check.
            EXPECT_FALSE(shown.isEmpty()) << "nothing was shown";
            for (const QString& text : shown)
                EXPECT_EQ(check.Unexplained(text), QString()) << text.toStdString();
        }
        // What a new song and the frame's windows are named.
        const CLangTexts& rows = g_LangTexts();
        // Row 203 with " 1" appended is the first track's name, row 199 the title and row 341 the
        // end of the file name. All three are fixed when the song is made, which is why New had to
        // follow the language change.
        EXPECT_EQ(Frame().Document().Song().GetTrack(1)->GetName(), rows.Row(203) + QStringLiteral(" 1"));
        EXPECT_EQ(Frame().Document().Song().GetTitle().GetText(CTitleTexts::kTitle), rows.Row(199));
        EXPECT_TRUE(Global::Instance().Song().CurrentFile().endsWith(rows.Row(341)));
        QStringList named;
        for (int id : {kPreviewPrevPage, kPreviewNextPage, kPreviewZoomIn, kPreviewZoomOut, kPreviewClose})
            named << Frame().Commands().Action(id)->toolTip();
        // Qt lists hidden top-level widgets too; only those a user can see are judged.
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                named << window->windowTitle();
        }
        for (const QString& text : named)
            EXPECT_EQ(check.Unexplained(text), QString()) << text.toStdString();
    }
}

// A song file that cannot be opened says so and why, in the interface's
// language: the first line is the refusal, except for a damaged file, whose
// reader tells what failed and where the reading stopped.
TEST_F(InterfaceLanguage, AFailedOpenSaysWhy) {
    namespace fs = std::filesystem;
    const auto bytes = [](const fs::path& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    };
    struct Case {
        const char* name;
        const char* file;
        std::function<void(const fs::path&)> make; // null: nothing at the path
        const char* expected;                      // the whole text, "%1" the path; empty: a damage line
        bool refused = true;                       // the refusal heads the text
        bool deniable = false;                     // root reads it all the same
    };
    // Each row arranges one obstacle. The expected texts are compared whole, so a change of
    // wording or of line breaks in the table has to be repeated here.
    const Case cases[] = {
        {"not found", "gone.jp", nullptr, "Cannot open the chosen file!\nThe file %1 does not exist!"},
        {"a folder", "folder.mid", [](const fs::path& path) { fs::create_directory(path); },
         "Cannot open the chosen file!\n%1 is a folder, not a file."},
        {"no permission", "locked.jp",
         [&](const fs::path& path) {
             // The file is given some content, so that the missing permission and not an empty
             // file is the reason reported.
             bytes(path, "JPSF");
             fs::permissions(path, fs::perms::none);
         },
         "Cannot open the chosen file!\nYou have no permission to read %1.", true, true},
        {"empty", "empty.mid", [&](const fs::path& path) { bytes(path, ""); },
         "Cannot open the chosen file!\nThe file %1 is empty."},
        {"no score file", "letter.jp", [&](const fs::path& path) { bytes(path, "Dear friend, ..."); },
         "Cannot open the chosen file!\nNot a Notavera .jp file; it cannot be read!"},
        {"no MIDI file", "letter.mid", [&](const fs::path& path) { bytes(path, "Dear friend, ..."); },
         "Cannot open the chosen file!\nThe file type is wrong!"},
        {"damaged", "cut.jp",
         [this](const fs::path& path) {
             // Starts from a real score written by the program and cuts it to half its size, so
             // the head of the file is genuine and the reading fails further in. Where it fails
             // depends on the song, hence no fixed text is expected.
             ASSERT_EQ(Frame().Files().WriteScoreFile(QString::fromStdString(path.string())), 1);
             fs::resize_file(path, fs::file_size(path) / 2);
         },
         "", false},
        {"damaged MIDI file", "cut.mid",
         [&](const fs::path& path) {
             // A note, then a note-off the file ends inside, at byte 26.
             const nvtest::ByteVector cut = nvtest::Hex("4D 54 68 64 00 00 00 06 00 01 00 01 00 60 "
                                                        "4D 54 72 6B 00 00 00 0A 00 90 3C 40 10 80 3C");
             bytes(path, std::string(cut.begin(), cut.end()));
         },
         "Errors were found while reading the file; please open it and save it under another name!\n"
         "The file is damaged at byte 26.\n\n"
         "Open the part that could be read as a new song without a name?",
         false},
    };
    Frame().OnCommand(kSettingLanguageEnglish);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // File permissions do not hold root back, so the file would be read and the expected
        // refusal would not come.
        if (c.deniable && ::geteuid() == 0) {
            std::cout << "[  SKIPPED ] " << c.name << ": root reads every file\n";
            continue;
        }
        const fs::path path = m_home.Folder() / c.file;
        if (c.make)
            c.make(path);
        const std::size_t before = m_boxes.Shown().size();
        // A damaged song may be opened as far as it could be read.
        const int opened = Frame().Files().OpenFile(QString::fromStdString(path.string()));
        // For a damaged song the result is left open, since the part that could be read may count
        // as opened.
        if (c.refused) {
            EXPECT_EQ(opened, 0);
        }
        // Exactly one box per failure: a second one would mean that the reader and the opener both
        // reported it.
        ASSERT_EQ(m_boxes.Shown().size(), before + 1);
        const QString text = m_boxes.Shown().back().text;
        if (*c.expected != '\0') {
            QString expected = QString::fromUtf8(c.expected);
            // Some texts do not name the path. QString::arg prints a warning when there is no
            // placeholder to fill, so it is called only where one exists.
            if (expected.contains(QStringLiteral("%1")))
                expected = expected.arg(QString::fromStdString(path.string()));
            EXPECT_EQ(text, expected);
            continue;
        }
        // Group 1 is the whole damage sentence and group 2 its number. The pattern asks for a line
        // break before it and the end of the text after it, so the sentence must be the last line
        // and something must stand above it.
        const QRegularExpressionMatch damage =
            QRegularExpression(QStringLiteral("\n(The file is damaged at byte (\\d+)\\.)$")).match(text);
        ASSERT_TRUE(damage.hasMatch()) << text.toStdString();
        EXPECT_FALSE(text.startsWith(damage.captured(1))) << "the reader's own message comes first";
        EXPECT_GT(damage.captured(2).toULongLong(), 0u);
        // The position is measured against the file as cut. It may equal the size, which means
        // that the data ran out at the very end.
        EXPECT_LE(damage.captured(2).toULongLong(), fs::file_size(path));
    }
}

// The print dialog is Qt's own: its texts come from Qt's translations, which
// follow the interface language and not the system's.
TEST_F(InterfaceLanguage, QtsOwnDialogsFollowTheChosenLanguage) {
    // The system's language is held at English for all rounds, so Chinese in the print dialog can
    // have come only from the interface's language.
    const nvtest::CLocaleScope locale("en_US.UTF-8");
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.name);
        Frame().OnCommand(language.command);
        const QStringList shown = DialogTexts([&] { Frame().OnCommand(commands::kFilePrint); });
        ASSERT_FALSE(shown.isEmpty()) << "the print dialog opened";
        const bool chinese = language.id != CLangTexts::kEnglish;
        // Works in both directions: a Chinese interface must show at least one Chinese character
        // and an English one none. The texts are not compared with the program's own rows, as they
        // are Qt's.
        EXPECT_EQ(shown.join(QChar(' ')).contains(kCjk), chinese) << shown.join(QStringLiteral(" | ")).toStdString();
    }
}

TEST_F(InterfaceLanguage, AFirstStartFollowsTheSystemUntilTheUserChooses) {
    {
        // The locale has to be set before Frame() is called, because the language is chosen while
        // the frame is being built.
        const nvtest::CLocaleScope locale("zh_TW.UTF-8");
        Frame();
        EXPECT_EQ(g_LangTexts().GetLanguage(), CLangTexts::kTraditionalChinese);
        EXPECT_EQ(MenuTitle(), g_LangTexts().Row(kFileMenuRow));
        // The menu's check mark is brought up to date after the start and not during it, so it is
        // waited for.
        EXPECT_TRUE(nvtest::WaitFor([&] { return Frame().Commands().Table().IsChecked(kSettingLanguageTraditional); }));
        // Saves as at the end of a session, to show that a language taken over from the system is
        // not written along with the other settings.
        Global::Instance().Settings().SaveSettingsOnExit();
        EXPECT_EQ(SettingsText().find("LANG_DATA"), std::string::npos) << "the language is not the user's choice";
    }
    // Ends this start. The next Frame() builds a new frame over the same program folder, so what
    // was stored carries over and the test plays three starts in a row.
    m_frame.reset();
    {
        const nvtest::CLocaleScope locale("zh_CN.UTF-8");
        Frame();
        EXPECT_EQ(g_LangTexts().GetLanguage(), CLangTexts::kSimplifiedChinese) << "a later start follows the system";
        Frame().OnCommand(kSettingLanguageEnglish);
        // At once: the menus and the window title speak English.
        EXPECT_EQ(g_LangTexts().GetLanguage(), CLangTexts::kEnglish);
        EXPECT_EQ(MenuTitle(), g_LangTexts().Row(kFileMenuRow));
        EXPECT_FALSE(MenuTitle().contains(kCjk));
        EXPECT_FALSE(Frame().windowTitle().contains(kCjk));
        // No save is called between the command and this check, so choosing a language must write
        // it by itself. The first start, which merely followed the system, left no such entry.
        EXPECT_NE(SettingsText().find("LANG_DATA="), std::string::npos) << "the choice is stored";
    }
    m_frame.reset();
    // The system asks for a third language, neither the stored one nor that of the previous start,
    // so English can only come from the settings file.
    const nvtest::CLocaleScope locale("zh_TW.UTF-8");
    Frame();
    EXPECT_EQ(g_LangTexts().GetLanguage(), CLangTexts::kEnglish) << "the user's choice outlives the system's";
}

} // namespace

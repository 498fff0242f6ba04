// The developer test window through the main frame, over a song made here:
// its lists, its frame boxes, its dumps, the web version dialog and the
// plug-in panels the frame makes hidden over its engine.
#include "app/FramePlugins.h"
#include "app/MainFrame.h"
#include "app/plugins/VstDemoDlg.h"
#include "app/plugins/VstInfoDlg.h"
#include "app/toolwindows/ToolWindows.h"
#include "audio/VstManager.h"
#include "dialogs/AatestDlg.h"
#include "dialogs/WebVersionDlg.h"
#include "layout/SongPages.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "platform/gdi/DcState.h"
#include "render/NotationPainter.h"
#include "shell/AppSettings.h"
#include "shell/ShellServices.h"
#include "shell/WebSettingsFile.h"
#include "texts/LangTexts.h"

#include "tests/app/FrameTestBench.h"
#include "tests/audio/EngineServices.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/FileContents.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/VersionCheckFiles.h"
#include "tests/support/SharedPainter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using nvtest::FileBytes;

// Fixture that hands the frame a real engine over a fake wave system. The constructor leaves the
// engine in m_engineAtCreate before a test body first calls Frame(), and the helpers then work the
// test window by control ids, column titles and event keys.
class AatestWindow : public nvtest::CFrameTest {
protected:
    using Dlg = CAatestDlg;

    // Ownership stays with m_engine; m_engineAtCreate gets just the raw pointer, so the engine has
    // to live until the frame is gone.
    AatestWindow() {
        m_engine = std::make_unique<CVstManager>(nvtest::EngineServices(m_system, m_noTracks));
        m_engineAtCreate = m_engine.get();
    }
    // The painter is shared between tests, so frame flags left on here would show up in later
    // ones. The explicit reset is needed because members of this class are destroyed before those
    // of the base: without it m_engine would go while the base's m_frame still stood.
    ~AatestWindow() override {
        nvtest::SharedPainter().Frames() = {};
        // The frame goes before the engine it was handed.
        m_frame.reset();
    }
    Dlg& Pane() {
        Dlg* pane = Frame().Panes().Aatest().Pane();
        EXPECT_NE(pane, nullptr);
        return *pane;
    }
    void Click(int id) { Control<QAbstractButton>(Pane(), id).click(); }
    // A row's cells under the list's column titles.
    QString Cell(int row, const QString& title) {
        // Finds the column by its header text, since the columns change with the list's mode. The
        // first matching title wins; an unknown title records a failure and gives an empty string.
        QTreeWidget& list = Pane().List();
        const QTreeWidgetItem* header = list.headerItem();
        for (int column = 0; column < list.columnCount(); ++column) {
            if (header->text(column) == title)
                return list.topLevelItem(row)->text(column);
        }
        ADD_FAILURE() << "no column " << title.toStdString();
        return {};
    }
    QStringList Titles() {
        QStringList titles;
        for (int column = 0; column < Pane().List().columnCount(); ++column)
            titles << Pane().List().headerItem()->text(column);
        return titles;
    }
    // Track 1 of the frame's song: a note with its off, a lone note off and a
    // note without its off, each found again by its key.
    midi::CMidiTrack& MakeEventsTrack() {
        // InsertNote at tick 0 with length 96 also puts in the note off that the tests look up by
        // key 60. The two InsertEvent calls add a single event each, which leaves key 64 without a
        // start and key 67 without an end, although the latter carries a length of 48.
        CMusicScore& song = Frame().Document().Song();
        midi::CMidiTrack& track = nvtest::AddTrack(song);
        track.Events().InsertNote(0, nvtest::NoteOnEvent(0, 60, 100, 96, 0));
        track.Events().InsertEvent(200, nvtest::NoteOffEvent(0, 64, 200), 1);
        track.Events().InsertEvent(300, nvtest::NoteOnEvent(0, 67, 90, 48, 300), 1);
        return track;
    }
    // Gives the first match's position in the track's event list. The event mode has one row per
    // event in the same order, so the result also serves as a row number. A missing event records
    // a failure and gives -1.
    static int IndexOf(const midi::CMidiTrack& track, int key, bool noteOn) {
        const midi::EventList& events = track.Events().List();
        for (std::size_t i = 0; i < events.size(); ++i) {
            const midi::CMidiEvent& event = events[i];
            // IsNote() is asked first, so the key is read from note messages only.
            if (event.IsNote() && event.AsChannelMessage()->GetData1() == key && event.IsNoteOn() == noteOn)
                return static_cast<int>(i);
        }
        ADD_FAILURE() << "no event of key " << key;
        return -1;
    }
    // Chooses the combo's entry and the mode as the user does.
    void Show(int entry, int mode) {
        // The refresh comes first so that the combo holds the song's present tracks before an
        // entry is chosen. setCurrentIndex does not emit activated, which Qt keeps for the user's
        // own choice, so the signal is emitted by hand. The mode button is clicked last, with the
        // track already settled.
        Click(Dlg::kRefresh);
        Pane().Tracks().setCurrentIndex(entry);
        emit Pane().Tracks().activated(entry);
        Click(mode);
    }

    // JACK_DEFAULT_SERVER names the server that the JACK library looks for when the caller gives
    // none, so a server running under the usual name is not the one sought here.
    nvtest::CEnvironmentScope m_noServer{"JACK_DEFAULT_SERVER", "nvnobody"};
    // This and m_noTracks are declared before m_engine, which is built from them, and therefore
    // outlive it: members are destroyed in reverse order.
    std::shared_ptr<nvtest::CFakeWaveSystem> m_system = std::make_shared<nvtest::CFakeWaveSystem>();
    std::vector<std::unique_ptr<CTrackPluginSlots>> m_noTracks;
    std::unique_ptr<CVstManager> m_engine;
    nvtest::CScratchFolder m_scratch;
};

TEST_F(AatestWindow, TheFrameMakesTheWindowAndThePluginPanelsHidden) {
    for (ToolWindowId id : {ToolWindowId::kAatest, ToolWindowId::kVstDemo, ToolWindowId::kVstInfo}) {
        ASSERT_NE(Frame().ToolWindows().Get(id), nullptr);
        EXPECT_FALSE(Frame().ToolWindows().Get(id)->isVisible());
    }
    // window() gives the top-level widget that holds the pane, so equality shows that the pane
    // sits inside the registered tool window and is not a window of its own.
    EXPECT_EQ(Pane().window(), Frame().ToolWindows().Get(ToolWindowId::kAatest));
    ASSERT_NE(Frame().Plugins().TestPanel(), nullptr) << "made over the frame's engine";
    ASSERT_NE(Frame().Plugins().InfoWindow(), nullptr);
    EXPECT_EQ(Frame().Plugins().InfoWindow()->window(), Frame().ToolWindows().Get(ToolWindowId::kVstInfo));

    Click(Dlg::kVstTest);
    EXPECT_TRUE(Frame().ToolWindows().Get(ToolWindowId::kVstDemo)->isVisible());
    EXPECT_EQ(Frame().Plugins().TestPanel()->window(), Frame().ToolWindows().Get(ToolWindowId::kVstDemo));
    Frame().Plugins().TestPanel()->OnClicked(1);
    EXPECT_FALSE(Frame().ToolWindows().Get(ToolWindowId::kVstDemo)->isVisible()) << "OK hides the panel's window";
    EXPECT_FALSE(Frame().ToolWindows().Get(ToolWindowId::kVstInfo)->isVisible()) << "nothing shows it";
}

// A switch of the interface language reaches the panels the frame made.
TEST_F(AatestWindow, ThePluginPanelsFollowTheFramesLanguage) {
    struct Case {
        std::int32_t language;
        const char* audio;
        const char* panelCaption;
        const char* infoCaption;
    };
    const Case cases[] = {
        {CLangTexts::kEnglish, "Audio", "VST Test", "VST INFO"},
        {CLangTexts::kSimplifiedChinese, "音频", "VST 测试", "VST 信息"},
    };
    Click(Dlg::kVstTest);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Setting the language changes the global texts; ApplyUiTexts is what carries them into
        // widgets that already exist. The same panel objects are checked in both rounds, so a
        // panel that took its texts only when it was made would fail the second.
        g_LangTexts().SetLanguage(c.language);
        Frame().ApplyUiTexts();
        EXPECT_EQ(Frame().Plugins().TestPanel()->Button(CVstDemoDlg::kAudio)->text(), QString::fromUtf8(c.audio));
        EXPECT_EQ(Frame().ToolWindows().Get(ToolWindowId::kVstDemo)->windowTitle(), QString::fromUtf8(c.panelCaption));
        EXPECT_EQ(Frame().ToolWindows().Get(ToolWindowId::kVstInfo)->windowTitle(), QString::fromUtf8(c.infoCaption));
    }
}

TEST_F(AatestWindow, TheTrackComboNamesEveryTrackAndTheMergedTrackLast) {
    MakeEventsTrack();
    CMusicScore& song = Frame().Document().Song();
    Click(Dlg::kRefresh);
    // Before a merged track is built, the combo has exactly one entry per track, with the index in
    // front of the name: track 1 reads "1:" and then its name.
    ASSERT_EQ(Pane().Tracks().count(), song.GetTrackCount());
    for (int track = 0; track < song.GetTrackCount(); ++track)
        EXPECT_EQ(Pane().Tracks().itemText(track), QString::asprintf("%d:", track) + song.GetTrack(track)->GetName());
    // The merged track must exist before the second refresh, as that refresh is what adds its
    // entry. With three tracks the entries 0 to 2 are theirs and the merged one is at 3, without a
    // number before its name.
    ASSERT_GT(song.BuildMergedTrack(), 0);
    Click(Dlg::kRefresh);
    ASSERT_EQ(Pane().Tracks().count(), song.GetTrackCount() + 1);
    EXPECT_EQ(Pane().Tracks().itemText(song.GetTrackCount()), song.GetMergedTrack()->GetName());
    Show(song.GetTrackCount(), Dlg::kModeEvents);
    EXPECT_EQ(Pane().List().topLevelItemCount(), song.GetMergedTrack()->Events().Count())
        << "the merged entry lists the merged track's events";
}

TEST_F(AatestWindow, TheEventListShowsNotesTheirEndsAndWhatHasNone) {
    const midi::CMidiTrack& track = MakeEventsTrack();
    // The track just added is the song's last, and the combo's entries follow the track order.
    const int trackIndex = Frame().Document().Song().GetTrackCount() - 1;
    Show(trackIndex, Dlg::kModeEvents);
    EXPECT_EQ(Pane().GetListMode(), Dlg::kEvents);
    EXPECT_EQ(Titles(), (QStringList{"序号", "MIDI信息", "Ticks", "tick", "M:B:T", "Ch", "Data1", "Data2", "Dur",
                                     "EndIndex"}));
    EXPECT_EQ(Pane().List().columnWidth(1), 450);
    ASSERT_EQ(Pane().List().topLevelItemCount(), track.Events().Count());

    const int note = IndexOf(track, 60, true);
    EXPECT_EQ(Cell(note, "序号"), QString::number(note));
    EXPECT_EQ(Cell(note, "Data1"), QStringLiteral("60"));
    EXPECT_EQ(Cell(note, "Data2"), QStringLiteral("100"));
    EXPECT_EQ(Cell(note, "Dur"), QStringLiteral("96"));
    // For a note with an end, the column holds the list position of its note off, not a tick.
    EXPECT_EQ(Cell(note, "EndIndex"), QString::number(IndexOf(track, 60, false)));
    EXPECT_EQ(Cell(note, "Ch"), QStringLiteral("0"));
    EXPECT_EQ(Cell(note, "MIDI信息"), track.Events().List()[static_cast<std::size_t>(note)].GetMessage()->ToString());

    // A note off has no end to point at, so the cell holds a fixed word in place of an index.
    EXPECT_EQ(Cell(IndexOf(track, 64, false), "EndIndex"), QStringLiteral("NoteOff"));
    const int open = IndexOf(track, 67, true);
    // The cast holds because IndexOf matched this event as a note on.
    const auto* unended =
        static_cast<const midi::CNoteOnMessage*>(track.Events().List()[static_cast<std::size_t>(open)].GetMessage());
    // The expected text takes its number from FindNoteOff itself, so the check does not fix which
    // value stands for a note without an end, only that the list shows it followed by question
    // marks.
    EXPECT_EQ(Cell(open, "EndIndex"), QString::asprintf("%d ???", track.Events().FindNoteOff(*unended, open)));
    // The column holds the absolute tick: the event before it is at 200, so a distance from that
    // one would read 100.
    EXPECT_EQ(Cell(open, "Ticks"), QStringLiteral("300"));
}

TEST_F(AatestWindow, TheSymbolListsShowTheirKindsByRowKind) {
    midi::CMidiTrack& track = MakeEventsTrack();
    // Two symbols bound to numbered rows and one to staff rows, so the two modes must show two
    // rows and one row, and a list that ignored the binding would show three in both.
    const struct {
        SymbolKind kind;
        int binding;
    } symbols[] = {{kSymbolLabel, kNumberedRows}, {kSymbolLaneValue, kNumberedRows}, {kSymbolArc, kStaffRows}};
    int id = 0;
    for (const auto& s : symbols) {
        ++id;
        auto symbol = nvtest::Symbol(id, 96 * id, s.kind);
        symbol->SetRowBinding(s.binding);
        track.Symbols().Insert(std::move(symbol));
    }
    const int trackIndex = Frame().Document().Song().GetTrackCount() - 1;
    Show(trackIndex, Dlg::kModeNumbered);
    ASSERT_EQ(Pane().List().topLevelItemCount(), 2) << "the staff symbol is not among them";
    QStringList kinds;
    for (int row = 0; row < 2; ++row) {
        kinds << Cell(row, "类型");
        EXPECT_EQ(Cell(row, "乐谱类型"), QStringLiteral("1:简"));
    }
    // Sorting frees the check from the row order. The sort compares text, not numbers, so the lane
    // value's entry stands before "6:LabelCtrl" through its first digit, whatever its size.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (QStringList{QString::asprintf("%d:OtherCtrls", int{kSymbolLaneValue}), "6:LabelCtrl"}));
    EXPECT_EQ(Pane().List().columnWidth(1), 120);

    Show(trackIndex, Dlg::kModeStaff);
    ASSERT_EQ(Pane().List().topLevelItemCount(), 1);
    // In staff mode the kind is the bare number, without the name that the numbered mode puts
    // after the colon.
    EXPECT_EQ(Cell(0, "类型"), QString::number(int{kSymbolArc}));
    EXPECT_EQ(Cell(0, "乐谱类型"), QStringLiteral("2:线"));
    EXPECT_EQ(Pane().List().columnWidth(1), 100);
}

TEST_F(AatestWindow, ThePageListNumbersPagesAndShowsTheBorders) {
    CMusicScore& song = Frame().Document().Song();
    CPagesUndo& pages = SongPages(song).GetPagesUndo();
    // Page index 1 is written to below, so at least two pages have to exist first.
    pages.EnsurePageCount(2);
    const platform::Rect border{10, 20, 130, 64};
    auto symbol = nvtest::Symbol(1, 0);
    symbol->SetPageRect(border);
    pages.GetPages()[1].symbols.push_back(std::move(symbol));
    Show(0, Dlg::kModePages);
    EXPECT_EQ(Titles(), (QStringList{"序号", "页码", "符号类型", "乐谱类型", "MBT", "border", "w", "h", "OffX", "offY"}));
    // The list may hold rows for symbols other than the one added, so the row is found by its
    // border text.
    int row = -1;
    for (int i = 0; i < Pane().List().topLevelItemCount(); ++i) {
        if (Cell(i, "border") == QStringLiteral("rc:10,20,130,64"))
            row = i;
    }
    ASSERT_GE(row, 0);
    // The symbol was appended to its page, so its position there is the page's last.
    const int ours = static_cast<int>(pages.GetPages()[1].symbols.size()) - 1;
    // Pages count from one and symbols within a page from zero: page index 1 with a single symbol
    // reads "2: 00". The first column, in contrast, runs on over the whole list.
    EXPECT_EQ(Cell(row, "页码"), QString::asprintf("%d: %02d", 2, ours));
    EXPECT_EQ(Cell(row, "序号"), QString::asprintf("%02d", row));
    EXPECT_EQ(Cell(row, "符号类型"), QString::number(int{kSymbolLabel}));
}

TEST_F(AatestWindow, TheBoxesSwitchThePaintersFrames) {
    auto& notes = Control<QCheckBox>(Pane(), Dlg::kNoteFrames);
    auto& symbols = Control<QCheckBox>(Pane(), Dlg::kSymbolFrames);
    notes.click();
    // A ticked box writes 2 and a cleared one 0, each into its own flag, so the other flag must
    // stay as it was.
    EXPECT_EQ(nvtest::SharedPainter().Frames().notes, 2);
    EXPECT_EQ(nvtest::SharedPainter().Frames().symbols, 0);
    symbols.click();
    EXPECT_EQ(nvtest::SharedPainter().Frames().symbols, 2);
    notes.click();
    EXPECT_EQ(nvtest::SharedPainter().Frames().notes, 0);

    // What the painter then draws: the four sides of the rectangle, in the
    // frame's colour, only while the frames are on.
    const platform::Rect rect{5, 6, 25, 30};
    // Each kind of frame is tried with its own flag on and then with only the other's on, which
    // must draw nothing. The colour 0 in the rows without lines is never compared, as the check
    // runs per line found.
    const struct {
        bool noteFrame;
        int notesFlag;
        int symbolsFlag;
        std::uint32_t colour;
        int lines;
    } cases[] = {{true, 1, 0, CNotationPainter::kNoteFrameColour, 4},
                 {true, 0, 1, 0, 0},
                 {false, 0, 1, CNotationPainter::kSymbolFrameColour, 4},
                 {false, 1, 0, 0, 0}};
    for (const auto& c : cases) {
        nvtest::SharedPainter().Frames() = {c.notesFlag, c.symbolsFlag};
        // A new context for each case keeps the lines of the case before out of the count.
        gdi::CDcState dc;
        if (c.noteFrame)
            nvtest::SharedPainter().FrameNote(dc, rect);
        else
            nvtest::SharedPainter().FrameSymbol(dc, rect);
        int lines = 0;
        QRect covered;
        for (const gdi::DrawCommand& command : dc.Commands()) {
            if (command.kind != gdi::DrawCommand::Kind::Line)
                continue;
            ++lines;
            EXPECT_EQ(command.colour, c.colour);
            // The union starts from a null rectangle and grows line by line. normalized() turns
            // round a line drawn leftwards or upwards, so the direction of the sides does not
            // matter; here they must span (5,6) to (25,30).
            covered |= QRect(command.pos, command.end).normalized();
        }
        EXPECT_EQ(lines, c.lines);
        if (c.lines > 0) {
            EXPECT_EQ(covered, QRect(QPoint(rect.left, rect.top), QPoint(rect.right, rect.bottom)));
        }
    }
}

TEST_F(AatestWindow, TheDumpsGoBesideTheChosenFileUnderItsNameWithoutExtension) {
    MakeEventsTrack();
    // One name with the suggested extension, one with none and one with another, so the base is
    // the name up to its extension and not the name less a fixed ".txt".
    const struct {
        const char* chosen;
        const char* base;
    } cases[] = {{"MidiInfo.txt", "MidiInfo"}, {"dump", "dump"}, {"notes.text", "notes"}};
    for (const auto& c : cases) {
        const std::filesystem::path chosen = m_scratch.Path() / c.chosen;
        // The answer is queued before the click, because the file chooser is asked during it.
        m_files.Queue(QString::fromStdString(chosen.string()));
        Click(Dlg::kMidiInfo);
        EXPECT_EQ(m_files.LastName(), QStringLiteral("MidiInfo.txt"));
        const std::string edits = FileBytes(chosen);
        for (int track = 0; track < Frame().Document().Song().GetTrackCount(); ++track) {
            EXPECT_NE(edits.find("--------------------------Track" + std::to_string(track) +
                                 " begin--------------------------\n"),
                      std::string::npos);
            EXPECT_NE(edits.find("Track" + std::to_string(track) + " end---\n\n"), std::string::npos);
        }
        EXPECT_NE(edits.find("index="), std::string::npos);
        // The suffix is joined straight to the base: choosing notes.text gives notesDrawing.txt,
        // notesStepsInfo.txt and notesRepeatInfo.txt in the same folder, while the chosen file
        // itself holds the events.
        const auto beside = [&](const char* suffix) { return m_scratch.Path() / (std::string(c.base) + suffix); };
        EXPECT_NE(FileBytes(beside("Drawing.txt")).find("Track0 begin"), std::string::npos) << c.chosen;
        const std::string steps = FileBytes(beside("StepsInfo.txt"));
        EXPECT_NE(steps.find("MeterKey"), std::string::npos) << c.chosen;
        EXPECT_NE(steps.find("Measure StepInfos"), std::string::npos) << c.chosen;
        EXPECT_NE(FileBytes(beside("RepeatInfo.txt")).find("--------------------------Track1 begin"), std::string::npos)
            << c.chosen;
    }
    EXPECT_TRUE(m_boxes.Shown().empty());

    // The folder "none" is never made, so opening the file fails. One box in all is expected,
    // which also means that the dumps after the first raise no boxes of their own.
    const std::filesystem::path missing = m_scratch.Path() / "none" / "MidiInfo.txt";
    m_files.Queue(QString::fromStdString(missing.string()));
    Click(Dlg::kMidiInfo);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, QStringLiteral("Can't open file"));
    EXPECT_FALSE(std::filesystem::exists(m_scratch.Path() / "none")) << "nothing written after the failure";
}

TEST_F(AatestWindow, TheWebVersionDialogWritesAVersionAndReadsItBack) {
    nvtest::CLoopbackHttpServer server;
    // The address of the local server goes into the settings before the dialog opens, so that its
    // read is answered from this process.
    Frame().Services().Settings().User().webScoreDomain = server.Base().toString();
    Frame().Services().Settings().User().showNewVersion = 1;
    // At or below the developer's threshold: no download is offered.
    const std::int32_t version = CVersionCheck::kDeveloperThreshold - 1;
    int answered = 0;
    // The answer has to be set up before the click, since a modal dialog keeps Click from
    // returning until it is closed.
    nvtest::AnswerNextModal<CWebVersionDlg>(answered, [&](CWebVersionDlg& dialog) {
        dialog.findChild<QLineEdit*>(QString::number(CWebVersionDlg::kTestVersionId))
            ->setText(QString::number(version));
        nvtest::ClickControl(dialog, CWebVersionDlg::kWriteId);
        QFile written(QString::fromStdString(web_settings::FilePath().string()));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // What the write button stored on disk is served unchanged, so the number read back has
        // gone through both the writer and the reader of the format.
        server.Serve(nvtest::kWebSettingsServedPath, written.readAll());
        nvtest::ClickControl(dialog, CWebVersionDlg::kReadId);
        auto* read = dialog.findChild<QLineEdit*>(QString::number(CWebVersionDlg::kWebVersionId));
        // The reply arrives through the event loop, so the field is waited for rather than read
        // straight after the click.
        EXPECT_TRUE(nvtest::WaitFor([&] { return !read->text().isEmpty(); }));
        EXPECT_EQ(read->text(), QString::number(version));
        dialog.reject();
    });
    Click(Dlg::kWebVersion);
    // Shows that the dialog did open; otherwise the checks in the callback would have been skipped
    // unnoticed.
    EXPECT_EQ(answered, 1);
}

} // namespace

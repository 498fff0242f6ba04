// The edit selection over the real system clipboard (offscreen platform): what a
// copy puts there, what a paste inserts, and what is refused.
#include "editing/EditSelection.h"

#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/SongEdit.h"
#include "model/NoteOnMessage.h"
#include "symbols/LabelCtrl.h"
#include "symbols/LineCtrl.h"
#include "tests/editing/ClipboardTestSupport.h"
#include "tests/support/TrackBuilder.h"
#include "tests/support/UndoRecorder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// SetUp puts this on the clipboard, so that a refused copy can be seen to leave foreign content
// alone.
const QString kOtherText = QStringLiteral("text of another program");
// The events a new song's track starts with.
const std::string kNewTrackHead = "0:name 0:cc7=127 0:cc10=64 0:pc0 ";

// The paste dialog's answer, fixed by the test: what the user would confirm, or
// a cancel.
class CAnsweredPasteDialog : public CPasteDialog {
public:
    explicit CAnsweredPasteDialog(std::optional<PasteChoice> answer) : m_answer(answer) {}
    // Notes the tick the paste proposes and counts the call. The count tells a paste cancelled
    // here (one call) from one refused before the user was asked (none).
    std::optional<PasteChoice> Ask(const CMusicScore&, int startTick) override {
        m_startTick = startTick;
        ++m_asked;
        return m_answer;
    }
    int Asked() const { return m_asked; }
    int StartTick() const { return m_startTick; }

private:
    std::optional<PasteChoice> m_answer;
    int m_asked = 0;
    int m_startTick = -1;
};

std::unique_ptr<CLabelCtrl> Label(int tick, const char* text) {
    auto label = std::make_unique<CLabelCtrl>();
    label->SetLabelText(QString::fromUtf8(text));
    label->SetTick(tick);
    return label;
}

// "tick:text" of each symbol of the track.
std::vector<std::string> SymbolTicks(const midi::CMidiTrack& track) {
    std::vector<std::string> ticks;
    for (const auto& symbol : track.GetSymbols()) {
        const auto* label = dynamic_cast<const CLabelCtrl*>(symbol.get());
        ticks.push_back(std::to_string(symbol->GetTick()) + ":" +
                        (label != nullptr ? label->GetLabelText().toStdString() : std::string("line")));
    }
    return ticks;
}

void PutOnClipboard(const std::vector<std::uint8_t>& block) {
    auto data = std::make_unique<QMimeData>();
    data->setData(kClipboardMimeType,
                  QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
    // The clipboard takes ownership of the mime data, hence the release; deleting it here as well
    // would free it twice.
    QGuiApplication::clipboard()->setMimeData(data.release());
}

bool ClipboardHoldsBlock() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasFormat(kClipboardMimeType);
}

// A song of 480 ticks per quarter whose current track 1 holds a bar of notes
// (4/4: 1920 ticks), a controller, a program change and two labels.
class EditSelection : public ::testing::Test {
protected:
    // The three notes span 0 to 480, 480 to 960 and 1440 to 2400, the last argument of NoteOnEvent
    // being the length. Their pitches lie far enough apart for a filter to pick out 62 alone.
    void SetUp() override {
        QGuiApplication::clipboard()->setText(kOtherText);
        m_track = CSongBuilder(m_song).NewSong();
        CSongBuilder(m_song).SetPPQ(480);
        m_song.SetCurrentTrack(1);
        m_track->InsertEvent(0, nvtest::ProgramEvent(0, 5), 1);
        m_track->InsertNote(0, nvtest::NoteOnEvent(0, 55, 100, 480));
        m_track->InsertNote(480, nvtest::NoteOnEvent(0, 62, 100, 480));
        // Its note off lies after the bar.
        m_track->InsertNote(1440, nvtest::NoteOnEvent(0, 70, 100, 960));
        m_track->InsertEvent(600, nvtest::ControllerEvent(0, 7, 90), 1);
        m_track->InsertSymbol(Label(0, "p"));
        m_track->InsertSymbol(Label(960, "f"));
    }

    // Copies [start, end) of the track.
    std::optional<platform::MessageBoxRequest> Copy(int track, int start, int end) {
        // CopyToClipboard takes no range of its own and works on the one set here. An empty result
        // means no message to show, which holds for a quietly refused copy too, so tests look at
        // the clipboard as well.
        m_selection.SetRange(track, start, end);
        return m_selection.CopyToClipboard(m_song);
    }

    std::string Notes(const midi::CMidiTrack& track) const { return nvtest::Describe(track); }

    // A new song of the ticks per quarter to paste into, track 1 current.
    void NewTarget(int ticksPerQuarter) {
        CSongBuilder(m_target).NewSong();
        CSongBuilder(m_target).SetPPQ(ticksPerQuarter);
        m_target.SetCurrentTrack(1);
    }
    const midi::CMidiTrack& Target() const { return *m_target.GetTrack(1); }
    // Pastes into the song as the Paste command does: one edit, kept when
    // something went in.
    platform::Reported<int> Paste(CMusicScore& song, CPasteDialog& dialog) {
        CSongEdit edit(song, m_history);
        platform::Reported<int> pasted = m_selection.Paste(edit, dialog);
        if (pasted.value != 0)
            edit.Commit();
        return pasted;
    }

    CMusicScore m_song;
    CMusicScore m_target;
    nvtest::CUndoRecorder m_history;
    midi::CMidiTrack* m_track = nullptr;
    ScoreViewState m_view;
    // Built on m_view, which therefore has to be declared before it: members are initialised in
    // declaration order. The drag test reads the range straight from m_view.
    CEditSelection m_selection{m_view};
};

// Follows a whole range to the clipboard and back. The header expected is six events, two symbols,
// the range 0 to 1920 and 480 ticks per quarter; ReadClipboard then fills the held block.
TEST_F(EditSelection, CopiesNotesWithTheirOffsAndLeavesOtherEventsOut) {
    EXPECT_FALSE(Copy(1, 0, 1920).has_value());
    ASSERT_TRUE(ClipboardHoldsBlock());
    EXPECT_TRUE(m_selection.IsPasteAvailable());
    EXPECT_EQ(m_selection.GetClipboardHeader(), (ClipboardHeader{6, 2, 0, 1920, 480}))
        << "three notes counted twice, the controller and the program change left out";

    const platform::Reported<int> read = m_selection.ReadClipboard();
    EXPECT_EQ(read.value, 1);
    EXPECT_FALSE(read.box.has_value());
    EXPECT_EQ(nvtest::Describe(m_selection.GetHeld().events),
              "0:on55 480:off55 480:on62 960:off62 1440:on70 2400:off70")
        << "the note off after the range comes along";
    EXPECT_EQ(m_selection.GetHeld().symbols.size(), 2u);
}

// The clipboard is not reset between the rows, so each refusal has to leave the text as SetUp put
// it. On an accompaniment track the range's end also falls back to its start, 1920 becoming 0,
// while the other rows keep the end given.
TEST_F(EditSelection, CopiesNothingOfAnEmptyRangeNoTrackOrAnAccompanimentTrack) {
    struct Case {
        const char* name;
        int track;
        int start;
        int end;
        bool accompaniment;
        int endAfter;
    };
    const Case cases[] = {
        {"empty range", 1, 480, 480, false, 480},
        {"no track", -1, 0, 1920, false, 1920},
        {"track past the song", 9, 0, 1920, false, 1920},
        {"accompaniment track", 1, 0, 1920, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_track->Accompaniment().SetKind(c.accompaniment ? 1 : -1);
        EXPECT_FALSE(Copy(c.track, c.start, c.end).has_value());
        EXPECT_FALSE(ClipboardHoldsBlock());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), kOtherText);
        EXPECT_FALSE(m_selection.IsPasteAvailable());
        EXPECT_EQ(m_selection.GetEnd(), c.endAfter);
    }
}

TEST_F(EditSelection, ThePitchFilterDropsNotesButNotSymbols) {
    // The bounds come with the higher pitch first and still let 62 through while 55 and 70 drop
    // out, so the filter may not rely on the lower one coming first.
    m_selection.SetPitchFilter(1, 64, 60);
    m_selection.SetRange(1, 0, 1920);
    m_selection.MarkSelected(m_song, 1);
    std::vector<int> marked;
    for (const midi::CMidiEvent& event : m_track->GetEvents()) {
        if (m_song.Selection().IsSelected(*event.GetMessage()))
            marked.push_back(event.AsChannelMessage()->GetData1());
    }
    // 62 is listed twice because the note off is marked along with its note on.
    EXPECT_EQ(marked, (std::vector<int>{62, 62}));
    for (const auto& symbol : m_track->GetSymbols())
        EXPECT_TRUE(m_song.Selection().IsSelected(*symbol));

    ASSERT_FALSE(m_selection.CopyToClipboard(m_song).has_value());
    ASSERT_EQ(m_selection.ReadClipboard().value, 1);
    EXPECT_EQ(nvtest::Describe(m_selection.GetHeld().events), "480:on62 960:off62");
    EXPECT_EQ(m_selection.GetHeld().symbols.size(), 2u);

    m_selection.MarkSelected(m_song, 0);
    for (const auto& symbol : m_track->GetSymbols())
        EXPECT_FALSE(m_song.Selection().IsSelected(*symbol));
}

TEST_F(EditSelection, APasteRescalesToTheSongsTicksPerQuarter) {
    // [480, 1920) holds the notes at 480 and 1440 and the label at 960.
    ASSERT_FALSE(Copy(1, 480, 1920).has_value());

    NewTarget(96);
    // The choice is a start tick and a number of copies. The paste tick set below is merely what
    // the dialog is offered: 77 reaches Ask, yet the events land from 192 on.
    CAnsweredPasteDialog dialog(PasteChoice{192, 1});
    m_selection.SetPasteTick(77);
    EXPECT_FALSE(Paste(m_target, dialog).box.has_value());
    EXPECT_EQ(dialog.StartTick(), 77);
    // (tick - 480) x 0.2 + 192.
    EXPECT_EQ(Notes(Target()), kNewTrackHead + "192:on62 288:off62 384:on70 576:off70 576:eot");
    EXPECT_EQ(SymbolTicks(Target()), (std::vector<std::string>{"288:f"}));
    EXPECT_TRUE(m_selection.GetHeld().IsEmpty());
}

TEST_F(EditSelection, ARepeatedPastePutsTheCopiesInARow) {
    auto line = std::make_unique<CLineCtrl>();
    line->SetTick(480);
    line->SetEndTick(960);
    m_track->InsertSymbol(std::move(line));
    m_selection.SetPitchFilter(1, 62, 62);
    ASSERT_FALSE(Copy(1, 0, 1920).has_value());

    NewTarget(480);
    // Copies follow one another at the length of the copied range, 1920 ticks, not at the end of
    // the last note: the note at 480 lands at 1920 + 480 = 2400, then at 4320 and 6240. The pasted
    // value is 1 for three copies, so it is no count of them.
    CAnsweredPasteDialog dialog(PasteChoice{1920, 3});
    const platform::Reported<int> pasted = Paste(m_target, dialog);
    EXPECT_FALSE(pasted.box.has_value());
    EXPECT_EQ(pasted.value, 1);
    EXPECT_EQ(Notes(Target()), kNewTrackHead + "2400:on62 2880:off62 4320:on62 4800:off62 6240:on62 6720:off62 6720:eot");
    EXPECT_EQ(SymbolTicks(Target()), (std::vector<std::string>{"1920:p", "2400:line", "2880:f", "3840:p", "4320:line",
                                                             "4800:f", "5760:p", "6240:line", "6720:f"}));
    // Index 7 is the line of the third copy, as each copy adds three symbols: 5760 + 960 = 6720.
    EXPECT_EQ(Target().GetSymbols()[7]->GetEndTick(), 6720) << "a line's end moves with it";
}

TEST_F(EditSelection, SymbolsScaledPastTheSongsTicksAreDropped) {
    CSongBuilder(m_song).SetPPQ(8);
    m_track->InsertSymbol(Label(200000000, "far"));
    // The end is excluded from the range, so it has to be one past the far label's tick.
    ASSERT_FALSE(Copy(1, 0, 200000001).has_value());

    NewTarget(960);
    CAnsweredPasteDialog dialog(PasteChoice{0, 1});
    // 200000000 x 120 is 24000000000, more than a 32-bit int can hold, so a scaling done in int
    // would overflow before it could be compared with a limit.
    EXPECT_FALSE(Paste(m_target, dialog).box.has_value());
    // Scaled by 120: the far label would land past the song's last tick.
    EXPECT_EQ(SymbolTicks(Target()), (std::vector<std::string>{"0:p", "115200:f"}));
}

TEST_F(EditSelection, ACancelledPastePastesNothingAndFreesWhatWasRead) {
    ASSERT_FALSE(Copy(1, 0, 1920).has_value());
    const std::string before = Notes(*m_track);
    CAnsweredPasteDialog dialog(std::nullopt);
    const platform::Reported<int> pasted = Paste(m_song, dialog);
    EXPECT_FALSE(pasted.box.has_value());
    EXPECT_EQ(pasted.value, 0) << "nothing went in";
    EXPECT_EQ(dialog.Asked(), 1);
    EXPECT_EQ(Notes(*m_track), before);
    EXPECT_EQ(m_track->GetSymbols().size(), 2u);
    EXPECT_TRUE(m_selection.GetHeld().IsEmpty());
}

TEST_F(EditSelection, ABlockThatCannotBeReadWholeIsRefusedAndNothingIsPasted) {
    ASSERT_FALSE(Copy(1, 0, 1920).has_value());
    const QByteArray copied = QGuiApplication::clipboard()->mimeData()->data(kClipboardMimeType);
    const std::vector<std::uint8_t> good(copied.begin(), copied.end());
    const std::string before = Notes(*m_track);
    // Three ways to damage a block: the last three bytes cut off, the word at offset 0 replaced by
    // 7, and the byte at offset 20 set to zero. Each has to be found before the dialog opens and
    // before the song is touched, so Asked stays 0 although this dialog would confirm.
    for (const std::vector<std::uint8_t>& bad :
         {nvtest::clipboard::Truncated(good, good.size() - 3), nvtest::clipboard::WithWord(good, 0, 7),
          nvtest::clipboard::WithByte(good, 20, 0x00)}) {
        PutOnClipboard(bad);
        CAnsweredPasteDialog dialog(PasteChoice{0, 1});
        const platform::Reported<int> pasted = Paste(m_song, dialog);
        EXPECT_EQ(pasted.value, 0);
        const std::optional<platform::MessageBoxRequest>& box = pasted.box;
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, QStringLiteral("从剪贴板缓冲中获取数据时出错!"));
        EXPECT_EQ(box->caption, QStringLiteral("错误"));
        EXPECT_EQ(dialog.Asked(), 0);
        EXPECT_EQ(Notes(*m_track), before);
        EXPECT_TRUE(m_selection.GetHeld().IsEmpty());
    }
}

// Plain text on the clipboard is no error: the read gives 0 without a message, unlike a damaged
// block, which gives 0 with one.
TEST_F(EditSelection, WithoutABlockNothingIsAvailableOrRead) {
    EXPECT_FALSE(m_selection.IsPasteAvailable());
    const platform::Reported<int> read = m_selection.ReadClipboard();
    EXPECT_EQ(read.value, 0);
    EXPECT_FALSE(read.box.has_value());
}

TEST_F(EditSelection, ADragEndsInAnOrderedMarkedRange) {
    // The cursor starts at the later tick, 1920, and the drag ends at 960, so EndDrag has to put
    // the ends in order. It does nothing until SetDragging has been called.
    m_selection.BeginAtCursor(m_song, 1920);
    EXPECT_EQ(m_selection.GetTrack(), 1);
    EXPECT_EQ(m_selection.EndDrag(m_song, 960), 0) << "no drag in progress";
    m_selection.SetDragging(1);
    EXPECT_EQ(m_selection.EndDrag(m_song, 960), 1);
    EXPECT_EQ(m_view.selectionStart, 960);
    EXPECT_EQ(m_view.selectionEnd, 1920);
    EXPECT_EQ(m_selection.IsSelected(), 1);
    EXPECT_EQ(m_selection.IsDragging(), 0);
    EXPECT_TRUE(m_song.Selection().IsSelected(*m_track->GetSymbols()[1]));

    m_selection.BeginAtCursor(m_song, 0);
    EXPECT_FALSE(m_song.Selection().IsSelected(*m_track->GetSymbols()[1])) << "the old range is unmarked";
    m_track->Accompaniment().SetKind(2);
    m_selection.SetDragging(1);
    // The end is moved away from the start by hand, so that the collapse of the range on an
    // accompaniment track can be seen. The refused drag returns 0 and still ends the dragging
    // state.
    m_view.selectionEnd = 480;
    EXPECT_EQ(m_selection.EndDrag(m_song, 960), 0);
    EXPECT_EQ(m_view.selectionEnd, m_view.selectionStart);
    EXPECT_EQ(m_selection.IsDragging(), 0);
}

} // namespace

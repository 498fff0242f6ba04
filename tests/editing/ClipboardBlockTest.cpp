// The private clipboard block: what is written, how it reads back and which
// blocks are refused whole.
#include "editing/ClipboardBlock.h"

#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/LabelCtrl.h"
#include "symbols/LineCtrl.h"
#include "symbols/MeterCtrl.h"
#include "symbols/MultBarCtrl.h"
#include "symbols/SymbolCtrls.h"
#include "tests/editing/ClipboardTestSupport.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Where a symbol record holds its tick: after the kind, six size words and the track.
constexpr std::size_t kSymbolTickOffset = 32;

using nvtest::clipboard::Truncated;
using nvtest::clipboard::WithByte;
using nvtest::clipboard::WithWord;

// Builds one track that mixes what a copy takes with what it leaves out, all within ticks 0 to
// 960. The expected counts and symbol positions in the tests depend on this exact content, so an
// added event or symbol changes them.
class ClipboardBlock : public ::testing::Test {
protected:
    void SetUp() override {
        m_track = CSongBuilder(m_song).NewSong();
        CSongBuilder(m_song).SetPPQ(480);
        // A note with a text, whose record is longer than its note off's.
        auto note = nvtest::NoteOnEvent(0, 60, 100, 240);
        midi::NoteOnOf(note)->SetSubstituteText(QStringLiteral("do"));
        m_track->InsertNote(0, std::move(note));
        // Lasts from 480 to 960, so its note off falls on the excluded end of the copied range and
        // is still expected in the block.
        m_track->InsertNote(480, nvtest::NoteOnEvent(0, 64, 90, 480));
        m_track->InsertEvent(
            100, midi::CMidiEvent(std::make_unique<midi::CChannelMessage>(0xE0, 0, 0, 70), 0, 100), 1);
        // Lies inside the range but is not among the five events expected, so it checks that
        // controllers are left out.
        m_track->InsertEvent(120, nvtest::ControllerEvent(0, 7, 90), 1);

        auto label = std::make_unique<CLabelCtrl>();
        label->SetLabelText(QStringLiteral("Allegro"));
        label->SetTick(0);
        m_track->InsertSymbol(std::move(label));
        auto line = std::make_unique<CLineCtrl>();
        line->SetTick(240);
        line->SetEndTick(720);
        m_track->InsertSymbol(std::move(line));
        // Kinds a reader does not take: multi-bar rests and time signatures.
        auto rest = std::make_unique<CMultBarCtrl>();
        rest->SetTick(300);
        m_track->InsertSymbol(std::move(rest));
        auto meter = std::make_unique<CMeterCtrl>();
        meter->SetTick(310);
        m_track->InsertSymbol(std::move(meter));
        auto glyph = std::make_unique<CSymbolCtrls>();
        glyph->SetTick(400);
        m_track->InsertSymbol(std::move(glyph));
    }

    // The block of [0, 960) as a copy writes it.
    std::vector<std::uint8_t> Encode() const {
        // CollectSelection fills both lists with indexes into the track's events and symbols, and
        // the encoder is given those lists with start 0, length 960 and 480 ticks per quarter.
        std::vector<int> events;
        std::vector<int> symbols;
        m_track->CollectSelection(0, 960, events, symbols, m_context);
        return EncodeClipboardBlock(*m_track, events, symbols, 0, 960, 480, m_context);
    }

    CMusicScore m_song;
    // Set by SetUp and not deleted here.
    midi::CMidiTrack* m_track = nullptr;
    // A default context, like the ones the record helpers make for themselves, so the bytes and
    // sizes compared are worked out alike.
    const midi::FileContext m_context{};
};

TEST_F(ClipboardBlock, CountsAndSizesWhatIsWrittenAndReadsItBackEqual) {
    const std::vector<std::uint8_t> block = Encode();
    const ClipboardHeader header = ReadClipboardHeader(block).value();
    // The fields are event count, symbol count, start, length and ticks per quarter. Two notes
    // with their offs and the bend make 2 * 2 + 1 = 5 events; the label, the line and the glyph
    // make 3 symbols.
    EXPECT_EQ(header, (ClipboardHeader{5, 3, 0, 960, 480})) << "two notes with their offs and a bend; kinds 11 and 17 left out";

    const std::optional<ClipboardContent> content = DecodeClipboardBlock(block, m_context);
    ASSERT_TRUE(content.has_value());
    std::vector<int> events;
    std::vector<int> symbols;
    m_track->CollectSelection(0, 960, events, symbols, m_context);
    // Both sides are compared as hex texts, so a difference in any stored byte, tick or delta
    // fails the test and can be read in the message.
    std::vector<std::string> copied;
    for (const int index : events)
        copied.push_back(nvtest::clipboard::EventRecord(m_track->GetEvents()[static_cast<std::size_t>(index)]));
    EXPECT_EQ(nvtest::clipboard::EventRecords(content->events), copied);
    // Positions 0, 1 and 4 are the label at tick 0, the line at 240 and the glyph at 400; the rest
    // at 300 and the meter at 310 hold positions 2 and 3 and must be missing.
    const auto& trackSymbols = m_track->GetSymbols();
    EXPECT_EQ(nvtest::clipboard::SymbolRecords(content->symbols),
              (std::vector<std::string>{nvtest::clipboard::SymbolRecord(*trackSymbols[0]),
                                        nvtest::clipboard::SymbolRecord(*trackSymbols[1]),
                                        nvtest::clipboard::SymbolRecord(*trackSymbols[4])}));
    // The block ends where its last record ends.
    EXPECT_EQ(nvtest::clipboard::RecordsSize(*content, m_context) + ClipboardHeader::kSize,
              static_cast<int>(block.size()));
}

TEST_F(ClipboardBlock, DamagedBlocksAreRefusedWhole) {
    const std::vector<std::uint8_t> good = Encode();
    const ClipboardHeader header = ReadClipboardHeader(good).value();
    // Where the first symbol record starts: after the header and the events.
    const std::size_t firstSymbol = good.size() - static_cast<std::size_t>(nvtest::clipboard::SymbolsSize(
                                                      *DecodeClipboardBlock(good, m_context), m_context));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> block;
    };
    // The header is five 32-bit words at offsets 0, 4, 8, 12 and 16, so byte 20 starts the first
    // event. Each event record ends with its tick and delta, 4 bytes each, which puts the last
    // event's tick at firstSymbol - 8. A symbol's tick follows 4 + 6 * 4 + 4 = 32 bytes.
    const std::vector<Case> cases = {
        {"shorter than a header", Truncated(good, 12)},
        {"cut inside the first event", Truncated(good, 30)},
        {"cut inside the last symbol", Truncated(good, good.size() - 1)},
        {"one event more than written", WithWord(good, 0, header.eventCount + 1)},
        {"one symbol more than written", WithWord(good, 4, header.symbolCount + 1)},
        {"a count no block can hold", WithWord(good, 0, 0x7FFFFFFF)},
        {"a negative count", WithWord(good, 4, -1)},
        {"no ticks per quarter", WithWord(good, 16, 0)},
        {"a start before the song", WithWord(good, 8, -1)},
        {"a length past the song", WithWord(good, 12, 0x7FFFFFFF)},
        {"an event tick before the song", WithWord(good, firstSymbol - 8, -5)},
        {"a symbol tick past the song", WithWord(good, firstSymbol + kSymbolTickOffset, 0x7FFFFFFF)},
        {"an event of no known first byte", WithByte(good, 20, 0x42)},
        {"a symbol of kind 11", WithWord(good, firstSymbol, kSymbolMultiBar)},
        {"a symbol of kind 17", WithWord(good, firstSymbol, kSymbolMeter)},
        {"a symbol of kind 0", WithWord(good, firstSymbol, 0)},
    };
    for (const Case& c : cases) {
        // Names the damaged case in a failure message, as the loop shares one check.
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DecodeClipboardBlock(c.block, m_context).has_value());
    }
    // The undamaged block still reads, so the refusals above come from the damage alone.
    EXPECT_TRUE(DecodeClipboardBlock(good, m_context).has_value());
}

// No events, no symbols and length 0 are valid input: decoding gives a content that is present but
// empty, which a caller can tell from the missing value of a refused block.
TEST_F(ClipboardBlock, AnEmptyRangeGivesAHeaderAlone) {
    std::vector<int> events;
    std::vector<int> symbols;
    const std::vector<std::uint8_t> block = EncodeClipboardBlock(*m_track, events, symbols, 5, 0, 96, m_context);
    EXPECT_EQ(block.size(), static_cast<std::size_t>(ClipboardHeader::kSize));
    const std::optional<ClipboardContent> content = DecodeClipboardBlock(block, m_context);
    ASSERT_TRUE(content.has_value());
    EXPECT_TRUE(content->IsEmpty());
}

// A text font that keeps its texts wide (a turned one) keeps them wide on the
// clipboard too: characters outside the code page come back in the paste.
TEST_F(ClipboardBlock, APastedFreeNoteWithAWideTextFontKeepsItsCharacters) {
    // The fixture's own symbols go first, so that the free note is the only one copied.
    m_track->Symbols().Clear();
    auto note = std::make_unique<CFreeNoteCtrl>();
    note->TextFont().SetVertical(1);
    FreeNoteRow row;
    row.text = QStringLiteral("한高");
    // Inserted at 1 because a new free note already has a row at 0, the one whose text is checked
    // as "1" below.
    note->InsertRow(1, row);
    note->SetTick(480);
    m_track->InsertSymbol(std::move(note));

    std::optional<ClipboardContent> content = DecodeClipboardBlock(Encode(), m_context);
    ASSERT_TRUE(content.has_value());
    midi::CMidiTrack& into = *m_track;
    // Cleared again after the block is read, so the single symbol found later must come from the
    // paste and not from the original.
    into.Symbols().Clear();
    PasteIntoTrack(into, *content, 0, 480);
    ASSERT_EQ(into.GetSymbols().size(), 1u);
    const auto* pasted = dynamic_cast<const CFreeNoteCtrl*>(into.GetSymbols()[0].get());
    ASSERT_NE(pasted, nullptr);
    ASSERT_EQ(pasted->GetRows().size(), 2u);
    EXPECT_EQ(pasted->GetRows()[0].text, QStringLiteral("1"));
    EXPECT_EQ(pasted->GetRows()[1].text, QStringLiteral("한高"));
    EXPECT_EQ(pasted->GetTick(), 480);
}

} // namespace

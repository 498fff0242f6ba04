// How fast messages write and read their score-file records: the score-file
// reader and writer spend most of their time here on large songs.
#include "model/MetaMessage.h"
#include "model/NoteOnMessage.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

void BM_WriteVarLen(benchmark::State& state) {
    for (auto _ : state) {
        std::ostringstream os;
        // The values run 0, 1, 4, 13, 40, 121, 364 and so on, 19 in all, so one pass covers every
        // encoded length from one byte (up to 127) to four, whose largest value is 0x0FFFFFFF.
        for (int value = 0; value < 0x0FFFFFFF; value = value * 3 + 1)
            midi::CFileOperater::WriteVarLen(os, value);
        benchmark::DoNotOptimize(os.str());
    }
}
BENCHMARK(BM_WriteVarLen);

void BM_NoteScoreRecordRoundTrip(benchmark::State& state) {
    midi::CNoteOnMessage note(0x90, 0, 60, 100, 96);
    note.UpdateNotationFromPitch(0, PitchSpelling::kDefault);
    const midi::FileContext context;
    for (auto _ : state) {
        std::stringstream stream;
        for (int i = 0; i < 1000; ++i)
            note.WriteScore(stream, context);
        for (int i = 0; i < 1000; ++i) {
            // CreateFromStream takes the command byte as an argument, so it is read off first;
            // otherwise this record and those after it would be read from the wrong place.
            const std::uint8_t command = midi::CFileOperater::ReadByte(stream);
            benchmark::DoNotOptimize(midi::CNoteOnMessage::CreateFromStream(stream, command, context));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_NoteScoreRecordRoundTrip);

void BM_TempoMidiRecord(benchmark::State& state) {
    const std::uint8_t tempo[3] = {0x07, 0xA1, 0x20};
    const midi::CMetaMessage message(midi::CMetaMessage::kTempo, tempo, 3);
    for (auto _ : state) {
        std::ostringstream os;
        // One state serves all 1000 messages of a pass, handed from each WriteMidi call to the
        // next, and every pass starts with a new one.
        midi::MidiWriteState writeState;
        for (int i = 0; i < 1000; ++i)
            message.WriteMidi(os, writeState);
        benchmark::DoNotOptimize(os.str());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TempoMidiRecord);

} // namespace

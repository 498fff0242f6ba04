// A note-text file of 5,000 notes typed into the melody track of a new song,
// as the import does after the file dialog and before the score is drawn: the file read, the codes parsed
// and every note put in at the input cursor, one undo step. Milliseconds per
// import, with the bars and notes the song's views hold; its measure limit is
// above the text's length, and a song that runs past it is refused.
#include "bench/support/HandledCounters.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "shell/NoteText.h"
#include "shell/ShellServices.h"
#include "shell/SongDocument.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kNotes = 5000;
// The bars the text's bar lines mark, more than its notes fill.
constexpr int kBars = kNotes / 4;

// Quarters, eighths, sixteenths, dotted notes, dashes, octave marks and
// accidentals in turn, a bar line after every fourth note, a line every 32.
std::string GeneratedNoteText() {
    static const char* const kCodes[] = {"1", "2T", "3T", "#4.", "5F", "6F", "7T", "1'", "2'", "5,-",
                                         "b7", "3E", "3E", "4F", "2", "6,"};
    std::string text;
    for (int i = 0; i < kNotes; ++i) {
        text += kCodes[i % std::size(kCodes)];
        text += i % 32 == 31 ? "\r\n" : (i % 4 == 3 ? " | " : " ");
    }
    return text;
}

void BM_ImportNoteText(benchmark::State& state) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("nv_note_text_bench_" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path, std::ios::binary) << GeneratedNoteText();
    const QString file = QString::fromStdString(path.string());
    for (auto _ : state) {
        state.PauseTiming();
        CSongDocument document;
        CShellServices services;
        services.Song().SetDocument(&document);
        document.NewSong();
        nvbench::LimitToLength(document.Song(), kBars);
        document.Song().SetCurrentTrack(1);
        document.StartHistory();
        services.Work().StoreWorkMode(CWorkState::kWorkNoteInput);
        services.Settings().SetNoteInputMode(1);
        state.ResumeTiming();

        const platform::Reported<QString> text = ReadTextFile(file);
        const platform::Reported<int> typed = services.NoteCodeParser().InputText(text.value);
        benchmark::DoNotOptimize(typed.value);
        state.PauseTiming();
        if (text.box || typed.box)
            state.SkipWithError("the generated file was refused");
        nvbench::ReportHandled(state, document.Song(), nvbench::ViewsHandled(document.Song()));
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}

} // namespace

BENCHMARK(BM_ImportNoteText)->Unit(benchmark::kMillisecond);

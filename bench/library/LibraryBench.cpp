// The song library's file list of a folder of 10,000 songs: the scan of the
// folder and the fill of the list box the window shows it in.
#include "dialogs/ListWidgetBox.h"
#include "library/PlayListCtrl.h"
#include "texts/LangTexts.h"

#include <unistd.h>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kSongs = 10000;

// A folder of the songs, with a few files and folders the scan leaves out.
const fs::path& SongFolder() {
    static const fs::path folder = [] {
        const fs::path made = fs::temp_directory_path() / ("nv_library_bench." + std::to_string(::getpid()));
        fs::create_directories(made / "sub.mid");
        for (int i = 0; i < kSongs; ++i)
            std::ofstream(made / ("song" + std::to_string(i) + (i % 3 == 0 ? ".jp" : ".mid"))) << "x";
        for (int i = 0; i < 100; ++i)
            std::ofstream(made / ("sound" + std::to_string(i) + ".wav")) << "x";
        return made;
    }();
    return folder;
}

struct FolderRemover {
    ~FolderRemover() {
        std::error_code error;
        fs::remove_all(SongFolder(), error);
    }
};

CPlayListCtrl& Library() {
    static const CLangTexts texts;
    static CPlayListCtrl library = [] {
        CPlayListCtrl made(texts);
        made.AddFolder({0, QStringLiteral("songs"), QString::fromStdString(SongFolder().string())});
        made.SetCurrentFolder(0);
        return made;
    }();
    static const FolderRemover remover;
    return library;
}

void BM_ScanCurrentFolder(benchmark::State& state) {
    CPlayListCtrl& library = Library();
    for (auto _ : state)
        benchmark::DoNotOptimize(library.ScanCurrentFolder());
    if (library.ScanCurrentFolder() != kSongs)
        state.SkipWithError("the scan missed songs");
}
BENCHMARK(BM_ScanCurrentFolder)->Unit(benchmark::kMillisecond);

void BM_FillFileList(benchmark::State& state) {
    CPlayListCtrl& library = Library();
    library.ScanCurrentFolder();
    QListWidget list;
    CListWidgetBox box(list);
    for (auto _ : state)
        library.FillFileList(box, 0);
    if (list.count() != kSongs)
        state.SkipWithError("the list missed songs");
}
BENCHMARK(BM_FillFileList)->Unit(benchmark::kMillisecond);

// What the window does when a folder is chosen: the scan, then the fill.
void BM_ScanAndFill(benchmark::State& state) {
    CPlayListCtrl& library = Library();
    QListWidget list;
    CListWidgetBox box(list);
    for (auto _ : state) {
        library.ScanCurrentFolder();
        library.FillFileList(box, 0);
    }
}
BENCHMARK(BM_ScanAndFill)->Unit(benchmark::kMillisecond);

} // namespace

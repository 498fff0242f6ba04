// Paints one page holding 500 free notes of eight rows each (accidentals,
// octave dots above and below, augmentation dots and runs of duration lines)
// into an image, as the page view paints a page's symbols; the time is per
// page (ms).
#include "bench/support/BenchPage.h"
#include "symbols/FreeNoteCtrl.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kNotes = 500;
constexpr int kRows = 8;
constexpr int kPageWidth = nvbench::CBenchPage::kWidth;
constexpr int kPageHeight = nvbench::CBenchPage::kHeight;
constexpr int kColumns = 5;

std::vector<std::unique_ptr<CFreeNoteCtrl>> PageNotes(const CSymbolScene& scene) {
    std::vector<std::unique_ptr<CFreeNoteCtrl>> notes;
    for (int i = 0; i < kNotes; ++i) {
        auto note = std::make_unique<CFreeNoteCtrl>(kOnPage, kNoRow);
        note->ClearRows();
        for (int r = 0; r < kRows; ++r) {
            FreeNoteRow row;
            row.text = QString::number(1 + (i + r) % 7);
            row.accidental = (i + r) % 5;
            row.octave = (i + 2 * r) % 7;
            row.dots = r % 3;
            row.duration = (i + r) % 4;
            note->InsertRow(r, row);
        }
        const int x = 10 + (i % kColumns) * (kPageWidth - 20) / kColumns;
        const int y = 20 + (i / kColumns) * (kPageHeight - 40) / (kNotes / kColumns);
        note->SetBounds(scene, x, y, x, y, nullptr);
        notes.push_back(std::move(note));
    }
    return notes;
}

void BM_PaintPageOfFreeNotes(benchmark::State& state) {
    const nvbench::CBenchPage page;
    page.PaintEachIteration(state, PageNotes(page.Scene()));
}
BENCHMARK(BM_PaintPageOfFreeNotes)->Unit(benchmark::kMillisecond);

} // namespace

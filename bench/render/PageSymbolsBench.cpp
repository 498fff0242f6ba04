// Paints one page holding 2,000 page symbols, glyph symbols, user-defined glyph
// symbols and labels in turn, into an image, as the page view paints a page's
// symbols; the time is per page (ms).
#include "bench/support/BenchPage.h"
#include "symbols/LabelCtrl.h"
#include "symbols/SelfSymbolCtrls.h"
#include "symbols/SymbolCtrls.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kSymbols = 2000;
constexpr int kPageWidth = nvbench::CBenchPage::kWidth;
constexpr int kPageHeight = nvbench::CBenchPage::kHeight;
constexpr int kColumns = 40;

std::vector<std::unique_ptr<CSymbolBase>> PageSymbols(const CSymbolScene& scene) {
    std::vector<std::unique_ptr<CSymbolBase>> symbols;
    for (int i = 0; i < kSymbols; ++i) {
        // Multiplying before dividing spreads the rounding, as 774 / 40 is not whole: column 39
        // lands at 10 + 39 * 774 / 40 = 764, and row 49 at 10 + 49 * 1103 / 50 = 1090, both inside
        // the page.
        const int x = 10 + (i % kColumns) * (kPageWidth - 20) / kColumns;
        const int y = 10 + (i / kColumns) * (kPageHeight - 20) / (kSymbols / kColumns);
        std::unique_ptr<CSymbolBase> symbol;
        switch (i % 3) {
        case 0: {
            auto glyph = std::make_unique<CSelfSymbolCtrls>(kOnPage, kNoRow);
            // The code passed cycles through 65 to 90; i is a multiple of 3 here and 3 shares no
            // factor with 26, so all 26 values occur.
            glyph->SetGlyphSpec(GlyphFontSpec{0, 0, 14, 65 + i % 26, QStringLiteral("DejaVu Sans")}, 0);
            symbol = std::move(glyph);
            break;
        }
        case 1:
            symbol = std::make_unique<CSymbolCtrls>(kOnPage, kNoRow);
            symbol->SetFontSize(12 + i % 8);
            break;
        default: {
            auto label = std::make_unique<CLabelCtrl>(kOnPage, kNoRow);
            // The index makes every label's text different, from "rit. 2" to "rit. 1997" in steps
            // of 3.
            label->SetLabelText(QStringLiteral("rit. %1").arg(i));
            symbol = std::move(label);
            break;
        }
        }
        symbol->SetBounds(scene, x, y, x, y, nullptr);
        symbols.push_back(std::move(symbol));
    }
    return symbols;
}

void BM_PaintPageSymbols(benchmark::State& state) {
    const nvbench::CBenchPage page;
    // The symbols are built before the timed loop starts, so only painting is measured. The page
    // is declared first because its scene lays the symbols out and must outlive them.
    page.PaintEachIteration(state, PageSymbols(page.Scene()));
}
BENCHMARK(BM_PaintPageSymbols)->Unit(benchmark::kMillisecond);

} // namespace

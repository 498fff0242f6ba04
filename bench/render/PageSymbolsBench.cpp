// Paints one page holding 2,000 page symbols, glyph symbols, user-defined glyph
// symbols and labels in turn, into an image, as the page view paints a page's
// symbols; the time is per page (ms).
#include "model/MusicScore.h"
#include "platform/gdi/DcState.h"
#include "render/DrawContext.h"
#include "render/EmptyScoreHost.h"
#include "symbols/LabelCtrl.h"
#include "symbols/SelfSymbolCtrls.h"
#include "symbols/SymbolCtrls.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kSymbols = 2000;
constexpr int kPageWidth = 794;
constexpr int kPageHeight = 1123;
constexpr int kColumns = 40;

std::vector<std::unique_ptr<CSymbolBase>> PageSymbols(const CSymbolScene& scene) {
    std::vector<std::unique_ptr<CSymbolBase>> symbols;
    for (int i = 0; i < kSymbols; ++i) {
        const int x = 10 + (i % kColumns) * (kPageWidth - 20) / kColumns;
        const int y = 10 + (i / kColumns) * (kPageHeight - 20) / (kSymbols / kColumns);
        std::unique_ptr<CSymbolBase> symbol;
        switch (i % 3) {
        case 0: {
            auto glyph = std::make_unique<CSelfSymbolCtrls>(kOnPage, kNoRow);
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
    CMusicScore song;
    song.NewSong();
    CEmptyScoreState scoreState;
    CEmptyScoreViews views;
    const CDrawContext context(song, scoreState, views);
    const CSymbolScene& scene = context.Scene();
    const std::vector<std::unique_ptr<CSymbolBase>> symbols = PageSymbols(scene);
    QImage image(kPageWidth, kPageHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter qp(&image);
        gdi::CDcState dc(&qp);
        for (const auto& symbol : symbols)
            symbol->Draw(scene, dc, nullptr);
    }
    benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_PaintPageSymbols)->Unit(benchmark::kMillisecond);

} // namespace

#pragma once

#include "model/MusicScore.h"
#include "model/SongBuilder.h"
#include "model/SymbolBase.h"
#include "platform/gdi/DcState.h"
#include "render/DrawContext.h"
#include "render/EmptyScoreHost.h"
#include "tests/support/SharedPainter.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace nvbench {

// An A4 page at 96 dpi of a new song of its own, whose symbols are laid out
// and drawn through the scene of its drawing context.
class CBenchPage {
public:
    static constexpr int kWidth = 794;
    static constexpr int kHeight = 1123;

    CBenchPage() { CSongBuilder(m_song).NewSong(); }
    CBenchPage(const CBenchPage&) = delete;
    CBenchPage& operator=(const CBenchPage&) = delete;

    const CSymbolScene& Scene() const { return m_context.Scene(); }

    // Paints the symbols onto a white page image once per iteration, as the
    // page view paints a page's symbols.
    template <class Symbol>
    void PaintEachIteration(benchmark::State& state, const std::vector<std::unique_ptr<Symbol>>& symbols) const {
        QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        for (auto _ : state) {
            image.fill(Qt::white);
            QPainter qp(&image);
            gdi::CDcState dc(&qp);
            for (const auto& symbol : symbols)
                symbol->Draw(Scene(), dc, nullptr);
        }
        benchmark::DoNotOptimize(image.constBits());
    }

private:
    CMusicScore m_song;
    CEmptyScoreState m_scoreState;
    CEmptyScoreViews m_views;
    CDrawContext m_context{nvtest::SharedPainter(), m_song, m_scoreState, m_views};
};

} // namespace nvbench

// Paints one page holding 50 pictures of one 2000 x 2000 JPEG file into an
// image, as the page view paints a page's symbols; the time is per page (ms).
// The file is decoded at the first paint and drawn from the picture cache
// after; the decoding of the file is timed apart.
#include "bench/support/BenchPage.h"
#include "platform/picture/PictureCache.h"
#include "symbols/PictureCtrl.h"

#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kPictures = 50;
constexpr int kColumns = 5;
constexpr int kSide = 2000;

QString WriteJpeg(const QTemporaryDir& dir) {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    for (int y = 0; y < kSide; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kSide; ++x)
            line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    const QString path = dir.filePath(QStringLiteral("picture.jpg"));
    QImageWriter(path, "jpeg").write(image);
    return path;
}

void BM_PaintPageOfPictures(benchmark::State& state) {
    const QTemporaryDir dir;
    const QString path = WriteJpeg(dir);
    const nvbench::CBenchPage page;
    std::vector<std::unique_ptr<CPictureCtrl>> pictures;
    const int width = (nvbench::CBenchPage::kWidth - 20) / kColumns;
    const int height = (nvbench::CBenchPage::kHeight - 40) / (kPictures / kColumns);
    for (int i = 0; i < kPictures; ++i) {
        auto picture = std::make_unique<CPictureCtrl>(kOnPage, path, kNoRow);
        const int x = 10 + (i % kColumns) * width;
        const int y = 20 + (i / kColumns) * height;
        picture->SetBounds(page.Scene(), x, y, x + width - 4, y + height - 4, nullptr);
        pictures.push_back(std::move(picture));
    }
    page.PaintEachIteration(state, pictures);
}
BENCHMARK(BM_PaintPageOfPictures)->Unit(benchmark::kMillisecond);

// Reading and decoding the file once, as a paint that opened the file for each
// picture would for every one of them.
void BM_DecodePictureFile(benchmark::State& state) {
    const QTemporaryDir dir;
    const QString path = WriteJpeg(dir);
    for (auto _ : state) {
        picture::CPictureCache cache;
        benchmark::DoNotOptimize(cache.Load(path).image);
    }
}
BENCHMARK(BM_DecodePictureFile)->Unit(benchmark::kMillisecond);

} // namespace

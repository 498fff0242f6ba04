#include "tests/support/ImageCompare.h"

#include <QImage>

#include <cstdlib>

namespace nvtest {

ImageDifference CompareImages(const QImage& drawn, const QImage& stored) {
    ImageDifference difference;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const int a = qGray(drawn.pixel(x, y));
            const int b = qGray(stored.pixel(x, y));
            difference.ink += a < 128 || b < 128 ? 1 : 0;
            difference.differing += std::abs(a - b) > kImageLevelTolerance ? 1 : 0;
        }
    }
    return difference;
}

} // namespace nvtest

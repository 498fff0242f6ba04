#pragma once

class QImage;

namespace nvtest {

// How far a drawn image lies from a stored one of the same size: the pixels
// whose grey levels differ by more than the level tolerance, out of the pixels
// dark in either.
struct ImageDifference {
    int differing = 0;
    int ink = 0;
};

// Anti-aliased edges that move by a fraction of a pixel stay below this level.
constexpr int kImageLevelTolerance = 96;

ImageDifference CompareImages(const QImage& drawn, const QImage& stored);

} // namespace nvtest

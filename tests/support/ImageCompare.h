#pragma once

class QImage;
class QString;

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

// Expects the drawn image to match the one of the name stored in the folder:
// the same size, some ink, and at most one dark pixel in inkShare differing.
// While the environment variable names a folder, stores the drawn image there
// instead and skips the test.
void ExpectImageAsStored(const QImage& drawn, const QString& folder, const QString& name, const char* storeVariable,
                         int inkShare);

} // namespace nvtest

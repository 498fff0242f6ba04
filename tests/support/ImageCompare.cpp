/*
 * Compares a drawn picture with a stored one by grey level and measures the differing pixels
 * against the ink, not the whole area, so that a mostly white page cannot hide a difference.
 */
#include "tests/support/ImageCompare.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>

namespace nvtest {

ImageDifference CompareImages(const QImage& drawn, const QImage& stored) {
    ImageDifference difference;
    // Walks the size of the drawn image, so the stored one must be as large; ExpectImageAsStored
    // asserts that first. Grey 200 against 100 counts both as ink and as differing.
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

void ExpectImageAsStored(const QImage& drawn, const QString& folder, const QString& name, const char* storeVariable,
                         int inkShare) {
    if (const char* store = std::getenv(storeVariable)) {
        ASSERT_TRUE(drawn.save(QDir(QString::fromLocal8Bit(store)).filePath(name)));
        GTEST_SKIP() << "stored " << name.toStdString();
    }
    const QImage stored = QImage(QDir(folder).filePath(name)).convertToFormat(QImage::Format_RGB32);
    // A file that cannot be loaded gives a null image of size 0 by 0, which fails here.
    ASSERT_EQ(drawn.size(), stored.size());
    const ImageDifference difference = CompareImages(drawn, stored);
    EXPECT_GT(difference.ink, 1000);
    // With 5000 ink pixels and an inkShare of 100, up to 50 pixels may differ.
    EXPECT_LE(difference.differing, difference.ink / inkShare)
        << difference.differing << " of " << difference.ink << " dark pixels differ";
}

} // namespace nvtest

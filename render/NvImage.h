#pragma once

#include <QString>

// Converts an enhanced metafile file into a JPEG file: the metafile drawn by
// the picture decoder at twice its own width and height on a white 24-bit
// image. Nothing in the program calls it yet; page pictures are exported by
// the page layout.
class CNvImage {
public:
    enum class Result {
        kSaved,
        kUnreadable,  // no regular file, too large, or not read
        kUndecodable, // no enhanced metafile the decoder draws
        kUnsaved,     // the JPEG file could not be written
    };
    static Result ConvertEmfToJpeg(const QString& emfPath, const QString& jpegPath);
};

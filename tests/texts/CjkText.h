#pragma once

#include <QList>
#include <QString>

namespace nvtest {

// Whether the text holds a Chinese or Japanese character (ideographs, kana,
// CJK radicals and strokes). Full-width punctuation does not count.
inline bool HasCjkCharacter(const QString& text) {
    for (const uint code : text.toUcs4()) {
        if ((code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF) || code >= 0x20000)
            return true;
    }
    return false;
}

} // namespace nvtest

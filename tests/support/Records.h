#pragma once

#include "model/FileContext.h"
#include "model/FileOperater.h"
#include "model/ScoreFont.h"
#include "model/SymbolBase.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace nvtest {

// The bytes a writer puts into a stream.
template <class Write>
std::string Written(Write write) {
    std::ostringstream os(std::ios::binary);
    write(os);
    return os.str();
}

inline std::istringstream Input(const std::string& bytes) { return std::istringstream(bytes, std::ios::binary); }

// The context of reading or writing records of the format version.
inline midi::FileContext InVersion(int version) {
    midi::FileContext context;
    context.version = static_cast<std::uint16_t>(version);
    return context;
}

inline std::string FileRecord(const CSymbolBase& symbol, const midi::FileContext& context = {}) {
    return Written([&](std::ostream& os) { symbol.WriteToFile(os, context); });
}

// The clipboard's records are written and read in the current version.
inline const midi::FileContext kClipboard;

// The symbol's clipboard record, which fills the size the symbol asks for.
inline std::vector<std::uint8_t> MemoryRecord(const CSymbolBase& symbol) {
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(symbol.GetMemorySize(kClipboard)));
    EXPECT_EQ(symbol.WriteToMemory(buffer, kClipboard), static_cast<int>(buffer.size()));
    return buffer;
}

inline std::string FontRecord(const CScoreFont& font, const midi::FileContext& context = {}) {
    return Written([&](std::ostream& os) { font.Write(os, context); });
}

// A text in the code-page form of the records.
inline std::string TextRecord(const QString& text, int codePage = platform::kDefaultAnsiCodePage) {
    return Written([&](std::ostream& os) { midi::CFileOperater::WriteString(os, text, false, codePage); });
}

// What a plain score font is described by.
struct FontLooks {
    const char* face;
    int height;
    float scale;
};

inline void ExpectFont(const CScoreFont& font, const FontLooks& looks, const std::string& what) {
    EXPECT_EQ(font.GetDescription().FaceName(), QString::fromUtf8(looks.face)) << what;
    EXPECT_EQ(font.GetDescription().height, looks.height) << what;
    EXPECT_EQ(font.GetDescription().charset, LogFont::kDefaultCharset) << what;
    EXPECT_FLOAT_EQ(font.GetScale(), looks.scale) << what;
    EXPECT_EQ(font.IsVertical(), 0) << what;
}

} // namespace nvtest

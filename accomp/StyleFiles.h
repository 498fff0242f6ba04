#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace midi {

// The header of a style file: its function count, time signature, category,
// tempo and format version, and the texts that name and describe it. The
// style-header list keeps one per style file of the styles folder.
struct StyleHeaderInfo {
    std::int32_t funcs = 7;
    std::int32_t beatsper = 4;
    std::int32_t beats = 4;
    std::int32_t stylesorts = 0;
    std::int32_t bpm = 120;
    std::int32_t styversion = 200;
    std::int32_t res2 = -1;
    QString filesize = QStringLiteral("0KB");
    QString pathname;
    QString filename;
    QString stylename = QStringLiteral("无风格名");
    QString author = QStringLiteral("NV");
    QString detail;

    void CopyFrom(const StyleHeaderInfo& other) { *this = other; }

    friend bool operator==(const StyleHeaderInfo&, const StyleHeaderInfo&) = default;
};

// One function mould of a style: what a function of the accompaniment plays.
struct FuncMouldInfo {
    std::int32_t funcindex = 0;
    std::int32_t majtype = 0;
    std::int32_t mstart = 0;
    std::int32_t mcount = 0;
    std::int32_t beat = 0;
    QString strmark;
    QString strinfo;

    friend bool operator==(const FuncMouldInfo&, const FuncMouldInfo&) = default;
};

// Reads the header of a style file by the file's kind; the accompaniment
// engine's style readers provide it.
class CStyleSummaryReader {
public:
    virtual ~CStyleSummaryReader() = default;
    // Whether the header was read.
    virtual bool ReadStyleSummary(const std::filesystem::path& path, StyleHeaderInfo& header) const = 0;
};

// The style-header list of the styles folder as the program keeps it: the
// headers of one time signature, in list order (replaced).
class CStyleHeaderList {
public:
    virtual ~CStyleHeaderList() = default;
    virtual int ReadHeadersForMeter(int numerator, int denominator, std::vector<StyleHeaderInfo>& headers) = 0;
};

} // namespace midi

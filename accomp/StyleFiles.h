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

// One section row of a style made from a song: where in the song a section
// of a kind lies and for which chord or key it was played.
struct FuncMouldInfo {
    // PatternSectionKind: 0 A main, 1 fill, 2 B main, 3 intro, 4 ending.
    std::int32_t funcindex = 0;
    // For mains and fills an index into the chord types, for intros and
    // endings into the keys; 0 is the major form, any other the minor form.
    std::int32_t majtype = 0;
    // The first bar, from 0.
    std::int32_t mstart = 0;
    std::int32_t mcount = 1;
    std::int32_t beat = 4;
    // The marker name, made again from the other fields when rows are renumbered.
    QString strmark = QStringLiteral("MainA");
    // A remark; the pattern's second name for rows made from a style.
    QString strinfo = QStringLiteral("None");

    friend bool operator==(const FuncMouldInfo&, const FuncMouldInfo&) = default;
};

// How a style opens as a song: the song's time signature and tempo (beats per
// minute), and whether the part tracks are made ordinary tracks.
struct StyleSongSettings {
    std::int32_t numerator = 4;
    std::int32_t denominator = 4;
    std::int32_t tempo = 120;
    bool detach = false;

    friend bool operator==(const StyleSongSettings&, const StyleSongSettings&) = default;
};

// What the making of a style from a song keeps between songs: the style's
// description, its section rows in table order, the three switches of its
// window and how a style opens as a song.
struct StyleMakingState {
    StyleHeaderInfo header;
    std::vector<FuncMouldInfo> rows;
    // Section marker names in Chinese.
    bool chineseMarkers = false;
    bool showNotes = false;
    bool showChordAliases = false;
    StyleSongSettings songSettings;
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

#pragma once

#include "accomp/CasmManager.h"
#include "accomp/StyleFileIo.h"
#include "accomp/StyleFiles.h"
#include "accomp/StyleRecords.h"

#include <QString>

#include <filesystem>
#include <optional>

namespace midi {

// Whether the path names a style file by its extension ("sy", "syx", "sty",
// "prs", "sst", "bcs", in any case).
bool IsStyleFileName(const std::filesystem::path& path);

// The file a style name kept with a song stands for: names are relative to
// the styles folder, and one that is empty, absolute, or leaves the folder
// once its links and ".." are resolved stands for no file (a song file must
// not make the program read files elsewhere).
std::optional<std::filesystem::path> ResolveStyleName(const std::filesystem::path& folder, const QString& name);

// The name a style path is kept under: relative to the styles folder when the
// path lies inside it, else its file name alone (which then names nothing
// unless a file of that name lies in the folder).
QString StyleNameInFolder(const std::filesystem::path& folder, const QString& path);

// The size text of a style file: "%dKB" rounded up, "0KB" when not found.
QString StyleFileSizeText(const std::filesystem::path& path);

// Reads style files of every kind the program knows: the header by the file's
// extension, the patterns by the header's format version. The program's own
// ".sy" files and the fixed images ("syx", versions 310 and 311) are read here;
// the standard kinds ("sty", "prs", "sst", "bcs"; versions 300 and 301) through
// the standard style manager the caller hands in, without which they read as
// failures. A failed header read of a folder scan tells its reason to the
// debug log.
class CStyleFileLoader final : public CStyleSummaryReader {
public:
    CStyleFileLoader() = default;
    // The manager is the caller's and outlives the loader.
    explicit CStyleFileLoader(CCasmManager* standardStyles) : m_standard(standardStyles) {}
    void SetStandardStyleManager(CCasmManager* standardStyles) { m_standard = standardStyles; }
    // The standard style manager; null without one.
    const CCasmManager* StandardStyleManager() const { return m_standard; }

    // The header of the file: the path, the size text and what the reader of
    // its kind stores; false (the header keeping what it held but the path
    // and size) for an unknown kind or a failed read.
    bool ReadStyleSummary(const std::filesystem::path& path, StyleHeaderInfo& header) const override;

    // The header read first (from StyleHeaderInfo's defaults), then the
    // patterns into the meter set, whose name becomes the file's name. False,
    // the meter set unchanged, when either read fails, with the reader's box
    // when it left one.
    platform::Reported<bool> LoadStyleMeterSet(const std::filesystem::path& path, StyleMeterSet& meterSet);
    // The header of the file loaded last.
    const StyleHeaderInfo& LastHeader() const { return m_lastHeader; }
    // The reader of the program's own files, with the format version read last.
    const StyleFileIo& OwnStyleIo() const { return m_io; }

    // Versions of the standard kinds and of the fixed image.
    static bool IsStandardStyleVersion(int version) { return version == 300 || version == 301; }
    static bool IsFixedImageVersion(int version) { return version == 310 || version == 311; }

private:
    // The header by the file's kind; the reader's box when it refused the file.
    platform::Reported<int> ReadSummary(const std::filesystem::path& path, StyleHeaderInfo& header) const;

    StyleFileIo m_io;
    StyleHeaderInfo m_lastHeader;
    CCasmManager* m_standard = nullptr;
};

} // namespace midi

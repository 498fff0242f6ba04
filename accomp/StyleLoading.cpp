/*
 * Turns style names into paths and back, and loads style files. ReadSummary picks the header
 * reader by file extension; LoadStyleMeterSet calls it first and then picks the pattern reader by
 * the version found in that header. Patterns are read into a copy, and the caller's meter set and
 * the last header are replaced together only after the read succeeds.
 */
#include "accomp/StyleLoading.h"

#include "platform/DebugLog.h"

#include <array>
#include <string_view>
#include <system_error>

namespace midi {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 6> kStyleExtensions = {"sy", "syx", "sty", "prs", "sst", "bcs"};
constexpr std::uintmax_t kKilobyte = 1024;

// Gives the extension in lower case without its dot, so "Waltz.STY" becomes "sty"; a path without
// an extension gives an empty text, which matches no known kind.
QString Extension(const fs::path& path) {
    const QString extension = QString::fromStdString(path.extension().string());
    return extension.startsWith(QLatin1Char('.')) ? extension.mid(1).toLower() : QString();
}

// Whether the path lies inside the folder (both already made canonical).
bool LiesInside(const fs::path& folder, const fs::path& path) {
    auto part = path.begin();
    // Comparing whole path steps rather than text keeps "/styles2/a.sty" from counting as inside
    // "/styles".
    for (const fs::path& step : folder) {
        if (step.empty())
            continue;
        if (part == path.end() || *part != step)
            return false;
        ++part;
    }
    // At least one step must be left over, so the folder itself does not lie inside itself.
    return part != path.end();
}

// The folder made canonical, without a closing separator; false when it cannot be.
bool CanonicalFolder(const fs::path& folder, fs::path& base) {
    std::error_code error;
    base = fs::weakly_canonical(folder, error);
    // A closing separator shows as an empty file name. The has_relative_path test leaves a bare
    // root such as "/" alone, as it has no parent to go to.
    if (!error && base.has_relative_path() && base.filename().empty())
        base = base.parent_path();
    return !error;
}

} // namespace

bool IsStyleFileName(const fs::path& path) {
    const QString extension = Extension(path);
    for (const std::string_view known : kStyleExtensions) {
        if (extension == QLatin1String(known.data(), static_cast<qsizetype>(known.size())))
            return true;
    }
    return false;
}

std::optional<fs::path> ResolveStyleName(const fs::path& folder, const QString& name) {
    if (name.isEmpty())
        return std::nullopt;
    const fs::path relative(name.toStdString());
    // On Windows a name such as "C:a.sty" or "\a.sty" is not absolute, yet joining it to the
    // folder could replace part of the base, so root names and root directories are refused as
    // well.
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return std::nullopt;
    fs::path base;
    if (!CanonicalFolder(folder, base))
        return std::nullopt;
    std::error_code error;
    // The weak form also accepts a path whose last steps do not exist, so a returned path is no
    // proof that the file is there. The inside test has to come after this, once ".." and links
    // are resolved.
    const fs::path full = fs::weakly_canonical(base / relative, error);
    if (error || !LiesInside(base, full))
        return std::nullopt;
    return full;
}

QString StyleNameInFolder(const fs::path& folder, const QString& path) {
    if (path.isEmpty())
        return QString();
    const fs::path given(path.toStdString());
    fs::path base;
    std::error_code error;
    // A folder that cannot be made canonical leaves full empty, and the function then falls
    // through to the bare file name.
    const fs::path full = !CanonicalFolder(folder, base)
                              ? fs::path()
                              : fs::weakly_canonical(given.is_absolute() ? given : base / given, error);
    // The relative name is written with forward slashes on every platform, so a kept name does not
    // depend on the system that stored it.
    if (!full.empty() && !error && LiesInside(base, full))
        return QString::fromStdString(full.lexically_relative(base).generic_string());
    return QString::fromStdString(given.filename().string());
}

QString StyleFileSizeText(const fs::path& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return QStringLiteral("0KB");
    // Adding 1023 before the division rounds up: 1024 bytes give 1KB, 1025 give 2KB, and an empty
    // file gives 0KB.
    return QStringLiteral("%1KB").arg(static_cast<qulonglong>((size + kKilobyte - 1) / kKilobyte));
}

// Callers take a value of 1 as success and anything else as failure. An unknown extension returns
// 0 before the header is touched.
platform::Reported<int> CStyleFileLoader::ReadSummary(const fs::path& path, StyleHeaderInfo& header) const {
    if (!IsStyleFileName(path))
        return {0};
    header.pathname = QString::fromStdString(path.string());
    header.filesize = StyleFileSizeText(path);
    const QString extension = Extension(path);
    if (extension == QLatin1String("sy")) {
        // A scratch reader: the summary must not change the version of the file loaded last.
        StyleFileIo io = m_io;
        return io.ReadOwnStyleSummary(path, header);
    }
    if (extension == QLatin1String("syx"))
        return CCasmStyle::ReadImageHeader(path, header);
    if (m_standard != nullptr)
        return m_standard->ReadStandardStyleSummary(path, header);
    return {0};
}

// The result here is only a bool, so the text of a reader's box goes to the debug log instead of
// to the caller.
bool CStyleFileLoader::ReadStyleSummary(const fs::path& path, StyleHeaderInfo& header) const {
    const platform::Reported<int> read = ReadSummary(path, header);
    if (read.box)
        WriteDebugLog((QString::fromStdString(path.string()) + QStringLiteral(": ") + read.box->text).toStdString());
    return read.value == 1;
}

platform::Reported<bool> CStyleFileLoader::LoadStyleMeterSet(const fs::path& path, StyleMeterSet& meterSet) {
    StyleHeaderInfo header;
    const platform::Reported<int> summary = ReadSummary(path, header);
    if (summary.value != 1)
        return {false, summary.box};
    // From here the version decides, not the extension: 310 and 311 go to the fixed image reader,
    // 300 and 301 to the standard manager, and any other number to the reader of the program's own
    // files.
    const int version = header.styversion;
    if (IsStandardStyleVersion(version) || IsFixedImageVersion(version)) {
        if (IsStandardStyleVersion(version) && m_standard == nullptr)
            return {false};
        // Starting from a copy of the caller's set means that whatever the reader does not write
        // keeps its earlier value, and a failed read is simply dropped.
        StyleMeterSet read = meterSet;
        const platform::Reported<int> loaded = IsFixedImageVersion(version)
                                                   ? CCasmManager::LoadFixedStyleMeterSet(path, read)
                                                   : m_standard->LoadStandardStyleMeterSet(path, read);
        if (loaded.value != 1)
            return {false, loaded.box};
        // The body names the set: by the style's genre.
        meterSet = std::move(read);
        m_lastHeader = std::move(header);
        return {true};
    }
    StyleMeterSet read = meterSet;
    StylePartSettings settings = read.partSettings;
    // The member reader is used here, not a scratch copy as in ReadSummary, because OwnStyleIo
    // hands out this one after a load.
    const platform::Reported<int> groups = m_io.ReadOwnStyleGroups(path, read, settings);
    if (groups.value != 1)
        return {false, groups.box};
    read.name = QString::fromStdString(path.filename().string());
    meterSet = std::move(read);
    m_lastHeader = std::move(header);
    return {true};
}

} // namespace midi

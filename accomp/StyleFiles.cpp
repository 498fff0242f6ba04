/*
 * Lists the style files lying directly in one folder, chosen by extension alone without opening
 * them, in sorted path order.
 */
#include "accomp/StyleFiles.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace midi {

std::vector<std::filesystem::path> FindStyleFiles(const std::filesystem::path& folder) {
    static const std::array<QString, 6> kExtensions = {QStringLiteral(".sy"),  QStringLiteral(".syx"),
                                                        QStringLiteral(".sty"), QStringLiteral(".prs"),
                                                        QStringLiteral(".sst"), QStringLiteral(".bcs")};
    std::vector<std::filesystem::path> found;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an iterator equal to the end, so
    // the result is an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error))
            continue;
        const QString extension = QString::fromStdString(entry.path().extension().string());
        if (std::any_of(kExtensions.begin(), kExtensions.end(), [&extension](const QString& wanted) {
                // The whole extension is compared, dot included, in either case: "a.STY" matches
                // ".sty".
                return extension.compare(wanted, Qt::CaseInsensitive) == 0;
            }))
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace midi

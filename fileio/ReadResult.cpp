#include "fileio/ReadResult.h"

#include "model/MusicScore.h"
#include "texts/LangTexts.h"

#include <cerrno>
#include <unistd.h>

namespace fileio {
namespace {

constexpr int kOpenFailedRow = 1275;
constexpr int kMissingRow = 1276;
constexpr int kFolderRow = 1277;
constexpr int kNotAFileRow = 1278;
constexpr int kNoPermissionRow = 1279;
constexpr int kUnreadableRow = 1280;
constexpr int kEmptyRow = 1281;
constexpr int kDamagedRow = 1284;
// "The file %1 is larger than %2 MB, far larger than any song; it is not read."
constexpr int kTooLargeRow = 1499;
// "The file has %1 tracks; a song holds at most %2."
constexpr int kTooManyTracksRow = 1754;

// The read only says that the path is no regular file or cannot be read; the
// path is looked at again to tell the user which.
int ReasonRow(const std::filesystem::path& path, platform::FileReadFault fault) {
    switch (fault) {
    case platform::FileReadFault::kMissing: return kMissingRow;
    case platform::FileReadFault::kEmpty: return kEmptyRow;
    case platform::FileReadFault::kTooLarge: return kTooLargeRow;
    case platform::FileReadFault::kNotAFile: {
        std::error_code error;
        return std::filesystem::is_directory(path, error) ? kFolderRow : kNotAFileRow;
    }
    default: return ::access(path.c_str(), R_OK) != 0 && errno == EACCES ? kNoPermissionRow : kUnreadableRow;
    }
}

} // namespace

QString RefusalReason(const std::filesystem::path& path, platform::FileReadFault fault) {
    const QString reason = g_LangTexts().Row(ReasonRow(path, fault)).arg(QString::fromStdString(path.string()));
    return fault == platform::FileReadFault::kTooLarge ? reason.arg(kMaxSongFileBytes >> 20) : reason;
}

QString DamageReason(std::size_t byte) { return g_LangTexts().Row(kDamagedRow).arg(byte); }

platform::MessageBoxRequest WithDamageReason(platform::MessageBoxRequest message, std::size_t byte) {
    message.text += QLatin1Char('\n') + DamageReason(byte);
    return message;
}

platform::MessageBoxRequest OpenFailureBox(const QString& reason, const QString& caption) {
    return {g_LangTexts().Row(kOpenFailedRow) + QLatin1Char('\n') + reason, caption, platform::MsgButtons::Ok,
            platform::MsgIcon::Error};
}

platform::MessageBoxRequest TooManyTracksBox(int count, const QString& caption) {
    return OpenFailureBox(g_LangTexts().Row(kTooManyTracksRow).arg(count).arg(CMusicScore::kTrackLimit), caption);
}

platform::MessageBoxRequest RefusedFileBox(const std::filesystem::path& path, platform::FileReadFault fault,
                                           const QString& caption) {
    return OpenFailureBox(RefusalReason(path, fault), caption);
}

} // namespace fileio

/*
 * Saves a song in two stages, first into a string stream and then to disk, and turns a failure of
 * either into a message box for the caller to show. Nothing is shown from here.
 */
#include "fileio/SafeFileWrite.h"

#include "platform/SafeSave.h"
#include "texts/LangTexts.h"

#include <QString>

#include <sstream>

namespace fileio {
namespace {

// "写Mid文件时出错!".
constexpr int kWriteFailedRow = 1367;
// "写文件时出错: %1".
constexpr int kFileWriteFailedRow = 1425;

} // namespace

platform::Reported<bool> WriteSongFile(const std::filesystem::path& path, const QString& caption,
                                       const std::function<void(std::ostream&)>& body) {
    bool written = false;
    try {
        std::ostringstream os;
        body(os);
        // The stream is tested first, so output that the body left in a failed state never reaches
        // the disk.
        written = os.good() && platform::SaveFileSafely(path, os.str());
    } catch (const std::exception&) {
        written = false;
    }
    if (written)
        return {true};
    return {false, platform::MessageBoxRequest{g_LangTexts().Row(kWriteFailedRow), caption, platform::MsgButtons::Ok,
                                               platform::MsgIcon::Error}};
}

platform::MessageBoxRequest FileWriteFailedBox(const QString& path) {
    const CLangTexts& texts = g_LangTexts();
    return {texts.Row(kFileWriteFailedRow).arg(path), texts.Row(CLangTexts::kErrorCaptionRow),
            platform::MsgButtons::Ok, platform::MsgIcon::Error};
}

} // namespace fileio

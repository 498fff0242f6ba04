#include "fileio/SafeFileWrite.h"

#include "platform/SafeSave.h"

#include <QString>

#include <sstream>

namespace fileio {

platform::Reported<bool> WriteSongFile(const std::filesystem::path& path, const QString& caption,
                                       const std::function<void(std::ostream&)>& body) {
    bool written = false;
    try {
        std::ostringstream os;
        body(os);
        written = os.good() && platform::SaveFileSafely(path, os.str());
    } catch (const std::exception&) {
        written = false;
    }
    if (written)
        return {true};
    return {false, platform::MessageBoxRequest{QStringLiteral("写Mid文件时出错!"), caption, platform::MsgButtons::Ok,
                                               platform::MsgIcon::Error}};
}

} // namespace fileio

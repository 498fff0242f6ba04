#include "fileio/SafeFileWrite.h"

#include "platform/MessageBox.h"

#include <QSaveFile>
#include <QString>

#include <sstream>

namespace fileio {

bool SaveFileSafely(const std::filesystem::path& path, std::string_view bytes) {
    QSaveFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool WriteSongFile(const std::filesystem::path& path, const QString& caption,
                   const std::function<void(std::ostream&)>& body) {
    bool written = false;
    try {
        std::ostringstream os;
        body(os);
        written = os.good() && SaveFileSafely(path, os.str());
    } catch (const std::exception&) {
        written = false;
    }
    if (!written)
        platform::CMessageBox::Show(QStringLiteral("写Mid文件时出错!"), caption, platform::MsgButtons::Ok,
                                    platform::MsgIcon::Error);
    return written;
}

} // namespace fileio

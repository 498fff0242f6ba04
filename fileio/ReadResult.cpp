#include "fileio/ReadResult.h"

namespace fileio {

platform::MessageBoxRequest RefusedFileBox(const std::filesystem::path& path, platform::FileReadFault fault,
                                           const QString& caption) {
    QString text = QStringLiteral("不能打开所选文件!");
    // A name that leads nowhere is told apart from a file that cannot be read.
    if (fault == platform::FileReadFault::kMissing)
        text += QStringLiteral("\n文件 %1 不存在!").arg(QString::fromStdString(path.string()));
    return {text, caption, platform::MsgButtons::Ok, platform::MsgIcon::Error};
}

} // namespace fileio

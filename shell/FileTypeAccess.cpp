/*
 * Registers the program and its file types with a freedesktop desktop. RegisterExtension fills the
 * text fields, and the RegSet methods turn them into a MIME package, a desktop entry and icon
 * files below the data folder. These writes go through WriteIfChanged, which leaves equal files
 * alone and notes a real write in m_changed; icon writes set m_iconsChanged too. Both flags are
 * cleared before the writing and read after it to decide which cache tools run. The fields must be
 * filled first, because the RegSet methods skip their files when the texts they need are empty.
 */
#include "shell/FileTypeAccess.h"

#include "platform/ChildProcess.h"
#include "platform/DebugLog.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamWriter>

#include <string_view>

namespace {

// The program's name on the desktop, and the name of its entry, package and icon.
const QString kName = QStringLiteral("notavera");

struct KnownType {
    const char* extension;
    const char* mimeType;
    bool ours; // defined by our package; the others are the desktop's own
};
// A type added here also has to be added to kEntryMimeTypes, where a ';' ends each item; nothing
// derives one from the other.
constexpr KnownType kKnownTypes[] = {
    {"jp", "application/x-notavera-jp", true},
    {"mid", "audio/midi", false},
};
// The index gtk-update-icon-cache writes into an icon theme's folder.
constexpr const char* kIconIndex = "icon-theme.cache";
// The icon theme the program's icon goes into, below a data folder.
const std::filesystem::path kIconTheme = std::filesystem::path("icons") / "hicolor";
// What the entry opens: every known type.
constexpr const char* kEntryMimeTypes = "application/x-notavera-jp;audio/midi;";

// "JP" and "jp" find the same row, but ".jp" finds none, as the table holds no dots. An unknown or
// empty extension gives null.
const KnownType* FindType(const QString& extension) {
    for (const KnownType& type : kKnownTypes) {
        if (extension.compare(QLatin1String(type.extension), Qt::CaseInsensitive) == 0)
            return &type;
    }
    return nullptr;
}

// An unreadable or missing file gives the same empty bytes as an empty one, so a caller that cares
// has to ask for existence itself.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Log(const std::string& text) { WriteDebugLog("file types: " + text); }

} // namespace

CFileTypeAccess::CFileTypeAccess(Installation installation) : m_installation(std::move(installation)) {}

// With the texts gone, both RegSet methods return without writing until the fields are filled
// again. The change flags are left as they are.
void CFileTypeAccess::ClearAllData() {
    for (QString& field : m_fields)
        field.clear();
}

bool CFileTypeAccess::RegSetAllInfo() {
    RegSetExtension();
    RegSetDocumentType();
    return true;
}

std::filesystem::path CFileTypeAccess::UserDataFolder() {
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (!data.isEmpty() && QDir::isAbsolutePath(data))
        return data.toStdString();
    return (QDir::homePath() + QStringLiteral("/.local/share")).toStdString();
}

// The two passes cannot be swapped: a reader of the file undoes the string escapes first and the
// quoting second. For the path /opt/a$b the first pass gives "/opt/a\$b" %f, and the second
// doubles the added backslash to "/opt/a\\$b" %f.
QString CFileTypeAccess::OpenCommand(const QString& programPath) {
    // Inside the quotes of an Exec argument these four take a backslash; a
    // literal '%' is doubled, as field codes start with it.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : programPath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    // Added after the loop, so the '%' of this field code is not doubled and the desktop still
    // replaces it with the file's path.
    quoted += QStringLiteral("\" %f");
    // Then the escapes of every string value of the desktop file.
    QString value;
    for (const QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            value += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}

QString CFileTypeAccess::DesktopEntry() const {
    // All three texts go in with one arg call. Chained calls would search the command again and
    // could take a "%2" from the program's path for a placeholder.
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Notavera\nExec=%1\nIcon=%2\nMimeType=%3\n"
                          "Terminal=false\n")
        .arg(m_fields[kOpenCommand], m_fields[kDefaultIcon], QLatin1String(kEntryMimeTypes));
}

QString CFileTypeAccess::MimePackage(const QString& mimeType, const QString& comment, const QString& extension) {
    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // Set before the root element starts, so the namespace is declared on mime-info and holds for
    // everything inside it.
    xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeStartElement(QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), mimeType);
    xml.writeTextElement(QStringLiteral("comment"), comment);
    // An empty element closes itself, yet still takes the attribute written next. The two end
    // calls below therefore belong to mime-type and mime-info.
    xml.writeEmptyElement(QStringLiteral("glob"));
    xml.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + extension);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}

// False covers both an equal file and a failed write. A failure leaves m_changed alone, so it does
// not set off a cache rebuild by itself.
bool CFileTypeAccess::WriteIfChanged(const std::filesystem::path& relative, const QByteArray& bytes) {
    const std::filesystem::path path = m_installation.dataFolder / relative;
    // The existence test matters for empty content: a missing file reads as empty too and would
    // otherwise pass for already written.
    if (ReadAll(QString::fromStdString(path.string())) == bytes && std::filesystem::exists(path))
        return false;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error || !platform::SaveFileSafely(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        Log("cannot write " + path.string());
        return false;
    }
    m_changed = true;
    return true;
}

bool CFileTypeAccess::RegSetExtension() {
    const KnownType* type = FindType(m_fields[kExtension]);
    // True here means there was nothing to do. "mid" stops at this point, since the desktop
    // already defines audio/midi.
    if (type == nullptr || !type->ours || m_fields[kDocumentType].isEmpty())
        return true;
    // The package is named after the program, not the type, so a second type of our own would
    // replace the first one's package.
    WriteIfChanged(std::filesystem::path("mime") / "packages" / (kName + QStringLiteral(".xml")).toStdString(),
                   MimePackage(QLatin1String(type->mimeType), m_fields[kDocumentType], m_fields[kExtension]).toUtf8());
    return true;
}

bool CFileTypeAccess::RegSetDocumentType() {
    if (m_fields[kDocumentType].isEmpty() || m_fields[kOpenCommand].isEmpty())
        return true;
    WriteIfChanged(std::filesystem::path("applications") / (kName + QStringLiteral(".desktop")).toStdString(),
                   DesktopEntry().toUtf8());
    for (const IconPicture& icon : m_installation.icons) {
        QFile source(icon.source);
        // A picture that cannot be opened costs only its own size; the remaining ones are still
        // written.
        if (!source.open(QIODevice::ReadOnly)) {
            Log("no icon picture " + icon.source.toStdString());
            continue;
        }
        const QString size = QStringLiteral("%1x%1").arg(icon.size);
        // Size 48 goes to icons/hicolor/48x48/apps/notavera.png. The base name comes from the same
        // field as the entry's Icon line, which is how the desktop finds the picture.
        if (WriteIfChanged(kIconTheme / size.toStdString() / "apps" /
                               (m_fields[kDefaultIcon] + QStringLiteral(".png")).toStdString(),
                           source.readAll()))
            m_iconsChanged = true;
    }
    return true;
}

bool CFileTypeAccess::RegisterExtension(const QString& extension, const QString& documentType) {
    m_fields[kExtension] = extension;
    m_fields[kDocumentType] = documentType;
    m_fields[kOpenCommand] = OpenCommand(m_installation.programPath);
    m_fields[kSecondCommand] = m_fields[kOpenCommand];
    m_fields[kDefaultIcon] = kName;
    // Cleared per registration, so that one type's writes do not rebuild the caches again for the
    // next. The entry's text does not depend on the extension, so a second type normally finds it
    // unchanged.
    m_changed = false;
    m_iconsChanged = false;
    RegSetAllInfo();
    if (m_changed)
        UpdateDesktopCaches();
    // Also an index a copy of the program from before left unwritten.
    if (m_iconsChanged || !std::filesystem::exists(m_installation.dataFolder / kIconTheme / kIconIndex))
        UpdateIconCache();
    return true;
}

void CFileTypeAccess::UpdateDesktopCaches() {
    const std::pair<const char*, const char*> tools[] = {{"update-mime-database", "mime"},
                                                         {"update-desktop-database", "applications"}};
    for (const auto& [tool, folder] : tools) {
        const QString program = QStandardPaths::findExecutable(QLatin1String(tool));
        // A desktop without the tool is no error: the files stay in place and the other tool still
        // gets its turn.
        if (program.isEmpty())
            continue;
        // The tools take the folder above the written package, "mime" and not "mime/packages".
        const QString target = QString::fromStdString((m_installation.dataFolder / folder).string());
        // Not waited for: the caches are the desktop's, and the start goes on.
        if (!QProcess::startDetached(program, {target}))
            Log(std::string("cannot start ") + tool);
    }
}

void CFileTypeAccess::UpdateIconCache() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gtk-update-icon-cache"));
    if (program.isEmpty())
        return;
    // Without the index, a theme look-up checks each of the theme's hundreds of
    // size folders here for every icon name the menus ask for.
    constexpr int kLimitMs = 2000;
    const std::string folder = (m_installation.dataFolder / kIconTheme).string();
    // The user's hicolor folder often has no index.theme, which the tool would otherwise insist
    // on; --force rebuilds the index even where it looks current.
    const platform::ChildOutput run = platform::RunChildForOutput(
        {QFile::encodeName(program).toStdString(), "--quiet", "--ignore-theme-index", "--force", folder}, kLimitMs, 0);
    if (!run.ended)
        Log("gtk-update-icon-cache did not finish");
}

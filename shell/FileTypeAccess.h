#pragma once

#include <QString>

#include <array>
#include <filesystem>
#include <vector>

// Makes the desktop open a file type in this program: the freedesktop files
// under the user's data folder (never a system folder, and never the user's
// choice of default programs, mimeapps.list): a shared-mime-info package
// "mime/packages/notavera.xml" for a type of the program's own, the desktop
// entry "applications/notavera.desktop" that opens the program's types, and
// the program's icon under "icons/hicolor". A file is written only when its
// content differs, so the entries name the copy of the program started last.
// When anything was written, the desktop's caches are rebuilt by
// update-mime-database and update-desktop-database where installed; when an
// icon was, or the icon folder has no index, the index by gtk-update-icon-cache,
// waited for, because the program's own icon look-ups read that folder next.
// Failures go to the debug log only: the program starts the same.
//
// The texts of one file type are kept in eleven fields; those the desktop has
// no place for stay unused. User-interface thread, at the frame's creation.
class CFileTypeAccess {
public:
    // The program's icon in one size, read from its source (a file or a
    // compiled-in resource).
    struct IconPicture {
        int size;
        QString source;
    };
    // Where the files go and what they name.
    struct Installation {
        std::filesystem::path dataFolder;
        QString programPath;
        std::vector<IconPicture> icons;
    };

    // The fields, in their order.
    enum Field {
        kExtension,        // without the dot
        kUnused2,
        kOpenCommand,      // the desktop entry's Exec line
        kUnused4,
        kUnused5,
        kDocumentType,     // the type's name, the comment of a type of our own
        kDescription,
        kUnused8,
        kUnused9,
        kDefaultIcon,      // the icon's name
        kSecondCommand,    // the open command again; not written
        kFieldCount
    };

    explicit CFileTypeAccess(Installation installation);
    virtual ~CFileTypeAccess() = default;
    CFileTypeAccess(const CFileTypeAccess&) = delete;
    CFileTypeAccess& operator=(const CFileTypeAccess&) = delete;

    const QString& Get(Field field) const { return m_fields[field]; }

    virtual void ClearAllData();
    // Writes the extension's and the document type's files; true.
    virtual bool RegSetAllInfo();
    // The package of a type of the program's own (none for an extension the
    // desktop defines itself, such as ".mid").
    virtual bool RegSetExtension();
    // The desktop entry and the icon.
    virtual bool RegSetDocumentType();
    // Fills the fields from the program and writes them, then has the
    // desktop's caches rebuilt if anything changed; true.
    bool RegisterExtension(const QString& extension, const QString& documentType);

    // $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
    static std::filesystem::path UserDataFolder();
    // The Exec line that starts the program with the file: the path quoted,
    // escaped for the Exec value and then for the desktop file's strings.
    static QString OpenCommand(const QString& programPath);
    // The desktop entry's and the package's texts.
    QString DesktopEntry() const;
    static QString MimePackage(const QString& mimeType, const QString& comment, const QString& extension);

private:
    // Writes the bytes when the file does not hold them already; true when it
    // wrote them.
    bool WriteIfChanged(const std::filesystem::path& relative, const QByteArray& bytes);
    void UpdateDesktopCaches();
    void UpdateIconCache();

    Installation m_installation;
    std::array<QString, kFieldCount> m_fields;
    bool m_changed = false;
    bool m_iconsChanged = false;
};

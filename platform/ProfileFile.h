#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform {

// An INI profile file in the Windows profile format: "[section]" lines and
// "key=value" lines, section and key names compared without regard to case.
// Numbers are stored in the structure form: the value's bytes in memory order as
// upper-case hexadecimal pairs, then the byte sum modulo 256 as one more pair
// (18 as a 32-bit integer is "1200000012"). The file is read whole at
// construction (a missing or unreadable file reads as empty) and written whole by
// Save, in the ANSI code page with CR LF line ends.
class CProfileFile {
public:
    explicit CProfileFile(std::filesystem::path path);

    // The text of the key, at most maxLength characters; the default when the key is absent.
    QString GetString(const QString& section, const QString& key, const QString& fallback, int maxLength = 259) const;
    void WriteString(const QString& section, const QString& key, const QString& value);

    // Fills size bytes from the key's structure form; false, leaving the bytes as
    // they were, when the key is absent or its length, digits or checksum are wrong.
    bool GetStruct(const QString& section, const QString& key, void* data, int size) const;
    void WriteStruct(const QString& section, const QString& key, const void* data, int size);

    // The 32-bit and single-byte numbers of the settings, in the structure form.
    std::int32_t GetInt(const QString& section, const QString& key, std::int32_t fallback) const;
    void WriteInt(const QString& section, const QString& key, std::int32_t value);
    std::uint8_t GetByte(const QString& section, const QString& key, std::uint8_t fallback) const;
    void WriteByte(const QString& section, const QString& key, std::uint8_t value);

    // Writes the file through a temporary file; false when it cannot be written.
    bool Save() const;

    static QString EncodeStruct(const void* data, int size);
    static bool DecodeStruct(const QString& text, void* data, int size);

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };

    const Entry* Find(const QString& section, const QString& key) const;

    std::filesystem::path m_path;
    std::vector<Section> m_sections;
};

} // namespace platform

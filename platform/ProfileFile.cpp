/*
 * Splits a profile's text into sections and entries kept in file order, answers lookups from that
 * memory and joins it into text again on saving. Changes reach the disk only through Save. Struct,
 * integer and byte values all pass through EncodeStruct and DecodeStruct and are stored as
 * ordinary strings. Lines that are neither a section header nor a key with '=' are dropped on
 * loading, comments included, so a save does not bring them back.
 */
#include "platform/ProfileFile.h"

#include "platform/RegularFile.h"
#include "platform/SafeSave.h"
#include "platform/TextCodec.h"

#include <QStringList>

#include <algorithm>

namespace platform {
namespace {

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

CProfileFile::CProfileFile(std::filesystem::path path) : m_path(std::move(path)) {
    // A file that cannot be read holds no entries.
    std::string bytes;
    ReadRegularFile(m_path, bytes);
    Section* current = nullptr;
    for (QString line : FromAnsi(bytes, kDefaultAnsiCodePage).split(QLatin1Char('\n'))) {
        // Splitting at LF leaves the CR of a CR LF line end in place; trimming removes it, so that
        // the test for a closing ']' holds.
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            m_sections.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
            // Taken anew after each push_back, because growing the vector may move the sections
            // and leave the earlier pointer dangling.
            current = &m_sections.back();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Position -1 means no '=', and 0 an empty key. Entries ahead of the first section header
        // have no owner and are skipped.
        if (current == nullptr || equals <= 0 || line.startsWith(QLatin1Char(';')))
            continue;
        // Only the first '=' divides the line: "a=b=c" gives key "a" and value "b=c".
        current->entries.push_back({line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
    }
}

// The first match in file order wins. A section name that occurs twice is searched in both places.
// The pointer leads into m_sections, so it must not be kept across a write.
const CProfileFile::Entry* CProfileFile::Find(const QString& section, const QString& key) const {
    for (const Section& candidate : m_sections) {
        if (!SameName(candidate.name, section))
            continue;
        for (const Entry& entry : candidate.entries) {
            if (SameName(entry.key, key))
                return &entry;
        }
    }
    return nullptr;
}

QString CProfileFile::GetString(const QString& section, const QString& key, const QString& fallback,
                                int maxLength) const {
    const Entry* entry = Find(section, key);
    // The length limit cuts the fallback too. A key that is present with an empty value gives the
    // empty text, not the fallback.
    return (entry != nullptr ? entry->value : fallback).left(maxLength);
}

// A new key goes into the first section of that name, where Find looks first. An existing key
// keeps its spelling and place; only its value changes.
void CProfileFile::WriteString(const QString& section, const QString& key, const QString& value) {
    auto target = std::find_if(m_sections.begin(), m_sections.end(),
                               [&section](const Section& s) { return SameName(s.name, section); });
    if (target == m_sections.end()) {
        m_sections.push_back({section, {}});
        // The push may have invalidated the iterator, so it is taken again from the end.
        target = m_sections.end() - 1;
    }
    for (Entry& entry : target->entries) {
        if (SameName(entry.key, key)) {
            entry.value = value;
            return;
        }
    }
    target->entries.push_back({key, value});
}

QString CProfileFile::EncodeStruct(const void* data, int size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    QString text;
    unsigned sum = 0;
    for (int i = 0; i < size; ++i) {
        text += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
        sum += bytes[i];
    }
    return text + QStringLiteral("%1").arg(sum % 256, 2, 16, QLatin1Char('0')).toUpper();
}

bool CProfileFile::DecodeStruct(const QString& text, void* data, int size) {
    // One pair per byte and one for the checksum: four bytes need exactly 10 characters.
    if (size < 0 || text.size() != 2 * (size + 1))
        return false;
    // Decoding goes into a buffer first, so data stays untouched until digits and checksum have
    // passed. GetByte relies on this.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
    for (int i = 0; i <= size; ++i) {
        bool ok = false;
        const uint value = text.mid(2 * i, 2).toUInt(&ok, 16);
        // Two hexadecimal digits each, no sign and no blanks.
        if (!ok || !text[2 * i].isLetterOrNumber() || !text[2 * i + 1].isLetterOrNumber())
            return false;
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
    }
    unsigned sum = 0;
    for (int i = 0; i < size; ++i)
        sum += bytes[static_cast<std::size_t>(i)];
    if (sum % 256 != bytes[static_cast<std::size_t>(size)])
        return false;
    std::copy(bytes.begin(), bytes.begin() + size, static_cast<std::uint8_t*>(data));
    return true;
}

bool CProfileFile::GetStruct(const QString& section, const QString& key, void* data, int size) const {
    const Entry* entry = Find(section, key);
    return entry != nullptr && DecodeStruct(entry->value, data, size);
}

void CProfileFile::WriteStruct(const QString& section, const QString& key, const void* data, int size) {
    WriteString(section, key, EncodeStruct(data, size));
}

std::int32_t CProfileFile::GetInt(const QString& section, const QString& key, std::int32_t fallback) const {
    std::uint8_t bytes[4];
    if (!GetStruct(section, key, bytes, sizeof bytes))
        return fallback;
    // Lowest byte first, whatever the machine's byte order. Widening to unsigned before the shift
    // keeps a top byte of 0x80 or more from overflowing int.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                     static_cast<std::uint32_t>(bytes[2]) << 16 |
                                     static_cast<std::uint32_t>(bytes[3]) << 24);
}

void CProfileFile::WriteInt(const QString& section, const QString& key, std::int32_t value) {
    // As unsigned bits, negative values split plainly: -1 is stored as "FFFFFFFFFC", its byte sum
    // 1020 leaving 252 (FC) modulo 256.
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                   static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    WriteStruct(section, key, bytes, sizeof bytes);
}

std::uint8_t CProfileFile::GetByte(const QString& section, const QString& key, std::uint8_t fallback) const {
    std::uint8_t value = fallback;
    // The result can be ignored, since a failed read leaves the fallback in value.
    GetStruct(section, key, &value, 1);
    return value;
}

void CProfileFile::WriteByte(const QString& section, const QString& key, std::uint8_t value) {
    WriteStruct(section, key, &value, 1);
}

bool CProfileFile::Save() const {
    QString text;
    for (const Section& section : m_sections) {
        text += QLatin1Char('[') + section.name + QStringLiteral("]\r\n");
        for (const Entry& entry : section.entries)
            text += entry.key + QLatin1Char('=') + entry.value + QStringLiteral("\r\n");
    }
    return SaveFileSafely(m_path, ToAnsi(text, kDefaultAnsiCodePage));
}

} // namespace platform

#include "platform/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace platform {
namespace {

QByteArray IcuName(int codePage) { return "windows-" + QByteArray::number(codePage); }

// The code pages' default character for what they cannot hold.
constexpr char kDefaultChar = '?';

// The ANSI code pages all hold ASCII as it is, so most texts of a file (names,
// empty texts) need no converter.
bool IsAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string EncodeWith(int codePage, QStringView text) {
    if (IsAscii(text))
        return text.toLatin1().toStdString();
    QStringEncoder encoder(IcuName(codePage).constData());
    if (encoder.isValid()) {
        QByteArray bytes = encoder.encode(text);
        if (!encoder.hasError())
            return bytes.toStdString();
    }
    // The converter's own substitute differs between code pages (SUB in the
    // single-byte ones), so encode again one code point at a time.
    std::string result;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QStringView piece = text.mid(i, width);
        i += width;
        if (IsAscii(piece)) {
            result += static_cast<char>(piece[0].unicode());
            continue;
        }
        QStringEncoder single(IcuName(codePage).constData());
        const QByteArray bytes = single.isValid() ? single.encode(piece) : QByteArray();
        if (bytes.isEmpty() || single.hasError())
            result += kDefaultChar;
        else
            result.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return result;
}

} // namespace

std::string ToAnsi(QStringView text, int codePage) { return EncodeWith(codePage, text); }

QString FromAnsi(std::string_view bytes, int codePage) {
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder decoder(IcuName(codePage).constData());
    if (!decoder.isValid()) {
        QString text;
        for (char c : bytes)
            text += static_cast<unsigned char>(c) < 0x80 ? QChar(c) : QChar(QChar::ReplacementCharacter);
        return text;
    }
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToUtf16LE(QStringView text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()) * 2);
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

QString FromUtf16LE(const std::uint8_t* bytes, std::size_t unitCount) {
    QString text;
    text.reserve(static_cast<qsizetype>(unitCount));
    for (std::size_t i = 0; i < unitCount; ++i)
        text += QChar(static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
    return text;
}

} // namespace platform

/*
 * Takes an online address from its raw text to a local file: a name is cut from it, tested, and
 * given an unused path in a folder, while the address itself is encoded for the request and the
 * received bytes are matched against the expected kind. The functions share no state and do not
 * call each other, so callers supply the order. FileNameFromUrl may return text with separators in
 * it, so its result has to pass IsPlainFileName before it names a file. EncodeAddress and FreePath
 * report failure by an empty result.
 */
#include "shell/DownloadNames.h"

#include "fileio/ScoreFileFormat.h"
#include "shell/SongAccess.h"

#include <system_error>

namespace download_names {

QString FileNameFromUrl(const QString& address) {
    const qsizetype slash = address.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = address.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return address;
    // "a/b/song.mid" has its last '/' at 3 and its last '.' at 8, so four characters from 4 on
    // give "song". In "a.b/c" the '.' comes first: the title is empty and the result ".b/c", which
    // IsPlainFileName refuses.
    const QString title = dot > slash ? address.mid(slash + 1, dot - slash - 1) : QString();
    return title + address.mid(dot);
}

bool IsPlainFileName(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0) || c == QLatin1Char('/') ||
            c == QLatin1Char('\\'))
            return false;
    }
    // A lone surrogate would not survive the trip to a file name.
    const QByteArray bytes = name.toUtf8();
    // The limit counts bytes, so 70 characters of three bytes each (210) are already too long.
    if (bytes.size() > kMaxNameBytes || QString::fromUtf8(bytes) != name)
        return false;
    return GetFileKind(name) != kFileOther;
}

QByteArray EncodeAddress(const QString& address) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray encoded;
    for (const char c : address.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        // '%' and '+' lie in this range and pass unchanged, so an address that already holds "%20"
        // is not escaped a second time.
        if (byte >= 0x21 && byte <= 0x7E) {
            encoded.append(c);
        } else if (byte == 0x20) {
            encoded.append('+');
        } else {
            encoded.append('%');
            encoded.append(kHex[byte >> 4]);
            encoded.append(kHex[byte & 0x0F]);
        }
        if (encoded.size() > kMaxEncodedBytes)
            return {};
    }
    return encoded;
}

bool HasKindMagic(int kind, QByteArrayView bytes) {
    switch (kind) {
    case kFileMidi:
        return bytes.startsWith("MThd");
    case kFileScore:
    case kFileScoreX:
        return bytes.startsWith(QByteArrayView(midi::jp::kHeaderTag.data(), midi::jp::kHeaderTag.size()));
    case kFileStyle:
        return bytes.startsWith("NVSX") || bytes.startsWith("NVSY");
    default:
        return false;
    }
}

std::filesystem::path FreePath(const std::filesystem::path& folder, const QString& name) {
    std::error_code error;
    std::filesystem::path path = folder / name.toStdU16String();
    // A failed look-up counts as taken; a folder that cannot be examined therefore runs through
    // all the numbers and ends in the empty path.
    if (!std::filesystem::exists(path, error) && !error)
        return path;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString title = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    constexpr int kMostCopies = 9999;
    for (int n = 2; n <= kMostCopies; ++n) {
        path = folder / QStringLiteral("%1 (%2)%3").arg(title).arg(n).arg(extension).toStdU16String();
        if (!std::filesystem::exists(path, error) && !error)
            return path;
    }
    return {};
}

bool HoldsHost(const QString& address, const QString& host) {
    // An empty host would be found at index 1 of a longer address, hence the test before the
    // search.
    return !host.isEmpty() && address.indexOf(host, 1, Qt::CaseInsensitive) > 0;
}

} // namespace download_names

// The names and addresses of the online library's downloads on any text: a
// name that passes the plain-name rule is one file name in its folder, and an
// encoded address is printable ASCII of at most 1,999 bytes, refused only when
// longer.
#include "shell/DownloadNames.h"
#include "shell/SongAccess.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QString>

namespace {

// The text of the bytes: UTF-8, or (with an odd first byte) UTF-16 code units,
// so that lone surrogates reach the rule too.
QString TextOf(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return {};
    const auto* rest = reinterpret_cast<const char*>(data + 1);
    const auto restSize = static_cast<qsizetype>(size - 1);
    if ((data[0] & 1) == 0)
        return QString::fromUtf8(rest, restSize);
    return QString(reinterpret_cast<const QChar*>(rest), restSize / 2);
}

} // namespace

NV_FUZZ_READER(download_names) {
    using namespace download_names;
    if (size > 8192)
        return 0;
    const QString address = TextOf(data, size);

    const QString name = FileNameFromUrl(address);
    if (IsPlainFileName(name)) {
        nvfuzz::Require(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')), "a separator passed");
        nvfuzz::Require(!name.startsWith(QLatin1Char('.')), "a leading dot passed");
        for (const QChar c : name)
            nvfuzz::Require(c.unicode() >= 0x20 && c.unicode() != 0x7F, "a control character passed");
        nvfuzz::Require(name.toUtf8().size() <= kMaxNameBytes, "a long name passed");
        nvfuzz::Require(GetFileKind(name) != kFileOther, "a name of no downloaded kind passed");
        const std::filesystem::path folder = nvfuzz::ScratchPath("downloads");
        const std::filesystem::path path = folder / name.toStdU16String();
        nvfuzz::Require(path.parent_path() == folder && path.filename() == path.lexically_normal().filename(),
                        "a plain name left its folder");
    }

    const QByteArray utf8 = address.toUtf8();
    qsizetype expected = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        expected += byte >= 0x20 && byte <= 0x7E ? 1 : 3;
    }
    const QByteArray encoded = EncodeAddress(address);
    nvfuzz::Require(encoded.size() <= kMaxEncodedBytes, "an encoded address over the bound");
    nvfuzz::Require(encoded.isEmpty() == (expected > kMaxEncodedBytes || expected == 0), "a wrong refusal");
    if (!encoded.isEmpty())
        nvfuzz::Require(encoded.size() == expected, "an encoded address of the wrong length");
    for (const char c : encoded)
        nvfuzz::Require(c >= 0x21 && c <= 0x7E, "an encoded byte outside printable ASCII");

    (void)HoldsHost(address, QStringLiteral("ads.example"));
    return 0;
}

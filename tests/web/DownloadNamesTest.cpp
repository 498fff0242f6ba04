// The names and addresses of the online library's downloads: the kinds by
// ending, the local name an address gives, the request's encoding with its
// bound, the plain-name rule, the kinds' first bytes and the next free name.
#include "shell/DownloadNames.h"
#include "shell/SongAccess.h"

#include "tests/support/ScratchFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The endings are matched exactly, so x.MID is no MIDI file here, and .jp and .jpx stay two kinds
// although one begins with the other. An empty address, or one that ends in a slash, has no ending
// and falls to kFileOther.
TEST(DownloadNames, KindsFollowTheEndingInItsOwnCase) {
    const struct {
        const char* address;
        int kind;
    } cases[] = {{"https://h/songs/abc.mid", kFileMidi},  {"https://h/abc.midi", kFileMidi},
                 {"https://h/tune.jp", kFileScore},       {"https://h/tune.jpx", kFileScoreX},
                 {"https://h/styles/pop.sy", kFileStyle}, {"https://h/x.MID", kFileOther},
                 {"https://h/x.zip", kFileOther},         {"https://h/songs/", kFileOther},
                 {"", kFileOther}};
    for (const auto& c : cases)
        EXPECT_EQ(GetFileKind(QString::fromUtf8(c.address)), c.kind) << c.address;
}

// The name starts after the last '/' when a '.' follows it. When the last '.' comes earlier, the
// name starts at that dot, and with no dot at all the whole address comes back. The result can
// therefore still hold slashes or escapes, and it is IsPlainFileName that refuses such names.
TEST(DownloadNames, TheNameRunsFromTheLastSlashToTheEnd) {
    const struct {
        const char* address;
        const char* name;
    } cases[] = {
        {"https://h/songs/abc.mid", "abc.mid"},
        {"abc.mid", "abc.mid"},                               // no '/'
        {"https://h/songs/noext", "https://h/songs/noext"},   // no '.': the whole address
        {"https://h.example/songs/abc", ".example/songs/abc"}, // the last '.' before the last '/'
        {"https://h/a.b/c.d.mid", "c.d.mid"},
        {"https://h/songs/曲 目.mid", "曲 目.mid"},            // kept as it stands
        {"https://h/songs/..%2F..%2Fx.mid", "..%2F..%2Fx.mid"}, // nothing is decoded
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(download_names::FileNameFromUrl(QString::fromUtf8(c.address)), QString::fromUtf8(c.name))
            << c.address;
}

// A space becomes '+', and every other byte outside 0x21 to 0x7E becomes '%' with two upper-case
// hex digits. The bytes are those of UTF-8, so 曲 gives three escapes. A '%' already in the address
// is kept, so %41 is not escaped a second time.
TEST(DownloadNames, TheRequestKeepsPrintableAsciiAndEscapesTheRest) {
    const struct {
        const char* address;
        const char* encoded;
    } cases[] = {
        {"https://h/a b.mid", "https://h/a+b.mid"},
        {"https://h/曲.mid", "https://h/%E6%9B%B2.mid"},
        {"https://h/p.php?a=1&b=%41~!", "https://h/p.php?a=1&b=%41~!"},
        {"a\tb\x7F", "a%09b%7F"},
        {"é", "%C3%A9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(download_names::EncodeAddress(QString::fromUtf8(c.address)), QByteArray(c.encoded)) << c.address;
}

// The bound counts the encoded bytes, not the characters: 222 * 9 + 1 = 1999 still fits, while 222
// * 9 + 2 = 2000 does not. An address over the bound gives an empty result, never a shortened one
// that would ask for something else.
TEST(DownloadNames, AnEncodedAddressHoldsAtMost1999Bytes) {
    const struct {
        QString address;
        int encodedSize; // 0: refused
    } cases[] = {
        {QString(download_names::kMaxEncodedBytes, QLatin1Char('a')), download_names::kMaxEncodedBytes},
        {QString(download_names::kMaxEncodedBytes + 1, QLatin1Char('a')), 0},
        // Nine bytes for each of these characters: 222 of them and one more byte.
        {QString(222, QChar(0x66F2)) + QLatin1Char('a'), download_names::kMaxEncodedBytes},
        {QString(222, QChar(0x66F2)) + QStringLiteral("ab"), 0},
        {QString(2000, QLatin1Char(' ')), 0},
    };
    for (const auto& c : cases) {
        const QByteArray encoded = download_names::EncodeAddress(c.address);
        EXPECT_EQ(encoded.size(), c.encodedSize) << c.address.size();
        // A space, a control character or a raw UTF-8 byte would fail here. A refused address is
        // empty, so the loop does not run for it.
        for (const char byte : encoded)
            EXPECT_TRUE(byte >= 0x21 && byte <= 0x7E);
    }
}

// The length bound includes the ending: 196 + 4 = 200 characters pass and 197 + 4 = 201 do not.
// Separators of both styles, control characters (0x85 as well as the newline), a lone surrogate
// and a leading dot are refused. The ending must be a known kind in its own case, as in
// GetFileKind, and a name that is nothing but an ending fails too.
TEST(DownloadNames, OnlyAPlainNameOfADownloadedKindBecomesAFile) {
    const struct {
        QString name;
        bool plain;
    } cases[] = {
        {QStringLiteral("abc.mid"), true},
        {QStringLiteral("曲 目.mid"), true},
        {QStringLiteral("pop.sy"), true},
        {QStringLiteral("tune.jp"), true},
        {QStringLiteral("tune.jpx"), true},
        {QStringLiteral("x.MID"), false},
        {QStringLiteral("x.zip"), false},
        {QStringLiteral("..%2F..%2Fx.mid"), false},
        {QStringLiteral(".hidden.mid"), false},
        {QStringLiteral("a/b.mid"), false},
        {QStringLiteral("a\\b.mid"), false},
        {QStringLiteral("a\nb.mid"), false},
        {QStringLiteral("a") + QChar(0x85) + QStringLiteral(".mid"), false},
        {QStringLiteral("a") + QChar(0xD800) + QStringLiteral(".mid"), false},
        {QString(196, QLatin1Char('n')) + QStringLiteral(".mid"), true},
        {QString(197, QLatin1Char('n')) + QStringLiteral(".mid"), false},
        {QString(), false},
        {QStringLiteral(".mid"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(download_names::IsPlainFileName(c.name), c.plain) << c.name.toStdString();
}

// Four bytes decide, and shorter data never fits. Both score kinds begin with NVJP, so the bytes
// can't tell them apart, while a style may begin with NVSX or NVSY. kFileOther has no bytes of its
// own and fits nothing, not even a MIDI header.
TEST(DownloadNames, EachKindBeginsWithItsOwnBytes) {
    const struct {
        int kind;
        const char* bytes;
        bool fits;
    } cases[] = {
        {kFileMidi, "MThd\0\0\0\6", true}, {kFileMidi, "<html>", false},   {kFileMidi, "MTh", false},
        {kFileScore, "NVJP....", true},    {kFileScoreX, "NVJP", true},     {kFileScore, "MThd", false},
        {kFileStyle, "NVSX....", true},    {kFileStyle, "NVSY", true},      {kFileStyle, "NVJP", false},
        {kFileOther, "MThd", false},       {kFileMidi, "", false},
    };
    // A view made from a const char* ends at the first zero byte, so the first row hands over just
    // the four letters MThd.
    for (const auto& c : cases)
        EXPECT_EQ(download_names::HasKindMagic(c.kind, QByteArrayView(c.bytes)), c.fits) << c.kind << ' ' << c.bytes;
}

// The numbering starts at 2 and goes before the ending, so the file keeps its kind.
TEST(DownloadNames, AnExistingFileIsNeverTakenTheNextFreeNameIs) {
    nvtest::CScratchFolder scratch;
    const fs::path folder = scratch.Path();
    const QString name = QStringLiteral("abc.mid");
    const fs::path expected[] = {folder / "abc.mid", folder / "abc (2).mid", folder / "abc (3).mid"};
    for (const fs::path& next : expected) {
        const fs::path path = download_names::FreePath(folder, name);
        EXPECT_EQ(path, next);
        // The temporary stream closes at the end of this statement, so the file exists before the
        // next pass asks again. Without it each pass would get abc.mid.
        std::ofstream(path) << "taken";
    }
    // The expected name is a UTF-16 literal, so it does not depend on the platform's narrow
    // encoding.
    EXPECT_EQ(download_names::FreePath(folder, QStringLiteral("曲 目.mid")), folder / fs::path(u"曲 目.mid"));
}

// The host is searched for as plain text without regard to case, so a hit in the path counts as
// well. At position 0 it does not count, which is why an address without a scheme gives false.
TEST(DownloadNames, TheHostCountsOnlyAfterTheFirstCharacter) {
    const QString host = QStringLiteral("ads.example");
    const struct {
        const char* address;
        bool holds;
    } cases[] = {{"https://ads.example/banner.png", true},
                 {"http://127.0.0.1/x/ads.example/b.png", true},
                 {"ads.example/banner.png", false},
                 {"https://ADS.EXAMPLE/b.png", true},
                 {"https://scores.example/page.php", false}};
    for (const auto& c : cases)
        EXPECT_EQ(download_names::HoldsHost(QString::fromUtf8(c.address), host), c.holds) << c.address;
    // An empty host matches no address; otherwise an unset host would match them all.
    EXPECT_FALSE(download_names::HoldsHost(QStringLiteral("https://x/"), QString()));
}

} // namespace

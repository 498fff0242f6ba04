#include "accomp/AppUtil.h"

#include "accomp/StyleRecords.h"
#include "platform/PathUtils.h"
#include "texts/LangTexts.h"

#include <array>

namespace {

// The section kinds' names: "A段", "加花", "B段", "前间奏", "尾奏".
constexpr std::array<int, 5> kSectionKindRows = {1621, 1552, 1622, 1623, 1624};
// A pattern's bar count and variant: "%1小节[%2]".
constexpr int kPatternBarsRow = 1769;

// The words that name a part in a chord library's path: Chinese, English. Part 0
// is the extension itself, which every chord library's path holds.
constexpr std::array<std::array<const char16_t*, 2>, 7> kPartWords = {{{u"crd", u"crd"},
                                                                       {u"贝司", u"bass"},
                                                                       {u"钢琴", u"piano"},
                                                                       {u"吉他", u"guitar"},
                                                                       {u"弦乐", u"string"},
                                                                       {u"扩展01", u"Ex01"},
                                                                       {u"扩展02", u"Ex02"}}};


// Whether the text occurs in the path after its first character.
bool HoldsAfterFirst(const QString& path, const QString& text) { return path.indexOf(text, 1) >= 1; }

bool HoldsEither(const QString& path, const QString& chinese, const QString& english) {
    return HoldsAfterFirst(path, chinese) || HoldsAfterFirst(path, english);
}

} // namespace

QString CAppUtil::SectionKindName(int kind) {
    if (kind < 0 || kind >= static_cast<int>(kSectionKindRows.size()))
        return {};
    return g_LangTexts().Row(kSectionKindRows[static_cast<std::size_t>(kind)]);
}

QString CAppUtil::MakeSectionName(int kind, int index) {
    const QString name = SectionKindName(kind);
    return name.isEmpty() ? name : name + QString::number(index + 1);
}

QString CAppUtil::MakePatternName(int kind, int index, bool minor, int bars, int variant) {
    QString name = MakeSectionName(kind, index);
    if (name.isEmpty())
        return name;
    name += minor ? QStringLiteral("_min3") : QStringLiteral("_Maj3");
    if (bars > 1)
        name += QLatin1Char(' ') + g_LangTexts().Row(kPatternBarsRow).arg(bars).arg(variant + 1);
    return name;
}

QString CAppUtil::GetPartName(int program, int channel) {
    // The drums' name reads "Drum" in English and "鼓" otherwise.
    if (channel == midi::kPartChannels[0])
        return g_LangTexts().Row(midi::kPartNameRow);
    if (program < 0 || program >= CLangTexts::kProgramCount)
        return {};
    QString name = g_LangTexts().Row(CLangTexts::kProgramNameRow + program);
    const int dash = name.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        name = name.mid(dash + 1);
    const int limit = g_LangTexts().GetLanguage() == CLangTexts::kEnglish ? 8 : 4;
    if (name.size() > limit)
        name = name.left(limit) + QStringLiteral("...");
    return name;
}

int CAppUtil::ScanPatternFiles(const QString& folder, int numerator, int denominator,
                               std::vector<FoundFileItem>& results, bool drums, int partType) {
    results.clear();
    std::vector<FoundFileItem> found;
    // A plain extension always makes a valid pattern: there is never a box.
    CFindFileEx().FindByExtensions(folder, {drums ? QStringLiteral("drm") : QStringLiteral("crd")}, found, 1, 1);
    const QString meterChinese = QStringLiteral("%1%2拍").arg(numerator).arg(denominator);
    const QString meterEnglish = QStringLiteral("%1%2Meter").arg(numerator).arg(denominator);
    const bool knownPart = partType >= 0 && partType < static_cast<int>(kPartWords.size());
    for (FoundFileItem& file : found) {
        if (!HoldsEither(file.path, meterChinese, meterEnglish))
            continue;
        if (!drums) {
            if (!knownPart)
                continue;
            const auto& words = kPartWords[static_cast<std::size_t>(partType)];
            if (!HoldsEither(file.path, QString::fromUtf16(words[0]), QString::fromUtf16(words[1])))
                continue;
        }
        results.push_back(std::move(file));
    }
    return static_cast<int>(results.size());
}

int CAppUtil::ScanStyleFiles(const QString& folder, std::vector<midi::StyleHeaderInfo>& results,
                             const midi::CStyleSummaryReader& reader) {
    results.clear();
    std::vector<FoundFileItem> found;
    CFindFileEx().FindStyleFiles(folder, found);
    for (const FoundFileItem& file : found) {
        midi::StyleHeaderInfo header;
        header.pathname = file.path;
        header.filename = GetPathFileName(file.path);
        header.filesize = file.sizeText;
        // A header that cannot be read leaves the file listed with the defaults.
        reader.ReadStyleSummary(file.path.toStdString(), header);
        results.push_back(std::move(header));
    }
    return static_cast<int>(results.size());
}

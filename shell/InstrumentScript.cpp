/*
 * Reads a patch-name script into a list of entries and translates between list positions and MIDI
 * program and bank numbers. ReadInstrumentScript loads the bytes, splits them into non-empty
 * lines, takes the header values from the first of them and then parses all of them for entries.
 * Entries keep the numbers as the script has them, with programs counted from 1, and GetPatchBank
 * and FindPatch convert to and from the zero-based value. Parsing gives only kinds 0 and 1, which
 * both make a list item, so a row of PatchListTexts is also an index into m_patches.
 */
#include "shell/InstrumentScript.h"

#include "platform/PathUtils.h"
#include "platform/RegularFile.h"
#include "platform/TextCodec.h"
#include "texts/LangTexts.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

// "读文件时出错!" and "无".
constexpr int kReadFailedRow = 1368;
constexpr int kNoneRow = 1369;

// The header keys are looked for among this many first non-empty lines.
constexpr std::size_t kHeaderLines = 10;

struct HeaderKey {
    const char* key;
    ScriptHeader field;
};

// "device name" sets both device names.
constexpr HeaderKey kHeaderKeys[] = {
    {"cubase parse file", ScriptHeader::ParseFileMarker},
    {"creators first name", ScriptHeader::CreatorFirstName},
    {"device name", ScriptHeader::DeviceName},
    {"device manufacturer", ScriptHeader::DeviceManufacturer},
    {"device name", ScriptHeader::SecondDeviceName},
    {"script name", ScriptHeader::ScriptName},
    {"script version", ScriptHeader::ScriptVersion},
};

struct BracketedLine {
    QString key;   // between the first "[" and the first "]"; empty when they do not pair
    QString value; // after the first "]"; the whole line without one
};

// "[p2, 1, 0, 0]Grand Piano" gives the key "p2, 1, 0, 0" and the value "Grand Piano". With "]x["
// the brackets do not pair: the key is empty and the value is "x[".
BracketedLine SplitBracketed(const QString& line) {
    const qsizetype open = line.indexOf(u'[');
    const qsizetype close = line.indexOf(u']');
    BracketedLine parts;
    if (open >= 0 && close > open)
        parts.key = line.mid(open + 1, close - open - 1);
    parts.value = close < 0 ? line : line.mid(close + 1);
    return parts;
}

// The non-empty lines, each whole however long.
void ReadLines(std::istream& in, std::vector<QString>& lines) {
    std::string line;
    while (std::getline(in, line)) {
        // Scripts are written on Windows with CR LF line ends.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Tested after the CR is gone, since a blank line of a CR LF file is empty only then.
        if (!line.empty())
            lines.push_back(platform::FromAnsi(line, platform::kDefaultAnsiCodePage));
    }
}

int MidiValueOrZero(int value) { return value >= 0 && value <= 127 ? value : 0; }

} // namespace

platform::Reported<int> CInstrumentScript::ReadInstrumentScript(const QString& path) {
    std::string bytes;
    const platform::FileReadFault fault = platform::ReadRegularFile(path.toStdString(), bytes);
    // What is no readable file (a folder, a FIFO, a device) never becomes a script.
    if (fault != platform::FileReadFault::kNone && fault != platform::FileReadFault::kEmpty)
        return {0, std::nullopt};

    // An empty file passes the test above, so it reaches this point and clears the old list, while
    // an unreadable one has already left.
    m_patches.clear();
    m_loaded = false;
    std::vector<QString> lines;
    std::istringstream in(bytes);
    ReadLines(in, lines);
    if (lines.empty())
        return {0, std::nullopt};
    // A script may have fewer lines than the header could take.
    ScanHeader(lines);
    // The header lines go through here as well, but the known keys have no commas and do not begin
    // with "g", so they are refused for want of four fields.
    ParseLines(lines);
    m_loaded = true;
    m_path = path;
    return {1, std::nullopt};
}

platform::MessageBoxRequest CInstrumentScript::ReadErrorBox() {
    return {g_LangTexts().Row(kReadFailedRow), g_LangTexts().Row(CLangTexts::kWarningCaptionRow)};
}

void CInstrumentScript::ScanHeader(const std::vector<QString>& lines) {
    for (QString& header : m_headers)
        header.clear();
    // These two show the "none" text until a line sets them; the other values start empty.
    m_headers[static_cast<std::size_t>(ScriptHeader::SecondDeviceName)] = g_LangTexts().Row(kNoneRow);
    m_headers[static_cast<std::size_t>(ScriptHeader::ScriptName)] = g_LangTexts().Row(kNoneRow);

    const std::size_t scanned = std::min(lines.size(), kHeaderLines);
    for (std::size_t i = 0; i < scanned; ++i) {
        const BracketedLine parts = SplitBracketed(lines[i]);
        // The search goes on after a match, because "device name" stands twice in the table and
        // has to fill both values. The comparison is case-sensitive, and a key repeated on a later
        // line overwrites the earlier value.
        for (const HeaderKey& header : kHeaderKeys) {
            if (parts.key == QLatin1String(header.key))
                m_headers[static_cast<std::size_t>(header.field)] = parts.value;
        }
    }
}

void CInstrumentScript::ParseLines(const std::vector<QString>& lines) {
    // One entry serves all lines, because a line without a bracket takes its name and numbers from
    // what earlier lines left there. A fresh entry for each line would change the list.
    PatchEntry entry;
    int patchCount = 0;
    for (const QString& line : lines) {
        if (!ParsePatchLine(line, entry))
            continue;
        // Only patches are counted, so a heading, a patch, a heading and a patch number the two
        // patches 1 and 2. A heading carries the number left in the entry, which the list texts do
        // not show.
        if (entry.kind == 1)
            entry.number = ++patchCount;
        m_patches.push_back(entry);
    }
}

bool CInstrumentScript::ParsePatchLine(const QString& line, PatchEntry& entry) {
    // Reset first, as the entry still has the kind of the line before.
    entry.kind = 0;
    if (!line.contains(u'['))
        return true;

    const BracketedLine parts = SplitBracketed(line);
    entry.name = parts.value;
    // Tested before the fields are counted, since a heading such as "g1" has only one.
    if (parts.key.startsWith(u'g', Qt::CaseInsensitive)) {
        entry.program = 0;
        entry.bankMsb = 0;
        entry.bankLsb = 0;
        return true;
    }

    // Level, program, bank MSB, bank LSB: a line without all four is no patch,
    // rather than one with numbers left from the line before.
    const QStringList fields = parts.key.split(u',');
    // "p2, 1, 0, 0" splits into four fields and "p2, 1" into two, which is refused. Fields after
    // the fourth are ignored.
    if (fields.size() < 4)
        return false;
    // A line with four fields but another first letter is still accepted; it keeps kind 0 and is
    // listed like a heading.
    if (fields[0].startsWith(u'p', Qt::CaseInsensitive))
        entry.kind = 1;
    entry.program = StringToInt(fields[1]);
    entry.bankMsb = StringToInt(fields[2]);
    entry.bankLsb = StringToInt(fields[3]);
    return true;
}

void CInstrumentScript::ClearPatchList() {
    m_patches.clear();
    m_loaded = false;
    m_path.clear();
}

// A script program of 1 comes out as 0 and 128 as 127, while 0 and 129 both give 0.
int CInstrumentScript::GetPatchBank(int index, int& program, int& bankMsb, int& bankLsb, int useScript) const {
    if (useScript != 0 && index >= 0 && static_cast<std::size_t>(index) < m_patches.size()) {
        const PatchEntry& entry = m_patches[static_cast<std::size_t>(index)];
        // The three outputs are left untouched here, so the caller must look at the result before
        // using them.
        if (entry.kind == 0)
            return 0;
        // Compared before subtracting, so that no script number overflows.
        program = entry.program >= 1 && entry.program <= 128 ? entry.program - 1 : 0;
        bankMsb = MidiValueOrZero(entry.bankMsb);
        bankLsb = MidiValueOrZero(entry.bankLsb);
        return 1;
    }
    // An index outside the list ends here even with the script in use, and is passed on without a
    // range check.
    program = index;
    bankMsb = -1;
    bankLsb = -1;
    return 1;
}

// One pass finds all three grades: a full match returns at once, while the two fallbacks remember
// their first hit. Asked for banks 0 and 3, with the program at index 2 on banks 1 and 1 and at
// index 5 on 1 and 3, it gives 5; without the latter it gives 2. The program is widened to 64 bits
// so that adding 1 cannot overflow.
int CInstrumentScript::FindPatch(int program, int bankMsb, int bankLsb) const {
    int firstWithProgram = -1;
    int firstWithLsb = -1;
    for (std::size_t i = 0; i < m_patches.size(); ++i) {
        const PatchEntry& entry = m_patches[i];
        // The script counts programs from 1.
        if (entry.kind != 1 || static_cast<std::int64_t>(entry.program) != std::int64_t{program} + 1)
            continue;
        const int index = static_cast<int>(i);
        if (entry.bankMsb == bankMsb && entry.bankLsb == bankLsb)
            return index;
        if (firstWithLsb < 0 && entry.bankLsb == bankLsb)
            firstWithLsb = index;
        if (firstWithProgram < 0)
            firstWithProgram = index;
    }
    return firstWithLsb >= 0 ? firstWithLsb : firstWithProgram;
}

QStringList CInstrumentScript::PatchListTexts() const {
    QStringList texts;
    // Patch 7 named "Piano" becomes "007. Piano"; the width is a minimum, so patch 1000 shows all
    // four digits.
    for (const PatchEntry& entry : m_patches) {
        if (entry.kind == 0)
            texts.append(QString(24, u' ') + QStringLiteral("[ ") + entry.name + QStringLiteral(" ]"));
        else if (entry.kind == 1)
            texts.append(QString::asprintf("%03d. ", entry.number) + entry.name);
    }
    return texts;
}

int CInstrumentScript::PatchListSelection(int count, int selection) {
    if (count <= 0)
        return -1;
    // In a list of 5, a selection of 7 becomes 0, while -1 passes through and still selects
    // nothing.
    return selection < count ? selection : 0;
}

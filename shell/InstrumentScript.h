#pragma once

#include "platform/Reported.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <vector>

// One accepted line of an instrument script.
struct PatchEntry {
    // 1 a patch, 0 a group heading or another accepted line.
    int kind = 0;
    // As written in the script, counted from 1 (program-change value + 1).
    int program = 0;
    int bankMsb = 0;
    int bankLsb = 0;
    // Running number of the patch, 1 for the script's first patch line.
    int number = 0;
    QString name;
};

// The header values of a script, in the order the script keeps them.
enum class ScriptHeader : std::size_t {
    ParseFileMarker,
    SecondValue, // no key sets it
    CreatorFirstName,
    DeviceName,
    DeviceManufacturer,
    SecondDeviceName,
    ScriptName,
    ScriptVersion,
    Count
};

// The patch list of an external keyboard or sound module, read from a patch-name
// script: a text file in the ANSI code page with bracketed header keys, group
// lines ("[g1]Piano") and patch lines ("[p2, 1, 0, 0]Grand Piano": level,
// program, bank MSB, bank LSB, name).
class CInstrumentScript {
public:
    // 1 when the script was read: any file with a non-empty line. A file that
    // cannot be opened changes nothing; one without such a line gives 0 and
    // leaves the list empty, the flag clear and the path as it was. The reader
    // leaves no box to show.
    platform::Reported<int> ReadInstrumentScript(const QString& path);
    // The box that tells a script could not be read, for its callers to show.
    static platform::MessageBoxRequest ReadErrorBox();

    // Parses one line into the entry, which the caller reuses from line to line:
    // a line without "[" is accepted with every field but the kind left as it
    // was; a bracketed list line needs its four fields. Whether the line is
    // accepted.
    static bool ParsePatchLine(const QString& line, PatchEntry& entry);

    // Forgets the script, its path included, so that the settings name none.
    void ClearPatchList();

    // With the script and an index inside the list: 0 for an entry that is no
    // patch, else 1 with the program change and the banks, each outside 0..127
    // made 0. Otherwise the index is the program change and the banks are -1
    // (no bank select), result 1.
    int GetPatchBank(int index, int& program, int& bankMsb, int& bankLsb, int useScript) const;

    // The index of the patch with this program change whose banks both match;
    // failing that the first with a matching LSB, then the first with the
    // program; -1 when no patch has the program.
    int FindPatch(int program, int bankMsb, int bankLsb) const;

    // The list-box item of each entry in order: headings as "[ name ]" indented
    // by 24 spaces, patches as "%03d. name"; other kinds make no item.
    QStringList PatchListTexts() const;
    // The item to select in a list of count entries: selection when it is below
    // count, else 0; -1 (nothing) for an empty list.
    static int PatchListSelection(int count, int selection);

    const std::vector<PatchEntry>& Patches() const { return m_patches; }
    bool IsLoaded() const { return m_loaded; }
    const QString& ScriptPath() const { return m_path; }
    const QString& Header(ScriptHeader which) const { return m_headers[static_cast<std::size_t>(which)]; }

private:
    // Resets the header values and sets them from the first lines.
    void ScanHeader(const std::vector<QString>& lines);
    void ParseLines(const std::vector<QString>& lines);

    std::vector<PatchEntry> m_patches;
    bool m_loaded = false;
    QString m_path;
    std::array<QString, static_cast<std::size_t>(ScriptHeader::Count)> m_headers;
};

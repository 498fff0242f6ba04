/*
 * Holds the palette's groups of symbol entries, edits them by index, stores them in binary files,
 * and draws entries or turns them into new symbols. It starts from a built-in table, and a
 * successful import replaces the whole group list. Import looks at a file's tag, then has one
 * shared reader parse the file again from its start into a separate list, so a failure leaves the
 * groups alone. Writing produces the second form, whose field order has to match the reader's.
 * Questions and failures are returned as boxes for the caller to show, and a deletion takes the
 * user's answer as an argument.
 */
#include "symbols/catalogue/SymbolsLibrary.h"

#include "model/ScoreFont.h"
#include "model/SymbolPainter.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/DcState.h"
#include "platform/RegularFile.h"
#include "platform/SafeSave.h"
#include "platform/TextCodec.h"
#include "symbols/ArcNCtrl.h"
#include "symbols/BarLineCtrls.h"
#include "symbols/FreeNoteCtrl.h"
#include "symbols/FreeStaffNoteCtrl.h"
#include "symbols/GraphCtrls.h"
#include "symbols/LabelCtrl.h"
#include "symbols/LineCtrl.h"
#include "symbols/OrnamentCtrls.h"
#include "symbols/PictureCtrl.h"
#include "symbols/SelfSymbolCtrls.h"
#include "symbols/SymbolCtrls.h"
#include "texts/LangTexts.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <utility>

using platform::MessageBoxRequest;
using platform::MsgButtons;
using platform::MsgResult;
using platform::Reported;

namespace {

// The texts of the catalogue's boxes.
constexpr int kRequiredGroupRow = 1394;
constexpr int kUnreadableFileRow = 1395;
constexpr int kDeleteGroupRow = 1396;
constexpr int kDeleteEntryRow = 1397;
constexpr int kNoGroupsFileRow = 1398;
constexpr int kNothingToExportRow = 1399;
constexpr int kSaveErrorRow = 1400;
// "读文件时出错!".
constexpr int kReadErrorRow = 1368;

QString Row(int row) { return g_LangTexts().Row(row); }

MessageBoxRequest Box(int textRow, int captionRow, MsgButtons buttons = MsgButtons::Ok) {
    return {Row(textRow), Row(captionRow), buttons};
}

// Codes first to last of one face, in ascending order.
struct CodeRun {
    const char* face;
    int first;
    int last;
};

struct DefaultGroup {
    const char* name;
    std::int32_t required;
    std::int32_t pageSymbols;
    std::initializer_list<CodeRun> runs;
};

constexpr const char* kTljp = "Notavera Tljp";
constexpr const char* kSymbol = "Notavera Symbol";
constexpr const char* kChuiGuan = "Notavera MinYue ChuiGuan";
constexpr const char* kLaXian = "Notavera MinYue LaXian";
constexpr const char* kTanXian1 = "Notavera MinYue TanXian1";
constexpr const char* kTanXian2 = "Notavera MinYue TanXian2";

// Runs are expanded in the order written, so this order is also the order of the entries: the
// first group starts with codes 50 to 53, then 58, then 54 to 57. A code may appear in several
// groups, as 71 and 72 do.
const DefaultGroup kDefaultGroups[] = {
    {"常用符号", 1, 0,
     {{kTljp, 50, 53}, {kTljp, 58, 58}, {kTljp, 54, 57}, {kTljp, 113, 122}, {kSymbol, 232, 251}}},
    {"符头替换", 1, 0, {{kTljp, 71, 72}}},
    {"小节线", 1, 0, {{kSymbol, 190, 205}, {kTljp, 71, 72}}},
    {"装饰音", 0, 0, {{kSymbol, 210, 222}, {kTljp, 78, 80}}},
    {"力度符号", 0, 0, {{kSymbol, 33, 51}, {kTljp, 86, 88}}},
    {"笛子", 0, 0, {{kChuiGuan, 33, 48}}},
    {"唢呐", 0, 0, {{kChuiGuan, 59, 80}}},
    {"管子", 0, 0, {{kChuiGuan, 91, 106}}},
    {"笙", 0, 0, {{kChuiGuan, 117, 142}}},
    {"拉弦乐器", 0, 0, {{kLaXian, 33, 73}}},
    {"柳琴", 0, 0, {{kTanXian1, 33, 66}}},
    {"琵琶", 0, 0, {{kTanXian1, 77, 162}}},
    {"阮", 0, 0, {{kTanXian1, 173, 222}}},
    {"扬琴", 0, 0, {{kTanXian2, 33, 71}}},
    {"三弦", 0, 0, {{kTanXian2, 82, 119}}},
    {"月琴", 0, 0, {{kTanXian2, 130, 150}}},
    {"古筝", 0, 0, {{kTanXian2, 161, 190}}},
    {"页面符号", 1, 1, {{kTljp, 96, 103}, {kTljp, 113, 113}}},
    {"自定义", 0, 0, {{kSymbol, 33, 34}}},
};

MessageBoxRequest DeletionQuestion(int row) { return Box(row, CLangTexts::kNoticeCaptionRow, MsgButtons::YesNo); }

MessageBoxRequest RequiredNotice() { return Box(kRequiredGroupRow, CLangTexts::kNoticeCaptionRow); }

// Glyph is type 0, so the comparison also lets negative types through, which a file can bring in
// because the reader does not check types. Tool types 1 to 11 and command entries fail both tests
// and are kept.
bool IsDeletable(const SymbolEntry& entry) { return entry.type <= kEntryGlyph || entry.type == kEntryText; }

std::filesystem::path ToPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

// The file's bytes, or nothing with the open-failure box when it cannot be read.
Reported<std::optional<std::string>> ReadWholeFile(const QString& path) {
    std::string bytes;
    const platform::FileReadFault fault = platform::ReadRegularFile(ToPath(path), bytes);
    // An empty file is not an unreadable one: it passes as an empty string, and the callers decide
    // by its length or by the reader's failure.
    if (fault != platform::FileReadFault::kNone && fault != platform::FileReadFault::kEmpty)
        return {std::nullopt, Box(kUnreadableFileRow, CLangTexts::kErrorCaptionRow)};
    return {std::move(bytes)};
}

// Reads a catalogue file front to back. Every count and length is checked
// against the bytes left before anything is made of it, so a damaged file fails
// as a whole instead of filling the catalogue with what happened to be there.
class CCatalogueReader {
public:
    // Only a view is kept, so the string behind it must live as long as the reader; the callers
    // hold it in a local variable.
    explicit CCatalogueReader(std::string_view bytes) : m_bytes(bytes) {}

    // The offset moves only after a length check, so it never passes the end and this subtraction
    // cannot wrap.
    std::size_t Left() const { return m_bytes.size() - m_offset; }
    bool Failed() const { return m_failed; }

    // Assembles four bytes with the lowest first: 4E 56 53 4D gives 0x4D53564E. The top byte is
    // converted to unsigned before its shift, because a value of 128 or more shifted by 24 does
    // not fit a signed int. After a failed read the bytes are still zero and the result is 0.
    std::uint32_t Word() {
        std::uint8_t b[4] = {};
        Take(b, 4);
        return static_cast<std::uint32_t>(b[0] | b[1] << 8 | b[2] << 16) | static_cast<std::uint32_t>(b[3]) << 24;
    }
    std::int32_t Int() { return static_cast<std::int32_t>(Word()); }
    char16_t Unit() {
        std::uint8_t b[2] = {};
        Take(b, 2);
        return static_cast<char16_t>(b[0] | b[1] << 8);
    }
    // A count of records each at least minSize bytes long that the bytes left can hold.
    std::uint32_t Count(std::size_t minSize) {
        const std::uint32_t count = Word();
        // Dividing the bytes left avoids the overflow that multiplying an untrusted count could
        // cause. With 40 bytes left and records of at least 17 bytes, a count of 2 passes and 3
        // fails. A failure returns 0, so a loop over the count does not run.
        if (!m_failed && count > Left() / minSize)
            m_failed = true;
        return m_failed ? 0 : count;
    }
    // A narrow string: its length counts the terminating NUL, which must be there.
    QString String() {
        const std::uint32_t count = Word();
        // The zero test has to come before the NUL test, which looks at index count - 1. The text
        // "abc" is stored as a count of 4 followed by four bytes, the last one NUL. An empty text
        // has a count of 1.
        if (m_failed || count == 0 || count > kMaxStringBytes || count > Left() ||
            m_bytes[m_offset + count - 1] != '\0') {
            m_failed = true;
            return {};
        }
        const std::string_view text = m_bytes.substr(m_offset, count - 1);
        // The offset skips the full stored length, even when an earlier NUL cuts the text short
        // below, so the next field is still found at its place.
        m_offset += count;
        return platform::FromAnsi(text.substr(0, text.find('\0')), platform::kDefaultAnsiCodePage);
    }

    // The smallest string: a count of 1 and the NUL.
    static constexpr std::size_t kMinString = 5;
    static constexpr std::uint32_t kMaxStringBytes = 1u << 16;

private:
    void Take(std::uint8_t* destination, std::size_t n) {
        // A failure is permanent: every later read fails too and leaves its destination untouched.
        // Callers can therefore read a whole record and ask Failed() once afterwards.
        if (m_failed || Left() < n) {
            m_failed = true;
            return;
        }
        std::memcpy(destination, m_bytes.data() + m_offset, n);
        m_offset += n;
    }

    std::string_view m_bytes;
    std::size_t m_offset = 0;
    bool m_failed = false;
};

// The fixed part of an entry record: 5 words, key, bold, italic and the offsets
// twice, with the command id and the two further words in the second form.
constexpr std::size_t EntryFixedSize(bool secondForm) { return secondForm ? 58 : 46; }

// The fields must be read in exactly this order, as nothing in the record marks them. On short
// input the result is partly zeros and empty strings, so the caller has to test Failed() before
// using it.
SymbolEntry ReadEntry(CCatalogueReader& reader, bool secondForm) {
    SymbolEntry entry;
    entry.type = reader.Int();
    entry.code = reader.Int();
    entry.size = reader.Int();
    entry.placement = reader.Int();
    entry.modifier = reader.Int();
    // A first-form record has none of these three words; its extra1 and extra2 keep their default
    // of -1.
    if (secondForm) {
        entry.commandId = reader.Int();
        entry.extra1 = reader.Int();
        entry.extra2 = reader.Int();
    } else {
        entry.commandId = 0;
    }
    entry.shortcutKey = reader.Unit();
    entry.bold = reader.Int();
    entry.italic = reader.Int();
    // The offsets are stored twice; the second pair is the one kept.
    for (int pair = 0; pair < 2; ++pair) {
        entry.xOffset = reader.Int();
        entry.yOffset = reader.Int();
    }
    entry.face = reader.String();
    entry.text = reader.String();
    return entry;
}

// Mirrors ReadEntry for the second form: a field added, removed or moved here needs the same
// change there and in EntryFixedSize, or each field after it is misread.
void WriteEntry(std::ostream& os, const SymbolEntry& entry) {
    using midi::CFileOperater;
    for (std::int32_t value : {entry.type, entry.code, entry.size, entry.placement, entry.modifier,
                               entry.commandId, entry.extra1, entry.extra2})
        CFileOperater::WriteInt32(os, value);
    // The low byte goes first, as Unit() expects.
    const char key[2] = {static_cast<char>(entry.shortcutKey & 0xFF), static_cast<char>(entry.shortcutKey >> 8)};
    os.write(key, 2);
    // The offset pair is written twice to fill both places in the record, so the pair the reader
    // keeps is the current one.
    for (std::int32_t value : {entry.bold, entry.italic, entry.xOffset, entry.yOffset, entry.xOffset, entry.yOffset})
        CFileOperater::WriteInt32(os, value);
    // The narrow strings use the same code page that String() decodes with; changing one side
    // alone would garble names outside ASCII.
    CFileOperater::WriteString(os, entry.face, false, platform::kDefaultAnsiCodePage);
    CFileOperater::WriteString(os, entry.text, false, platform::kDefaultAnsiCodePage);
}

} // namespace

CSymbolsLibrary::CSymbolsLibrary() { BuildDefaultGroups(); }

void CSymbolsLibrary::BuildDefaultGroups() {
    // Clearing first makes a repeated call restore the built-in groups instead of appending them
    // again; groups added or imported before are lost.
    RemoveAllGroups();
    for (const DefaultGroup& source : kDefaultGroups) {
        SymbolGroup group{QString::fromUtf8(source.name), source.required, source.pageSymbols, {}};
        for (const CodeRun& run : source.runs) {
            // The last code is included, so the run 33 to 34 makes two entries.
            for (int code = run.first; code <= run.last; ++code) {
                SymbolEntry entry;
                entry.code = code;
                // Replaces the default size of 14. The fields not set here keep their defaults,
                // which makes each entry a plain glyph without shortcut or text.
                entry.size = 16;
                entry.face = QString::fromLatin1(run.face);
                group.entries.push_back(std::move(entry));
            }
        }
        m_groups.push_back(std::move(group));
    }
}

void CSymbolsLibrary::RemoveAllGroups() { m_groups.clear(); }

// The pointer leads into the vector, so it is good only until groups are added, removed, moved or
// replaced.
const SymbolGroup* CSymbolsLibrary::GroupAt(int group) const {
    return group >= 0 && group < static_cast<int>(m_groups.size()) ? &m_groups[static_cast<std::size_t>(group)]
                                                                    : nullptr;
}

const SymbolEntry* CSymbolsLibrary::EntryAt(int group, int entry) const {
    const SymbolGroup* found = GroupAt(group);
    if (found == nullptr || entry < 0 || entry >= static_cast<int>(found->entries.size()))
        return nullptr;
    return &found->entries[static_cast<std::size_t>(entry)];
}

std::optional<MessageBoxRequest> CSymbolsLibrary::DeleteGroupBox(int group) const {
    const SymbolGroup* found = GroupAt(group);
    if (found == nullptr)
        return std::nullopt;
    // Only the exact value 1 protects a group; any other number loaded from a file leaves it
    // deletable. DeleteGroup applies the same test, and the two must agree so that the box shown
    // fits what happens next.
    return found->required == 1 ? RequiredNotice() : DeletionQuestion(kDeleteGroupRow);
}

std::optional<MessageBoxRequest> CSymbolsLibrary::DeleteEntryBox(int group, int entry) const {
    const SymbolEntry* found = EntryAt(group, entry);
    if (found == nullptr)
        return std::nullopt;
    return IsDeletable(*found) ? DeletionQuestion(kDeleteEntryRow) : RequiredNotice();
}

int CSymbolsLibrary::DeleteGroup(int group, MsgResult answer) {
    const SymbolGroup* found = GroupAt(group);
    if (found == nullptr)
        return -1;
    // Checked before the answer, because the user saw a notice here and not a question: the group
    // stays whatever button closed it.
    if (found->required == 1)
        return group;
    if (answer != MsgResult::Yes)
        return -1;
    m_groups.erase(m_groups.begin() + group);
    // The next group has moved into the freed index and is selected; after the last one is
    // deleted, the one before it is. Of three groups, deleting index 1 returns 1 and deleting
    // index 2 returns 1 too. Deleting the only group returns -1, as no index is left.
    return group < static_cast<int>(m_groups.size()) ? group : group - 1;
}

void CSymbolsLibrary::DeleteEntry(int group, int& entry, MsgResult answer) {
    const SymbolEntry* found = EntryAt(group, entry);
    // EntryAt has checked both indexes once this test is passed, so the group can be indexed
    // directly below.
    if (found == nullptr || !IsDeletable(*found) || answer != MsgResult::Yes)
        return;
    std::vector<SymbolEntry>& entries = m_groups[static_cast<std::size_t>(group)].entries;
    entries.erase(entries.begin() + entry);
    // Of five entries, deleting index 4 sets the caller's index to 3, and deleting index 1 leaves
    // it at 1. When the group becomes empty the index is 0, not -1, so it must still be checked
    // before use.
    entry = std::max(0, std::min(entry, static_cast<int>(entries.size()) - 1));
}

int CSymbolsLibrary::InsertEntry(int group, int after, const SymbolEntry& entry) {
    if (group < 0 || group >= static_cast<int>(m_groups.size()))
        return 0;
    std::vector<SymbolEntry>& entries = m_groups[static_cast<std::size_t>(group)].entries;
    const int count = static_cast<int>(entries.size());
    // With three entries, after = 0 gives index 1, after = 7 is clamped to 2 and gives 3, and
    // after = -1 gives 0. The empty case is tested separately because count - 1 would be -1 there.
    const int index = (after < 0 || count == 0) ? 0 : std::min(after, count - 1) + 1;
    entries.insert(entries.begin() + index, entry);
    return index;
}

int CSymbolsLibrary::AddGroup(const QString& name, int after) {
    const int count = static_cast<int>(m_groups.size());
    // With three groups, after = -1 gives 3 and after = 0 gives 1, while after = 3 gives 4, which
    // the next step brings back to 3.
    const int index = after < 0 ? count : std::min(after, count) + 1;
    // An index past the end appends.
    const int at = std::min(index, count);
    m_groups.insert(m_groups.begin() + at, SymbolGroup{name, 0, 0, {}});
    return at;
}

int CSymbolsLibrary::MoveGroupUp(int group) {
    // The first group cannot move up and stays at 0; an index out of range gives 0 as well.
    // Otherwise the result is the moved group's new index, so the selection can follow it.
    if (group <= 0 || group >= static_cast<int>(m_groups.size()))
        return 0;
    std::swap(m_groups[static_cast<std::size_t>(group)], m_groups[static_cast<std::size_t>(group - 1)]);
    return group - 1;
}

int CSymbolsLibrary::MoveGroupDown(int group) {
    const int last = static_cast<int>(m_groups.size()) - 1;
    // The last group stays where it is, and an index out of range also yields the last index. With
    // no groups at all, last is -1 and is returned for any argument.
    if (group < 0 || group >= last)
        return last;
    std::swap(m_groups[static_cast<std::size_t>(group)], m_groups[static_cast<std::size_t>(group + 1)]);
    return group + 1;
}

Reported<int> CSymbolsLibrary::ReadFileTag(const QString& path) {
    const Reported<std::optional<std::string>> bytes = ReadWholeFile(path);
    // A file shorter than four bytes was still read without a fault, so it gives 0 and brings no
    // box with it.
    if (!bytes.value || bytes.value->size() < 4)
        return {0, bytes.box};
    CCatalogueReader reader(*bytes.value);
    return {static_cast<int>(reader.Word())};
}

Reported<int> CSymbolsLibrary::Import(const QString& path) {
    const Reported<int> tag = ReadFileTag(path);
    // The tag travels as an int and is turned back to unsigned to compare with the constants. The
    // form readers open the file anew and start at the tag again.
    switch (static_cast<std::uint32_t>(tag.value)) {
    case kFirstFormTag:
        return ReadFirstForm(path);
    case kSecondFormTag:
        return ReadSecondForm(path);
    default:
        // An unknown tag gives 0 without a box; a box comes back only when the file could not be
        // read.
        return {0, tag.box};
    }
}

Reported<int> CSymbolsLibrary::ReadFirstForm(const QString& path) { return ReadForm(path, false); }

Reported<int> CSymbolsLibrary::ReadSecondForm(const QString& path) { return ReadForm(path, true); }

Reported<int> CSymbolsLibrary::ReadForm(const QString& path, bool secondForm) {
    const Reported<std::optional<std::string>> bytes = ReadWholeFile(path);
    if (!bytes.value)
        return {0, bytes.box};
    CCatalogueReader reader(*bytes.value);
    const std::uint32_t tag = reader.Word();
    // Only the first form compares its tag here; on the way through Import the second form's tag
    // has already been matched. A file too short for a tag skips this notice and ends in the
    // read-error box below.
    if (!secondForm && !reader.Failed() && tag != kFirstFormTag)
        return {0, Box(kNoGroupsFileRow, CLangTexts::kHintCaptionRow)};
    if (secondForm)
        reader.Word(); // the version, not checked
    // The least an entry can take: 58 + 10 = 68 bytes in the second form and 46 + 10 = 56 in the
    // first.
    const std::size_t minEntry = EntryFixedSize(secondForm) + 2 * CCatalogueReader::kMinString;
    // The 12 bytes are the group's two flags and its entry count, so a group takes at least 17
    // bytes.
    const std::uint32_t groupCount = reader.Count(CCatalogueReader::kMinString + 12);
    // A file without groups leaves the catalogue as it is and returns 0 without a box.
    if (!reader.Failed() && groupCount == 0)
        return {0};

    // Read into a catalogue of its own, which replaces this one only once the
    // whole file has been read.
    std::vector<SymbolGroup> groups(reader.Failed() ? 0 : groupCount);
    for (SymbolGroup& group : groups) {
        group.name = reader.String();
        group.required = reader.Int();
        group.pageSymbols = reader.Int();
        const std::uint32_t entryCount = reader.Count(minEntry);
        // Stops at the first failed entry. That entry has already been appended, which does no
        // harm since the whole list is dropped.
        for (std::uint32_t i = 0; i < entryCount && !reader.Failed(); ++i)
            group.entries.push_back(ReadEntry(reader, secondForm));
        if (reader.Failed())
            break;
    }
    if (reader.Failed())
        return {0, Box(kReadErrorRow, CLangTexts::kWarningCaptionRow)};
    // The only place where reading changes the catalogue; pointers to the old groups and entries
    // are invalid from here on. Bytes after the last group are ignored.
    m_groups = std::move(groups);
    return {1};
}

Reported<int> CSymbolsLibrary::WriteFile(const QString& path) {
    if (m_groups.empty())
        return {0, Box(kNothingToExportRow, CLangTexts::kHintCaptionRow)};
    // The file is built in memory first, so a stream error is noticed before the file on disk is
    // touched.
    std::ostringstream os;
    WriteLittleEndian32(os, kSecondFormTag);
    WriteInt32(os, kWrittenVersion);
    WriteInt32(os, static_cast<std::int32_t>(m_groups.size()));
    for (const SymbolGroup& group : m_groups) {
        WriteString(os, group.name, false, platform::kDefaultAnsiCodePage);
        WriteInt32(os, group.required);
        WriteInt32(os, group.pageSymbols);
        // Each count precedes its records because the reader checks it against the bytes left
        // before it reads any of them.
        WriteInt32(os, static_cast<std::int32_t>(group.entries.size()));
        for (const SymbolEntry& entry : group.entries)
            WriteEntry(os, entry);
    }
    if (!os || !platform::SaveFileSafely(ToPath(path), os.view()))
        return {0, Box(kSaveErrorRow, CLangTexts::kErrorCaptionRow)};
    return {1};
}

void CSymbolsLibrary::DrawEntry(CSymbolPainter* painter, gdi::CDcState& dc, int x, int y, const SymbolEntry& entry,
                                bool selected) {
    constexpr std::uint32_t kWhite = MakeColorRef(255, 255, 255);
    constexpr std::uint32_t kToolRed = MakeColorRef(255, 36, 36);
    constexpr int kInset = 8;
    // Font and colour are saved here and put back at the end, so a return added in between would
    // leave the DC changed for the next drawing.
    const gdi::CDcState::SelectedFont previous = dc.CurrentFont();
    const std::uint32_t previousColour = dc.GetTextColor();
    if (entry.type == kEntryText) {
        CScoreFont font(1.0f);
        dc.SelectFont(font.SetFromSymbolEntry(entry.size, entry.bold, entry.italic, entry.face));
        // Text entries are black even when selected; the selected flag matters only in the other
        // branch.
        dc.SetTextColor(0);
        dc.TextOut(x + kInset, y + kInset, entry.text);
    } else {
        // The size is in points and is passed on times ten: 16 becomes 160.
        dc.SelectFont(CreatePointFont(entry.size * 10, entry.face, entry.bold != 0, entry.italic != 0));
        // The type is tested before the selection, so a selected tool or command entry stays red.
        dc.SetTextColor(entry.type > kEntryGlyph ? kToolRed : selected ? kWhite : 0);
        // The bracket ends with this block, before the colour and font are restored.
        const CSymbolDrawBracket bracket(painter, dc);
        bracket.DrawGlyph(x + kInset, y + kInset, entry.code);
    }
    dc.SetTextColor(previousColour);
    dc.SelectFont(previous);
}

NewToolSymbol CSymbolsLibrary::CreateSymbol(int tool, const SymbolToolContext& context) {
    // Any row kind other than staff rows is treated as numbered rows.
    const std::int32_t placement = context.rowKind == kStaffRows ? kStaffRows : kNumberedRows;
    const std::int32_t role = context.pageRole;
    const NewSymbolStyle& style = context.style;
    // Starts out with no symbol and the bar-line flag off; a case that makes nothing leaves it so,
    // and callers must test the symbol before using it.
    NewToolSymbol made;
    switch (tool) {
    case kEntryGlyph + 1:
        made.symbol = std::make_unique<CSelfSymbolCtrls>(role, placement);
        break;
    case kEntryBarLine + 1:
        // The ending mark ignores the context's role and row kind: it is always made on a tick and
        // for numbered rows.
        if (style.catalogueCode == kEndingMarkCode)
            made.symbol = std::make_unique<CBarLineCtrls>(kOnTick, kNumberedRows, style);
        else
            made.armsBarLineTool = true;
        break;
    case kEntryGraph + 1:
        made.symbol = std::make_unique<CGraphCtrls>(role, placement, style);
        break;
    case kEntryLine + 1:
        made.symbol = std::make_unique<CLineCtrl>(role, placement, style);
        break;
    case kEntryTuplet + 1:
        made.symbol = std::make_unique<CArcNCtrl>(role, placement, 0, 0, style);
        break;
    // Labels and text entries make the same class of symbol, and the style is not handed to it
    // here.
    case kEntryLabel + 1:
    case kEntryText + 1:
        made.symbol = std::make_unique<CLabelCtrl>(role, placement);
        break;
    case kEntryFreeNote + 1:
        if (placement == kStaffRows)
            made.symbol = std::make_unique<CFreeStaffNoteCtrl>(role, placement, 0, style);
        else
            made.symbol = std::make_unique<CFreeNoteCtrl>(role, placement, style);
        break;
    case kEntryOrnament + 1:
        made.symbol = std::make_unique<COrnamentCtrls>(role, placement, style);
        break;
    case kEntryPicture + 1:
        // Without a picture source, or when no file is chosen, the result stays empty.
        if (context.pictures != nullptr) {
            if (const std::optional<QString> file = context.pictures->ChoosePictureFile())
                made.symbol = std::make_unique<CPictureCtrl>(role, *file, placement, style);
        }
        break;
    case kEntrySymbol + 1:
        made.symbol = std::make_unique<CSymbolCtrls>(role, placement);
        break;
    default:
        // Time signatures and multi-bar rests are placed by the click tools
        // only; other types make nothing.
        break;
    }
    return made;
}

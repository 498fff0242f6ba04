#pragma once

#include "model/FileOperater.h"
#include "model/SymbolBase.h"
#include "platform/Reported.h"
#include "symbols/NewSymbolStyle.h"
#include "symbols/PictureFileSource.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CSymbolPainter;
class CSymbolScene;
namespace gdi {
class CDcState;
}

// What a catalogue entry is; a tool's id is its type + 1.
enum SymbolEntryType : std::int32_t {
    kEntryGlyph = 0,      // a glyph of a font
    kEntryBarLine = 1,    // the bar-line tool: code 71 an ending mark, else a bar-line kind
    kEntryGraph = 2,      // slurs and similar shapes
    kEntryLine = 3,       // a line
    kEntryTuplet = 4,     // an arc or bracket with a number
    kEntryLabel = 5,      // a label
    kEntryFreeNote = 6,   // a free note
    kEntryOrnament = 7,   // an ornament
    kEntryPicture = 8,    // a picture
    kEntryMeter = 9,      // a time signature (click placement only)
    kEntryMultiBar = 10,  // a multi-bar rest (click placement only)
    kEntrySymbol = 11,    // a glyph symbol of the symbol font
    kEntryText = 60,      // a text placed as a label
    kEntryCommand = 61,   // a command the palette grid runs
};

// One catalogue entry: a glyph, a text or a tool, how it sits next to a note and
// which key adds it.
struct SymbolEntry {
    std::int32_t type = kEntryGlyph;
    // A glyph entry's character code in its face; a tool entry's style code.
    std::int32_t code = 0;
    // Points for glyphs; the label font's height for a text entry.
    std::int32_t size = 14;
    std::int32_t placement = 0;  // 0 above the note, 1 below, 2 left, 3 right
    std::int32_t modifier = 0;   // 0 none, 1 Ctrl, 2 Shift, 3 Alt; shown only
    std::int32_t commandId = 0;  // the command of a command entry
    // Stored and loaded, never interpreted.
    std::int32_t extra1 = -1;
    std::int32_t extra2 = -1;
    char16_t shortcutKey = 0;    // 0: no shortcut
    std::int32_t bold = 0;
    std::int32_t italic = 0;
    std::int32_t xOffset = 0;    // added to the placed x
    std::int32_t yOffset = 0;    // a positive offset moves the symbol up
    QString face = QStringLiteral("宋体");
    // What the entry does, shown by the palette; a text entry's placed text.
    QString text;

    friend bool operator==(const SymbolEntry&, const SymbolEntry&) = default;
};

struct SymbolGroup {
    QString name;
    std::int32_t required = 0;     // 1: cannot be deleted
    std::int32_t pageSymbols = 0;  // 1: page symbols, added in the page view only
    std::vector<SymbolEntry> entries;

    friend bool operator==(const SymbolGroup&, const SymbolGroup&) = default;
};

// What a new symbol of a tool is made with.
struct SymbolToolContext {
    std::int32_t rowKind = kNumberedRows;  // the rows being edited (kStaffRows for staves)
    std::int32_t pageRole = kOnTick;       // kOnPage while page symbols are being added
    NewSymbolStyle style;                  // the tool's current code and shape colour
    CPictureFileSource* pictures = nullptr; // none: no picture can be made
};

// A tool's new symbol, or none. The bar-line tool of a bar-line kind makes no
// symbol: it asks for the view to stay adding, so that the next click sets the
// bar line under it.
struct NewToolSymbol {
    std::unique_ptr<CSymbolBase> symbol;
    bool armsBarLineTool = false;
};

// The user's library of ready-made symbols and its ".smbl" files. The palette
// shows and edits it, and shows the boxes it returns: the questions it asks
// before a deletion and the failures of its files. User-interface thread only.
class CSymbolsLibrary : public midi::CFileOperater {
public:
    // Holds the built-in groups.
    CSymbolsLibrary();

    std::vector<SymbolGroup>& Groups() { return m_groups; }
    const std::vector<SymbolGroup>& Groups() const { return m_groups; }
    // The palette's switch between its simplified (0) and extended layouts.
    std::int32_t ExtendedLayout() const { return m_extendedLayout; }
    void SetExtendedLayout(std::int32_t flag) { m_extendedLayout = flag; }

    void BuildDefaultGroups();
    void RemoveAllGroups();

    // A deletion asks the user first: the box to show before it is the Yes/No
    // question, or the notice that a required group or a tool entry cannot be
    // deleted; nothing for an index out of range. The deletion is then given the
    // answer to that box and deletes only on a Yes to the question.
    std::optional<platform::MessageBoxRequest> DeleteGroupBox(int group) const;
    std::optional<platform::MessageBoxRequest> DeleteEntryBox(int group, int entry) const;
    // The index to select next, or -1 when nothing was deleted on another answer
    // or for an index out of range; a required group is kept and its own index
    // returned.
    int DeleteGroup(int group, platform::MsgResult answer);
    // For glyph and text entries only; the caller's index is then brought into
    // the shortened group.
    void DeleteEntry(int group, int& entry, platform::MsgResult answer);
    // A copy after index `after` (clamped to the last; -1 or an empty group
    // inserts at 0): the new index, or 0 when the group does not exist.
    int InsertEntry(int group, int after, const SymbolEntry& entry);
    // An empty group appended (after < 0) or put after min(after, count): its index.
    int AddGroup(const QString& name, int after);
    int MoveGroupUp(int group);
    int MoveGroupDown(int group);

    // Reads a file of either form in place of the catalogue: 1 when the whole file
    // was read; else 0 with the catalogue as it was, and the box that tells why
    // when the file could not be read or is damaged.
    platform::Reported<int> Import(const QString& path);
    // The first four bytes as a little-endian value; 0 when there are fewer, or
    // (with the open-failure box) when the file cannot be read.
    platform::Reported<int> ReadFileTag(const QString& path);
    platform::Reported<int> ReadFirstForm(const QString& path);
    platform::Reported<int> ReadSecondForm(const QString& path);
    // The whole catalogue in the second form, written through a temporary file
    // so that a failure keeps the old file: 1 on success, else 0 with its box.
    platform::Reported<int> WriteFile(const QString& path);

    // One entry as the palette grid shows it, its glyph or text at (x + 8, y + 8):
    // white when selected, else black, a tool in red; a text entry's text in
    // black in the font of its entry. A glyph goes by the painter's glyph rule
    // (without a painter, as the character of its code). The DC keeps its font.
    static void DrawEntry(CSymbolPainter* painter, gdi::CDcState& dc, int x, int y, const SymbolEntry& entry,
                          bool selected);

    // The symbol of an entry type + 1 (1 to 61); the caller owns it.
    static NewToolSymbol CreateSymbol(int tool, const SymbolToolContext& context);

    // The bar-line tool's code of the ending mark, the one bar-line entry that
    // makes a symbol.
    static constexpr std::int32_t kEndingMarkCode = 71;

    static constexpr std::uint32_t kFirstFormTag = 0x4D53564E;   // "NVSM"
    static constexpr std::uint32_t kSecondFormTag = 0x5453564E;  // "NVST"
    static constexpr std::int32_t kWrittenVersion = 1001;

private:
    // Null for an index out of range.
    const SymbolGroup* GroupAt(int group) const;
    const SymbolEntry* EntryAt(int group, int entry) const;
    platform::Reported<int> ReadForm(const QString& path, bool secondForm);

    std::vector<SymbolGroup> m_groups;
    std::int32_t m_extendedLayout = 0;
};

/*
 * Exercises CSymbolsLibrary, the palette's groups of symbol entries, from its built-in contents to
 * its file forms. Most tests are tables: each case builds a small library with GroupOf, makes one
 * call, and compares the result and the groups left behind. The library shows no message box
 * itself: it returns the box to show, and for deletions takes the user's answer as an argument, so
 * many tests also check that nothing was shown. The file tests write bytes by hand with CFileBytes
 * or through WriteFile, and expect a refused import to leave the groups as they were.
 */
#include "symbols/catalogue/SymbolsLibrary.h"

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

#include "platform/gdi/DcState.h"

#include "tests/editing/SymbolToolCases.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

using platform::MessageBoxRequest;
using platform::MsgButtons;
using platform::MsgResult;

namespace {

// The texts here are compared whole with what the library returns, punctuation included. This one
// serves both for a required group and for entries that may not be deleted.
const MessageBoxRequest kRequiredBox{QStringLiteral("当前符号组,是软件必须用的,不能删除!"), QStringLiteral("注意!")};
const MessageBoxRequest kDeleteGroupBox{QStringLiteral("删除当前选中的符号组,删除吗?"), QStringLiteral("注意!"),
                                        MsgButtons::YesNo};
const MessageBoxRequest kDeleteEntryBox{QStringLiteral("删除当前选中的符号,删除吗?"), QStringLiteral("注意!"),
                                        MsgButtons::YesNo};
// Reported when the file opens and its tag is known but its contents cannot be read through to the
// end.
const MessageBoxRequest kReadErrorBox{QStringLiteral("读文件时出错!"), QStringLiteral("警告")};
const MessageBoxRequest kOpenErrorBox{QStringLiteral("不能打开自定义符号文件,请核实是否已删除该文件!"),
                                      QStringLiteral("错误")};

QString ToQString(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Codes number the entries from 0 in their first order, so {0, 0, 0} gives codes 0, 1, 2 and a
// test can tell entries of the same type apart after an insertion.
SymbolGroup GroupOf(const char* name, std::int32_t required, std::initializer_list<std::int32_t> types) {
    SymbolGroup group{QString::fromUtf8(name), required, 0, {}};
    for (std::int32_t type : types) {
        SymbolEntry entry;
        entry.type = type;
        // Taken before the push, so the size is the index this entry is about to get.
        entry.code = static_cast<std::int32_t>(group.entries.size());
        group.entries.push_back(entry);
    }
    return group;
}

// A small catalogue whose every field differs from the defaults somewhere.
CSymbolsLibrary SampleCatalogue() {
    CSymbolsLibrary library;
    SymbolEntry entry;
    entry.type = kEntryCommand;
    entry.code = 1023;
    entry.size = 22;
    entry.placement = 3;
    entry.modifier = 2;
    entry.commandId = 1044;
    entry.extra1 = 7;
    // Negative here and in yOffset, so a file round trip that lost the sign would be noticed.
    entry.extra2 = -9;
    entry.shortcutKey = u'K';
    entry.bold = 1;
    entry.italic = 1;
    entry.xOffset = 5;
    entry.yOffset = -3;
    entry.face = QStringLiteral("Notavera Tljp");
    entry.text = QStringLiteral("渐强记号");
    // The second entry keeps its defaults, the second group has no entries, and the third is
    // neither required nor a page group, so reading has to cope with each of these shapes.
    library.Groups() = {SymbolGroup{QStringLiteral("常用符号"), 1, 0, {entry, SymbolEntry{}}},
                        SymbolGroup{QStringLiteral("页面符号"), 1, 1, {}}, GroupOf("自定义", 0, {0})};
    return library;
}

TEST(SymbolsLibraryTest, BuiltInCatalogueHoldsTheNineteenGroups) {
    const CSymbolsLibrary library;
    struct Expected {
        const char* name;
        std::int32_t required;
        std::int32_t page;
        std::size_t count;
        const char* firstFace;
        int firstCode;
    };
    // Columns: name, required flag, page flag, number of entries, then face and code of the first
    // entry. The order of the rows is the order of the groups.
    const Expected table[] = {
        {"常用符号", 1, 0, 39, "Notavera Tljp", 50}, {"符头替换", 1, 0, 2, "Notavera Tljp", 71},
        {"小节线", 1, 0, 18, "Notavera Symbol", 190}, {"装饰音", 0, 0, 16, "Notavera Symbol", 210},
        {"力度符号", 0, 0, 22, "Notavera Symbol", 33}, {"笛子", 0, 0, 16, "Notavera MinYue ChuiGuan", 33},
        {"唢呐", 0, 0, 22, "Notavera MinYue ChuiGuan", 59}, {"管子", 0, 0, 16, "Notavera MinYue ChuiGuan", 91},
        {"笙", 0, 0, 26, "Notavera MinYue ChuiGuan", 117}, {"拉弦乐器", 0, 0, 41, "Notavera MinYue LaXian", 33},
        {"柳琴", 0, 0, 34, "Notavera MinYue TanXian1", 33}, {"琵琶", 0, 0, 86, "Notavera MinYue TanXian1", 77},
        {"阮", 0, 0, 50, "Notavera MinYue TanXian1", 173}, {"扬琴", 0, 0, 39, "Notavera MinYue TanXian2", 33},
        {"三弦", 0, 0, 38, "Notavera MinYue TanXian2", 82}, {"月琴", 0, 0, 21, "Notavera MinYue TanXian2", 130},
        {"古筝", 0, 0, 30, "Notavera MinYue TanXian2", 161}, {"页面符号", 1, 1, 9, "Notavera Tljp", 96},
        {"自定义", 0, 0, 2, "Notavera Symbol", 33},
    };
    ASSERT_EQ(library.Groups().size(), std::size(table));
    std::size_t total = 0;
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const SymbolGroup& group = library.Groups()[i];
        SCOPED_TRACE(table[i].name);
        EXPECT_EQ(group.name, QString::fromUtf8(table[i].name));
        EXPECT_EQ(group.required, table[i].required);
        EXPECT_EQ(group.pageSymbols, table[i].page);
        // Stops here on a wrong count, because front() below needs at least one entry.
        ASSERT_EQ(group.entries.size(), table[i].count);
        EXPECT_EQ(group.entries.front().face, QString::fromLatin1(table[i].firstFace));
        EXPECT_EQ(group.entries.front().code, table[i].firstCode);
        for (const SymbolEntry& entry : group.entries) {
            // Built-in entries differ from a default entry in size (16 instead of 14), code and
            // face. Comparing the whole entry makes a change in some other field fail too.
            SymbolEntry expected;
            expected.size = 16;
            expected.code = entry.code;
            expected.face = entry.face;
            EXPECT_EQ(entry, expected);
        }
        total += group.entries.size();
    }
    // The sum of the count column, so a changed count in the table means changing this number as
    // well.
    EXPECT_EQ(total, 527u);
    // The runs keep the table's order, not ascending codes: 53 is followed by 58.
    const std::vector<SymbolEntry>& common = library.Groups()[0].entries;
    EXPECT_EQ(common[3].code, 53);
    EXPECT_EQ(common[4].code, 58);
    EXPECT_EQ(common[5].code, 54);
    // One group may mix faces: its first entry uses Notavera Tljp, this one Notavera Symbol.
    EXPECT_EQ(common[19].face, QStringLiteral("Notavera Symbol"));
    // The nine page symbols start at 96 and end at 113, so their codes are not one unbroken run,
    // which would end at 104.
    EXPECT_EQ(library.Groups()[17].entries.back().code, 113);
}

TEST(SymbolsLibraryTest, NewEntryDefaults) {
    const SymbolEntry entry;
    EXPECT_EQ(entry.type, 0);
    EXPECT_EQ(entry.size, 14);
    EXPECT_EQ(entry.commandId, 0);
    // With commandId 0 these are also the values an entry gets when it is read from a first-form
    // file, which does not store them.
    EXPECT_EQ(entry.extra1, -1);
    EXPECT_EQ(entry.extra2, -1);
    EXPECT_EQ(entry.face, QStringLiteral("宋体"));
    EXPECT_TRUE(entry.text.isEmpty());
}

// The result is the index to select next, or -1 when the answer is no or the index is out of
// range. Of three groups, deleting index 2 leaves two, so the selection steps back to 1; deleting
// index 1 moves the next group into its place, so 1 stays. The refused group gives 0, which here
// is also its own index.
TEST(SymbolsLibraryTest, DeleteGroupRules) {
    struct Case {
        const char* name;
        int index;
        std::optional<MessageBoxRequest> box; // what the user is shown first
        MsgResult answer;
        int result;
        std::vector<const char*> left;
    };
    const Case cases[] = {
        {"required group refused", 0, kRequiredBox, MsgResult::Ok, 0, {"必须", "甲", "乙"}},
        {"required group kept even on a yes", 0, kRequiredBox, MsgResult::Yes, 0, {"必须", "甲", "乙"}},
        {"last of several goes back one", 2, kDeleteGroupBox, MsgResult::Yes, 1, {"必须", "甲"}},
        {"middle keeps its index", 1, kDeleteGroupBox, MsgResult::Yes, 1, {"必须", "乙"}},
        {"no keeps the group", 2, kDeleteGroupBox, MsgResult::No, -1, {"必须", "甲", "乙"}},
        {"out of range", 3, std::nullopt, MsgResult::Yes, -1, {"必须", "甲", "乙"}},
        {"negative", -1, std::nullopt, MsgResult::Yes, -1, {"必须", "甲", "乙"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvtest::CScriptedMessageBoxes boxes;
        CSymbolsLibrary library;
        library.Groups() = {GroupOf("必须", 1, {}), GroupOf("甲", 0, {}), GroupOf("乙", 0, {})};
        // The two calls work as a pair: the caller asks which box to show, shows it, then passes
        // the answer on. DeleteGroup checks the required flag again itself, so a Yes cannot remove
        // a required group.
        EXPECT_EQ(library.DeleteGroupBox(c.index), c.box);
        EXPECT_EQ(library.DeleteGroup(c.index, c.answer), c.result);
        std::vector<QString> names;
        for (const SymbolGroup& group : library.Groups())
            names.push_back(group.name);
        std::vector<QString> expected;
        for (const char* name : c.left)
            expected.push_back(QString::fromUtf8(name));
        EXPECT_EQ(names, expected);
        EXPECT_TRUE(boxes.Shown().empty()) << "the palette shows the box";
    }
}

// What may be deleted depends on the entry's type, not on the group's required flag, which is 0
// here: glyph and text entries may go, the bar-line tool and command entries may not.
TEST(SymbolsLibraryTest, DeleteEntryRules) {
    struct Case {
        const char* name;
        int index;
        MsgResult answer;
        bool deleted;
        int indexAfter;
        MessageBoxRequest box;
    };
    // The group holds entries of types 0, 1, 60 and 61, in this order.
    const Case cases[] = {
        {"glyph entry", 0, MsgResult::Yes, true, 0, kDeleteEntryBox},
        {"bar-line tool", 1, MsgResult::Yes, false, 1, kRequiredBox},
        {"text entry", 2, MsgResult::Yes, true, 2, kDeleteEntryBox},
        {"command entry", 3, MsgResult::Yes, false, 3, kRequiredBox},
        {"answered no", 0, MsgResult::No, false, 0, kDeleteEntryBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvtest::CScriptedMessageBoxes boxes;
        CSymbolsLibrary library;
        library.Groups() = {GroupOf("组", 0, {kEntryGlyph, kEntryBarLine, kEntryText, kEntryCommand})};
        EXPECT_EQ(library.DeleteEntryBox(0, c.index), c.box);
        // DeleteEntry may change the index it is given, so it gets a copy and the case keeps the
        // original.
        int index = c.index;
        library.DeleteEntry(0, index, c.answer);
        EXPECT_EQ(library.Groups()[0].entries.size(), c.deleted ? 3u : 4u);
        // Deleting entry 2 of four leaves 2 pointing at the entry that followed it, so the index
        // does not change in this table.
        EXPECT_EQ(index, c.indexAfter);
        EXPECT_TRUE(boxes.Shown().empty()) << "the palette shows the box";
    }
}

TEST(SymbolsLibraryTest, DeletingTheLastEntryLowersTheIndex) {
    CSymbolsLibrary library;
    library.Groups() = {GroupOf("组", 0, {0, 0})};
    // Starts on the last of two entries. Deleting it leaves one, so the index falls to 0; deleting
    // that one empties the group, and the index stays at 0 rather than going to -1.
    int index = 1;
    library.DeleteEntry(0, index, MsgResult::Yes);
    EXPECT_EQ(index, 0);
    library.DeleteEntry(0, index, MsgResult::Yes);
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(library.Groups()[0].entries.empty());
    // Nothing left to delete: no question, and nothing happens.
    EXPECT_EQ(library.DeleteEntryBox(0, index), std::nullopt);
    // Group 5 does not exist: no box is returned, and the deletion below leaves the index alone.
    EXPECT_EQ(library.DeleteEntryBox(5, index), std::nullopt);
    library.DeleteEntry(0, index, MsgResult::Yes);
    library.DeleteEntry(5, index, MsgResult::Yes);
    EXPECT_EQ(index, 0);
}

// The new entry goes behind the given index, and the result is where it landed. An index past the
// end appends: 7 in a group of three gives 3. With -1 it goes in front. A result of 0 does not
// prove an insertion, because a group that does not exist gives 0 as well.
TEST(SymbolsLibraryTest, InsertEntryPlaces) {
    struct Case {
        const char* name;
        int group;
        int after;
        int result;
        std::vector<std::int32_t> codes; // of the first group after the insertion (new code 99)
    };
    const Case cases[] = {
        {"empty group", 1, 4, 0, {0, 1, 2}},
        {"after 7 in three", 0, 7, 3, {0, 1, 2, 99}},
        {"after the first", 0, 0, 1, {0, 99, 1, 2}},
        {"before all", 0, -1, 0, {99, 0, 1, 2}},
        {"no such group", 2, 0, 0, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSymbolsLibrary library;
        library.Groups() = {GroupOf("三", 0, {0, 0, 0}), GroupOf("空", 0, {})};
        SymbolEntry entry;
        entry.code = 99;
        EXPECT_EQ(library.InsertEntry(c.group, c.after, entry), c.result);
        std::vector<std::int32_t> codes;
        for (const SymbolEntry& e : library.Groups()[0].entries)
            codes.push_back(e.code);
        EXPECT_EQ(codes, c.codes);
        // The second group grows just when it is the target, so an entry put into the wrong group
        // is caught.
        EXPECT_EQ(library.Groups()[1].entries.size(), c.group == 1 ? 1u : 0u);
    }
}

std::vector<QString> Names(const CSymbolsLibrary& library) {
    std::vector<QString> names;
    for (const SymbolGroup& group : library.Groups())
        names.push_back(group.name);
    return names;
}

// AddGroup inserts behind the given index and returns the new group's place; both -1 and an index
// past the end append. That differs from InsertEntry, where -1 means the front. The moves return
// the group's new index, or the old one when it is already at that end.
TEST(SymbolsLibraryTest, AddAndMoveGroups) {
    enum Op { kAdd, kUp, kDown };
    struct Case {
        const char* name;
        Op op;
        int index;
        int result;
        std::vector<QString> names;
    };
    const QString a = QStringLiteral("A"), b = QStringLiteral("B"), c3 = QStringLiteral("C"), n = QStringLiteral("N");
    const Case cases[] = {
        {"add appended", kAdd, -1, 3, {a, b, c3, n}},
        {"add after the first", kAdd, 0, 1, {a, n, b, c3}},
        {"add after past the end", kAdd, 9, 3, {a, b, c3, n}},
        {"up from the top", kUp, 0, 0, {a, b, c3}},
        {"up from the bottom", kUp, 2, 1, {a, c3, b}},
        {"down from the bottom", kDown, 2, 2, {a, b, c3}},
        {"down from the top", kDown, 0, 1, {b, a, c3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSymbolsLibrary library;
        library.Groups() = {GroupOf("A", 0, {}), GroupOf("B", 0, {}), GroupOf("C", 0, {})};
        const int result = c.op == kAdd  ? library.AddGroup(n, c.index)
                           : c.op == kUp ? library.MoveGroupUp(c.index)
                                         : library.MoveGroupDown(c.index);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Names(library), c.names);
    }
    // A lone group is at the top and the bottom at once, so neither move may go anywhere.
    CSymbolsLibrary single;
    single.Groups() = {GroupOf("A", 0, {})};
    EXPECT_EQ(single.MoveGroupUp(0), 0);
    EXPECT_EQ(single.MoveGroupDown(0), 0);
}

// Tool numbers run one above the entry types: glyph type 0 is tool 1, text type 60 is tool 61 and
// command type 61 is tool 62.
TEST(SymbolsLibraryTest, CreateSymbolMakesEachEntryTypesSymbol) {
    // Each row gives the tool, the kind of rows, the code, the expected class and whether the
    // bar-line tool is armed. Tool 2 depends on the code: 71 makes an ending mark, while 190 makes
    // no symbol and arms the tool instead. Tool 7 depends on the rows, with a different class for
    // staff rows.
    const nvtest::ToolCase cases[] = {
        {"glyph", 1, kNumberedRows, 0, typeid(CSelfSymbolCtrls), false},
        {"ending mark", 2, kNumberedRows, 71, typeid(CBarLineCtrls), false},
        {"bar-line kind", 2, kNumberedRows, 190, std::nullopt, true},
        {"graph", 3, kNumberedRows, 53, typeid(CGraphCtrls), false},
        {"line", 4, kStaffRows, 57, typeid(CLineCtrl), false},
        {"tuplet", 5, kNumberedRows, 50, typeid(CArcNCtrl), false},
        {"label", 6, kNumberedRows, 51, typeid(CLabelCtrl), false},
        {"free note, numbered rows", 7, kNumberedRows, 52, typeid(CFreeNoteCtrl), false},
        {"free note, staff rows", 7, kStaffRows, 52, typeid(CFreeStaffNoteCtrl), false},
        {"ornament in staff rows too", 8, kStaffRows, 78, typeid(COrnamentCtrls), false},
        {"picture", 9, kNumberedRows, 56, typeid(CPictureCtrl), false},
        {"time signature: click tool only", 10, kNumberedRows, 79, std::nullopt, false},
        {"multi-bar rest: click tool only", 11, kNumberedRows, 167, std::nullopt, false},
        {"glyph symbol", 12, kNumberedRows, 215, typeid(CSymbolCtrls), false},
        {"no type", 13, kNumberedRows, 0, std::nullopt, false},
        {"text entry", 61, kNumberedRows, 50, typeid(CLabelCtrl), false},
        {"command entry", 62, kNumberedRows, 0, std::nullopt, false},
        {"nothing below 1", 0, kNumberedRows, 0, std::nullopt, false},
    };
    // Stands for a user who picks this file. The contexts below hold its address, so it has to
    // outlive the loop.
    nvtest::CFixedPicture picture(QStringLiteral("/p.png"));
    for (const nvtest::ToolCase& c : cases) {
        SCOPED_TRACE(c.what);
        SymbolToolContext context{c.rowKind, kOnPage, NewSymbolStyle{c.code, 0x00FF00}, &picture};
        const NewToolSymbol made = CSymbolsLibrary::CreateSymbol(c.tool, context);
        EXPECT_EQ(nvtest::ClassOf(made.symbol.get()), nvtest::ClassOf(c));
        EXPECT_EQ(made.armsBarLineTool, c.barLineTool);
        // Tool 2 is left out because the ending mark sets its own role and placement instead of
        // taking them from the context; that is checked after the loop.
        if (made.symbol && c.tool != 2) {
            EXPECT_EQ(made.symbol->GetPlacement(), c.rowKind);
            EXPECT_EQ(made.symbol->GetPageRole(), kOnPage);
        }
    }
    // The ending mark hangs on a tick of the numbered rows wherever it is made.
    const NewToolSymbol ending =
        CSymbolsLibrary::CreateSymbol(2, SymbolToolContext{kStaffRows, kOnPage, NewSymbolStyle{71, 0}, nullptr});
    // The lines below dereference the symbol, so the test cannot go on without it.
    ASSERT_NE(ending.symbol, nullptr);
    EXPECT_EQ(ending.symbol->GetPageRole(), kOnTick);
    EXPECT_EQ(ending.symbol->GetPlacement(), kNumberedRows);
    EXPECT_EQ(CSymbolsLibrary::CreateSymbol(9, SymbolToolContext{}).symbol, nullptr) << "no chooser, no picture";
    // An empty choice stands for a cancelled picture dialog, and no symbol may come of it.
    nvtest::CFixedPicture cancelled(std::nullopt);
    EXPECT_EQ(CSymbolsLibrary::CreateSymbol(9, SymbolToolContext{kNumberedRows, kOnTick, {}, &cancelled}).symbol,
              nullptr);
}

TEST(SymbolsLibraryTest, DrawEntryColoursAndFonts) {
    struct Case {
        const char* what;
        std::int32_t type;
        bool selected;
        std::uint32_t colour;
        QString text; // drawn
    };
    // Selection turns a glyph white, but a text entry stays black and a command keeps the tool
    // colour. Text entries draw their text, the others the character of their code.
    const Case cases[] = {
        {"glyph", kEntryGlyph, false, 0x000000, QStringLiteral("&")},
        {"selected glyph", kEntryGlyph, true, 0xFFFFFF, QStringLiteral("&")},
        {"tool", kEntryGraph, false, 0x2424FF, QStringLiteral("&")},
        {"selected command", kEntryCommand, true, 0x2424FF, QStringLiteral("&")},
        {"text entry", kEntryText, true, 0x000000, QStringLiteral("渐慢")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SymbolEntry entry;
        entry.type = c.type;
        // Character 38 is the ampersand, the text expected for the rows that draw their code.
        entry.code = 38;
        entry.size = 20;
        entry.bold = 1;
        entry.face = QStringLiteral("DejaVu Sans");
        entry.text = QStringLiteral("渐慢");
        gdi::CDcState dc;
        // A face other than the entry's, set with an unusual text colour, so the checks at the end
        // can tell whether DrawEntry put both back.
        const QFont before(QStringLiteral("DejaVu Serif"));
        dc.SelectFont(before);
        dc.SetTextColor(0x123456);

        CSymbolsLibrary::DrawEntry(nullptr, dc, 10, 20, entry, c.selected);

        // Needed before Commands()[0], and it also proves that each entry is drawn with one
        // command.
        ASSERT_EQ(dc.Commands().size(), 1u);
        const gdi::DrawCommand& drawn = dc.Commands()[0];
        EXPECT_EQ(drawn.text, c.text);
        EXPECT_EQ(drawn.colour, c.colour);
        EXPECT_EQ(drawn.face, QStringLiteral("DejaVu Sans"));
        EXPECT_TRUE(drawn.bold);
        EXPECT_EQ(dc.CurrentFont().font, before) << "the DC keeps its font";
        EXPECT_EQ(dc.GetTextColor(), 0x123456u);
    }
}

// Little-endian words and narrow strings, as the files hold them.
class CFileBytes {
public:
    // The lowest byte goes first: 1001, which is 0x3E9, becomes E9 03 00 00. Returning the object
    // lets a file be written as one chain of calls.
    CFileBytes& Word(std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    // Two bytes, for the shortcut key: u'K' becomes 4B 00.
    CFileBytes& Unit(std::uint16_t value) {
        bytes.push_back(static_cast<std::uint8_t>(value));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        return *this;
    }
    // The length word counts the closing NUL, so "G" is stored as 02 00 00 00 47 00.
    CFileBytes& Ascii(const char* text) {
        const std::string s(text);
        Word(static_cast<std::uint32_t>(s.size() + 1));
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
        return *this;
    }
    // Open to the tests, so that they can cut or replace bytes to spoil a file.
    nvtest::ByteVector bytes;
};

// The file functions return their failure boxes; none is shown while they run.
class SymbolsLibraryFileTest : public ::testing::Test {
protected:
    // Runs after each test of the fixture, so a box shown anywhere in the test body is caught
    // here.
    void TearDown() override { EXPECT_TRUE(m_boxes.Shown().empty()) << "the palette shows the boxes"; }

    // Imports the bytes into a catalogue of three groups, which must stay as it was.
    void ExpectImportRefused(const nvtest::ByteVector& bytes, const std::optional<MessageBoxRequest>& expectedBox) {
        // Starts from groups with known contents, so a half-finished read that had already changed
        // some of them would show in the comparison. An expectedBox without a value means the
        // refusal is silent.
        CSymbolsLibrary library = SampleCatalogue();
        const auto before = library.Groups();
        const platform::Reported<int> read = library.Import(ToQString(nvtest::SaveTestFile(bytes, ".smbl")));
        EXPECT_EQ(read.value, 0);
        EXPECT_EQ(read.box, expectedBox);
        EXPECT_EQ(library.Groups(), before);
    }

    nvtest::ByteVector WrittenSample() {
        const std::filesystem::path path = nvtest::TestFilePath(".smbl");
        CSymbolsLibrary library = SampleCatalogue();
        EXPECT_EQ(library.WriteFile(ToQString(path)).value, 1);
        return nvtest::LoadFile(path);
    }

    nvtest::CScriptedMessageBoxes m_boxes;
};

TEST_F(SymbolsLibraryFileTest, SecondFormRoundTripKeepsEveryField) {
    const std::filesystem::path path = nvtest::TestFilePath(".smbl");
    const CSymbolsLibrary written = SampleCatalogue();
    // Writes from a copy, so that written stays the untouched reference for the comparison.
    ASSERT_EQ(CSymbolsLibrary(written).WriteFile(ToQString(path)).value, 1);
    CSymbolsLibrary read;
    const platform::Reported<int> imported = read.Import(ToQString(path));
    ASSERT_EQ(imported.value, 1);
    EXPECT_EQ(imported.box, std::nullopt);
    // The reading library began with the nineteen built-in groups, so equality also shows that
    // Import replaces the groups instead of adding to them.
    EXPECT_EQ(read.Groups(), written.Groups());
}

TEST_F(SymbolsLibraryFileTest, SecondFormLayout) {
    const nvtest::ByteVector bytes = WrittenSample();
    CFileBytes head;
    // Twelve bytes open the file: the tag, the word 1001 and the group count, 3 for the sample.
    head.Word(CSymbolsLibrary::kSecondFormTag).Word(1001).Word(3);
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(nvtest::ByteVector(bytes.begin(), bytes.begin() + 12), head.bytes);
    // The first entry starts after the name "常用符号" (8 bytes + NUL) and the three words.
    const std::size_t entryStart = 12 + 4 + 9 + 12;
    // The first entry begins at byte 37. The four name characters take 8 bytes, where UTF-8 would
    // need 12 and shift everything after them. The x and y offsets are stored twice in a row, 16
    // bytes from byte 42 of the entry.
    CFileBytes offsets;
    offsets.Word(5).Word(static_cast<std::uint32_t>(-3)).Word(5).Word(static_cast<std::uint32_t>(-3));
    EXPECT_EQ(nvtest::ByteVector(bytes.begin() + entryStart + 42, bytes.begin() + entryStart + 58), offsets.bytes);
    CFileBytes key;
    key.Unit(u'K');
    // Eight words, 32 bytes, come before the key in this form; it takes two bytes, not four.
    EXPECT_EQ(nvtest::ByteVector(bytes.begin() + entryStart + 32, bytes.begin() + entryStart + 34), key.bytes);
}

TEST_F(SymbolsLibraryFileTest, FirstFormReadsWithoutCommandAndExtras) {
    CFileBytes file;
    // The group count follows the tag directly; the second form has the word 1001 in between.
    file.Word(CSymbolsLibrary::kFirstFormTag).Word(1);
    // After the group's name come the required flag, the page flag and the number of entries.
    file.Ascii("G").Word(1).Word(1).Word(1);
    // type, code, size, placement, modifier; key; bold, italic; offsets twice
    file.Word(3).Word(57).Word(18).Word(1).Word(1).Unit(u'Q').Word(1).Word(0);
    // The two offset pairs differ on purpose: the reader must pass over 1, 2 and keep 6, -4, as
    // the checks on xOffset and yOffset show.
    file.Word(1).Word(2).Word(6).Word(static_cast<std::uint32_t>(-4));
    file.Ascii("Notavera Tljp").Ascii("line");
    CSymbolsLibrary library;
    ASSERT_EQ(library.Import(ToQString(nvtest::SaveTestFile(file.bytes, ".smbl"))).value, 1);
    ASSERT_EQ(library.Groups().size(), 1u);
    const SymbolGroup& group = library.Groups()[0];
    EXPECT_EQ(group.name, QStringLiteral("G"));
    EXPECT_EQ(group.required, 1);
    EXPECT_EQ(group.pageSymbols, 1);
    ASSERT_EQ(group.entries.size(), 1u);
    const SymbolEntry& entry = group.entries[0];
    EXPECT_EQ(entry.type, 3);
    EXPECT_EQ(entry.code, 57);
    EXPECT_EQ(entry.size, 18);
    EXPECT_EQ(entry.placement, 1);
    EXPECT_EQ(entry.modifier, 1);
    // This form has no room for the command and the two extras, so the entry keeps its defaults
    // for them.
    EXPECT_EQ(entry.commandId, 0);
    EXPECT_EQ(entry.extra1, -1);
    EXPECT_EQ(entry.extra2, -1);
    EXPECT_EQ(entry.shortcutKey, u'Q');
    EXPECT_EQ(entry.bold, 1);
    EXPECT_EQ(entry.italic, 0);
    EXPECT_EQ(entry.xOffset, 6);
    EXPECT_EQ(entry.yOffset, -4);
    EXPECT_EQ(entry.face, QStringLiteral("Notavera Tljp"));
    EXPECT_EQ(entry.text, QStringLiteral("line"));
}

TEST_F(SymbolsLibraryFileTest, RefusedFilesLeaveTheCatalogue) {
    struct Case {
        const char* name;
        CFileBytes file;
        std::optional<MessageBoxRequest> box;
    };
    CFileBytes unknownTag, noGroups, firstNoGroups, hugeString, hugeGroups, hugeEntries, noNul, shortTag;
    unknownTag.Word(0x58585858).Word(1001).Word(1);
    noGroups.Word(CSymbolsLibrary::kSecondFormTag).Word(1001).Word(0);
    firstNoGroups.Word(CSymbolsLibrary::kFirstFormTag).Word(0);
    // Claims a string of almost 2 GB with twelve bytes behind it. The count must lead to a read
    // error, not be taken at its word.
    hugeString.Word(CSymbolsLibrary::kSecondFormTag).Word(1001).Word(1).Word(0x7FFFFFF0).Word(0).Word(0).Word(0);
    // The first group is complete and has no entries, so reading fails when it looks for a second
    // one.
    hugeGroups.Word(CSymbolsLibrary::kSecondFormTag).Word(1001).Word(0xFFFFFFFF).Ascii("G").Word(0).Word(0).Word(0);
    hugeEntries.Word(CSymbolsLibrary::kSecondFormTag).Word(1001).Word(1).Ascii("G").Word(0).Word(0).Word(0x10000000);
    // Keeps the first twelve bytes, the tag, 1001 and a group count of 1, and gives the group a
    // bad name.
    noNul = hugeEntries;
    noNul.bytes.resize(12);
    // The name claims two bytes, and both are 47, so its last byte is not the NUL that has to be
    // there.
    noNul.Word(2).Word(0x4747).Word(0).Word(0).Word(0);
    shortTag.bytes = {'N', 'V', 'S'};
    // Two kinds of refusal: with {} the import returns 0 and no box, as for an unknown tag, a file
    // too short for one or a group count of 0. Damage behind a known tag brings the read error
    // box.
    const Case cases[] = {
        {"unknown tag", unknownTag, {}},
        {"group count 0", noGroups, {}},
        {"first form, group count 0", firstNoGroups, {}},
        {"huge string count", hugeString, {kReadErrorBox}},
        {"huge group count", hugeGroups, {kReadErrorBox}},
        {"huge entry count", hugeEntries, {kReadErrorBox}},
        {"string without its NUL", noNul, {kReadErrorBox}},
        {"shorter than a tag", shortTag, {}},
        {"empty", CFileBytes{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectImportRefused(c.file.bytes, c.box);
    }
}

TEST_F(SymbolsLibraryFileTest, EveryTruncationLeavesTheCatalogue) {
    const nvtest::ByteVector whole = WrittenSample();
    // Starts at 4 because a file shorter than its tag is refused without a box. From there up to
    // one byte short of the whole file, each cut must give the read error.
    for (std::size_t size = 4; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        ExpectImportRefused(nvtest::ByteVector(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)),
                            {kReadErrorBox});
    }
}

TEST_F(SymbolsLibraryFileTest, MissingFileReportsTheOpenFailure) {
    // A path with no file behind it. Import and ReadFileTag must both report that as an open
    // failure, not as a bad file.
    const QString missing = ToQString(nvtest::MakeBadPath(nvtest::BadPath::kMissing, ".smbl"));
    CSymbolsLibrary library = SampleCatalogue();
    const auto before = library.Groups();
    const platform::Reported<int> read = library.Import(missing);
    EXPECT_EQ(read.value, 0);
    EXPECT_EQ(read.box, kOpenErrorBox);
    EXPECT_EQ(library.Groups(), before);
    const platform::Reported<int> tag = library.ReadFileTag(missing);
    EXPECT_EQ(tag.value, 0);
    EXPECT_EQ(tag.box, kOpenErrorBox);
}

TEST_F(SymbolsLibraryFileTest, FirstFormReaderChecksItsTag) {
    CSymbolsLibrary library = SampleCatalogue();
    const auto before = library.Groups();
    // Valid bytes in the second form, which Import would accept; the first-form reader has to
    // refuse them by their tag. It names the wrong type in a box, whereas Import refuses an
    // unknown tag silently.
    const QString secondForm = ToQString(nvtest::SaveTestFile(WrittenSample(), ".smbl"));
    const platform::Reported<int> read = library.ReadFirstForm(secondForm);
    EXPECT_EQ(read.value, 0);
    EXPECT_EQ(library.Groups(), before);
    const MessageBoxRequest wrongType{QStringLiteral("对不起,您打开的文件不是符号组数据类型,不能导入!"),
                                      QStringLiteral("提示")};
    EXPECT_EQ(read.box, wrongType);
}

TEST_F(SymbolsLibraryFileTest, FailedWritesReportAndKeepTheOldFile) {
    const std::filesystem::path existing = nvtest::SaveTestFile(nvtest::ByteVector{1, 2, 3}, ".smbl");

    CSymbolsLibrary empty;
    // Needed because a new library already holds the built-in groups.
    empty.RemoveAllGroups();
    const platform::Reported<int> nothing = empty.WriteFile(ToQString(existing));
    EXPECT_EQ(nothing.value, 0);
    EXPECT_EQ(nothing.box,
              (MessageBoxRequest{QStringLiteral("对不起,没有检测到对应当符号组数据,不能导出!"), QStringLiteral("提示")}));
    // With nothing to export the old file must keep its three bytes, so the refusal has to come
    // before the file is emptied.
    EXPECT_EQ(nvtest::LoadFile(existing), (nvtest::ByteVector{1, 2, 3}));

    CSymbolsLibrary library = SampleCatalogue();
    // The folder does not exist, so the file cannot be created there, and the failed write must
    // not leave one behind.
    const std::filesystem::path noFolder = existing.parent_path() / "no-such-folder" / "x.smbl";
    const platform::Reported<int> unsaved = library.WriteFile(ToQString(noFolder));
    EXPECT_EQ(unsaved.value, 0);
    // The exclamation mark is the full-width one, unlike the plain mark in the read error text.
    // The comparison is exact, so it has to stay that way.
    EXPECT_EQ(unsaved.box, (MessageBoxRequest{QStringLiteral("保存文件时出错！"), QStringLiteral("错误")}));
    EXPECT_FALSE(std::filesystem::exists(noFolder));
}

} // namespace

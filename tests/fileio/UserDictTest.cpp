/*
 * Checks the user dictionary, an ordered list of input and script pairs kept in a JSON file with a
 * version block. Tests write a document to one scratch file, load it through CUserDict and compare
 * the entries in order, or save a list and parse the file with JsonCpp, so that loader and saver
 * are also judged apart from each other. A return of 0 can mean a refused file, an empty
 * dictionary or a failed save, so the tests look at the entries, the file or the message box to
 * tell these apart.
 */
#include "fileio/UserDict.h"

#include "fileio/SafeFileWrite.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

// GoogleTest finds PrintTo by argument-dependent lookup, so each overload must stand in the
// namespace of its type: QString's here, the entry's in fileio.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace fileio {
void PrintTo(const UserDictEntry& entry, std::ostream* os) {
    *os << '(' << entry.input.toStdString() << ", " << entry.script.toStdString() << ')';
}
} // namespace fileio

namespace {

using fileio::CUserDict;
using fileio::UserDictEntry;
using Entries = std::vector<UserDictEntry>;

// A bare member without outer braces, so that Document can put further members beside it in the
// same object.
const std::string kVerInfo = R"("VerInfo": {"Web": "www.notavera.net", "Version": "1.0.0"})";

// A dictionary document with the right version block and the given members.
std::string Document(const std::string& members) {
    // The comma is added only when members follow: Document("") is an object holding the version
    // block alone.
    return "{" + kVerInfo + (members.empty() ? "" : ", " + members) + "}";
}

// The path stays the same within a test, so a later Write or save replaces the file an earlier
// step left there.
class UserDict : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test loads it. Binary mode keeps the bytes exactly as given, which the code-page test
        // relies on.
        std::ofstream(m_path, std::ios::binary) << text;
        return m_path;
    }
    // Parses without CUserDict, so a mistake shared by its saver and loader cannot hide in a round
    // trip.
    Json::Value ParseSaved() const {
        std::ifstream in(m_path, std::ios::binary);
        Json::Value root;
        std::string errors;
        EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, &errors)) << errors;
        return root;
    }

    std::filesystem::path m_path = nvtest::TestFilePath(".nvjn");
    CUserDict m_dict;
};

TEST_F(UserDict, LoadsNormalBeforeUserAndLooksUpRegardlessOfCase) {
    // "user" is written first, so the expected order, normal before user, cannot come from the
    // order in the text.
    Write(Document(R"("user": [{"input": "a", "script": "2"}, {"input": "b", "script": "3"}],
                      "normal": [{"input": "a", "script": "1"}])"));
    // Loading must replace the list: with this pair kept, there would be four entries instead of
    // three.
    m_dict.InsertUserDictEntry("old", "9");
    EXPECT_TRUE(CUserDict::CheckUserDictVersion(m_path));
    EXPECT_EQ(m_dict.LoadUserDict(m_path), 3);
    EXPECT_EQ(m_dict.Entries(), (Entries{{"a", "1"}, {"a", "2"}, {"b", "3"}}));

    QStringList scripts;
    EXPECT_EQ(m_dict.LookupUserDict("A", scripts), 2);
    EXPECT_EQ(scripts, (QStringList{"1", "2"}));
    // Nothing matches "c", yet 2 is returned: the result is the length of the list passed in,
    // which still holds "1" and "2" from the lookup before.
    EXPECT_EQ(m_dict.LookupUserDict("c", scripts), 2) << "appends to the list it is given";
    QStringList none;
    EXPECT_EQ(m_dict.LookupUserDict("", none), 0);
}

TEST_F(UserDict, RejectedFilesLeaveTheListAsItWas) {
    // Two of the texts carry a pair "x", which would show up in the entries if pairs were taken
    // before the version block is checked. An exception escaping from the parser, as for the deep
    // nesting, would fail the test too.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"wrong version",
         R"({"VerInfo": {"Web": "www.notavera.net", "Version": "1.0.1"}, "user": [{"input": "x", "script": "1"}]})"},
        {"version not a text", R"({"VerInfo": {"Web": "www.notavera.net", "Version": {"major": 1}}})"},
        {"other web site", R"({"VerInfo": {"Web": "www.example.org", "Version": "1.0.0"}})"},
        {"web site not a text", R"({"VerInfo": {"Web": ["www.notavera.net"], "Version": "1.0.0"}})"},
        {"no version block", R"({"user": [{"input": "x", "script": "1"}]})"},
        {"version block not an object", R"({"VerInfo": "1.0.0"})"},
        {"document not an object", std::string("[").append(Document("")).append("]")},
        {"not JSON", Document("\"user\": [")},
        {"empty file", ""},
        {"nested beyond the reader's limit", std::string(5000, '[') + std::string(5000, ']')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own dictionary with one known pair, because the return of 0 alone
        // does not show that the list was kept.
        CUserDict dict;
        dict.InsertUserDictEntry("a", "1");
        Write(c.text);
        EXPECT_FALSE(CUserDict::CheckUserDictVersion(m_path));
        EXPECT_EQ(dict.LoadUserDict(m_path), 0);
        EXPECT_EQ(dict.Entries(), (Entries{{"a", "1"}}));
    }
    // The last case left its file here; it has to go for the path to name nothing.
    std::filesystem::remove(m_path);
    EXPECT_FALSE(CUserDict::CheckUserDictVersion(m_path)) << "missing file";
    EXPECT_EQ(m_dict.LoadUserDict(m_path), 0);
}

// Of the four "user" elements the number 7 is dropped and three remain. A member that is missing
// or not a text reads as empty, so an entry with an empty input can be loaded although
// InsertUserDictEntry refuses one. A "normal" that is not an array adds nothing.
TEST_F(UserDict, OddElementsAndMembersAreReadAsFarAsTheyAreTexts) {
    Write(Document(R"("normal": {"input": "n", "script": "1"},
                      "user": [7, {"script": "2"}, {"input": "c", "script": 3},
                               {"input": "d", "script": "4", "more": 1}])"));
    m_dict.InsertUserDictEntry("old", "9");
    EXPECT_EQ(m_dict.LoadUserDict(m_path), 3);
    EXPECT_EQ(m_dict.Entries(), (Entries{{"", "2"}, {"c", ""}, {"d", "4"}}));

    // This 0 differs from that of a refused file: the document is valid, so the list is emptied
    // rather than kept.
    Write(Document(""));
    EXPECT_EQ(m_dict.LoadUserDict(m_path), 0);
    EXPECT_TRUE(m_dict.Entries().empty()) << "a dictionary without pairs empties the list";
}

// Unlike the lookup, the duplicate check is exact: letter case and a trailing space make a new
// pair. Of six calls, the repeated pair and the empty input add nothing, which leaves four.
TEST_F(UserDict, InsertKeepsEachExactPairOnce) {
    m_dict.InsertUserDictEntry("a", "1");
    m_dict.InsertUserDictEntry("a", "1");
    m_dict.InsertUserDictEntry("a", "2");
    m_dict.InsertUserDictEntry("A", "1");
    m_dict.InsertUserDictEntry("a", "1 ");
    m_dict.InsertUserDictEntry("", "5");
    EXPECT_EQ(m_dict.Entries(), (Entries{{"a", "1"}, {"a", "2"}, {"A", "1"}, {"a", "1 "}}));
}

TEST_F(UserDict, AddingAnExistingPairChangesNothingButStillSaves) {
    m_dict.InsertUserDictEntry("a", "1");
    // With the file gone, whatever is loaded below must have been written by the add that changed
    // nothing in the list.
    std::filesystem::remove(m_path);
    m_dict.AddUserDictEntry("a", "1", m_path);
    EXPECT_EQ(m_dict.Entries(), (Entries{{"a", "1"}}));

    CUserDict saved;
    EXPECT_EQ(saved.LoadUserDict(m_path), 1);
    EXPECT_EQ(saved.Entries(), m_dict.Entries());

    m_dict.AddUserDictEntry("b", "2", m_path);
    // Loading again into the same object gives 2, not 3, since the load replaces what it held.
    EXPECT_EQ(saved.LoadUserDict(m_path), 2);
    EXPECT_EQ(saved.Entries(), (Entries{{"a", "1"}, {"b", "2"}}));
}

// The section a pair came from is not kept. The order is, so "1" from "normal" still precedes "2"
// after the save.
TEST_F(UserDict, SavingPutsEveryPairUnderUser) {
    Write(Document(R"("normal": [{"input": "a", "script": "1"}], "user": [{"input": "a", "script": "2"}])"));
    ASSERT_EQ(m_dict.LoadUserDict(m_path), 2);
    EXPECT_EQ(m_dict.SaveUserDict(m_path), 2);

    const Json::Value root = ParseSaved();
    EXPECT_FALSE(root.isMember("normal"));
    EXPECT_EQ(root["VerInfo"]["Web"].asString(), "www.notavera.net");
    EXPECT_EQ(root["VerInfo"]["Version"].asString(), "1.0.0");
    const Json::Value& user = root["user"];
    ASSERT_EQ(user.size(), 2u);
    EXPECT_EQ(user[0]["input"].asString() + user[0]["script"].asString(), "a1");
    EXPECT_EQ(user[1]["input"].asString() + user[1]["script"].asString(), "a2");
}

// The count is 0, just as for a failed save, so the file itself is examined: it must hold an
// array, not a missing member, and pass the version check.
TEST_F(UserDict, AnEmptyListSavesAnEmptyUserArray) {
    EXPECT_EQ(m_dict.SaveUserDict(m_path), 0);
    const Json::Value root = ParseSaved();
    EXPECT_TRUE(root["user"].isArray());
    EXPECT_EQ(root["user"].size(), 0u);
    EXPECT_TRUE(CUserDict::CheckUserDictVersion(m_path));
}

TEST_F(UserDict, AFileThatCannotBeWrittenGivesNothing) {
    m_dict.InsertUserDictEntry("a", "1");
    // The parent folder does not exist, and the save must neither create it nor leave a file
    // behind.
    const std::filesystem::path nowhere = m_path.parent_path() / "no such folder" / "NvUserDict.nvjn";
    EXPECT_EQ(m_dict.SaveUserDict(nowhere), 0);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

// The windows' save: an empty list written is no failure; a file that cannot
// be written gives the box that names it.
TEST_F(UserDict, TheReportedSaveGivesTheBoxOnlyForAFileNotWritten) {
    // The value is the count of pairs written and the box is the sign of failure, so a 0 without a
    // box means an empty list was saved.
    const platform::Reported<int> empty = m_dict.SaveUserDictReported(m_path);
    EXPECT_EQ(empty.value, 0);
    EXPECT_FALSE(empty.box.has_value());
    EXPECT_TRUE(CUserDict::CheckUserDictVersion(m_path));

    m_dict.InsertUserDictEntry("a", "1");
    const platform::Reported<int> saved = m_dict.SaveUserDictReported(m_path);
    EXPECT_EQ(saved.value, 1);
    EXPECT_FALSE(saved.box.has_value());

    const std::filesystem::path nowhere = m_path.parent_path() / "no such folder" / "NvUserDict.nvjn";
    const platform::Reported<int> failed = m_dict.SaveUserDictReported(nowhere);
    EXPECT_EQ(failed.value, 0);
    // An assertion that stops the test, because the lines below dereference the box.
    ASSERT_TRUE(failed.box.has_value());
    EXPECT_EQ(*failed.box, fileio::FileWriteFailedBox(QString::fromStdString(nowhere.string())));
    EXPECT_TRUE(failed.box->text.contains(QString::fromStdString(nowhere.string())));
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

// The pair "a", "2" stands in both sections, and one call removes both copies, taking five entries
// to three. The survivors each differ from it in just one part: the script, the letter case or the
// input.
TEST_F(UserDict, DeletingRemovesEveryExactMatchAndNothingElse) {
    Write(Document(R"("normal": [{"input": "a", "script": "2"}],
                      "user": [{"input": "a", "script": "1"}, {"input": "a", "script": "2"},
                               {"input": "A", "script": "2"}, {"input": "b", "script": "2"}])"));
    ASSERT_EQ(m_dict.LoadUserDict(m_path), 5);
    m_dict.DeleteUserDictEntry("a", "2");
    EXPECT_EQ(m_dict.Entries(), (Entries{{"a", "1"}, {"A", "2"}, {"b", "2"}}));
    m_dict.DeleteUserDictEntry("c", "1");
    EXPECT_EQ(m_dict.Entries().size(), 3u);
}

// Every entry the typed input finds (letter case ignored) gives way to the one
// pair, at the first one's place; other inputs keep their order.
TEST_F(UserDict, ReplacingLeavesTheInputOneScriptAtItsFirstPlace) {
    struct Case {
        const char* what;
        Entries before;
        UserDictEntry pair;
        Entries after;
    };
    // In the third case the typed "A" matches "a", "A" and "a" at indexes 1, 3 and 4. Index 1
    // becomes the new pair, with the spelling as typed, and the other two go, so five entries
    // become three.
    const Case cases[] = {
        {"new input appended", {{"a", "1"}}, {"b", "2"}, {{"a", "1"}, {"b", "2"}}},
        {"script replaced in place", {{"a", "1"}, {"b", "2"}}, {"a", "3"}, {{"a", "3"}, {"b", "2"}}},
        {"all scripts of the input made one",
         {{"x", "0"}, {"a", "1"}, {"b", "2"}, {"A", "4"}, {"a", "5"}},
         {"A", "6"},
         {{"x", "0"}, {"A", "6"}, {"b", "2"}}},
        {"empty input refused", {{"a", "1"}}, {"", "2"}, {{"a", "1"}}},
    };
    for (const Case& c : cases) {
        CUserDict dict;
        // The starting list passes through the insert, so a case cannot begin with a repeated pair
        // or an empty input.
        for (const UserDictEntry& entry : c.before)
            dict.InsertUserDictEntry(entry.input, entry.script);
        dict.ReplaceUserDictEntry(c.pair.input, c.pair.script);
        EXPECT_EQ(dict.Entries(), c.after) << c.what;
    }
}

// The encoding is chosen for each text, not once for the file: in the second entry the input is
// read as UTF-8 while the script beside it falls back to the code page.
TEST_F(UserDict, TextsThatAreNotUtf8AreReadInTheAnsiCodePage) {
    // Written by an older version: GBK bytes straight inside the JSON strings.
    Write(Document("\"user\": [{\"input\": \"\xD6\xD0\xCE\xC4\", \"script\": \"\xD2\xF4\xB7\xFB\"},"
                   " {\"input\": \"\xE4\xB8\xAD\", \"script\": \"\xE4\xB8\"}]"));
    EXPECT_EQ(m_dict.LoadUserDict(m_path), 2);
    EXPECT_EQ(m_dict.Entries(), (Entries{{QString::fromUtf8("中文"), QString::fromUtf8("音符")},
                                        {QString::fromUtf8("中"), QString::fromUtf8("涓")}}))
        << "valid UTF-8 wins; a cut-off sequence is code-page text";

    QStringList scripts;
    EXPECT_EQ(m_dict.LookupUserDict(QString::fromUtf8("中文"), scripts), 1);
}

TEST_F(UserDict, NonAsciiPairsRoundTripAsUtf8) {
    const QString input = QString::fromUtf8("中文É");
    // The last character lies beyond U+FFFF, so QString holds it as a surrogate pair, which must
    // come out as one character.
    const QString script = QString::fromUtf8("1·2 \U0001D11E");
    m_dict.InsertUserDictEntry(input, script);
    ASSERT_EQ(m_dict.SaveUserDict(m_path), 1);

    const Json::Value root = ParseSaved();
    EXPECT_EQ(root["user"][0]["input"].asString(), "中文É");
    EXPECT_EQ(root["user"][0]["script"].asString(), "1·2 \U0001D11E");

    CUserDict loaded;
    EXPECT_EQ(loaded.LoadUserDict(m_path), 1);
    EXPECT_EQ(loaded.Entries(), (Entries{{input, script}}));
    QStringList scripts;
    // The stored input ends in a capital É and the typed one in é.
    EXPECT_EQ(loaded.LookupUserDict(QString::fromUtf8("中文é"), scripts), 1) << "case folds beyond ASCII";
}

} // namespace

/*
 * Checks the XML reader and writer that works as a cursor over a document, and the conversion of
 * XML texts to numbers. A test loads a file, moves to an element with XmlFindNext, steps into its
 * children with XmlEnter and back out with XmlLeave, and reads the tag, text or attributes where
 * the cursor stands. Entering puts the cursor before the first child, with no current element, so
 * a find has to follow before anything is read. Since all the moves share that one position, the
 * order of the calls in each test matters.
 */
#include "fileio/XmlDataFile.h"
#include "fileio/XmlDocument.h"

#include "tests/support/Bytes.h"
#include "tests/support/TestFiles.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <string>

namespace {

using nvtest::ByteVector;

ByteVector BytesOf(const std::string& text) { return ByteVector(text.begin(), text.end()); }

ByteVector Encoded(const char* encoding, const QString& text) {
    QStringEncoder encoder(encoding);
    // encode returns a lazy proxy; naming QByteArray as the type makes the conversion happen here.
    const QByteArray bytes = encoder.encode(text);
    return ByteVector(bytes.begin(), bytes.end());
}

class XmlDocument : public ::testing::Test {
protected:
    // The document loads by path, so the bytes go through a real file and its encoding detection
    // sees them unchanged.
    bool Load(const ByteVector& bytes) { return m_xml.XmlLoadFile(nvtest::SaveTestFile(bytes, ".xml")); }
    bool Load(const std::string& text) { return Load(BytesOf(text)); }

    CXmlDocument m_xml;
};

// A search never goes backwards, skips other names, and leaves the position
// where it was when it fails.
TEST_F(XmlDocument, SearchesGoForwardAndAFailedSearchStaysPut) {
    ASSERT_TRUE(Load("<root><a>1</a><b>2</b><a>3</a><c>4</c></root>"));
    ASSERT_TRUE(m_xml.XmlFindNext(QStringLiteral("root")));
    ASSERT_TRUE(m_xml.XmlEnter());
    ASSERT_TRUE(m_xml.XmlFindNext(QStringLiteral("b")));
    EXPECT_FALSE(m_xml.XmlFindNext(QStringLiteral("x")));
    EXPECT_EQ(m_xml.XmlTagName(), QStringLiteral("b"));
    // The search starts after "b", so it finds the second "a", with text 3. The failed search for
    // "b" that follows leaves the cursor there, which is why the unnamed search reaches "c".
    ASSERT_TRUE(m_xml.XmlFindNext(QStringLiteral("a")));
    EXPECT_EQ(m_xml.XmlElementText(), QStringLiteral("3"));
    EXPECT_FALSE(m_xml.XmlFindNext(QStringLiteral("b")));
    ASSERT_TRUE(m_xml.XmlFindNext());
    EXPECT_EQ(m_xml.XmlTagName(), QStringLiteral("c"));

    // Rewinding goes back before the first child of the same level, so the first "a" can be found
    // again.
    m_xml.XmlRewindLevel();
    ASSERT_TRUE(m_xml.XmlFindNext(QStringLiteral("a")));
    EXPECT_EQ(m_xml.XmlElementText(), QStringLiteral("1"));
}

TEST_F(XmlDocument, EnterLeaveTextsAttributesAndSavedPositions) {
    ASSERT_TRUE(Load("<score v=\"3.0\"><part id=\"P1\"><note>x<dot/></note><rest/></part>text</score>"));
    ASSERT_TRUE(m_xml.XmlFindNext(QStringLiteral("score")));
    EXPECT_EQ(m_xml.XmlAttributeText(QStringLiteral("v")), QStringLiteral("3.0"));
    EXPECT_EQ(m_xml.XmlAttributeText(QStringLiteral("missing")), QString());
    EXPECT_FALSE(m_xml.XmlLeave()) << "the top level has no parent";
    ASSERT_TRUE(m_xml.XmlEnter());
    ASSERT_TRUE(m_xml.XmlFindNext(QStringLiteral("part")));
    EXPECT_EQ(m_xml.XmlElementText(), QString()) << "its content is elements";
    // A saved position has a name and covers the depth too: restoring it from inside the part
    // returns to the part itself, one level up, as its id shows.
    ASSERT_TRUE(m_xml.XmlSavePosition(QStringLiteral("part")));
    ASSERT_TRUE(m_xml.XmlEnter());
    ASSERT_TRUE(m_xml.XmlFindNext(QStringLiteral("rest")));
    ASSERT_TRUE(m_xml.XmlRestorePosition(QStringLiteral("part")));
    EXPECT_EQ(m_xml.XmlAttributeText(QStringLiteral("id")), QStringLiteral("P1"));
    EXPECT_FALSE(m_xml.XmlRestorePosition(QStringLiteral("never saved")));
    ASSERT_TRUE(m_xml.XmlEnter());
    ASSERT_TRUE(m_xml.XmlFindNext(QStringLiteral("note")));
    // The note holds a text and then an element; the text before the child is what counts.
    EXPECT_EQ(m_xml.XmlElementText(), QStringLiteral("x"));
    // Leaving makes the parent the current element, not the one after it.
    ASSERT_TRUE(m_xml.XmlLeave());
    EXPECT_EQ(m_xml.XmlTagName(), QStringLiteral("part"));
    // The first enter goes into the part and stands before its children, so the second has nothing
    // to enter.
    EXPECT_FALSE(m_xml.XmlEnter() && m_xml.XmlEnter()) << "no current element to enter";
}

TEST_F(XmlDocument, EncodingsAreRecognised) {
    const QString text = QStringLiteral("小河淌水");
    const std::string utf8 = text.toStdString();
    struct Case {
        const char* name;
        ByteVector bytes;
    };
    // The byte order mark is put in by hand, because QStringEncoder writes none unless asked to.
    ByteVector bomUtf16 = {0xFF, 0xFE};
    const ByteVector body16 = Encoded("UTF-16LE", QStringLiteral("<t>") + text + QStringLiteral("</t>"));
    bomUtf16.insert(bomUtf16.end(), body16.begin(), body16.end());
    // The markup is ASCII, which has the same bytes in GBK, so only the text between the tags
    // needs encoding.
    ByteVector declaredGbk = BytesOf("<?xml version=\"1.0\" encoding=\"GBK\"?><t>");
    const ByteVector gbk = Encoded("GBK", text);
    declaredGbk.insert(declaredGbk.end(), gbk.begin(), gbk.end());
    for (const std::uint8_t c : std::string("</t>"))
        declaredGbk.push_back(c);
    // With neither a mark nor a declaration, the reader must notice that the bytes are not valid
    // UTF-8 and fall back to the code page.
    ByteVector undeclaredGbk = BytesOf("<t>");
    undeclaredGbk.insert(undeclaredGbk.end(), gbk.begin(), gbk.end());
    for (const std::uint8_t c : std::string("</t>"))
        undeclaredGbk.push_back(c);
    for (const Case& c : {Case{"UTF-8 with a mark", BytesOf("\xEF\xBB\xBF<t>" + utf8 + "</t>")},
                          Case{"UTF-8 recognised", BytesOf("<t>" + utf8 + "</t>")},
                          Case{"UTF-16 with a mark", bomUtf16}, Case{"declared GBK", declaredGbk},
                          Case{"GBK in the ANSI code page", undeclaredGbk}}) {
        SCOPED_TRACE(c.name);
        // The same object loads every case, so each load must drop the previous document and put
        // the cursor back at the top.
        ASSERT_TRUE(Load(c.bytes));
        ASSERT_TRUE(m_xml.XmlFindNext(QStringLiteral("t")));
        EXPECT_EQ(m_xml.XmlElementText(), text);
    }
}

// Nothing outside the document is ever read: the document type is skipped and an
// entity that names a file stays unexpanded.
TEST_F(XmlDocument, ExternalEntitiesAreNeverResolved) {
    // The file really exists and holds a telltale word, so an entity that was expanded would show
    // in the element's text.
    const std::filesystem::path secret = nvtest::SaveTestFile(BytesOf("secret"), ".secret");
    ASSERT_TRUE(Load("<?xml version=\"1.0\"?>\n<!DOCTYPE t SYSTEM \"" + secret.string() +
                     "\" [<!ENTITY x SYSTEM \"file://" + secret.string() + "\">]>\n<t>&x;&amp;</t>"));
    ASSERT_TRUE(m_xml.XmlFindNext(QStringLiteral("t")));
    EXPECT_FALSE(m_xml.XmlElementText().contains(QStringLiteral("secret")));
    // The predefined entity after the unexpanded one must still be decoded, so the rest of the
    // text is not lost.
    EXPECT_TRUE(m_xml.XmlElementText().endsWith(QStringLiteral("&")));
}

// A find after each failed load must simply fail as well, whether the file was empty, not XML or
// missing.
TEST_F(XmlDocument, FilesWithoutElementsLoadNothing) {
    EXPECT_FALSE(Load(std::string()));
    EXPECT_FALSE(m_xml.XmlFindNext());
    EXPECT_FALSE(Load("this is not XML"));
    EXPECT_FALSE(m_xml.XmlFindNext());
    EXPECT_FALSE(m_xml.XmlLoadFile(nvtest::TestFilePath(".missing.xml")));
    EXPECT_FALSE(m_xml.XmlFindNext());
}

TEST_F(XmlDocument, WritesThePrologAndAddsElementsInOrder) {
    ASSERT_TRUE(m_xml.XmlSetDocument(QStringLiteral("<?xml version=\"1.0\"?>\r\n<!DOCTYPE x PUBLIC \"p\" \"s\">\r\n")));
    ASSERT_TRUE(m_xml.XmlAddElement(QStringLiteral("list")));
    ASSERT_TRUE(m_xml.XmlEnter());
    // The ampersand and angle brackets must be escaped in the file, or the text would not read
    // back the same.
    ASSERT_TRUE(m_xml.XmlAddElement(QStringLiteral("b"), QStringLiteral("2 & <3>")));
    // After rewinding there is no current element; the next add must still go to the end, after
    // "b", not to the front.
    m_xml.XmlRewindLevel();
    ASSERT_TRUE(m_xml.XmlAddElement(QStringLiteral("c"), QStringLiteral("小")));
    const std::filesystem::path path = nvtest::TestFilePath(".xml");
    ASSERT_TRUE(m_xml.XmlSaveFile(path));

    const ByteVector saved = nvtest::LoadFile(path);
    const std::string text(saved.begin(), saved.end());
    // rfind with position 0 can match only at the start, so this tests a prefix: the prolog is
    // kept to the byte, line ends included, and the root follows at once.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\r\n<!DOCTYPE x PUBLIC \"p\" \"s\">\r\n<list>", 0), 0u) << text;
    CXmlDocument read;
    ASSERT_TRUE(read.XmlLoadFile(path));
    ASSERT_TRUE(read.XmlFindNext(QStringLiteral("list")) && read.XmlEnter());
    ASSERT_TRUE(read.XmlFindNext());
    EXPECT_EQ(read.XmlTagName(), QStringLiteral("b")) << "appended after the other, with no current element";
    EXPECT_EQ(read.XmlElementText(), QStringLiteral("2 & <3>"));
    ASSERT_TRUE(read.XmlFindNext());
    EXPECT_EQ(read.XmlElementText(), QStringLiteral("小"));
}

// The three conversions differ on "1.5e2": the integer one stops at the point and gives 1, the
// real one gives 150.0, and the truncated one cuts that real to 150. Cutting goes toward zero, so
// "-2.5" gives -2. A text with no leading number gives 0, "0x1F" stops at the x, and values too
// large for an int are held at 2147483647.
TEST(XmlNumbers, TextsConvertByTheirLeadingNumber) {
    struct Case {
        const char* text;
        int integer;
        double real;
        int truncated;
    };
    for (const Case& c : {Case{"12", 12, 12.0, 12}, Case{" -7", -7, -7.0, -7}, Case{"12.7", 12, 12.7, 12},
                          Case{"99.9", 99, 99.9, 99}, Case{"-2.5", -2, -2.5, -2}, Case{"1.5e2", 1, 150.0, 150},
                          Case{".5", 0, 0.5, 0}, Case{"+3x", 3, 3.0, 3}, Case{"word", 0, 0.0, 0}, Case{"", 0, 0.0, 0},
                          Case{"0x1F", 0, 0.0, 0}, Case{"99999999999", 2147483647, 99999999999.0, 2147483647}}) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(CXmlDataFile::TextToInt(text), c.integer);
        EXPECT_DOUBLE_EQ(CXmlDataFile::TextToReal(text), c.real);
        EXPECT_EQ(CXmlDataFile::TextToTruncatedInt(text), c.truncated);
    }
}

} // namespace

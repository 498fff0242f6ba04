/*
 * Checks how a font description is stored, copied and turned into a Qt font. The description keeps
 * the face name and height as saved, while realising it may pick another installed face, so tests
 * compare the description and the realised font separately. A font is described or scaled first
 * and realised afterwards; the stored record depends on the file version and its memory form does
 * not. Expected families assume that the DejaVu and Noto faces are installed.
 */
#include "model/ScoreFont.h"

#include "platform/TextError.h"
#include "tests/support/Bytes.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

namespace {

using nvtest::ByteVector;

// Realising fonts needs the application's font database.
class ScoreFont : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Qt allows one application object at a time, so an existing one is used and s_application
        // then stays empty.
        if (QCoreApplication::instance() == nullptr) {
            // QGuiApplication keeps references to argc and argv, so they must outlive this
            // function; hence the statics.
            static int argc = 1;
            static char name[] = "nv_model_tests";
            static char* argv[] = {name, nullptr};
            s_application = std::make_unique<QGuiApplication>(argc, argv);
        }
    }
    // Before the program's own statics go, which the application still uses.
    static void TearDownTestSuite() { s_application.reset(); }

    static LogFont Face(const char* face, int height) {
        LogFont font;
        font.height = height;
        font.charset = LogFont::kDefaultCharset;
        font.SetFaceName(QString::fromUtf8(face));
        return font;
    }
    static midi::FileContext InVersion(std::uint16_t version) {
        midi::FileContext context;
        context.version = version;
        return context;
    }
    static ByteVector Written(const CScoreFont& font, std::uint16_t version) {
        std::ostringstream os;
        font.Write(os, InVersion(version));
        return nvtest::BytesOf(os);
    }

    static inline std::unique_ptr<QGuiApplication> s_application;
};

// Records take 104 bytes up to version 809, 112 from 810 and 116 from 902, where the 4 further
// bytes hold the text colour. The cases sit on both sides of each step.
TEST_F(ScoreFont, RecordSizeFollowsTheVersion) {
    CScoreFont font(1.0f);
    for (auto [version, size] : {std::pair{1200, 116u}, {902, 116u}, {901, 112u}, {860, 112u}, {810, 112u}, {809, 104u}})
        EXPECT_EQ(Written(font, static_cast<std::uint16_t>(version)).size(), size) << version;
}

TEST_F(ScoreFont, RecordRoundTripsAndOlderRecordsLeaveTheirFields) {
    CScoreFont font(0.75f);
    LogFont description = Face("DejaVu Sans", 24);
    description.weight = 700;
    description.pitchAndFamily = 34;
    font.CreateScaled(description, 0.75f);
    font.SetVertical(1);
    font.SetTextColor(0x00FF8000u);
    const ByteVector bytes = Written(font, 1200);

    CScoreFont copy(1.0f);
    std::istringstream is = nvtest::InputOf(bytes);
    copy.Read(is, InVersion(1200));
    EXPECT_EQ(copy.GetDescription(), font.GetDescription());
    EXPECT_EQ(copy.GetBaseHeight(), 24);
    EXPECT_EQ(copy.GetTextColor(), 0x00FF8000u);
    EXPECT_EQ(Written(copy, 1200), bytes);

    CScoreFont older(1.0f);
    // A colour other than 0 shows that reading an older record resets the colour, and does not
    // merely leave it alone.
    older.SetTextColor(0x123456u);
    older.SetVertical(1);
    std::istringstream v880 = nvtest::InputOf(Written(font, 880));
    older.Read(v880, InVersion(880));
    EXPECT_EQ(older.GetTextColor(), 0u) << "records before 902 have no colour";
    // The source font is vertical, so a 0 that survives the next read shows that the flag was not
    // taken from the record.
    older.SetVertical(0);
    std::istringstream v809 = nvtest::InputOf(Written(font, 809));
    older.Read(v809, InVersion(809));
    EXPECT_EQ(older.IsVertical(), 0) << "records up to 809 leave the vertical flag";
    EXPECT_EQ(older.GetDescription(), font.GetDescription());
}

TEST_F(ScoreFont, MemoryRecordHasEverythingAndIsChecked) {
    CScoreFont font(2.0f);
    LogFont description = Face("DejaVu Serif", 16);
    font.CreateScaled(description, 2.0f);
    font.SetTextColor(0xFFu);
    std::vector<std::uint8_t> buffer(CScoreFont::GetBufferSize());
    int offset = 0;
    font.WriteToBuffer(buffer, offset);
    EXPECT_EQ(offset, 116);

    CScoreFont copy(1.0f);
    offset = 0;
    copy.ReadFromBuffer(buffer, offset);
    EXPECT_EQ(copy.GetDescription(), font.GetDescription());
    EXPECT_EQ(copy.GetTextColor(), 0xFFu);
    EXPECT_FLOAT_EQ(copy.GetScale(), 2.0f);

    // From offset 4 the buffer no longer holds a full record. The read throws and leaves the
    // offset where it was, so a caller can tell where it failed.
    offset = 4;
    EXPECT_THROW(copy.ReadFromBuffer(buffer, offset), platform::CTextError);
    EXPECT_EQ(offset, 4);
}

TEST_F(ScoreFont, KoreanTextDependsOnFaceVersionAndDirection) {
    struct Case {
        const char* face;
        int pitchAndFamily, vertical, version;
        bool korean;
    };
    // The cases vary one input at a time around a face. For 宋体 the same face gives false with
    // family 0 or 17 and true with 34, and the vertical flag makes it true even at version 950,
    // where Malgun Gothic gives false.
    for (const Case& c : {Case{"Malgun Gothic", 0, 0, 1200, true}, Case{"Malgun Gothic", 0, 0, 950, false},
                          Case{"宋体", 0, 0, 1200, false}, Case{"宋体", 0, 0, 950, false},
                          Case{"宋体", 34, 0, 980, true}, Case{"宋体", 17, 0, 990, false},
                          Case{"Batang Old", 0, 0, 1000, true}, Case{"宋体", 0, 1, 950, true}}) {
        CScoreFont font(1.0f);
        LogFont description = Face(c.face, 16);
        description.pitchAndFamily = static_cast<std::uint8_t>(c.pitchAndFamily);
        font.CreateScaled(description, 1.0f);
        font.SetVertical(c.vertical);
        EXPECT_EQ(font.IsKoreanFont(c.version), c.korean) << c.face << " " << c.version;
    }
}

TEST_F(ScoreFont, AMissingFaceKeepsItsNameAndDrawsInTheFallback) {
    CScoreFont font(1.0f);
    LogFont description = Face("No Such Face Anywhere", 20);
    font.CreateScaled(description, 1.0f);
    const QFont& realised = font.CreateFont();
    EXPECT_EQ(font.GetDescription().FaceName(), "No Such Face Anywhere") << "a saved song keeps its fonts";
    // QFontInfo reports the family actually drawn in, not the one asked for, so both sides are
    // compared after the font database has resolved them.
    EXPECT_EQ(QFontInfo(realised).family(), QFontInfo(QFont(QString::fromUtf8("宋体"))).family());
    // The second font goes through the same CreateScaled but without CreateFont, so equal bytes
    // show that CreateFont leaves the saved description alone.
    EXPECT_EQ(Written(font, 1200), [] {
        CScoreFont same(1.0f);
        LogFont named = Face("No Such Face Anywhere", 20);
        same.CreateScaled(named, 1.0f);
        return Written(same, 1200);
    }()) << "realising changes nothing that is saved";

    CScoreFont installed(1.0f);
    LogFont dejavu = Face("DejaVu Sans", 20);
    installed.CreateScaled(dejavu, 1.0f);
    EXPECT_EQ(QFontInfo(installed.CreateFont()).family(), "DejaVu Sans");
}

TEST_F(ScoreFont, WindowsFacesKeepTheirNamesAndDrawInTheirStandIns) {
    struct Case {
        const char* face;
        const char* drawnIn;
    };
    for (const Case& c : {Case{"Arial", "DejaVu Sans"}, Case{"Fixedsys", "DejaVu Sans Mono"},
                          Case{"宋体", "Noto Serif CJK SC"}}) {
        CScoreFont font(1.0f);
        font.Describe(Face(c.face, -16));
        EXPECT_EQ(QFontInfo(font.CreateFont()).family(), QString::fromUtf8(c.drawnIn)) << c.face;
        EXPECT_EQ(font.GetDescription().FaceName(), QString::fromUtf8(c.face));
    }
}

TEST_F(ScoreFont, HeightsAreReadAsGdiReadsThem) {
    CScoreFont em(1.0f);
    em.Describe(Face("DejaVu Sans", -20));
    EXPECT_EQ(em.CreateFont().pixelSize(), 20) << "a negative height is the em";

    CScoreFont cell(1.0f);
    // The cell is ascent plus descent, which is larger than the em, so a cell of 20 needs a pixel
    // size below 20. The tolerance of 1 allows for whole pixel sizes.
    cell.Describe(Face("DejaVu Sans", 20));
    const QFontMetrics metrics(cell.CreateFont());
    EXPECT_NEAR(metrics.height(), 20, 1) << "a positive height is the cell";
    EXPECT_LT(cell.CreateFont().pixelSize(), 20);

    CScoreFont unset(1.0f);
    unset.Describe(Face("DejaVu Sans", 0));
    EXPECT_EQ(unset.CreateFont().pixelSize(), 16) << "GDI's default size";
}

TEST_F(ScoreFont, WidthSquashesAndWeightAndItalicCarryOver) {
    LogFont description = Face("DejaVu Sans", -20);
    // Measured while the width is still 0, so this is the face's own average width; half of it
    // then asks for a squashed font.
    const int natural = CScoreFont::MeasureAverageWidth(description);
    description.width = natural / 2;
    description.weight = 700;
    description.italic = 1;
    CScoreFont font(1.0f);
    font.Describe(description);
    const QFont& realised = font.CreateFont();
    EXPECT_NEAR(QFontMetrics(realised).averageCharWidth(), natural / 2, 2);
    EXPECT_EQ(realised.weight(), QFont::Bold);
    EXPECT_TRUE(realised.italic());
}

TEST_F(ScoreFont, PointFontsAreMadeAt96Dpi) {
    // The size is in tenths of a point: 160 is 16 points, and 16 * 96 / 72 = 21.33 pixels. The
    // height comes out negative because it is an em height; 240 gives exactly 32.
    EXPECT_EQ(LogFont::PointFont(160, QStringLiteral("Arial"), false, false).height, -21) << "21.33 px rounds down";
    EXPECT_EQ(LogFont::PointFont(240, QStringLiteral("Arial"), false, false).height, -32);
    const LogFont bold = LogFont::PointFont(120, QString(40, QLatin1Char('x')), true, true);
    // A LogFont face name has room for 32 characters including the terminator, so 40 are cut to
    // 31.
    EXPECT_EQ(bold.FaceName().size(), 31);
    EXPECT_EQ(bold.weight, 700);
    EXPECT_EQ(bold.italic, 1);
    EXPECT_EQ(bold.charset, LogFont::kDefaultCharset);

    CScoreFont font(1.0f);
    GlyphFontSpec entry;
    entry.pointSize = 24;
    entry.faceName = QStringLiteral("DejaVu Sans");
    entry.bold = 1;
    EXPECT_EQ(font.SetPointFont(entry), 1);
    // The font was never given a LogFont, so CreateFont falls back to 16 pixels. The point font,
    // here in whole points, gives 24 * 96 / 72 = 32 and is realised on its own.
    EXPECT_EQ(font.CreateFont().pixelSize(), 16) << "the LogFont description is not the point font";
    EXPECT_EQ(font.RecreatePointFont().pixelSize(), 32);
    EXPECT_EQ(font.RecreatePointFont().weight(), QFont::Bold);
    CScoreFont copy(1.0f);
    copy.CopyFrom(font);
    EXPECT_EQ(copy.GetPointFont(), entry);
}

TEST_F(ScoreFont, CatalogueTextEntriesSetTheirFieldsAndKeepTheRest) {
    struct Case {
        int height, bold, italic;
        std::int32_t weight;
        std::uint8_t italicByte;
    };
    for (const Case& c : {Case{24, 1, 0, 700, 0}, Case{-18, 0, 1, 400, 1}}) {
        CScoreFont font(0.8f);
        // The starting values differ from what the entry sets, so a field that was skipped or
        // wrongly overwritten would show.
        LogFont before = Face("DejaVu Serif", 40);
        before.escapement = -900;
        before.width = 7;
        before.underline = 1;
        before.charset = 134;
        before.weight = 900;
        font.Describe(before);
        const QFont& realised = font.SetFromSymbolEntry(c.height, c.bold, c.italic, QStringLiteral("DejaVu Sans"));
        EXPECT_TRUE(font.IsRealised());
        EXPECT_EQ(realised.family(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(realised.italic(), c.italic != 0);
        const LogFont& after = font.GetDescription();
        EXPECT_EQ(after.height, c.height);
        // The weight is replaced in both cases: bold gives 700 and its absence 400, not the
        // earlier 900.
        EXPECT_EQ(after.weight, c.weight);
        EXPECT_EQ(after.italic, c.italicByte);
        EXPECT_EQ(after.charset, LogFont::kDefaultCharset);
        EXPECT_EQ(after.FaceName(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(font.GetBaseHeight(), c.height);
        EXPECT_EQ(font.GetScale(), 0.8f) << "the squash is not the entry's";
        EXPECT_EQ(after.escapement, -900) << "fields the entry does not name stay";
        EXPECT_EQ(after.width, 7);
        EXPECT_EQ(after.underline, 1);
    }
}

TEST_F(ScoreFont, ScalingKeepsTheBaseHeightAndPinsTheWidth) {
    CScoreFont font(1.0f);
    LogFont description = Face("DejaVu Sans", 30);
    // CreateScaled changes the description passed to it, so the average width has to be measured
    // before the call.
    const int average = CScoreFont::MeasureAverageWidth(description);
    ASSERT_GT(average, 0);
    font.CreateScaled(description, 1.0f);
    EXPECT_EQ(description.width, average) << "pinned even without squashing";
    EXPECT_TRUE(font.IsRealised());

    LogFont squashed = Face("DejaVu Sans", 30);
    // The scale halves the height from 30 to 15, while the width stays pinned to the average
    // measured at 30. Without the pin the glyphs would shrink in both directions instead of being
    // squashed. The base height remains 30, so a later scaling can start from the unscaled size.
    EXPECT_EQ(font.CreateScaled(squashed, 0.5f), 92);
    EXPECT_EQ(squashed.height, 15);
    EXPECT_EQ(squashed.width, average);
    EXPECT_EQ(font.GetBaseHeight(), 30);
    EXPECT_EQ(font.GetDescription(), squashed);
}

TEST_F(ScoreFont, CopyTakesTheDescriptionAndFreesTheSource) {
    CScoreFont source(0.8f);
    LogFont description = Face("No Such Face Anywhere", 20);
    source.CreateScaled(description, 0.8f);
    source.SetTextColor(0xABCDEFu);
    CScoreFont copy(1.0f);
    // CopyFrom takes its source by reference and changes it: the source gives up its realised
    // font, and the copy realises its own from the description.
    copy.CopyFrom(source);
    EXPECT_FALSE(source.IsRealised());
    EXPECT_TRUE(copy.IsRealised());
    EXPECT_EQ(copy.GetDescription().FaceName(), "No Such Face Anywhere");
    EXPECT_EQ(QFontInfo(copy.Font()).family(),
              QFontInfo(QFont(QString::fromUtf8("宋体"))).family());
    EXPECT_FLOAT_EQ(copy.GetScale(), 0.8f);
    EXPECT_EQ(copy.GetTextColor(), 0xABCDEFu);
}

} // namespace

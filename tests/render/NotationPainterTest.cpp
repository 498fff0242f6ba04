/*
 * Checks music fonts and drawing at two levels: as commands recorded by a device context that has
 * no real painter behind it, and as pixels or outlines where the shape of a glyph matters. Many
 * tests share one painter, and the loaded fonts and the log outlast a single test, so counters are
 * compared before and after and a test that unloads the fonts must load them again. Tests about
 * when the fonts are made, or that alter one, build painters of their own. The last test turns to
 * the shared pens, fonts and play-line settings.
 */
#include "render/NotationPainter.h"

#include "model/InstrumentGroups.h"
#include "render/DrawContext.h"
#include "render/EmptyScoreHost.h"
#include "render/GlyphTable.h"
#include "render/MusicFonts.h"
#include "render/NvRes.h"
#include "platform/AppPaths.h"
#include "tests/render/GlyphImages.h"
#include "tests/support/TestFiles.h"
#include "tests/support/SharedPainter.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using gdi::DrawCommand;

// The font description takes tenths of a point, so 24 points are passed as 240.
CScoreFont PointFont(const char* face, int points) {
    CScoreFont font(1.0f);
    font.Describe(LogFont::PointFont(points * 10, QString::fromUtf8(face), false, false));
    return font;
}

// Takes each table entry through three stages: the face has the character, the painter records it
// as text, and the drawn pixels agree with what the table says about ink.
TEST(MusicFonts, EveryTableCodeIsInItsFaceAndLeavesInk) {
    CNotationPainter& painter = nvtest::SharedPainter();
    ASSERT_FALSE(painter.TakeFontLoadFailure()) << "the built-in fonts load";
    const auto glyphs = render::MusicGlyphs();
    // Keeps the loop from passing on an empty or badly cut table.
    ASSERT_GT(glyphs.size(), 100u);
    for (const render::GlyphEntry& glyph : glyphs) {
        CScoreFont font = PointFont(glyph.face, 24);
        // Qt quietly substitutes another family for one it lacks, and the checks below would then
        // be answered by the wrong font. QFontInfo gives the family really in use.
        ASSERT_EQ(QFontInfo(font.Font()).family(), QString::fromLatin1(glyph.face)) << "the face is loaded";
        const QRawFont raw = QRawFont::fromFont(font.Font());
        // A code must be reachable both in the private use area and at its plain value: code 207,
        // for instance, at U+F0CF and at U+00CF.
        EXPECT_TRUE(raw.supportsCharacter(QChar(static_cast<char16_t>(0xF000 + glyph.code))))
            << glyph.face << " " << glyph.code << " " << glyph.meaning;
        EXPECT_TRUE(raw.supportsCharacter(QChar(static_cast<char16_t>(glyph.code)))) << glyph.face << " " << glyph.code;

        gdi::CDcState dc;
        dc.SelectFont(font.Font());
        painter.DrawGlyph(&dc, 0, 0, glyph.code);
        ASSERT_EQ(dc.Commands().size(), 1u);
        // A code the painter cannot map would be recorded as a placeholder, also one command, so
        // the count alone does not settle it.
        EXPECT_EQ(dc.Commands()[0].kind, DrawCommand::Kind::Text) << glyph.face << " " << glyph.code;

        const QRect ink = nvtest::InkBounds(nvtest::DrawTableGlyph(glyph, 24, 160, 40));
        // Works both ways: a glyph marked as inked must leave pixels, and one marked as blank must
        // leave none.
        EXPECT_EQ(!ink.isEmpty(), glyph.inked) << glyph.face << " " << glyph.code << " " << glyph.meaning;
    }
}

TEST(MusicFonts, TheTwoNamedFilesAreAmongTheFontFiles) {
    const auto files = render::MusicFontFiles();
    // The names are wrapped in QLatin1String so that the characters are compared and not the
    // pointers.
    for (const char* name : {"Notavera.ttf", "NotaveraFont1.ttf"})
        EXPECT_NE(
            std::find_if(files.begin(), files.end(), [name](const char* file) { return QLatin1String(file) == name; }),
            files.end())
            << name;
}

// At 96 dots per inch 24 points are 32 pixels, and a staff space is a quarter of that, hence the
// 8. Notes sit on their line or space only if the head is centred on the baseline.
TEST(MusicFonts, AFilledHeadAt24PointIsOneStaffSpaceHighOnItsBaseline) {
    // Called for its effect and not its result: the fonts have to be loaded before a face is asked
    // for by name.
    nvtest::SharedPainter();
    const render::GlyphEntry head{"Notavera Staff", 207, "filled note head", true};
    const QImage image = nvtest::DrawTableGlyph(head, 24, 160, 40);
    const QRect ink = nvtest::InkBounds(image);
    EXPECT_NEAR(ink.height(), 8, 1);
    CScoreFont font = PointFont("Notavera Staff", 24);
    // The glyph is placed by the top of its cell, here 40, so the baseline lies one ascent lower.
    const int baseline = 40 + QFontMetrics(font.Font()).ascent();
    EXPECT_NEAR((ink.top() + ink.bottom()) / 2.0, baseline, 1.0) << "heads are centred on the baseline";
}

// The glyph a face shows for a symbol code, reached as the program's buttons
// reach it: at U+F000 plus the code. Index 0 is the face's missing glyph.
quint32 SymbolGlyphIndex(const QRawFont& raw, int code) {
    // One character should give exactly one index. Any other number of indexes is treated like a
    // missing glyph.
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(static_cast<char16_t>(0xF000 + code))));
    return glyphs.size() == 1 ? glyphs.front() : 0;
}

// The note-entry buttons' dotted glyphs are the glyph they dot with one more
// dot after it: the dotted half is the half's outline and a dot, the double
// dot the single dot and another.
TEST(MusicFonts, ADottedEntryGlyphIsTheGlyphItDotsAndOneDotMore) {
    nvtest::SharedPainter();
    const QRawFont raw = QRawFont::fromFont(PointFont("Notavera Tljp", 24).Font());
    // A code the face lacks gives an empty path, not the outline of the missing-glyph box, so the
    // check for emptiness below catches it.
    const auto outline = [&raw](int code) {
        const quint32 glyph = SymbolGlyphIndex(raw, code);
        return glyph != 0 ? raw.pathForGlyph(glyph) : QPainterPath();
    };
    // Each closed outline in a path begins with a move, so counting the moves counts the outlines.
    // A dot adds one.
    const auto contours = [](const QPainterPath& path) {
        int count = 0;
        for (int i = 0; i < path.elementCount(); ++i)
            count += path.elementAt(i).isMoveTo() ? 1 : 0;
        return count;
    };
    struct Case {
        int dotted;
        int plain;
    };
    // Each pair is the glyph with the dot more, then the glyph it is built on.
    for (const Case c : {Case{38, 37}, Case{42, 41}}) {
        SCOPED_TRACE(c.dotted);
        const QPainterPath dotted = outline(c.dotted);
        const QPainterPath plain = outline(c.plain);
        ASSERT_FALSE(plain.isEmpty());
        EXPECT_EQ(contours(dotted), contours(plain) + 1);
        // Bounding boxes are compared, not the curves: the dotted box must take in the plain one
        // and reach further right, which places the extra outline after the glyph and not above or
        // before it.
        EXPECT_TRUE(dotted.boundingRect().contains(plain.boundingRect())) << "the plain outline is in it";
        EXPECT_GT(dotted.boundingRect().right(), plain.boundingRect().right()) << "the dot follows it";
    }
}

// The instrument-group dialog's bracket buttons show the Tljp glyph 150 plus
// the bracket kind: each kind has a mark of its own, not the missing glyph's
// box, and the mark spans most of the glyph cell as a bracket spans its staves.
TEST(MusicFonts, EachGroupBracketKindHasItsOwnButtonGlyph) {
    nvtest::SharedPainter();
    const QRawFont raw = QRawFont::fromFont(PointFont("Notavera Tljp", 24).Font());
    // Index 0 is fetched on purpose, to have the box at hand that a kind without a mark would
    // show.
    const QPainterPath missing = raw.pathForGlyph(0);
    ASSERT_FALSE(missing.isEmpty()) << "the missing glyph is a visible box";
    // Ascent and descent come from the same raw font as the paths, so the heights can be compared
    // without scaling.
    const qreal cell = raw.ascent() + raw.descent();
    constexpr int kFirstBracketCode = 150;
    std::vector<QPainterPath> marks;
    // Relies on the bracket kinds being consecutive numbers. The kind for no bracket is included
    // and needs a visible mark too.
    for (int kind = InstrumentGroup::kNoBracket; kind <= InstrumentGroup::kThirdBracket; ++kind) {
        SCOPED_TRACE(kind);
        const quint32 glyph = SymbolGlyphIndex(raw, kFirstBracketCode + kind);
        ASSERT_NE(glyph, 0u) << "the face has the code";
        const QPainterPath mark = raw.pathForGlyph(glyph);
        ASSERT_FALSE(mark.isEmpty());
        EXPECT_NE(mark, missing);
        EXPECT_GT(mark.boundingRect().height(), 0.8 * cell);
        // Comparing with the marks already collected covers each pair of kinds once.
        for (const QPainterPath& other : marks)
            EXPECT_NE(mark, other) << "each kind looks different";
        marks.push_back(mark);
    }
}

// Fails in two ways at once, with a file that exists but holds no font and with a path that does
// not exist. Both come back in the list, and the list as a whole makes one message.
TEST(MusicFonts, AFileThatCannotBeAddedGivesOneBoxAndNoCrash) {
    const auto broken =
        nvtest::SaveTestFile(nvtest::ByteVector{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, ".ttf");
    const QString missing = QStringLiteral("/nonexistent/Notavera.ttf");
    const QStringList failed = render::AddFontFiles({QString::fromStdString(broken.string()), missing});
    EXPECT_EQ(failed.size(), 2);
    const auto box = render::FontLoadFailureBox(failed);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->text.contains(missing));
    // With no failures there is no box at all, rather than an empty one.
    EXPECT_FALSE(render::FontLoadFailureBox({}));
}

// A code, the number of commands it should leave, and the character shown; the character is not
// looked at when nothing is drawn.
struct GlyphRuleCase {
    int code;
    int commands;
    char16_t shown;
};

// A negative code draws nothing. Others show the low 16 bits as a character: 256 stays U+0100 and
// is not cut to a byte, while 70000 wraps to 4464. The recorded code remains 70000, so the command
// still tells what was asked for. The face here is an ordinary text font, where 65 is simply the
// letter A.
TEST(GlyphPainter, DrawGlyphFollowsTheGlyphRule) {
    CNotationPainter& painter = nvtest::SharedPainter();
    CScoreFont font = PointFont("DejaVu Sans", 16);
    for (const GlyphRuleCase& c : {GlyphRuleCase{-1, 0, 0}, GlyphRuleCase{65, 1, u'A'}, GlyphRuleCase{256, 1, 0x0100},
                                   GlyphRuleCase{70000, 1, static_cast<char16_t>(70000 % 65536)}}) {
        gdi::CDcState dc;
        dc.SelectFont(font.Font());
        dc.SetTextColor(0x123456);
        painter.DrawGlyph(&dc, 5, 7, c.code);
        ASSERT_EQ(static_cast<int>(dc.Commands().size()), c.commands) << c.code;
        if (c.commands == 0)
            continue;
        const DrawCommand& drawn = dc.Commands()[0];
        EXPECT_EQ(drawn.kind, DrawCommand::Kind::Text);
        EXPECT_EQ(drawn.text, QString(QChar(c.shown))) << c.code;
        EXPECT_EQ(drawn.face, QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(drawn.code, c.code);
        EXPECT_EQ(drawn.pos, QPoint(5, 7));
        EXPECT_EQ(drawn.colour, 0x123456u);
    }
}

// Symbol codes are shifted by 0xF000, so 210, which is 0xD2, becomes U+F0D2, and even 0 is
// shifted. Character codes are taken as they are.
TEST(GlyphPainter, SymbolCodesInTextsArePrivateUseCharacters) {
    EXPECT_EQ(GlyphCodeToString(210), QString(QChar(0xF0D2)));
    EXPECT_EQ(GlyphCodeToString(0), QString(QChar(0xF000)));
    EXPECT_EQ(CharCodeToString(0x4E2D), QStringLiteral("中"));
}

// Counts lines that hold the text, not occurrences within a line. A log that does not exist yet
// reads as 0.
int LoggedMisses(const std::string& text) {
    std::ifstream log(platform::ProgramFolder() / "logo.txt");
    std::string line;
    int mentions = 0;
    while (std::getline(log, line))
        mentions += line.find(text) != std::string::npos ? 1 : 0;
    return mentions;
}

// The code is drawn three times, twice into a recording and once onto an image, and may add one
// line to the log. This holds only while no earlier test has drawn code 65 of this face with the
// shared painter.
TEST(GlyphPainter, AnUnmappedMusicCodeDrawsABoxLoggedOnce) {
    CNotationPainter& painter = nvtest::SharedPainter();
    const std::string miss = "Notavera Staff has no glyph 65";
    std::filesystem::create_directories(platform::ProgramFolder());
    // The log may hold lines from earlier runs, so only the increase is checked.
    const int before = LoggedMisses(miss);
    CScoreFont font = PointFont("Notavera Staff", 24);
    gdi::CDcState dc;
    dc.SelectFont(font.Font());
    painter.DrawGlyph(&dc, 0, 0, 65);
    painter.DrawGlyph(&dc, 10, 0, 65);
    ASSERT_EQ(dc.Commands().size(), 2u);
    EXPECT_EQ(dc.Commands()[0].kind, DrawCommand::Kind::Placeholder);
    EXPECT_EQ(dc.Commands()[1].kind, DrawCommand::Kind::Placeholder);

    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is examined; the device context,
        // declared after it, goes first.
        QPainter qpainter(&image);
        gdi::CDcState screen(&qpainter);
        screen.SelectFont(font.Font());
        painter.DrawGlyph(&screen, 8, 8, 65);
    }
    EXPECT_FALSE(nvtest::InkBounds(image).isEmpty()) << "the box is visible";

    EXPECT_EQ(LoggedMisses(miss) - before, 1);
}

// With the face gone Qt would draw code 210 from some other font, which would look like a stray
// letter in the score. The painter has to notice this and record a placeholder.
TEST(GlyphPainter, AMusicFontThatFailedDrawsBoxesNotLettersOfAnotherFont) {
    CNotationPainter& painter = nvtest::SharedPainter();
    QFont unloaded(QStringLiteral("Notavera Symbol"));
    // This empties the font database for the whole process, not just for this test.
    QFontDatabase::removeAllApplicationFonts();
    unloaded.setPixelSize(21);
    gdi::CDcState dc;
    dc.SelectFont(unloaded);
    painter.DrawGlyph(&dc, 0, 0, 210);
    // The fonts are loaded again before the results are checked, so a failed check does not leave
    // later tests without them. The drawing must come before this line.
    ASSERT_TRUE(render::AddFontFiles(render::BuiltInMusicFontFiles()).isEmpty());
    ASSERT_EQ(dc.Commands().size(), 1u);
    EXPECT_EQ(dc.Commands()[0].kind, DrawCommand::Kind::Placeholder);
}

// The zoom before the step, the direction, the returned flag for whether it changed, and the zoom
// afterwards.
struct ZoomCase {
    float from;
    bool in;
    int changed;
    float to;
};

// Zooming in multiplies by 1.1 and zooming out divides by it: 0.05 / 1.1 is 0.0454545, whereas
// taking off a tenth would give 0.045, which the tolerance rejects. A step from 10 still goes
// through to 11, but one from 11 is refused, returns 0 and leaves the zoom alone. The lower end
// behaves in the same way.
TEST(DrawContext, ZoomStepsByATenthAndStopsAtItsLimits) {
    CEmptyScoreState state;
    CEmptyScoreViews views;
    CDrawContext context(nvtest::SharedPainter(), state, views);
    for (const ZoomCase& c : {ZoomCase{10.0f, true, 1, 11.0f}, ZoomCase{11.0f, true, 0, 11.0f},
                              ZoomCase{0.05f, false, 1, 0.0454545f}, ZoomCase{0.0454545f, false, 0, 0.0454545f}}) {
        context.SetZoom(c.from);
        EXPECT_EQ(c.in ? context.ZoomIn() : context.ZoomOut(), c.changed) << c.from;
        EXPECT_NEAR(context.GetZoom(), c.to, 1e-4) << c.from;
    }
}

// Begins are not counted: after two of them a single EndDraw closes the bracket, drops the current
// context and flushes once. A caller that nests drawings therefore loses the context at the first
// end.
TEST(GlyphPainter, TheDrawingBracketIsOneLevelDeep) {
    CNotationPainter& painter = nvtest::SharedPainter();
    gdi::CDcState graphics;
    painter.BeginDraw(graphics);
    painter.BeginDraw(graphics);
    EXPECT_EQ(painter.CurrentDc(), &graphics);
    painter.EndDraw(graphics);
    EXPECT_EQ(painter.CurrentDc(), nullptr);
    EXPECT_EQ(painter.BracketDepth(), 0);
    EXPECT_EQ(graphics.FlushCount(), 1);
    painter.EndDraw(graphics);
    EXPECT_EQ(graphics.FlushCount(), 1) << "a further EndDraw does nothing";
}

// The dot is a full stop in a face of its own, sized from the note font times the dot scale. With
// scale 1 the second dot reuses the font built for the first; with 0.8 each dot builds it again.
TEST(GlyphPainter, TheOctaveDotFontFollowsTheNoteFont) {
    CNotationPainter& painter = nvtest::SharedPainter();
    struct Case {
        float dotScale;
        int buildsForTwoDots;
    };
    int height = 30;
    for (const Case& c : {Case{1.0f, 1}, Case{0.8f, 2}}) {
        CScoreFont note(1.0f);
        // A new height for each case, so the first dot cannot find a fitting font left by the case
        // before.
        LogFont description = CScoreFont::PlainDescription(QStringLiteral("Notavera CHWJP4C"), ++height);
        note.CreateScaled(description, 1.0f);
        note.SetDotScale(c.dotScale);
        gdi::CDcState dc;
        const int before = painter.OctaveDotFontBuilds();
        painter.DrawOctaveDot(&dc, 0, 0, note);
        painter.DrawOctaveDot(&dc, 0, 10, note);
        EXPECT_EQ(painter.OctaveDotFontBuilds() - before, c.buildsForTwoDots) << c.dotScale;
        // The product is cut, not rounded: 31 at scale 1 stays 31, and 32 at 0.8 is 25.6 and gives
        // 25.
        EXPECT_EQ(painter.Font(CNotationPainter::kOctaveDotFont).GetBaseHeight(),
                  static_cast<int>(static_cast<float>(height) * c.dotScale));
        ASSERT_EQ(dc.Commands().size(), 2u);
        EXPECT_EQ(dc.Commands()[1].text, QStringLiteral("."));
        EXPECT_EQ(dc.Commands()[1].face, QStringLiteral("Notavera Tljp"));
    }
}

// The numbers are two corners, not a corner and a size: the top edge runs from (1, 2) to (30, 2)
// and the right edge, drawn last, down to (30, 40). The pen and the transparent background mode
// stay set on the context afterwards.
TEST(GlyphPainter, RectFramesAreFourLinesInANewPen) {
    CNotationPainter& painter = nvtest::SharedPainter();
    gdi::CDcState dc;
    // A null context must be accepted and leave nothing behind.
    painter.DrawRectFrame(nullptr, 0, 0, 1, 1, 0, 1);
    painter.DrawRectFrame(&dc, 1, 2, 30, 40, 0x0000FF, 3);
    ASSERT_EQ(dc.Commands().size(), 4u);
    EXPECT_EQ(dc.Commands()[0].pos, QPoint(1, 2));
    EXPECT_EQ(dc.Commands()[0].end, QPoint(30, 2));
    EXPECT_EQ(dc.Commands()[3].pos, QPoint(30, 2));
    EXPECT_EQ(dc.Commands()[3].end, QPoint(30, 40));
    EXPECT_EQ(dc.Commands()[0].colour, 0x0000FFu);
    EXPECT_EQ(dc.CurrentPen().width(), 3);
    EXPECT_EQ(dc.CurrentPen().capStyle(), Qt::SquareCap);
    EXPECT_EQ(dc.GetBkMode(), gdi::kTransparent);
}

// Measuring selects the staff font into the context and leaves it selected, so a caller that needs
// its former font has to select it again.
TEST(GlyphPainter, TheStaffFontAscentComesFromTheFont) {
    CNotationPainter& painter = nvtest::SharedPainter();
    gdi::CDcState dc;
    const int ascent = painter.GetFontAscent(&dc, painter.Font(CNotationPainter::kStaffFont));
    EXPECT_EQ(ascent, QFontMetrics(painter.Font(CNotationPainter::kStaffFont).Font()).ascent());
    EXPECT_EQ(dc.CurrentFont().font.family(), QStringLiteral("Notavera Staff"));
    EXPECT_NEAR(ascent, CNotationPainter::kInitialStaffAscent, 2) << "the staff font fits the offsets drawn with it";
}

// A drawing by a painter, as the recorded texts and glyphs it leaves.
struct FontedDrawing {
    const char* name;
    std::function<void(CNotationPainter&, gdi::CDcState&)> draw;
    // The face of the first text drawn, once the fonts are made.
    QString face;
};

// Each recorded call as "kind face text x,y cell-height", a text's characters in hex.
std::vector<std::string> Recorded(CNotationPainter& painter, const FontedDrawing& drawing) {
    gdi::CDcState dc;
    drawing.draw(painter, dc);
    std::vector<std::string> calls;
    for (const DrawCommand& call : dc.Commands()) {
        QString text;
        // Hex keeps symbol characters readable in a failure message, where most fonts would show
        // nothing for them.
        for (const QChar character : call.text)
            text += QString::number(character.unicode(), 16) + QLatin1Char(' ');
        const QString kind = call.kind == DrawCommand::Kind::Text
                                 ? QStringLiteral("text")
                                 : QStringLiteral("kind%1").arg(static_cast<int>(call.kind));
        // Each character in the text already ends in a space, which is why the third and fourth
        // places stand together.
        calls.push_back(QStringLiteral("%1 %2 %3%4,%5 %6")
                            .arg(kind, call.face, text)
                            .arg(call.pos.x())
                            .arg(call.pos.y())
                            .arg(call.cellHeight)
                            .toStdString());
    }
    return calls;
}

// A painter is made without its fonts; whatever draws first makes them, so a
// drawing before MakeFonts is the same as one after it.
TEST(GlyphPainterFonts, TheFirstDrawingMakesTheFontsAndDrawsAsAfterMakeFonts) {
    const std::vector<FontedDrawing> drawings = {
        {"note flags",
         [](CNotationPainter& p, gdi::CDcState& dc) { p.DrawNoteFlags(&dc, 20, 60, 2, true, false, false); },
         QStringLiteral("Notavera Staff")},
        {"grace flags",
         [](CNotationPainter& p, gdi::CDcState& dc) { p.DrawNoteFlags(&dc, 20, 60, 1, false, true, true); },
         QStringLiteral("Notavera Staff")},
        {"piano key label",
         [](CNotationPainter& p, gdi::CDcState& dc) { p.DrawPianoKeyLabel(dc, QRect(0, 0, 14, 80), 60, 0, true); },
         QStringLiteral("Notavera CHWJP4C")},
        {"chord lane text",
         [](CNotationPainter& p, gdi::CDcState& dc) {
             // This drawing calls no drawing method of the painter; asking for the font must be
             // enough to make the fonts.
             dc.SelectFont(p.ChordLaneFont());
             dc.TextOut(3, 4, QStringLiteral("Am7"));
         },
         QStringLiteral("Fixedsys")},
    };
    for (const FontedDrawing& drawing : drawings) {
        // A fresh painter for each drawing, since the first one to draw makes the fonts and would
        // hide a drawing that fails to do so.
        CNotationPainter unmade;
        EXPECT_FALSE(unmade.FontsMade()) << drawing.name;
        const std::vector<std::string> first = Recorded(unmade, drawing);
        EXPECT_TRUE(unmade.FontsMade()) << drawing.name;

        CNotationPainter made;
        made.MakeFonts();
        const std::vector<std::string> after = Recorded(made, drawing);
        ASSERT_FALSE(after.empty()) << drawing.name;
        // A search that may match only at position 0 is a test for the beginning. It proves that
        // the expected face was used, since two painters that are wrong in the same way would
        // still agree with each other.
        EXPECT_EQ(after.front().rfind("text " + drawing.face.toStdString() + " ", 0), 0u)
            << drawing.name << ": a text in " << drawing.face.toStdString() << ", not " << after.front();
        EXPECT_EQ(first, after) << drawing.name;
    }
}

// The fonts are made once: a font of the table changed afterwards stays as
// changed through every later MakeFonts and every use.
TEST(GlyphPainterFonts, MakeFontsMakesThemOnce) {
    // A painter of its own, because the changed font would otherwise stay in the shared one for
    // later tests.
    CNotationPainter painter;
    painter.MakeFonts();
    CScoreFont& tuplet = painter.Font(CNotationPainter::kTupletFont);
    LogFont changed = CScoreFont::PlainDescription(QStringLiteral("DejaVu Sans"), 30);
    tuplet.CreateScaled(changed, 1.0f);
    painter.MakeFonts();
    EXPECT_EQ(painter.Font(CNotationPainter::kTupletFont).GetBaseHeight(), 30);
    EXPECT_EQ(painter.Font(CNotationPainter::kTupletFont).Font().family(), QStringLiteral("DejaVu Sans"));
    // Asking about load failures is one of the uses that must not make the fonts anew, so the
    // height is checked once more after it.
    EXPECT_FALSE(painter.TakeFontLoadFailure());
    EXPECT_EQ(painter.Font(CNotationPainter::kTupletFont).GetBaseHeight(), 30);
}

TEST(SharedResources, PointFontsAndTheRefreshInterval) {
    // The size is in tenths of a point: 160 is 16 points, or 21.3 pixels at 96 dots per inch, kept
    // as 21.
    EXPECT_EQ(CreatePointFont(160, QStringLiteral("DejaVu Sans"), false, false).pixelSize(), 21);
    struct Case {
        int given;
        int kept;
    };
    CNvRes resources;
    // The interval is held between 1 and 15 and written back into the caller's settings: 0 becomes
    // 1, 20 becomes 15, and 6 is left as it is.
    for (const Case& c : {Case{0, 1}, Case{20, 15}, Case{6, 6}}) {
        PlayLineSettings settings;
        settings.refreshInterval = c.given;
        settings.pageColour = 0x0000FF;
        settings.scrollWidth = 4;
        resources.RefreshPlayLineSettings(settings);
        EXPECT_EQ(settings.refreshInterval, c.kept) << c.given;
        // Colours are stored with red in the lowest byte, so 0x0000FF is pure red and not blue.
        EXPECT_EQ(resources.PagePlayLinePen().color(), QColor(255, 0, 0));
        EXPECT_EQ(resources.ScrollPlayLinePen().width(), 4);
    }
    PlayLineSettings settings;
    // Set to something other than 0 first, so that the check shows Init resetting it.
    resources.SetPlayPositionMode(3);
    resources.Init(settings);
    EXPECT_EQ(resources.PlayPositionMode(), 0);
    EXPECT_EQ(QFontInfo(resources.NumberFont()).family(), QStringLiteral("Notavera Num3"));
}

} // namespace

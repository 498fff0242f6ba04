// The glyph symbol and the user-defined glyph symbol: their measured size, where
// they place themselves on the page and on a tick, what hits them and how they draw.
#include "model/TextMeasure.h"
#include "model/SongBuilder.h"
#include "symbols/SelfSymbolCtrls.h"
#include "symbols/SymbolCtrls.h"
#include "tests/render/PainterHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

namespace {

using gdi::DrawCommand;
using nvtest::kSelectionBlue;

// The glyph of a spec in its point font, as both classes measure it.
QSize GlyphSize(const GlyphFontSpec& spec) {
    // Expected sizes are measured at run time rather than written as pixel counts, so the tests
    // follow whichever face is loaded. The font is made at scale 1, and a different scale here
    // would shift the expected sizes in the tests that use them.
    CScoreFont font(1.0f);
    font.SetPointFont(spec);
    return MeasureScoreText(nullptr, font, CharCodeToString(spec.glyphCode), 1).size();
}

// Fields other than the code and the point size keep the defaults of GlyphFontSpec. Callers that
// leave out the size get 16 points.
GlyphFontSpec SpecOf(int code, int size = 16) {
    GlyphFontSpec spec;
    spec.glyphCode = code;
    spec.pointSize = size;
    return spec;
}

// Builds either class ready to be placed, behind their common base. The user glyph takes the spec
// directly. The glyph symbol is made by writing a user glyph's record to a string and reading it
// back, so tests on it also depend on the file format keeping the spec.
std::unique_ptr<CGlyphSymbol> MakeGlyph(bool user, std::int32_t pageRole, const GlyphFontSpec& spec) {
    if (user) {
        auto glyph = std::make_unique<CSelfSymbolCtrls>(pageRole, kNumberedRows);
        glyph->SetGlyphSpec(spec, 0);
        return glyph;
    }
    // The glyph symbol takes its code from the file record, as the readers give it.
    CSelfSymbolCtrls source(pageRole, kNumberedRows);
    source.SetGlyphSpec(spec, 0);
    std::ostringstream os;
    // Writing and reading both use a default FileContext. They have to agree, or the record could
    // be read by other rules than it was written with.
    source.WriteToFile(os, midi::FileContext());
    std::istringstream is(os.str());
    std::unique_ptr<CSymbolCtrls> glyph = CSymbolCtrls::ReadFromFile(is, midi::FileContext());
    // The reader is given only the stream and the file context, so the caller's page role is set
    // on the object it returns. The size is then updated as the last step, before a test looks at
    // it.
    glyph->SetPageRole(pageRole);
    glyph->UpdateGlyphSize();
    return glyph;
}

// What the glyph rule drew: the glyph, or the placeholder of a code the face
// does not hold.
std::vector<DrawCommand> DrawnGlyphs(const gdi::CDcState& dc) {
    // Placeholders are appended after the texts, so the result is not in drawing order when both
    // kinds occur. The tests here expect at most one glyph per drawing, where the order does not
    // matter.
    std::vector<DrawCommand> drawn = nvtest::CommandsOfKind(dc, DrawCommand::Kind::Text);
    for (const DrawCommand& placeholder : nvtest::CommandsOfKind(dc, DrawCommand::Kind::Placeholder))
        drawn.push_back(placeholder);
    return drawn;
}

class GlyphSymbols : public nvtest::PainterTest {
protected:
    // The base fixture is set up first, then the song, then its 4/4 grid. Track 1 is made current
    // because a glyph placed on a tick is later expected to bind to that track.
    void SetUp() override {
        PainterTest::SetUp();
        CSongBuilder(m_song).NewSong();
        MakeGrid(4, 4, 8);
        m_song.SetCurrentTrack(1);
    }
};

// The lower bounds are checked on the measured size itself, and the equalities then carry them
// over to the glyph. The same numbers must appear as the current size and as the size limits.
TEST_F(GlyphSymbols, TheGlyphSymbolIsItsMeasuredGlyphAtLeastSixByTen) {
    // The codes -1 and 256 lie just outside the one-byte range 0 to 255 on either side, and 65
    // lies within it.
    for (const int code : {-1, 65, 256}) {
        SCOPED_TRACE(code);
        const GlyphFontSpec spec = SpecOf(code);
        const std::unique_ptr<CGlyphSymbol> glyph = MakeGlyph(false, kOnTick, spec);
        EXPECT_EQ(glyph->GetGlyphSpec().glyphCode, code) << "kept and saved whatever it is";
        const QSize size = GlyphSize(spec);
        EXPECT_GE(size.width(), 6);
        EXPECT_GE(size.height(), 10);
        EXPECT_EQ(glyph->GetWidth(), size.width());
        EXPECT_EQ(glyph->GetHeight(), size.height());
        EXPECT_EQ(glyph->SizeLimits().minWidth, size.width());
        EXPECT_EQ(glyph->SizeLimits().minHeight, size.height());
    }
}

// Changing the font size must renew both the minimum height and the current height. The spec is
// read back after the change, so the expected height is that of the new size, and the comparison
// with the old minimum shows that the value really moved.
TEST_F(GlyphSymbols, ALargerPointSizeMeasuresTheGlyphAgain) {
    CSymbolCtrls glyph;
    const int small = glyph.SizeLimits().minHeight;
    glyph.SetFontSize(24);
    EXPECT_EQ(glyph.SizeLimits().minHeight, GlyphSize(glyph.GetGlyphSpec()).height());
    EXPECT_GT(glyph.SizeLimits().minHeight, small);
    EXPECT_EQ(glyph.GetHeight(), glyph.SizeLimits().minHeight);
}

TEST_F(GlyphSymbols, OnThePageTheGlyphKeepsItsMeasuredSizeWhateverRectangleIsGiven) {
    const GlyphFontSpec spec = SpecOf(65, 20);
    const QSize size = GlyphSize(spec);
    for (const bool user : {false, true}) {
        SCOPED_TRACE(user);
        const std::unique_ptr<CGlyphSymbol> glyph = MakeGlyph(user, kOnPage, spec);
        // The fractions are cut off, not rounded: 40.8 gives a left edge of 40, where rounding
        // would give 41. The 900 and 700 must leave no trace in the rectangle.
        glyph->SetBounds(m_scene, 40.8, 30.3, 900, 700, nullptr);
        EXPECT_EQ(glyph->GetPageRect(), (platform::Rect{40, 30, 40 + size.width(), 30 + size.height()}));
        EXPECT_EQ(glyph->GetBottom(m_scene, nullptr), 30 + size.height());
        // Moving shifts the corner only: 40 + 5 = 45 and 30 - 7 = 23, with the measured width and
        // height kept.
        glyph->MoveBy(m_scene, 5, -7, nullptr);
        EXPECT_EQ(glyph->GetPageRect(), (platform::Rect{45, 23, 45 + size.width(), 23 + size.height()}));
    }
    // Placed by whole numbers on the page, the user glyph takes its box unmeasured.
    CSelfSymbolCtrls user(kOnPage, kNumberedRows);
    // The box is 12 wide and 30 high here (22 - 10 and 50 - 20), whatever size is passed. No spec
    // was set on this glyph.
    user.SetBoundsInt(m_scene, 10, 20, 500, 500, nullptr);
    EXPECT_EQ(user.GetPageRect(), (platform::Rect{10, 20, 22, 50}));
    // The same call on the glyph symbol gives the measured size of its default spec instead, so
    // the two classes differ in this one way of placing.
    CSymbolCtrls glyph(kOnPage, kNumberedRows);
    glyph.SetBoundsInt(m_scene, 10, 20, 500, 500, nullptr);
    const QSize measured = GlyphSize(glyph.GetGlyphSpec());
    EXPECT_EQ(glyph.GetPageRect(), (platform::Rect{10, 20, 10 + measured.width(), 20 + measured.height()}));
}

// A glyph on a tick stores a tick and an offset from it to the glyph's centre. Placing turns a
// left edge into that pair, and GetLeft must turn the pair back into the same left edge.
TEST_F(GlyphSymbols, OnATickTheGlyphHangsByItsCentre) {
    const int tickX = X(1, 0, 0);
    for (const bool user : {false, true}) {
        SCOPED_TRACE(user);
        const std::unique_ptr<CGlyphSymbol> glyph = MakeGlyph(user, kOnTick, SpecOf(65));
        // Held as a double so that half of an odd width keeps its half pixel. With a width of 13
        // the left edge is tickX + 3 - 6.5, and the centre still falls exactly 3 pixels after the
        // tick.
        const double w = GlyphSize(glyph->GetGlyphSpec()).width();
        // The left edge lies before the tick, the centre 3 pixels after it.
        glyph->SetBounds(m_scene, tickX + 3 - w / 2, 44, 0, 0, nullptr);
        // The tick is looked up from the centre. Looking it up from the left edge, which lies
        // before the tick, would bind the glyph to an earlier position.
        EXPECT_EQ(glyph->GetTick(), Tick(1, 0, 0));
        EXPECT_EQ(glyph->GetXOffset(), 3.0);
        EXPECT_EQ(glyph->GetTrackIndex(), 1) << "bound to the current track";
        EXPECT_EQ(glyph->GetLeft(m_scene, nullptr), tickX + 3 - w / 2);
        EXPECT_EQ(glyph->GetWidth(), w) << "no minimum applied when placed";
    }
}

// An offset beyond the limit is treated as 0 when the glyph symbol is shown, not pulled back to
// 300. The user glyph has no such limit and is shown at 301 or 500 as stored.
TEST_F(GlyphSymbols, OnlyTheGlyphSymbolStaysWithinThreeHundredPixelsOfItsTick) {
    struct Case {
        double offset;
        double glyphShown; // the offset the glyph symbol is drawn with
    };
    const int tickX = X(2, 0, 0);
    // The limit itself still counts as within reach: 300 and -300 are used unchanged, while 301
    // already falls back to the tick.
    for (const Case& c : {Case{301.0, 0.0}, Case{300.0, 300.0}, Case{-300.0, -300.0}, Case{500.0, 0.0}}) {
        for (const bool user : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.offset << (user ? " user" : " glyph"));
            const std::unique_ptr<CGlyphSymbol> glyph = MakeGlyph(user, kOnTick, SpecOf(65));
            glyph->SetTrackIndex(1);
            glyph->SetTick(Tick(2, 0, 0));
            glyph->SetXOffset(c.offset);
            const double shown = user ? c.offset : c.glyphShown;
            EXPECT_EQ(glyph->GetLeft(m_scene, nullptr), tickX + shown - glyph->GetWidth() / 2);
            // The rectangle holds whole pixels, so the cast drops the fraction that GetLeft keeps.
            EXPECT_EQ(glyph->GetBounds(m_scene, nullptr).left, static_cast<int>(tickX + shown - glyph->GetWidth() / 2));
            gdi::CDcState dc;
            glyph->Draw(m_scene, dc, nullptr);
            // The fallback belongs to display only. If it were written back, merely drawing a
            // glyph with offset 500 would lose its stored place.
            EXPECT_EQ(glyph->GetXOffset(), c.offset) << "getters and drawing leave the stored offset";
        }
    }
}

// The rectangle is handed in, so the glyph need not be placed first. Left and top edges belong to
// the body, right and bottom edges do not: (119, 79) hits, (120, 60) and (110, 80) miss. Just
// outside the corner, at (121, 81), no size handle answers either.
TEST_F(GlyphSymbols, OnlyTheBodyHitsAGlyph) {
    CSymbolCtrls glyph(kOnPage, kNumberedRows);
    const platform::Rect bounds{100, 50, 120, 80};
    struct Case {
        QPoint point;
        int hit;
    };
    for (const Case& c : {Case{{100, 50}, kHitBody}, Case{{119, 79}, kHitBody}, Case{{120, 60}, kHitNone},
                          Case{{110, 80}, kHitNone}, Case{{99, 50}, kHitNone}, Case{{121, 81}, kHitNone}}) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(glyph.HitTest(c.point, bounds), c.hit);
    }
}

TEST_F(GlyphSymbols, TheGlyphIsDrawnAtItsTopLeftByTheGlyphRule) {
    struct Case {
        int code;
        bool drawn;
    };
    // Code -1 draws nothing at all. The other three give exactly one command, which may be a text
    // or a placeholder, depending on whether the face holds the code.
    for (const Case& c : {Case{-1, false}, Case{65, true}, Case{233, true}, Case{256, true}}) {
        for (const bool user : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.code << (user ? " user" : " glyph"));
            const std::unique_ptr<CGlyphSymbol> glyph = MakeGlyph(user, kOnPage, SpecOf(c.code, 20));
            glyph->SetBounds(m_scene, 70, 90, 0, 0, nullptr);
            glyph->SetColor(0x00204060);
            for (const int selected : {0, 1}) {
                glyph->SetSelected(m_scene, selected != 0);
                // A new context for each selection state keeps the commands of the previous
                // drawing out of the count.
                gdi::CDcState dc;
                glyph->Draw(m_scene, dc, nullptr);
                const std::vector<DrawCommand> texts = DrawnGlyphs(dc);
                // This has to be an assertion that stops the test, because the checks below index
                // the first entry.
                ASSERT_EQ(texts.size(), c.drawn ? 1u : 0u);
                EXPECT_TRUE(nvtest::CommandsOfKind(dc, DrawCommand::Kind::Line).empty()) << "no handles";
                EXPECT_EQ(dc.GetBkMode(), gdi::kOpaque) << "restored";
                // An open painter bracket would carry over into later drawing. This is checked
                // before the early continue, so it also covers the code that draws nothing.
                EXPECT_EQ(Painter().BracketDepth(), 0);
                if (!c.drawn)
                    continue;
                EXPECT_EQ(texts[0].code, c.code);
                EXPECT_EQ(texts[0].pos, QPoint(70, 90));
                // Selection replaces the glyph's own colour, and the unselected pass shows that
                // the own colour is still there.
                EXPECT_EQ(texts[0].colour, selected != 0 ? kSelectionBlue : 0x00204060u);
                EXPECT_EQ(texts[0].face, QStringLiteral("Notavera Symbol"));
            }
            gdi::CDcState dc;
            // The loop ends with the glyph selected. The expression 0 != 0 is false, so this
            // clears the selection before the second way of drawing.
            glyph->SetSelected(m_scene, 0 != 0);
            // The position now comes from the corner of the given rectangle, (5, 6), and not from
            // the place on the page at (70, 90).
            glyph->DrawInRect(m_scene, dc, {5, 6, 7, 8});
            const std::vector<DrawCommand> texts = DrawnGlyphs(dc);
            ASSERT_EQ(texts.size(), c.drawn ? 1u : 0u);
            if (c.drawn) {
                EXPECT_EQ(texts[0].pos, QPoint(5, 6));
            }
        }
    }
}

// Both classes return 1, so the return value cannot tell them apart. The scene's list of symbols
// sent to the dialog does: it holds the user glyph after the first call and must not grow after
// the second.
TEST_F(GlyphSymbols, TheUserGlyphOpensThePropertyDialogAndTheGlyphSymbolNothing) {
    CSelfSymbolCtrls user;
    EXPECT_EQ(user.EditProperties(m_scene, nullptr, 1), 1);
    ASSERT_EQ(m_scene.propertyDialogSymbols.size(), 1u);
    EXPECT_EQ(m_scene.propertyDialogSymbols[0], &user);
    CSymbolCtrls glyph;
    EXPECT_EQ(glyph.EditProperties(m_scene, nullptr, 1), 1);
    EXPECT_EQ(m_scene.propertyDialogSymbols.size(), 1u);
}

} // namespace

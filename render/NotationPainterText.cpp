// Text drawing and measurement of the glyph painter.
#include "render/NotationPainter.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/TextDraw.h"
#include "model/TextMeasure.h"
#include "platform/gdi/ColorRef.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Escapement counts tenths of a degree counterclockwise, so the minus sign makes this a quarter
// turn clockwise.
constexpr int kTurned = -900;
constexpr int kMiddleC = 60;

// The sharp, whose width the accidentals take, and the glyph whose height the
// marks above a numbered row take.
constexpr int kSharpGlyph = 210;
constexpr int kTallGlyph = 190;
// A note font of height 20 gives a second symbol font of height 28; a fraction is cut.
constexpr float kSecondSymbolHeightRatio = 1.4f;

// A copy of a realised font turned 90 degrees clockwise.
gdi::CDcState::SelectedFont Turned(const CScoreFont& font) { return {font.Font(), kTurned}; }

// Gives the font the size wanted unless it has it already.
void FollowSize(CScoreFont& font, float scale, int height) {
    // The comparison of scales can be exact because the wanted scale is copied from another font,
    // not computed.
    if (font.GetScale() == scale && font.GetBaseHeight() == height)
        return;
    // Working on a copy of the font's own description keeps its face and style; only the height is
    // replaced.
    LogFont description = font.GetDescription();
    description.height = height;
    font.CreateScaled(description, scale);
}

} // namespace

void CNotationPainter::MeasureTextRect(QRect& rect, gdi::CDcState* dc, const CScoreFont& font, const QString& text,
                                       int variant) {
    rect = MeasureScoreText(dc, font, text, variant);
}

void CNotationPainter::MeasureCharSize(QSize& size, gdi::CDcState* dc, const CScoreFont& font, int code) {
    // Code 0 stands for no glyph and measures as empty without the font being asked.
    if (code == 0) {
        size = QSize(0, 0);
        return;
    }
    QRect rect;
    MeasureTextRect(rect, dc, font, CharCodeToString(code), 0);
    size = rect.size();
}

void CNotationPainter::GetTextSize(QSize& size, gdi::CDcState* dc, const CScoreFont& font, const QString& text,
                                   int exchange) {
    GetTextExtent(size, dc, font.Font(), text);
    // A caller that lays the text out on its side passes a nonzero exchange: a text 30 wide and 12
    // high is then returned as 12 by 30.
    if (exchange != 0)
        size.transpose();
}

void CNotationPainter::GetTextExtent(QSize& size, gdi::CDcState* dc, const QFont& font, const QString& text) {
    size = MeasureTextExtent(dc, font, text);
}

void CNotationPainter::DrawTextGdiPlus(gdi::CDcState& graphics, int x, int y, const QString& text, const CScoreFont& font,
                                       std::uint32_t colour, int lineAlignment) {
    DrawScoreText(graphics, x, y, text, font, colour, lineAlignment);
}

void CNotationPainter::DrawVerticalText(gdi::CDcState& graphics, const QRect& rect, const QString& text,
                                        const CScoreFont& font) {
    BeginDraw(graphics);
    DrawTurnedScoreText(graphics, rect, text, font, font.GetTextColor());
    EndDraw(graphics);
}

// Works without the BeginDraw and EndDraw bracket, so it has to put the font and text colour of
// the dc back itself. A null dc draws nothing.
void CNotationPainter::DrawVerticalLabel(gdi::CDcState* dc, int x, int y, const QString& text, const CScoreFont& font) {
    if (dc == nullptr)
        return;
    const auto previousFont = dc->SelectFont(Turned(font));
    const auto previousColour = dc->SetTextColor(font.GetTextColor());
    QSize extent;
    // Measured with the unturned font, so the height is that of the text line, which after the
    // turn lies across the x axis.
    GetTextExtent(extent, dc, font.Font(), text);
    const int h = extent.height();
    // The turned text runs down from its anchor. The shift in x is a share of the line height set
    // by the font, and y is raised by half that height.
    dc->TextOut(x + static_cast<int>(h * font.GetVertTextOffset()), y - h / 2, text);
    dc->SetTextColor(previousColour);
    dc->SelectFont(previousFont);
    // The font may be let go only now, after the dc has its previous font back.
    font.DeleteFont();
}

void CNotationPainter::DrawColoredText(gdi::CDcState* graphics, int x, int y, const QString& text, const CScoreFont* font,
                                       std::uint32_t colour) {
    if (graphics == nullptr || font == nullptr)
        return;
    BeginDraw(*graphics);
    // Passing the font's own escapement lets a slanted font keep its angle here.
    graphics->SelectFont(font->Font(), font->GetDescription().escapement);
    graphics->SetTextColor(colour);
    graphics->TextOut(x, y, text);
    EndDraw(*graphics);
}

void CNotationPainter::ScaleFontFrom(CScoreFont& font, const CScoreFont& other, float factor) {
    if (font.GetScale() == other.GetScale() && font.GetBaseHeight() == other.GetBaseHeight())
        return;
    // The height is cut toward zero: 25 with a factor of 0.5 gives 12. The same number goes into
    // the base height and the description, so the two agree.
    const auto height = static_cast<std::int32_t>(static_cast<float>(other.GetBaseHeight()) * factor);
    font.SetScale(other.GetScale());
    font.SetBaseHeight(height);
    LogFont description = font.GetDescription();
    description.height = height;
    description.charset = LogFont::kDefaultCharset;
    font.Describe(description);
}

// Draws up to two labels on one key: a centred C on key 60 alone, and with numberedLabels the step
// digit near the foot of the key, with octave dots over or under it.
void CNotationPainter::DrawPianoKeyLabel(gdi::CDcState& graphics, const QRect& keyRect, int key, int unpitched,
                                         bool numberedLabels) {
    BeginDraw(graphics);
    CScoreFont& font = Font(kPianoKeyFont);
    const auto previousFont = graphics.SelectFont(font.Font());
    const QFontMetrics metrics(font.Font());
    if (key == kMiddleC) {
        const QString c = QStringLiteral("C");
        graphics.TextOut(keyRect.left() + (keyRect.width() - metrics.horizontalAdvance(c)) / 2,
                         keyRect.top() + (keyRect.height() - metrics.height()) / 2, c);
    }
    if (numberedLabels) {
        // Measured once, from the digit 4, and kept; the digits are then centred by one common
        // width whichever step is shown.
        if (!m_keyDigitSize)
            m_keyDigitSize = QSize(metrics.horizontalAdvance(QLatin1Char('4')), metrics.height());
        // These values stay for an unpitched key, which therefore shows 0 without dots.
        int octave = 5;
        int step = 0;
        int accidental = 0;
        if (unpitched == 0)
            midi::CNoteOnMessage::PitchToNotation(std::clamp(key, 0, 127), PitchSpelling::kDefault, octave, step,
                                                  accidental);
        const int x = keyRect.left() + static_cast<int>((keyRect.width() - m_keyDigitSize->width()) * 0.5);
        // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge.
        const int bottom = keyRect.bottom() + 1;
        graphics.TextOut(x, bottom - 10 - m_keyDigitSize->height(), QString::number(step));
        const int dotX = x + static_cast<int>(m_keyDigitSize->width() * 0.5) - 1;
        // One dot for each octave away from 5. Octave 3 puts dots at bottom - 10 and bottom - 7,
        // under the digit; octave 7 puts them 3 and 6 pixels above the digit's top.
        for (int dot = 0; dot < std::abs(octave - 5); ++dot) {
            const int dotY = octave < 5 ? bottom - 10 + 3 * dot : bottom - 13 - m_keyDigitSize->height() - 3 * dot;
            DrawDot(&graphics, dotX, dotY);
        }
    }
    graphics.SelectFont(previousFont);
    EndDraw(graphics);
}

// The reference returned points into the painter's list, which a later call may clear, so it must
// be used or copied before the next call.
const midi::TrackFontMeasures& CNotationPainter::MeasureTrackFonts(midi::NotationSettings& notation) {
    const float scale = notation.noteFont.GetScale();
    const int height = notation.noteFont.GetBaseHeight();
    // Both symbol fonts are brought to the note font's size before the key is built; otherwise the
    // key would describe fonts that are about to change.
    FollowSize(notation.symbolFont, scale, height);
    FollowSize(notation.secondSymbolFont, scale,
               static_cast<int>(static_cast<float>(height) * kSecondSymbolHeightRatio));
    TrackFonts fonts;
    std::size_t slot = 0;
    for (CScoreFont* font :
         {&notation.noteFont, &notation.lyricFont, &notation.symbolFont, &notation.secondSymbolFont}) {
        fonts.descriptions[slot] = font->GetDescription();
        fonts.drawn[slot] = font->Font();
        ++slot;
    }
    // Both the descriptions and the realised fonts must match for stored measures to be used
    // again.
    const auto known = std::find_if(m_trackFontMeasures.begin(), m_trackFontMeasures.end(),
                                    [&fonts](const MeasuredFonts& measured) { return measured.fonts == fonts; });
    if (known != m_trackFontMeasures.end())
        return known->measures;
    // A song rarely has more than a few sets; a user trying fonts out makes many.
    constexpr std::size_t kKeptFontSets = 16;
    // The list is emptied as a whole: the 17th different set drops the 16 before it and starts
    // anew.
    if (m_trackFontMeasures.size() == kKeptFontSets)
        m_trackFontMeasures.clear();
    MeasuredFonts& measured = m_trackFontMeasures.emplace_back();
    measured.fonts = std::move(fonts);
    midi::TrackFontMeasures& measures = measured.measures;
    QSize size;
    // The digit 7 stands for the notes here. The null dc means that these sizes are taken without
    // a drawing target.
    GetTextSize(size, nullptr, notation.noteFont, QStringLiteral("7"), 0);
    measures.noteWidth = size.width();
    measures.noteHeight = size.height();
    // Lyrics are drawn as score texts: their lines are as high as those.
    size = ScoreTextExtent(nullptr, notation.lyricFont, QStringLiteral("国"));
    measures.lyricWidth = size.width();
    measures.lyricHeight = size.height();
    // Only the sharp's width is kept; DrawDigitBody passes it on when it places accidentals.
    MeasureCharSize(size, nullptr, notation.symbolFont, kSharpGlyph);
    measures.symbolMetric = size.width();
    MeasureCharSize(size, nullptr, notation.secondSymbolFont, kTallGlyph);
    measures.secondSymbolMetric = size.height();
    return measures;
}

void CNotationPainter::UpdateTrackFontMetrics(CMusicScore& song) {
    // Tracks that are not visible keep the measures they had, and an index without a track is
    // passed over.
    for (int index : song.GetVisibleTracks()) {
        // Measuring realises the track's fonts.
        if (midi::CMidiTrack* track = song.DerivedTrack(index))
            song.SetFontMeasures(index, MeasureTrackFonts(track->GetNotation()));
    }
}

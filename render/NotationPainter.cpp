/*
 * Makes the fonts of the score views and draws with them on a device context: glyphs by code,
 * frames and octave dots. MakeFonts has to run before the font slots are drawn with, as the
 * constructor only fills them with unmade fonts at scale 1. Glyph drawing first asks whether the
 * selected face can show the code and otherwise draws a placeholder. Drawing an octave dot and
 * measuring numbered notes share one cached dot font, which follows the note font last passed in.
 */
#include "render/NotationPainter.h"

#include "render/MusicFonts.h"
#include "render/NvRes.h"
#include "platform/DebugLog.h"
#include "platform/gdi/ColorRef.h"
#include "platform/gdi/FontSubstitutes.h"

#include <QFontMetrics>

#include <utility>

namespace {

const QString kStaffFace = QStringLiteral("Notavera Staff");
const QString kTljpFace = QStringLiteral("Notavera Tljp");
const QString kNum3Face = QStringLiteral("Notavera Num3");
const QString kDigitFace = QStringLiteral("Notavera CHWJP4C");
const QString kSongFace = QStringLiteral("宋体");

constexpr char16_t kPrivateBase = 0xF000;
constexpr int kDottedDash[] = {4, 3, 4, 3};

template <std::size_t... Slot>
std::array<CScoreFont, sizeof...(Slot)> UnitScaleFonts(std::index_sequence<Slot...>) {
    // The comma expression discards the index and yields one font per slot, so the array follows
    // kFontSlots without a list to maintain.
    return {((void)Slot, CScoreFont(1.0f))...};
}

} // namespace

const QString CNotationPainter::kSymbolFace = QStringLiteral("Notavera Symbol");

// Codes are offset by 0x1000: 0x1041 becomes U+0041.
QString GlyphCodeToString(int code) { return QString(QChar(static_cast<char16_t>(code - 4096))); }

CNotationPainter::CNotationPainter()
    : m_defaultFace(kDigitFace), m_fonts(UnitScaleFonts(std::make_index_sequence<kFontSlots>())),
      m_dottedPen(Qt::black, 1, Qt::CustomDashLine, Qt::RoundCap) {
    // Qt counts dash lengths in pen widths, so at width 1 this is 4 units drawn, 3 left out.
    m_dottedPen.setDashPattern({kDottedDash[0], kDottedDash[1], kDottedDash[2], kDottedDash[3]});
}

void CNotationPainter::MakeFonts() {
    if (m_fontsMade)
        return;
    // The order below matters: substitutes and built-in faces must be registered before SetupFonts
    // asks for fonts by face name, or Qt would resolve those names to other fonts.
    m_fontsMade = true;
    gdi::InstallFontSubstitutes();
    m_failedFontFiles = render::AddBuiltInMusicFonts();
    SetupFonts();
}

std::optional<platform::MessageBoxRequest> CNotationPainter::TakeFontLoadFailure() {
    MakeFonts();
    // The exchange empties the list and MakeFonts fills it just once, so a failure is reported by
    // the first call and later calls return none.
    return render::FontLoadFailureBox(std::exchange(m_failedFontFiles, {}));
}

CNotationPainter::~CNotationPainter() = default;

void CNotationPainter::MakeHeightFont(int slot, const QString& face, int height, bool italic) {
    LogFont description = CScoreFont::PlainDescription(face, height);
    description.italic = italic ? 1 : 0;
    Font(slot).CreateScaled(description, 1.0f);
}

void CNotationPainter::MakePointFont(int slot, const QString& face, int tenths) {
    CScoreFont& font = Font(slot);
    font.DeleteFont();
    // Sizes are in tenths of a point, so 160 means 16 points. CreateFont takes no arguments and
    // builds from the description set here, which therefore has to come first.
    font.Describe(LogFont::PointFont(tenths, face, false, false));
    font.CreateFont();
}

void CNotationPainter::SetupFonts() {
    m_firstTrackTopGap = kFirstTrackTopGap;
    MakePointFont(kAccidentalFont, kSymbolFace, 160);
    MakePointFont(kBarMarkFont, kSymbolFace, 200);
    MakePointFont(kRepeatDotsFont, kDigitFace, 180);
    MakeHeightFont(kPianoRollTextFont, m_defaultFace, 16);
    MakeHeightFont(kViewTextFont, kDigitFace, 16);
    MakeHeightFont(kOctaveDotFont, kTljpFace, 12);
    // The dot font is made again for the next note font it follows.
    m_dotNoteScale = 0.0f;
    m_dotHeight = 0;
    MakeHeightFont(kTupletFont, kNum3Face, 16, true);
    MakeHeightFont(kPianoKeyFont, kDigitFace, 12);
    m_multiTrackFont = CScoreFont::Realise(CScoreFont::PlainDescription(kNum3Face, 14));
    MakeHeightFont(kMarkerFont, kSongFace, 14);
    Font(kMarkerFont).DeleteFont();
    MakePointFont(kStaffFont, kStaffFace, 240);
    MakePointFont(kSmallStaffFont, kStaffFace, 160);
    MakePointFont(kBracketFont, kSymbolFace, 360);
    MakeHeightFont(kLabelFont, kSongFace, 18);
    MakeHeightFont(kFreeNoteFont, kDigitFace, 18);
    MakeHeightFont(kOrnamentFont, kNum3Face, 14);
    MakePointFont(kEntryGlyphFont, kTljpFace, 160);
    m_fixedsysFont = CreatePointFont(140, QStringLiteral("Fixedsys"), false, false);
    m_defaultTextColour = 0;
}

bool CNotationPainter::CanShow(const gdi::CDcState& dc, int code, QChar& shown) {
    const QFont& font = dc.CurrentFont().font;
    const QString family = font.family();
    // The program's own faces carry each code also at U+F000 + code, away from
    // the control characters of Latin-1 that text layout would not draw.
    const bool ownFace = family.startsWith(QLatin1String("Notavera "));
    // In an own face code 0x41 is shown as U+F041; codes above 0xFF, and those of other faces,
    // keep their low 16 bits.
    shown = QChar(static_cast<char16_t>(ownFace && code <= 0xFF ? kPrivateBase + code : code & 0xFFFF));
    if (!CScoreFont::IsGlyphFace(family) || dc.HasOwnGlyph(shown))
        return true;
    // The set lets each pair of family and code through once; otherwise every repaint would log
    // the same missing glyph again.
    if (m_loggedMisses.emplace(family, code).second)
        WriteDebugLog(QStringLiteral("%1 has no glyph %2").arg(family).arg(code).toStdString());
    return false;
}

void CNotationPainter::DrawGlyph(gdi::CDcState* dc, int x, int y, int code) {
    if (dc == nullptr || code < 0)
        return;
    QChar shown;
    if (CanShow(*dc, code, shown))
        dc->TextOut(x, y, QString(shown), code);
    else
        dc->DrawPlaceholder(x, y, code);
}

void CNotationPainter::BeginDraw(gdi::CDcState& graphics) {
    // A begin inside an open bracket changes nothing, not even the current context. The depth thus
    // moves between 0 and 1 here, and the first EndDraw closes the bracket however many begins
    // came before it.
    if (m_bracketDepth > 0)
        return;
    m_bracketDepth = 1;
    m_currentDc = &graphics;
}

void CNotationPainter::EndDraw(gdi::CDcState& graphics) {
    if (m_bracketDepth == 0)
        return;
    --m_bracketDepth;
    m_currentDc = nullptr;
    graphics.Flush();
}

void CNotationPainter::SelectLinePen(gdi::CDcState* dc, std::uint32_t colour, int width) {
    // The pen is stored even without a context. Square caps reach half a pen width past each end,
    // which helps the separate lines of a frame to close at the corners.
    m_linePen = QPen(ColorFromColorRef(colour), width, Qt::SolidLine, Qt::SquareCap);
    if (dc != nullptr)
        dc->SelectPen(m_linePen);
}

void CNotationPainter::DrawRectFrame(gdi::CDcState* dc, int left, int top, int right, int bottom,
                                     std::uint32_t colour, int width) {
    if (dc == nullptr)
        return;
    SelectLinePen(dc, colour, width);
    dc->SetBkMode(gdi::kTransparent);
    dc->DrawLine(left, top, right, top);
    dc->DrawLine(left, bottom, right, bottom);
    dc->DrawLine(left, top, left, bottom);
    dc->DrawLine(right, top, right, bottom);
}

void CNotationPainter::FrameNote(gdi::CDcState& graphics, const platform::Rect& rect) {
    if (m_frames.notes != 0)
        DrawRectFrame(&graphics, rect.left, rect.top, rect.right, rect.bottom, kNoteFrameColour, 1);
}

void CNotationPainter::FrameSymbol(gdi::CDcState& graphics, const platform::Rect& bounds) {
    if (m_frames.symbols != 0)
        DrawRectFrame(&graphics, bounds.left, bounds.top, bounds.right, bounds.bottom, kSymbolFrameColour, 1);
}

int CNotationPainter::GetFontAscent(gdi::CDcState* dc, const CScoreFont& font) {
    if (dc == nullptr)
        return QFontMetrics(font.Font()).ascent();
    // The font stays selected in the context after the call, so a caller that draws next must
    // select its own again.
    dc->SelectFont(font.Font(), font.GetDescription().escapement);
    return dc->Ascent();
}

void CNotationPainter::DrawOctaveDot(gdi::CDcState* dc, int x, int y, const CScoreFont& noteFont) {
    CScoreFont& dotFont = PrepareDotFont(noteFont);
    if (dc == nullptr)
        return;
    dc->SelectFont(dotFont.Font());
    dc->TextOut(x, y, QStringLiteral("."));
}

QRectF CNotationPainter::OctaveDotInk(const CScoreFont& noteFont) {
    // Called for its effect on m_dotInk, which would otherwise still describe the dot of an
    // earlier note font.
    PrepareDotFont(noteFont);
    return m_dotInk;
}

QRectF CNotationPainter::DigitInk(const QFont& font) {
    // Only the last font's ink is kept, so switching back and forth between two fonts measures
    // again at each switch.
    if (m_digitInkFont != font) {
        m_digitInk = InkInCell(font, QStringLiteral("01234567"));
        m_digitInkFont = font;
    }
    return m_digitInk;
}

midi::NumberedGlyphInk CNotationPainter::NumberedInk(const CScoreFont& noteFont) {
    // The box spans the digits 0 to 7 together, so the extents depend on the font and not on which
    // digit a note shows. Of the dot only the height is passed on.
    const QRectF digits = DigitInk(noteFont.Font());
    return {static_cast<float>(digits.top()), static_cast<float>(digits.bottom()),
            static_cast<float>(OctaveDotInk(noteFont).height())};
}

CScoreFont& CNotationPainter::PrepareDotFont(const CScoreFont& noteFont) {
    CScoreFont& dotFont = Font(kOctaveDotFont);
    // m_dotHeight holds the height after the dot scale, so it can be compared with the note font's
    // base height only when that scale is 1. With another dot scale the font is made again on each
    // call.
    const bool same = noteFont.GetScale() == m_dotNoteScale && noteFont.GetBaseHeight() == m_dotHeight
        && noteFont.GetDotScale() == 1.0f;
    if (!same) {
        LogFont description = dotFont.GetDescription();
        const auto height =
            static_cast<std::int32_t>(static_cast<float>(noteFont.GetBaseHeight()) * noteFont.GetDotScale());
        // Only the height changes; the face and the rest come from the dot font's own description.
        // A base height of 18 with a dot scale of 0.75 gives 13.5, cut to 13.
        description.height = height;
        dotFont.CreateScaled(description, noteFont.GetScale());
        m_dotNoteScale = noteFont.GetScale();
        m_dotHeight = height;
        // Measured along with each rebuild, so that font and ink cannot get out of step.
        m_dotInk = InkInCell(dotFont.Font(), QStringLiteral("."));
        ++m_dotFontBuilds;
    }
    return dotFont;
}

QRectF CNotationPainter::InkInCell(const QFont& font, const QString& text) {
    // The device context draws a text's baseline its font's whole-pixel ascent
    // under the cell's top; the outlines give the ink as printed, without the
    // rounding of the font's hinted metrics.
    QPainterPath outline;
    // With the baseline at the ascent, y counts down from the cell's top: at an ascent of 14, a
    // digit standing 10 high on the baseline has its top at 4 and its bottom at 14.
    outline.addText(0.0, QFontMetrics(font).ascent(), font, text);
    return outline.boundingRect();
}

const NotationLayout& CNotationPainter::GetNotationLayout() const {
    // One shared default layout serves while none is set, so callers need no null check.
    static const NotationLayout starting;
    return m_layout != nullptr ? *m_layout : starting;
}

// The position itself is stretched by a tenth before the gap is added, and the sum is cut to a
// whole number: x 105 with a gap of 3 gives 118.5, so 118.
int CNotationPainter::GetChordDotX(int x) const { return static_cast<int>(x * 1.1 + m_metrics.DoubleDotSpace); }

#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace gdi {

class CInkBatch;
class CPainterState;
class CShapedTexts;

// The fixed logical resolution of every drawing surface: point sizes become
// pixels at 96 per inch whatever the screen says, so that a score measures the
// same on every machine and on paper.
constexpr int kLogicalDpi = 96;

// Background modes of text drawing.
enum BkMode : int { kTransparent = 1, kOpaque = 2 };

// One drawing call, as the recording surface keeps it for tests: what was drawn
// (a text or glyph code in a face and style, a line, a rectangle, a path), where
// and in which colour (COLORREF) at which opacity. Filled shapes keep the
// corners of their bounding rectangle. Everything is kept where it lands on the
// device, through the surface's view scale.
struct DrawCommand {
    enum class Kind { Text, Placeholder, Line, FillRect, FillEllipse, FillPolygon, FillPath, StrokePath, Image };
    Kind kind = Kind::Text;
    QString face;
    int code = -1;
    QString text;
    QPoint pos;
    QPoint end;
    std::uint32_t colour = 0;
    int escapement = 0;
    bool bold = false;
    bool italic = false;
    // A filled or stroked path: its outline, the pen width of a stroke, and the
    // clip the path was drawn through besides the DC's own.
    QPainterPath path;
    double penWidth = 0.0;
    std::optional<QRectF> pathClip;
    int alpha = 255;
    // An image: the target rectangle from pos to end (exclusive), the DC's
    // clip it was drawn through in pathClip,
    // and the image's cache key, which copies of one decoded image share.
    qint64 imageKey = 0;
    // The height of a text's (or placeholder's) cell on the device.
    int cellHeight = 0;
    // A text's ink on the surface: the tight box of its glyphs in the selected
    // font (empty for a turned text), so that a test can tell where it shows.
    QRectF ink;

    friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

// The state a GDI device context carries between drawing calls, over one
// QPainter for the length of a paint: the selected font (with its escapement,
// -900 turning the text 90 degrees clockwise), the text colour, the background
// mode and colour, the pen and the clip. Texts are placed as GDI places them,
// by the top of their cell, not by their baseline.
//
// Without a painter the surface only records what would be drawn, through the
// same code as the painting one, so that tests read the drawing calls.
// User-interface thread only.
class CDcState {
public:
    enum class Recording { Off, On };

    // Records only.
    CDcState();
    // Paints on the painter (not owned), recording too when asked; the painter
    // is left as it was found after every call, for callers that paint on it
    // themselves between calls.
    explicit CDcState(QPainter* painter, Recording recording = Recording::Off);
    // Paints on the painter as its only user while the surface lives: pen,
    // brush, font and clip change only when a call needs others, the painter's
    // state comes back when the surface ends, and texts are shaped once in
    // `shapes` (not owned), which may serve one surface after another. Plain
    // texts, solid lines and paths in one opaque colour are held back and
    // drawn together, one glyph run per font and one set of lines per pen,
    // before anything in another colour, another shape, clip, scale or turned
    // text, and at the end.
    CDcState(QPainter& painter, CShapedTexts& shapes);
    ~CDcState();

    CDcState(const CDcState&) = delete;
    CDcState& operator=(const CDcState&) = delete;

    struct SelectedFont {
        QFont font;
        int escapement = 0;
    };
    // Each returns what it replaces, for the caller to restore.
    SelectedFont SelectFont(const QFont& font, int escapement = 0);
    SelectedFont SelectFont(const SelectedFont& font) { return SelectFont(font.font, font.escapement); }
    const SelectedFont& CurrentFont() const { return m_font; }
    std::uint32_t SetTextColor(std::uint32_t colour);
    std::uint32_t GetTextColor() const { return m_textColour; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_bkMode; }
    std::uint32_t SetBkColor(std::uint32_t colour);
    QPen SelectPen(const QPen& pen);
    const QPen& CurrentPen() const { return m_pen; }
    // How much larger than drawn everything lands on the device (GDI's viewport
    // extent over the window extent): the painter draws through it, and the
    // recording keeps device positions and sizes. 1 at the start.
    void SetViewScale(double scale);
    double ViewScale() const { return m_scale; }
    void SetClip(const QRect& clip);
    void ClearClip();
    std::optional<QRect> Clip() const { return m_clip; }

    // A text with its cell's top-left corner at (x, y). `code` names the glyph
    // code the text stands for, when it stands for one.
    void TextOut(int x, int y, const QString& text, int code = -1);
    // A visible box in place of a glyph the selected font cannot show, one em
    // high with its top at y.
    void DrawPlaceholder(int x, int y, int code);
    // A line in the current pen (the last point not drawn, as GDI does, is not
    // kept: lines are drawn whole).
    void DrawLine(int x1, int y1, int x2, int y2);
    void FillRect(const QRect& rect, std::uint32_t colour);
    void FillEllipse(const QRect& rect, std::uint32_t colour);
    // Vector shapes as GDI+ draws them, anti-aliased: a path filled with a solid
    // colour (alpha kept), through the DC's clip and, when given, a further one;
    // and a path stroked with a pen.
    void FillPath(const QPainterPath& path, const QColor& colour, const std::optional<QRectF>& clip = {});
    void StrokePath(const QPainterPath& path, const QPen& pen);
    void FillPolygon(const QPolygon& points, std::uint32_t colour);
    // An image stretched smoothly to the target, through the DC's clip.
    void DrawImage(const QRect& target, const QImage& image);
    // A fill through the colour's opacity, as GDI+ brushes fill.
    void FillRectArgb(const QRect& rect, const QColor& colour);

    // The extent of a text in the selected font (GetTextExtentPoint32): its
    // advance width and the font's cell height, along the text's own direction
    // also for a turned font.
    QSize TextExtent(const QString& text) const;
    // The rectangle DrawText's calculate mode gives: (0, 0) to the widest line's
    // width and the lines' total height.
    QRect CalcTextRect(const QString& text) const;
    int Ascent() const;
    int AverageCharWidth() const;
    // Whether the selected font shows the character from its own family
    // (gdi::HasOwnGlyph), asked once per font and character where the surface
    // has shaped texts.
    bool HasOwnGlyph(QChar character) const;

    // The end of a drawing bracket, where GDI drawing hands the surface back:
    // the clip set for it is dropped. QPainter draws at once, so nothing waits.
    void Flush();
    int FlushCount() const { return m_flushes; }

    const std::vector<DrawCommand>& Commands() const { return m_commands; }
    void ClearCommands() { m_commands.clear(); }
    // The painter, with anything held back drawn on it, so that what the
    // caller paints lands over it.
    QPainter* Painter();

private:
    class CCallState;

    // Kept, mapped through the view scale, while recording.
    void Record(DrawCommand command);
    // The cell height of the selected font on the device, while recording.
    int RecordedCellHeight() const;
    // The selected font's ascent, cell height and a text's advance, from the
    // shaped texts when the surface has them.
    int FontAscent() const;
    int FontHeight() const;
    int Advance(const QString& text) const;
    // The text in the selected font with its baseline's left end at (x, y).
    void DrawTextAt(double x, double y, const QString& text);
    // Holds the text back, as DrawTextAt would place it, when the surface
    // holds shapes and the text can be held; false when not held.
    bool HoldText(double x, double y, const QString& text);
    // Has `add` put a shape in the colour into the held ones, when the surface
    // holds shapes and `holdable` says this one can be held; false when not.
    template <typename Add>
    bool Hold(bool holdable, const QColor& colour, const Add& add);
    // Makes the held shapes ready to take one in the colour: draws them first
    // when they are in another colour or the clip changed since.
    void ReadyToHold(const QColor& colour);
    // Draws the shapes held back, if any.
    void DrawHeld();
    // A shape filled in the colour without an outline, when there is a painter.
    template <typename Draw>
    void FillShape(const QColor& colour, const Draw& draw);

    QPainter* m_painter = nullptr;
    // The painter's state while the surface is its only user.
    std::unique_ptr<CPainterState> m_lasting;
    CShapedTexts* m_shapes = nullptr;
    // The shapes held back, while the surface is the painter's only user.
    std::unique_ptr<CInkBatch> m_held;
    bool m_recording = true;
    SelectedFont m_font;
    std::uint32_t m_textColour = 0;
    std::uint32_t m_bkColour = 0x00FFFFFF;
    int m_bkMode = kOpaque;
    QPen m_pen;
    std::optional<QRect> m_clip;
    std::vector<DrawCommand> m_commands;
    int m_flushes = 0;
    double m_scale = 1.0;
};

} // namespace gdi

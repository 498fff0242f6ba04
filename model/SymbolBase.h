#pragma once

#include "model/FileContext.h"
#include "model/FileOperater.h"
#include "model/SymbolSizeLimits.h"

#include "platform/Rect.h"

#include <QCursor>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>

namespace midi {
class CMidiTrack;
class CTrackPlayList;
} // namespace midi
namespace gdi {
class CDcState;
}
class CMusicScore;
class QObject;
class CScoreRowGeometry;
class CSymbolRow;
class CSymbolScene;

// The kinds of score symbols, as stored at the head of each symbol record. The
// key marking shares kind 6 with the text label; the title block reads it by
// position, never by kind.
enum SymbolKind : std::int32_t {
    kSymbolSelf = 1,
    kSymbolBarLine = 2,
    kSymbolGraph = 3,
    kSymbolLine = 4,
    kSymbolArc = 5,
    kSymbolLabel = 6,
    kSymbolFreeNote = 7,
    kSymbolOrnament = 8,
    kSymbolPicture = 9,
    kSymbolMultiBar = 11,
    kSymbolSymbol = 12,
    kSymbolSystemRow = 13,
    kSymbolNumberedRow = 14,
    kSymbolStaffRow = 15,
    kSymbolLaneValue = 16,
    kSymbolMeter = 17,
    kSymbolTempo = 19,
    kSymbolPianoRollNote = 20,
    kSymbolFreeStaffNote = 21,
    kSymbolBeam = 22,
};

// How a symbol is placed: 0 hung on a tick of its track; any other value placed
// on the page by its page rectangle. 2 to 9 also name the title-block or page
// item the symbol is.
enum SymbolPageRole : std::int32_t {
    kOnTick = 0,
    kOnPage = 1,
    kTitleItem = 2,
    kSecondTitleItem = 3,
    kLyricistItem = 4,
    kComposerItem = 5,
    kKeyItem = 6,
    kMeterItem = 7,
    kTempoItem = 8,
    kPageNumberItem = 9,
};

// Which rows of its track draw a symbol: 0 none, 1 the numbered-notation rows,
// 2 the staff rows.
enum SymbolRowBinding : std::int32_t { kNoRow = 0, kNumberedRows = 1, kStaffRows = 2 };

// What a point hits of a symbol: nothing, its body, or one of its handles.
enum SymbolHitKind : int {
    kHitNone = 0,
    kHitBody = 1,
    kHitTopLeft = 2,
    kHitTop = 3,
    kHitTopRight = 4,
    kHitBottomLeft = 5,
    kHitBottom = 6,
    kHitBottomRight = 7,
    kHitLeft = 8,
    kHitRight = 9,
};

// How a symbol spanning an x range meets a row (ClassifySpanInRow).
enum SymbolSpanCase : int {
    kSpanInside = 0,     // wholly inside the row
    kSpanStartsHere = 1, // starts in the row and goes on after it
    kSpanThrough = 2,    // passes through the whole row
    kSpanEndsHere = 3,   // started before the row and ends in it
    kSpanOutside = 4,
};

// The x of a tick in the row (the scroll view without one) of the song the
// scene shows, where symbols hung on the tick stand; 0 without a bar.
double SymbolTickX(const CSymbolScene& scene, int tick, const CSymbolRow* row);

// How the x range [a, c] of a spanning symbol meets a row from e to f, and
// where the symbol is cut (-1 where it is not); a SymbolSpanCase.
int ClassifySpanInRow(double a, double c, double e, double f, double& cut);

// The common state of every score symbol: where it sits (on a tick of a track or
// on the page), its size and size limits, colour, its own selection mark where
// it belongs to no track, and two texts, with the base part of its score-file
// record and of its clipboard record. Each symbol class adds its own part to
// both records and reads them back through a class reader that fills a template
// object and returns a fresh copy of it.
class CScoreFont;

class CSymbolBase : public midi::CFileOperater {
public:
    virtual ~CSymbolBase();

    virtual void SetColor(std::uint32_t colour) { m_colour = colour; }
    // The clipboard record, in the layout of the context's version; returns the
    // bytes written.
    virtual int WriteToMemory(midi::MutableBytes buffer, const midi::FileContext& context) const;
    // Reads the record from the start of the buffer into this object and reports
    // the bytes used. The base reads its own part and returns null; the classes
    // return a new copy of what they read.
    virtual std::unique_ptr<CSymbolBase> ReadFromMemory(midi::ConstBytes buffer, int& bytesRead,
                                                        const midi::FileContext& context);
    virtual int GetMemorySize(const midi::FileContext& context) const;
    // The score-file record, with the gates of the version being written.
    virtual void WriteToFile(std::ostream& os, const midi::FileContext& context) const;
    // 1 when track, tick, offsets, size, placement and the sounds flag are equal.
    virtual int IsEqual(const CSymbolBase& other) const;
    // Symbols that sound (free notes, ornaments) add their notes to the play
    // list being built for their track, through the scene where they need it
    // (none: they add nothing).
    virtual int AppendPlayEvents(midi::CTrackPlayList& list, const midi::CMidiTrack& track,
                                 const CSymbolScene* scene) const;
    // The start tick; spanning symbols end at an end tick of their own.
    virtual int GetEndTick() const;
    virtual void SetEndTick(int tick);
    virtual void Reset();
    virtual std::unique_ptr<CSymbolBase> Clone() const = 0;
    // Everything but the class value and the first reserved word.
    virtual void CopyFrom(const CSymbolBase& other);
    virtual int IsResizable() const { return 0; }
    // Glyph symbols take the size; the other classes ignore it.
    virtual void SetFontSize(int size) { (void)size; }
    // The font a track-wide font choice replaces: the text font of a free note,
    // the digit font of an ornament; none for the other classes.
    virtual CScoreFont* GetTrackWideFont() { return nullptr; }
    // Moves a symbol hung on a tick by its offsets, a page symbol by its rectangle.
    virtual void MoveBy(double dx, double dy);

    // Geometry in a score row, or with no row in the scroll view, of the song
    // the scene shows. A symbol hung on a tick sits at the tick's x plus its x
    // offset and the row's base line plus its y offset; a page symbol by its
    // page rectangle.
    virtual platform::Rect GetBounds(const CSymbolScene& scene, const CSymbolRow* row) const;
    // Places the symbol: a symbol hung on a tick snaps to a tick (SnapXToTick)
    // and takes the scene's song's current track when it has none; with a row
    // it keeps its size, without one it takes the rectangle's, raised to the
    // minimum. A page symbol takes the rectangle as it is.
    virtual void SetBounds(const CSymbolScene& scene, double left, double top, double right, double bottom,
                           const CSymbolRow* row);
    virtual void SetBoundsInt(const CSymbolScene& scene, int left, int top, int right, int bottom,
                              const CSymbolRow* row);
    // SetBounds with the bounds moved.
    virtual void MoveBy(const CSymbolScene& scene, double dx, double dy, const CSymbolRow* row);
    virtual double GetLeft(const CSymbolScene& scene, const CSymbolRow* row) const;
    // In single precision.
    virtual double GetRight(const CSymbolScene& scene, const CSymbolRow* row) const;
    virtual double GetTop(const CSymbolScene& scene, const CSymbolRow* row) const;
    virtual double GetBottom(const CSymbolScene& scene, const CSymbolRow* row) const;
    // Whether the symbol (a line: one of its pixels) meets the rectangle, in the scroll view.
    virtual int IntersectsRect(const CSymbolScene& scene, const platform::Rect& rect) const;
    // The hit kind of a point against the bounds: a line (whose bounds hold its
    // ends) within 1 pixel of one of its pixels, or at its end handle; any other
    // symbol in its body or a handle, the last handle that holds the point winning.
    virtual int HitTest(QPoint point, const platform::Rect& bounds) const;
    virtual int HitTestPoint(const CSymbolScene& scene, QPoint point) const;
    // Opens the class's property dialog, one of the scene's; non-zero when accepted.
    virtual int EditProperties(const CSymbolScene& scene, QObject* parent, int mode) {
        (void)scene;
        (void)parent;
        (void)mode;
        return 1;
    }
    virtual void ShowContextMenu(int x, int y, int flags) {
        (void)x;
        (void)y;
        (void)flags;
    }
    // Draws the symbol into a rectangle (previews), or at its place in the row,
    // through the scene's painter.
    virtual void DrawInRect(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& rect) {
        (void)scene;
        (void)dc;
        (void)rect;
    }
    virtual void Draw(const CSymbolScene& scene, gdi::CDcState& dc, const CSymbolRow* row) {
        (void)scene;
        (void)dc;
        (void)row;
    }
    // The pointing hand over the body, a sizing cursor over a handle, none elsewhere.
    virtual std::optional<QCursor> GetHandleCursor(int hit) const;
    virtual void DrawAtBounds(const CSymbolScene& scene, gdi::CDcState& dc, double zoom);
    // Outlines the handles in blue, the middle ones of graphs and labels only;
    // nothing while the scene's pages are printed or previewed.
    virtual void DrawHandles(const CSymbolScene& scene, gdi::CDcState& dc, const platform::Rect& bounds);
    // The handle of a hit kind, handle-sized around its point of the bounds;
    // empty for any other kind.
    virtual platform::Rect GetHandleRect(int hit, const platform::Rect& bounds) const;

    // The base line of the symbol's row: the row's, or in the scroll view the
    // track's row y (50 without a track). Raise std::invalid_argument for a
    // track past the song's tracks when given a row.
    int GetRowBaseY(const CSymbolScene& scene, const CSymbolRow* row) const;
    int GetBarYOffset(const CSymbolScene& scene, const CSymbolRow* row) const;
    // Where the anchor line to a dragged symbol starts.
    QPoint GetAnchorPoint(const CSymbolScene& scene, const CSymbolRow* row) const;
    // The tick the symbol hangs on for an x: a graph's exact tick, else the
    // nearer split start of the current track (a tie to the earlier), never
    // across a bar line.
    int SnapXToTick(const CSymbolScene& scene, int x, const CScoreRowGeometry* system) const;
    int GetTickX(const CSymbolScene& scene) const;
    // The track of the scene's song the symbol hangs on; null on the page or
    // without a track.
    const midi::CMidiTrack* GetTrack(const CSymbolScene& scene) const;
    // The colour to draw in: the selection colours while the scene tells the
    // symbol selected, the not-printable colour, else the symbol's (or the
    // font's) own.
    std::uint32_t GetDrawColor(const CSymbolScene& scene) const;
    std::uint32_t GetFontDrawColor(const CScoreFont& font, const CSymbolScene& scene) const;
    // 0 for a symbol that is not printed while the scene's pages are printed or
    // previewed.
    int IsShownInPreview(const CSymbolScene& scene) const;
    // A line's end handle (7), the line itself or its start handle (2), or nothing (0).
    int HitTestLineEnds(QPoint point, int x1, int y1, int x2, int y2) const;
    // Whether the user selected the symbol. A symbol of a track of the scene's
    // song is marked in the song's selection, never in itself, as the tracks
    // are shared with the undo history's and the player's snapshots; a symbol
    // of no track (the title block's items, page numbers and page symbols, a
    // row's name label, a preview) keeps the mark itself.
    bool IsSelected(const CSymbolScene& scene) const;
    void SetSelected(const CSymbolScene& scene, bool selected);
    // The mark the symbol keeps itself: the selection of a symbol of no track,
    // and of the view objects made of symbols (page rows, piano-roll notes,
    // lane values).
    bool HasOwnMark() const { return m_ownMark; }
    void SetOwnMark(bool selected) { m_ownMark = selected; }
    virtual QString GetName() const { return m_name; }
    virtual void SetName(const QString& name) { m_name = name; }
    virtual QString GetExtraText() const { return m_extraText; }
    virtual void SetExtraText(const QString& text) { m_extraText = text; }

    // The base part of the score-file record, with the gates of the version read.
    // A symbol read in a track list's context (FileContext::ForTrackSymbols)
    // always hangs on a tick of the track.
    void ReadFromFile(std::istream& is, const midi::FileContext& context);

    SymbolKind GetKind() const { return m_kind; }
    void SetKind(SymbolKind kind) { m_kind = kind; }
    // The kinds whose end tick moves with their tick when a track's time shifts.
    bool IsSpanning() const {
        return m_kind == kSymbolGraph || m_kind == kSymbolLine || m_kind == kSymbolArc || m_kind == kSymbolPicture;
    }
    int GetTrackIndex() const { return m_trackIndex; }
    void SetTrackIndex(int index) { m_trackIndex = index; }
    int GetTick() const { return m_tick; }
    void SetTick(int tick) { m_tick = tick; }
    // A glyph or label hung on a tick stays within this many pixels of it where its class limits it.
    static constexpr double kMaxXOffset = 300.0;
    double GetXOffset() const { return m_xOffset; }
    void SetXOffset(double offset) { m_xOffset = offset; }
    double GetYOffset() const { return m_yOffset; }
    void SetYOffset(double offset) { m_yOffset = offset; }
    double GetWidth() const { return m_width; }
    double GetHeight() const { return m_height; }
    void SetExtent(double width, double height) {
        m_width = width;
        m_height = height;
    }
    const platform::Rect& GetPageRect() const { return m_pageRect; }
    void SetPageRect(const platform::Rect& rect) { m_pageRect = rect; }
    std::int32_t GetPageRole() const { return m_pageRole; }
    void SetPageRole(std::int32_t role) { m_pageRole = role; }
    std::int32_t GetPlacement() const { return m_placement; }
    // Binds the symbol to the rows of a kind (a SymbolRowBinding): one bound to
    // no row belongs to no track, one bound to a row keeps its track.
    void SetRowBinding(std::int32_t placement);
    // The binding, and a symbol bound to a row without a track takes the
    // current track of the scene's song. 0 (the track left as it was) when the
    // scene has no song.
    int SetPlacement(const CSymbolScene& scene, std::int32_t placement);
    std::uint32_t GetColor() const { return m_colour; }
    std::int32_t GetSounds() const { return m_sounds; }
    void SetSounds(std::int32_t sounds) { m_sounds = sounds; }
    std::int32_t GetClassValue() const { return m_classValue; }
    void SetClassValue(std::int32_t value) { m_classValue = value; }
    std::int32_t GetReservedWord1() const { return m_reserved1; }
    std::int32_t GetReservedWord2() const { return m_reserved2; }
    void SetReservedWord2(std::int32_t value) { m_reserved2 = value; }
    std::int32_t GetPrintable() const { return m_printable; }
    void SetPrintable(std::int32_t printable) { m_printable = printable; }
    SymbolSizeLimits& SizeLimits() { return m_sizeLimits; }
    const SymbolSizeLimits& SizeLimits() const { return m_sizeLimits; }

    // Sizes of the fixed parts of the base records.
    static constexpr int kMemoryFixedSize = 88;

protected:
    CSymbolBase();
    // Copies for the classes' own Clone; the class value and the first reserved
    // word are copied too, unlike CopyFrom.
    CSymbolBase(const CSymbolBase&) = default;
    CSymbolBase& operator=(const CSymbolBase&) = default;

    // The base memory record's size: the fixed part and the two texts.
    int GetBaseMemorySize(const midi::FileContext& context) const;
    // Writes or reads the base part of the memory record at the offset.
    void WriteBaseToMemory(midi::MutableBytes buffer, int& offset, const midi::FileContext& context) const;
    void ReadBaseFromMemory(midi::ConstBytes buffer, int& offset, const midi::FileContext& context);
    // Places a symbol whose size is its measured content: on the page the
    // content's rectangle from (left, top), hung on a tick snapped as
    // SetBounds snaps; either way the size becomes the content's.
    void SetMeasuredBounds(const CSymbolScene& scene, double left, double top, QSize content, const CSymbolRow* row);
    // Outlines the handles of the hit kinds, in that order, in blue.
    void OutlineHandles(gdi::CDcState& dc, const platform::Rect& bounds, std::initializer_list<int> handles) const;

private:
    // The row's base line less the extra pixels, by the page zoom for staff rows.
    int RowBaseLine(const CSymbolRow& row, float extra) const;
    std::uint32_t StateColour(const CSymbolScene& scene, std::uint32_t plain) const;
    // The track of the scene's song whose marks hold the symbol's selection;
    // null for a symbol of no track.
    const midi::CMidiTrack* SelectionTrack(const CSymbolScene& scene) const;

    SymbolKind m_kind = kSymbolSymbol;
    platform::Rect m_pageRect;
    std::int32_t m_sounds = 0;
    std::int32_t m_classValue = 0;
    std::int32_t m_trackIndex = -1;
    std::int32_t m_tick = 0;
    double m_xOffset = 0.0;
    double m_yOffset = 0.0;
    double m_width = 30.0;
    double m_height = 30.0;
    std::int32_t m_pageRole = kOnTick;
    std::int32_t m_placement = kNumberedRows;
    std::int32_t m_reserved1 = 0;
    std::uint32_t m_colour = 0;
    std::int32_t m_reserved2 = 0;
    std::int32_t m_printable = 1;
    SymbolSizeLimits m_sizeLimits;
    bool m_ownMark = false;
    QString m_name;
    QString m_extraText;
};

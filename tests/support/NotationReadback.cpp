#include "tests/support/NotationReadback.h"

#include <QRegularExpression>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace nvtest {
namespace {

using Kind = gdi::DrawCommand::Kind;
using Command = gdi::DrawCommand;

// The staff face's glyph codes the reader knows.
constexpr int kFilledHead = 207;
constexpr int kHalfHead = 250;
constexpr int kWholeHead = 119;
constexpr int kStaffDot = 46;
constexpr int kTrebleClef = 38;
constexpr int kBassClef = 63;
constexpr int kPercussionClef = 139;
// A key signature's sharp and flat, drawn in the staff face.
const std::set<int> kKeyAccidentals = {35, 98};
const std::map<int, int> kRestLengths = {{238, 384}, {183, 192}, {206, 96}, {228, 48}, {197, 24}, {168, 12}};
// The flag glyphs, by the flags each draws.
const std::map<int, int> kFlags = {{106, 1}, {74, 1},  {144, 2}, {146, 2}, {145, 3},
                                   {147, 3}, {148, 4}, {150, 4}, {149, 5}, {151, 5}};
// A key signature's sharp and flat.
constexpr int kSharpSign = 35;
constexpr int kFlatSign = 98;
// The widest bar line of two or three lines: a repeat both ways.
constexpr double kDoubleBarSpread = 8;
// The accidental glyphs of the symbol face, as the read values.
const std::map<int, int> kAccidentals = {{214, -2}, {211, -1}, {212, kNatural}, {210, 1}, {213, 2}};

bool IsFace(const Command& c, const char* face) { return c.face.endsWith(QLatin1String(face)); }

QRectF BoxOf(const Command& c) {
    switch (c.kind) {
    case Kind::Text:
        return c.ink.isEmpty() && c.ink.width() <= 0 ? QRectF(c.pos, QSizeF(0, 0)) : c.ink;
    case Kind::Line:
        return QRectF(QPointF(std::min(c.pos.x(), c.end.x()), std::min(c.pos.y(), c.end.y())),
                      QPointF(std::max(c.pos.x(), c.end.x()), std::max(c.pos.y(), c.end.y())));
    case Kind::FillPath:
    case Kind::StrokePath:
        return c.path.boundingRect();
    default:
        return QRectF(QPointF(c.pos), QPointF(c.end));
    }
}

bool IsHorizontal(const Command& c) { return c.kind == Kind::Line && c.pos.y() == c.end.y() && c.pos.x() != c.end.x(); }
bool IsVertical(const Command& c) { return c.kind == Kind::Line && c.pos.x() == c.end.x() && c.pos.y() != c.end.y(); }

struct Staff {
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
    double space = 0;
    int lines = 5;
};

bool IsStaffGlyph(const Command& c, int code) { return c.kind == Kind::Text && IsFace(c, "Staff") && c.code == code; }

// Long lines that are no five-line staff's, with the percussion clef drawn
// across one near its left end: the one-line staves. Their spacing is the
// five-line staves', or on a page without them half the clef's height.
void AddOneLineStaves(const std::vector<Command>& commands, const std::vector<const Command*>& freeLines,
                      std::vector<Staff>& staves) {
    const std::optional<double> space =
        staves.empty() ? std::nullopt : std::optional<double>(staves.front().space);
    for (const Command* line : freeLines) {
        const double y = line->pos.y();
        const double left = std::min(line->pos.x(), line->end.x());
        for (const Command& c : commands) {
            if (!IsStaffGlyph(c, kPercussionClef) || c.ink.top() > y || c.ink.bottom() < y ||
                c.ink.left() < left || c.ink.left() > left + 4 * c.ink.height())
                continue;
            staves.push_back({y, y, left, static_cast<double>(std::max(line->pos.x(), line->end.x())),
                              space.value_or(c.ink.height() / 2), 1});
            break;
        }
    }
    std::sort(staves.begin(), staves.end(), [](const Staff& a, const Staff& b) { return a.top < b.top; });
}

// Runs of five long horizontal lines at one spacing across one width, and the
// one-line staves, from the top.
std::vector<Staff> FindStaves(const std::vector<Command>& commands) {
    std::vector<const Command*> lines;
    for (const Command& c : commands)
        if (IsHorizontal(c) && std::abs(c.end.x() - c.pos.x()) > 150)
            lines.push_back(&c);
    std::sort(lines.begin(), lines.end(), [](const Command* a, const Command* b) {
        return std::make_pair(a->pos.y(), a->pos.x()) < std::make_pair(b->pos.y(), b->pos.x());
    });
    std::vector<Staff> staves;
    std::vector<const Command*> freeLines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i + 4 >= lines.size()) {
            freeLines.push_back(lines[i]);
            continue;
        }
        const int left = std::min(lines[i]->pos.x(), lines[i]->end.x());
        const int right = std::max(lines[i]->pos.x(), lines[i]->end.x());
        const int space = lines[i + 1]->pos.y() - lines[i]->pos.y();
        bool run = space > 0;
        for (std::size_t k = 1; k < 5 && run; ++k) {
            const Command& line = *lines[i + k];
            run = line.pos.y() - lines[i]->pos.y() == static_cast<int>(k) * space &&
                  std::min(line.pos.x(), line.end.x()) == left && std::max(line.pos.x(), line.end.x()) == right;
        }
        if (!run) {
            freeLines.push_back(lines[i]);
            continue;
        }
        staves.push_back({static_cast<double>(lines[i]->pos.y()), static_cast<double>(lines[i + 4]->pos.y()),
                          static_cast<double>(left), static_cast<double>(right), static_cast<double>(space)});
        i += 4;
    }
    AddOneLineStaves(commands, freeLines, staves);
    return staves;
}

bool IsPageNumber(const Command& c) {
    static const QRegularExpression number(QStringLiteral("^-\\d+-$"));
    return c.kind == Kind::Text && number.match(c.text).hasMatch();
}

// The "3" over a triplet group, in both rows.
bool IsTripletMark(const Command& c) {
    return c.kind == Kind::Text && IsFace(c, "Num3") && c.text == QStringLiteral("3");
}
bool IsDigit(const Command& c) {
    return c.kind == Kind::Text && c.code < 0 && c.text.size() == 1 && c.text[0] >= u'0' && c.text[0] <= u'7' &&
           !IsFace(c, "Staff") && !IsFace(c, "Symbol") && !IsFace(c, "Tljp") && !IsTripletMark(c) && !c.ink.isEmpty();
}
bool IsTextDot(const Command& c) { return c.kind == Kind::Text && IsFace(c, "Tljp") && c.text == QStringLiteral("."); }
bool IsNoteAccidental(const Command& c) {
    return c.kind == Kind::Text && IsFace(c, "Symbol") && kAccidentals.count(c.code) != 0;
}

double CentreY(const QRectF& box) { return box.center().y(); }

// The numbers of a time signature, in the staff face.
bool IsMeterNumber(const Command& c) {
    return c.kind == Kind::Text && IsFace(c, "Staff") && c.code < 0 && !c.text.isEmpty() && !c.ink.isEmpty() &&
           std::all_of(c.text.begin(), c.text.end(), [](QChar ch) { return ch.isDigit(); });
}

// The line between a numbered time signature's numbers: no duration dash.
bool IsMeterLine(const QRectF& line, const std::vector<const Command*>& commands) {
    return std::any_of(commands.begin(), commands.end(), [&](const Command* c) {
        return IsMeterNumber(*c) && c->ink.left() < line.right() && c->ink.right() > line.left() &&
               std::abs(c->ink.center().y() - line.center().y()) < c->ink.height();
    });
}

// The commands of one track's rows: the staff's, then the numbered row's below it.
struct RowCommands {
    Staff staff;
    std::vector<const Command*> staffCommands;
    std::vector<const Command*> numberedCommands;
};

// Chords: items standing at one x (within the tolerance) in left-to-right
// order, each chord lowest first.
template <class Item>
std::vector<std::vector<Item*>> Chords(std::vector<Item>& items, double tolerance,
                                       const std::function<double(const Item&)>& y) {
    std::vector<Item*> sorted;
    for (Item& item : items)
        sorted.push_back(&item);
    std::sort(sorted.begin(), sorted.end(), [](const Item* a, const Item* b) { return a->x < b->x; });
    std::vector<std::vector<Item*>> chords;
    for (Item* item : sorted) {
        if (chords.empty() || item->x - chords.back().front()->x > tolerance)
            chords.emplace_back();
        chords.back().push_back(item);
    }
    for (std::vector<Item*>& chord : chords) {
        std::sort(chord.begin(), chord.end(), [&](const Item* a, const Item* b) { return y(*a) > y(*b); });
        for (std::size_t i = 0; i < chord.size(); ++i)
            chord[i]->chordIndex = static_cast<int>(i);
    }
    return chords;
}

int DottedLength(int length, int dots) {
    int total = length;
    for (int d = 1; d <= dots; ++d)
        total += length >> d;
    return total;
}

// The path a triplet mark stands on or under: the nearest path across the
// mark's centre just below it (the numbered row's arc, a beam or bracket under
// a "3" over the staff) or just above it (the beam or bracket over a "3" under
// stems down), at most `reach` off the mark.
const Command* TripletMarkPath(const Command& mark, const std::vector<const Command*>& commands, double reach) {
    const double x = mark.ink.center().x();
    const Command* nearest = nullptr;
    double nearestGap = reach;
    for (const Command* c : commands) {
        const QRectF span = c->path.boundingRect();
        if ((c->kind != Kind::FillPath && c->kind != Kind::StrokePath) || span.left() > x || span.right() < x)
            continue;
        double gap = 0;
        if (span.top() > mark.ink.top())
            gap = span.top() - mark.ink.bottom();
        else if (span.bottom() < mark.ink.bottom())
            gap = mark.ink.top() - span.bottom();
        else
            continue;
        if (gap <= nearestGap) {
            nearestGap = gap;
            nearest = c;
        }
    }
    return nearest;
}

// Notes under a triplet mark take two thirds of the length they are written
// with: the group's notes are the chords over which the mark's path (the
// numbered row's arc, the staff's beam or bracket) reaches, within `reach`.
template <class Item>
void ApplyTriplets(const std::vector<std::vector<Item*>>& chords, const std::vector<const Command*>& commands,
                   double reach) {
    for (const Command* mark : commands) {
        if (!IsTripletMark(*mark))
            continue;
        const Command* path = TripletMarkPath(*mark, commands, 3 * reach);
        if (path == nullptr)
            continue;
        const QRectF span = path->path.boundingRect();
        for (const std::vector<Item*>& chord : chords)
            if (chord.front()->x >= span.left() - reach && chord.front()->x <= span.right() + reach)
                for (Item* item : chord) {
                    item->length = item->length * 2 / 3;
                    item->triplet = true;
                }
    }
}

// Merges each chord tied to the next into it, the lengths added, and returns the items left.
template <class Item>
std::vector<Item> MergeTies(const std::vector<std::vector<Item*>>& chords, const std::vector<bool>& tiedToNext) {
    std::vector<Item> merged;
    std::vector<Item> pending;
    for (std::size_t i = 0; i < chords.size(); ++i) {
        std::vector<Item> chord;
        for (Item* item : chords[i])
            chord.push_back(*item);
        if (!pending.empty() && pending.size() == chord.size()) {
            for (std::size_t k = 0; k < chord.size(); ++k)
                pending[k].length += chord[k].length;
        } else {
            merged.insert(merged.end(), pending.begin(), pending.end());
            pending = chord;
        }
        if (!tiedToNext[i]) {
            merged.insert(merged.end(), pending.begin(), pending.end());
            pending.clear();
        }
    }
    merged.insert(merged.end(), pending.begin(), pending.end());
    return merged;
}

// The row's bars, split at the bar lines' xs (in order): each chord's length
// once, before ties join the chords. A bar after the last bar line is kept
// only when something stands in it.
template <class Item>
std::vector<ReadBar> Bars(const std::vector<std::vector<Item*>>& chords, const std::vector<double>& barXs,
                          const std::function<bool(const Item&)>& wholeRest) {
    std::vector<ReadBar> bars(barXs.size() + 1);
    std::vector<int> counts(bars.size(), 0);
    for (const std::vector<Item*>& chord : chords) {
        const Item& item = *chord.front();
        const auto bar = static_cast<std::size_t>(std::upper_bound(barXs.begin(), barXs.end(), item.x) - barXs.begin());
        bars[bar].length += item.length;
        bars[bar].wholeRest = ++counts[bar] == 1 && wholeRest(item);
    }
    if (counts.back() == 0)
        bars.pop_back();
    return bars;
}

void ReadNumbered(const std::vector<const Command*>& commands, const std::vector<double>& barXs, ReadRow& row) {
    std::vector<ReadDigit> digits;
    for (const Command* c : commands) {
        if (!IsDigit(*c))
            continue;
        ReadDigit digit;
        digit.x = c->ink.center().x();
        digit.ink = c->ink;
        digit.digit = c->text[0].unicode() - u'0';
        digits.push_back(digit);
    }
    if (digits.empty())
        return;
    const double width = digits.front().ink.width() + 2;
    const auto inkOf = [](const ReadDigit& d) { return d.ink; };
    // Octave dots over or under a digit's ink, each with the nearest digit;
    // augmentation dots right of it.
    for (const Command* c : commands) {
        if (!IsTextDot(*c))
            continue;
        const QPointF dot = c->ink.center();
        // A dot over a digit's ink, nearest by centres: above its centre it
        // raises the octave, below lowers it (a dot that touches its digit
        // still reads; the overlap is for the glyph check to find).
        ReadDigit* best = nullptr;
        double bestGap = 1e9;
        for (ReadDigit& d : digits) {
            const QRectF ink = inkOf(d);
            if (dot.x() < ink.left() - 1 || dot.x() > ink.right() + 1)
                continue;
            const double gap = std::abs(dot.y() - ink.center().y());
            if (gap < bestGap) {
                bestGap = gap;
                best = &d;
            }
        }
        if (best != nullptr) {
            best->octave += dot.y() < inkOf(*best).center().y() ? 1 : -1;
            continue;
        }
        // An augmentation dot stands right of its digit, level with its lower
        // half, as far right as the time it adds: the nearest digit on its left.
        for (ReadDigit& d : digits) {
            const QRectF ink = inkOf(d);
            if (dot.x() > ink.right() && dot.y() >= ink.center().y() && dot.y() <= ink.bottom() + ink.height() / 2 &&
                (best == nullptr || ink.right() > inkOf(*best).right()))
                best = &d;
        }
        if (best != nullptr) {
            ++best->dots;
            row.dots.push_back({inkOf(*best), c->ink});
        }
    }
    for (const Command* c : commands) {
        if (!IsNoteAccidental(*c))
            continue;
        for (ReadDigit& d : digits) {
            const QRectF ink = inkOf(d);
            // Written small at the digit's upper left, it may stand above the digit's top.
            if (c->ink.right() <= ink.left() + 1 && c->ink.right() > ink.left() - width &&
                c->ink.top() < ink.bottom() && c->ink.bottom() > ink.top() - ink.height() / 2)
                d.accidental = kAccidentals.at(c->code);
        }
    }
    std::vector<std::vector<ReadDigit*>> chords =
        Chords<ReadDigit>(digits, 2.0, [&](const ReadDigit& d) { return inkOf(d).bottom(); });
    std::vector<bool> tied(chords.size(), false);
    std::set<const Command*> durationLines;
    for (std::size_t i = 0; i < chords.size(); ++i) {
        const QRectF low = inkOf(*chords[i].front());
        const double next = i + 1 < chords.size() ? chords[i + 1].front()->x : 1e9;
        int underlines = 0;
        std::set<int> lineYs;
        for (const Command* c : commands) {
            const QRectF box = BoxOf(*c);
            if (c->kind == Kind::StrokePath && box.height() < 1 && box.top() > low.bottom() &&
                box.top() < low.bottom() + 14 && box.left() <= low.center().x() && box.right() >= low.center().x()) {
                lineYs.insert(static_cast<int>(std::lround(box.top())));
                durationLines.insert(c);
            }
            if (IsHorizontal(*c) && box.width() < 2 * width && box.center().y() > low.top() &&
                box.center().y() < low.bottom() && box.left() > low.right() && box.left() < next &&
                !IsMeterLine(box, commands))
                ++chords[i].front()->dashes;
            if (c->kind == Kind::FillPath && std::abs(box.left() - low.center().x()) < width / 2 && i + 1 < chords.size() &&
                std::abs(box.right() - chords[i + 1].front()->x) < width / 2 && box.bottom() < low.top() + 2)
                tied[i] = true;
        }
        underlines = static_cast<int>(lineYs.size());
        const int dashes = chords[i].front()->dashes;
        const int dots = chords[i].front()->dots;
        for (ReadDigit* d : chords[i]) {
            d->underlines = underlines;
            d->dashes = dashes;
            d->dots = std::max(d->dots, dots);
            d->length = DottedLength(96 >> underlines, d->dots) + 96 * dashes;
        }
    }
    for (const Command* c : durationLines) {
        // The stroke's ink reaches half the pen's width off its path.
        const double half = c->penWidth / 2;
        row.underlines.push_back(BoxOf(*c).adjusted(0, -half, 0, half));
    }
    ApplyTriplets<ReadDigit>(chords, commands, width / 2);
    row.bars = Bars<ReadDigit>(chords, barXs, [](const ReadDigit&) { return false; });
    row.digits = MergeTies<ReadDigit>(chords, tied);
}

void ReadStaff(const Staff& staff, const std::vector<const Command*>& commands, const std::vector<double>& barXs,
               ReadRow& row) {
    std::vector<ReadHead> heads;
    for (const Command* c : commands) {
        if (c->kind != Kind::Text || !IsFace(*c, "Staff") || c->ink.isEmpty())
            continue;
        ReadHead head;
        if (c->code == kFilledHead)
            head.kind = HeadKind::Filled;
        else if (c->code == kHalfHead)
            head.kind = HeadKind::Half;
        else if (c->code == kWholeHead)
            head.kind = HeadKind::Whole;
        else if (kRestLengths.count(c->code) != 0) {
            head.kind = HeadKind::Rest;
            head.length = kRestLengths.at(c->code);
        } else
            continue;
        head.x = c->ink.center().x();
        head.ink = c->ink;
        head.step = static_cast<int>(std::lround((staff.bottom - c->ink.center().y()) / (staff.space / 2)));
        heads.push_back(head);
    }
    const double space = staff.space;
    const auto inkOf = [](const ReadHead& h) { return h.ink; };
    std::vector<const Command*> beamPaths;
    // Stems: vertical lines at a head's side with an end at its centre.
    for (ReadHead& h : heads) {
        if (h.kind == HeadKind::Rest)
            continue;
        const QRectF ink = inkOf(h);
        for (const Command* c : commands) {
            if (!IsVertical(*c) || std::abs(c->pos.x() - ink.center().x()) > ink.width() / 2 + 1.5)
                continue;
            const double top = std::min(c->pos.y(), c->end.y());
            const double bottom = std::max(c->pos.y(), c->end.y());
            if (bottom - top > 12 * space)
                continue;
            const double y = ink.center().y();
            if (y < top - space || y > bottom + space)
                continue;
            // A bar line spans the staff exactly.
            if (top == staff.top && bottom == staff.bottom)
                continue;
            const bool up = std::abs(bottom - y) < std::abs(top - y);
            h.stem = up ? 1 : -1;
            const double tip = up ? top : bottom;
            const double x = c->pos.x();
            for (const Command* f : commands) {
                if (f->kind == Kind::Text && IsFace(*f, "Staff") && kFlags.count(f->code) != 0 &&
                    f->ink.left() <= x + 1 && f->ink.right() >= x - 1 && f->ink.top() <= std::max(tip, y) &&
                    f->ink.bottom() >= std::min(tip, y))
                    h.flags += kFlags.at(f->code);
                if (f->kind == Kind::FillPath) {
                    const double from = up ? tip : tip - 3 * space;
                    if (f->path.intersects(QRectF(x - 0.5, from, 1, 3 * space)))
                        ++h.beams;
                }
            }
            break;
        }
    }
    std::vector<std::pair<const ReadHead*, QRectF>> dotsOf;
    for (const Command* c : commands) {
        // An augmentation dot stands level with its head, or in the space
        // beside it, just right of its chord: it belongs to the head nearest
        // its height among those on its left, the nearest of them.
        if (c->kind == Kind::Text && IsFace(*c, "Staff") && c->code == kStaffDot) {
            ReadHead* best = nullptr;
            const auto rank = [&](const ReadHead& h) {
                return std::make_pair(std::abs(c->ink.center().y() - h.ink.center().y()), -h.ink.right());
            };
            for (ReadHead& h : heads) {
                const QRectF ink = inkOf(h);
                if (c->ink.left() > ink.right() && c->ink.left() < ink.right() + 3 * space &&
                    std::abs(c->ink.center().y() - ink.center().y()) <= space && (best == nullptr || rank(h) < rank(*best)))
                    best = &h;
            }
            if (best != nullptr) {
                ++best->dots;
                dotsOf.emplace_back(best, c->ink);
            }
        }
        if (IsNoteAccidental(*c)) {
            ReadHead* best = nullptr;
            for (ReadHead& h : heads) {
                const QRectF ink = inkOf(h);
                if (h.kind != HeadKind::Rest && c->ink.right() <= ink.left() + 1 &&
                    c->ink.right() > ink.left() - 2.5 * space && ink.center().y() >= c->ink.top() &&
                    ink.center().y() <= c->ink.bottom() && (best == nullptr || h.x < best->x))
                    best = &h;
            }
            if (best != nullptr)
                best->accidental = kAccidentals.at(c->code);
        }
    }
    std::vector<std::vector<ReadHead*>> chords =
        Chords<ReadHead>(heads, 1.6 * space, [](const ReadHead& h) { return -static_cast<double>(h.step); });
    // A dot stands right of its chord: its owner is the chord's heads.
    for (const auto& [head, ink] : dotsOf)
        for (const std::vector<ReadHead*>& chord : chords)
            if (std::find(chord.begin(), chord.end(), head) != chord.end()) {
                QRectF owner;
                for (const ReadHead* h : chord)
                    owner |= h->ink;
                row.dots.push_back({owner, ink});
            }
    std::vector<bool> tied(chords.size(), false);
    for (std::size_t i = 0; i < chords.size(); ++i) {
        int stem = 0;
        int beams = 0;
        int flags = 0;
        int dots = 0;
        for (ReadHead* h : chords[i]) {
            stem = stem != 0 ? stem : h->stem;
            beams = std::max(beams, h->beams);
            flags = std::max(flags, h->flags);
            dots = std::max(dots, h->dots);
        }
        for (ReadHead* h : chords[i]) {
            h->stem = stem;
            h->beams = beams;
            h->flags = flags;
            h->dots = dots;
            if (h->kind == HeadKind::Whole)
                h->length = 384;
            else if (h->kind == HeadKind::Half)
                h->length = 192;
            else if (h->kind == HeadKind::Filled)
                h->length = 96 >> std::max(beams, flags);
            h->length = DottedLength(h->length, h->kind == HeadKind::Rest ? h->dots : dots);
        }
        if (i + 1 >= chords.size() || chords[i].front()->kind == HeadKind::Rest)
            continue;
        // A tie: a path from this chord's heads to the next chord's, not through a stem's tip.
        const QRectF here = inkOf(*chords[i].front());
        const QRectF there = inkOf(*chords[i + 1].front());
        for (const Command* c : commands) {
            if (c->kind != Kind::FillPath)
                continue;
            const QRectF box = c->path.boundingRect();
            // A beam between the stems' tips is no tie: a tie keeps by the
            // heads, on the side away from the stem.
            const int stem = chords[i].front()->stem;
            if ((stem > 0 && box.center().y() < here.center().y()) || (stem < 0 && box.center().y() > here.center().y()))
                continue;
            if (box.left() >= here.left() - 2 && box.left() <= here.right() + space && box.right() >= there.left() - space &&
                box.right() <= there.right() + 2 && box.height() < 2 * space &&
                std::abs(box.center().y() - here.center().y()) < 2 * space)
                tied[i] = true;
        }
    }
    ApplyTriplets<ReadHead>(chords, commands, space);
    row.bars = Bars<ReadHead>(chords, barXs, [](const ReadHead& h) { return h.kind == HeadKind::Rest && h.length == 384; });
    row.heads = MergeTies<ReadHead>(chords, tied);
}

// The xs of the staff's bar lines, left to right: vertical lines across the
// staff exactly, right of its start, with no head at their side (a stem may
// span the staff too); the lines of a double or final bar line count once.
std::vector<double> BarLineXs(const std::vector<Command>& commands, const Staff& staff) {
    const auto besideHead = [&](const Command& line) {
        return std::any_of(commands.begin(), commands.end(), [&](const Command& c) {
            return c.kind == Kind::Text && IsFace(c, "Staff") &&
                   (c.code == kFilledHead || c.code == kHalfHead || c.code == kWholeHead) &&
                   std::min(std::abs(c.ink.left() - line.pos.x()), std::abs(c.ink.right() - line.pos.x())) <= 1.5 &&
                   c.ink.center().y() >= staff.top - 6 * staff.space && c.ink.center().y() <= staff.bottom + 6 * staff.space;
        });
    };
    // A five-line staff's bar line runs from its top line to its bottom one; a
    // one-line staff's crosses its line, reaching no further than a five-line
    // staff's would.
    const auto spansStaff = [&](const Command& c) {
        const double from = std::min(c.pos.y(), c.end.y());
        const double to = std::max(c.pos.y(), c.end.y());
        if (staff.lines == 1)
            return from < staff.top && to > staff.bottom && to - from <= 4 * staff.space + 1;
        return from == staff.top && to == staff.bottom;
    };
    std::vector<double> xs;
    for (const Command& c : commands)
        if (IsVertical(c) && spansStaff(c) && c.pos.x() > staff.left + 1 && !besideHead(c))
            xs.push_back(c.pos.x());
    std::sort(xs.begin(), xs.end());
    std::vector<double> bars;
    for (const double x : xs)
        if (bars.empty() || x - bars.back() > staff.space)
            bars.push_back(x);
    return bars;
}

Clef ReadClef(const std::vector<const Command*>& commands) {
    for (const Command* c : commands) {
        if (IsStaffGlyph(*c, kTrebleClef))
            return Clef::Treble;
        if (IsStaffGlyph(*c, kBassClef))
            return Clef::Bass;
        if (IsStaffGlyph(*c, kPercussionClef))
            return Clef::Percussion;
    }
    return Clef::Other;
}

// Time signatures: a number standing over another at one x.
std::vector<ReadMeter> ReadMeters(const std::vector<const Command*>& commands) {
    std::vector<const Command*> numbers;
    for (const Command* c : commands)
        if (IsMeterNumber(*c))
            numbers.push_back(c);
    std::sort(numbers.begin(), numbers.end(), [](const Command* a, const Command* b) { return a->ink.top() < b->ink.top(); });
    std::vector<bool> used(numbers.size(), false);
    std::vector<ReadMeter> meters;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        for (std::size_t j = i + 1; j < numbers.size() && !used[i]; ++j) {
            const QRectF top = numbers[i]->ink;
            const QRectF bottom = numbers[j]->ink;
            if (used[j] || std::abs(top.center().x() - bottom.center().x()) > std::max(top.width(), bottom.width()) / 2 + 1 ||
                bottom.top() < top.center().y() || bottom.top() - top.bottom() > top.height())
                continue;
            meters.push_back({std::min(top.left(), bottom.left()), numbers[i]->text.toInt(), numbers[j]->text.toInt()});
            used[i] = used[j] = true;
        }
    }
    std::sort(meters.begin(), meters.end(), [](const ReadMeter& a, const ReadMeter& b) { return a.x < b.x; });
    return meters;
}

// The numbered row's key marks: "1=", then the tonic's letter and its
// accidental, drawn raised between them.
std::vector<ReadKey> ReadKeyMarks(const std::vector<const Command*>& commands) {
    static const std::map<QString, int> kFifths = {
        {QStringLiteral("Cb"), -7}, {QStringLiteral("Gb"), -6}, {QStringLiteral("Db"), -5}, {QStringLiteral("Ab"), -4},
        {QStringLiteral("Eb"), -3}, {QStringLiteral("Bb"), -2}, {QStringLiteral("F"), -1},  {QStringLiteral("C"), 0},
        {QStringLiteral("G"), 1},   {QStringLiteral("D"), 2},   {QStringLiteral("A"), 3},   {QStringLiteral("E"), 4},
        {QStringLiteral("B"), 5},   {QStringLiteral("F#"), 6},  {QStringLiteral("C#"), 7}};
    std::vector<ReadKey> keys;
    for (const Command* one : commands) {
        if (one->kind != Kind::Text || one->text != QStringLiteral("1="))
            continue;
        const double reach = one->pos.x() + 3 * std::max(one->ink.width(), 4.0);
        QString letter;
        QString accidental;
        for (const Command* c : commands) {
            if (c->kind != Kind::Text || c->pos.x() <= one->pos.x() || c->pos.x() > reach ||
                std::abs(c->pos.y() - one->pos.y()) > std::max(one->ink.height(), 4.0))
                continue;
            if (c->text == QStringLiteral("#") || c->text == QStringLiteral("b"))
                accidental = c->text;
            else if (c->text.size() == 1 && c->text[0] >= u'A' && c->text[0] <= u'G')
                letter = c->text;
        }
        const auto found = kFifths.find(letter + accidental);
        if (found != kFifths.end())
            keys.push_back({one->ink.left(), found->second});
    }
    std::sort(keys.begin(), keys.end(), [](const ReadKey& a, const ReadKey& b) { return a.x < b.x; });
    return keys;
}

// The staff's key signatures: runs of sharps or flats a staff space or so apart.
std::vector<ReadKey> ReadKeySignatures(const Staff& staff, const std::vector<const Command*>& commands) {
    std::vector<const Command*> signs;
    for (const Command* c : commands)
        if (c->kind == Kind::Text && IsFace(*c, "Staff") && (c->code == kSharpSign || c->code == kFlatSign) &&
            !c->ink.isEmpty())
            signs.push_back(c);
    std::sort(signs.begin(), signs.end(), [](const Command* a, const Command* b) { return a->ink.left() < b->ink.left(); });
    std::vector<ReadKey> keys;
    double last = -1e9;
    for (const Command* c : signs) {
        const int sign = c->code == kSharpSign ? 1 : -1;
        if (keys.empty() || c->ink.left() - last > 1.5 * staff.space || keys.back().fifths * sign < 0)
            keys.push_back({c->ink.left(), 0});
        keys.back().fifths += sign;
        last = c->ink.left();
    }
    return keys;
}

// The bar lines through the staff: vertical lines spanning it exactly, those
// of a double bar line read as one.
std::vector<double> ReadBarLines(const Staff& staff, const std::vector<Command>& commands) {
    std::vector<double> xs;
    for (const Command& c : commands)
        if (IsVertical(c) && std::min(c.pos.y(), c.end.y()) == staff.top && std::max(c.pos.y(), c.end.y()) == staff.bottom)
            xs.push_back(c.pos.x());
    std::sort(xs.begin(), xs.end());
    std::vector<double> bars;
    for (const double x : xs)
        if (bars.empty() || x - bars.back() > kDoubleBarSpread)
            bars.push_back(x);
    return bars;
}

// The page as the reader knows it: drawn at the printed size.
ReadPage ReadPrintedSize(const std::vector<gdi::DrawCommand>& commands) {
    ReadPage page;
    for (const Command& c : commands)
        if (!IsPageNumber(c))
            page.musicBox |= BoxOf(c);
    std::vector<Staff> staves = FindStaves(commands);
    if (staves.empty())
        return page;
    // Systems: the staves under one system line at their left.
    std::vector<std::pair<double, double>> systems;
    for (const Command& c : commands) {
        if (!IsVertical(c) || std::abs(c.pos.x() - staves.front().left) > 1)
            continue;
        const double top = std::min(c.pos.y(), c.end.y());
        const double bottom = std::max(c.pos.y(), c.end.y());
        if (bottom - top > staves.front().bottom - staves.front().top)
            systems.emplace_back(top, bottom);
    }
    std::sort(systems.begin(), systems.end());
    const auto systemOf = [&](double y) {
        for (std::size_t s = 0; s < systems.size(); ++s)
            if (y >= systems[s].first - 1 && y <= systems[s].second + 1)
                return static_cast<int>(s);
        return -1;
    };
    std::vector<RowCommands> rows(staves.size());
    for (std::size_t k = 0; k < staves.size(); ++k)
        rows[k].staff = staves[k];
    // Each command goes to the track rows whose staff is the nearest above it
    // (or the first, above the first staff); the numbered row takes the digits,
    // octave and augmentation dots, underlines, texts and what lies between
    // its digits' top and bottom, the staff the rest.
    std::vector<std::vector<const Command*>> regions(staves.size());
    for (const Command& c : commands) {
        const double y = CentreY(BoxOf(c));
        // Above the first staff's notes stands the title block: texts over the
        // staff that are no note's, and anything higher than a note reaches.
        const bool titleText = c.kind == Kind::Text && !IsFace(c, "Staff") && !IsFace(c, "Symbol") &&
                               !IsTripletMark(c) && c.ink.bottom() < staves.front().top;
        if (IsPageNumber(c) || titleText || BoxOf(c).top() < staves.front().top - 5.5 * staves.front().space)
            continue;
        std::size_t k = 0;
        while (k + 1 < staves.size() && staves[k + 1].top - 4 * staves[k + 1].space <= y)
            ++k;
        regions[k].push_back(&c);
    }
    for (std::size_t k = 0; k < staves.size(); ++k) {
        const Staff& staff = staves[k];
        double digitTop = 1e9;
        double digitBottom = -1e9;
        for (const Command* c : regions[k]) {
            if (IsDigit(*c) && c->ink.top() > staff.bottom) {
                digitTop = std::min(digitTop, c->ink.top());
                digitBottom = std::max(digitBottom, c->ink.bottom());
            }
        }
        // A triplet mark goes with its path: to the numbered row when it
        // stands on an arc under the staff, else to the staff, over its beam
        // or bracket, or under them where the stems point down.
        std::map<const Command*, bool> tripletInNumbered;
        for (const Command* c : regions[k]) {
            if (!IsTripletMark(*c))
                continue;
            const Command* path = TripletMarkPath(*c, regions[k], c->ink.height());
            const bool numbered =
                c->ink.center().y() > staff.bottom && (path == nullptr || path->path.boundingRect().top() > c->ink.top());
            tripletInNumbered[c] = numbered;
            if (path != nullptr)
                tripletInNumbered[path] = numbered;
        }
        for (const Command* c : regions[k]) {
            const QRectF box = BoxOf(*c);
            bool numbered = false;
            if (const auto triplet = tripletInNumbered.find(c); triplet != tripletInNumbered.end()) {
                numbered = triplet->second;
            } else {
                const bool numberedKind = IsDigit(*c) || IsTextDot(*c) || c->kind == Kind::StrokePath ||
                                          (c->kind == Kind::Text && !IsFace(*c, "Staff") && !IsNoteAccidental(*c));
                const bool inDigitBand = box.center().y() > digitTop - 14 && box.center().y() < digitBottom + 14 &&
                                         box.center().y() > staff.bottom + 2 * staff.space;
                numbered = numberedKind || inDigitBand;
            }
            (numbered ? rows[k].numberedCommands : rows[k].staffCommands).push_back(c);
        }
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int system = systemOf(rows[k].staff.top);
        int index = 0;
        for (std::size_t j = 0; j < k; ++j)
            index += systemOf(rows[j].staff.top) == system ? 2 : 0;
        ReadRow staffRow;
        staffRow.staff = true;
        staffRow.system = system;
        staffRow.index = index;
        staffRow.clef = ReadClef(rows[k].staffCommands);
        staffRow.lines = rows[k].staff.lines;
        staffRow.keyAccidentals = static_cast<int>(
            std::count_if(rows[k].staffCommands.begin(), rows[k].staffCommands.end(), [](const Command* c) {
                return c->kind == Kind::Text && IsFace(*c, "Staff") && kKeyAccidentals.count(c->code) != 0;
            }));
        const std::vector<double> barXs = BarLineXs(commands, rows[k].staff);
        ReadStaff(rows[k].staff, rows[k].staffCommands, barXs, staffRow);
        ReadRow numbered;
        numbered.system = system;
        numbered.index = index + 1;
        ReadNumbered(rows[k].numberedCommands, barXs, numbered);
        // The marks by where they stand: on the staff or under it.
        const Staff& staff = rows[k].staff;
        std::vector<const Command*> onStaff;
        std::vector<const Command*> underStaff;
        for (const Command* c : regions[k]) {
            const double y = CentreY(BoxOf(*c));
            if (y >= staff.top - staff.space && y <= staff.bottom + staff.space)
                onStaff.push_back(c);
            else if (y > staff.bottom)
                underStaff.push_back(c);
        }
        staffRow.meters = ReadMeters(onStaff);
        staffRow.keys = ReadKeySignatures(staff, onStaff);
        staffRow.barLines = ReadBarLines(staff, commands);
        numbered.meters = ReadMeters(underStaff);
        numbered.keys = ReadKeyMarks(underStaff);
        for (auto [row, list] : {std::pair{&staffRow, &rows[k].staffCommands}, std::pair{&numbered, &rows[k].numberedCommands}}) {
            for (const Command* c : *list) {
                row->box |= BoxOf(*c);
                if (c->kind == Kind::Text && !c->ink.isEmpty())
                    row->noteBoxes.push_back(c->ink);
            }
        }
        page.rows.push_back(std::move(staffRow));
        page.rows.push_back(std::move(numbered));
    }
    // The last bar line of each system: the rightmost vertical line spanning a staff exactly.
    page.finalBarX.assign(std::max<std::size_t>(systems.size(), 1), -1);
    for (const Command& c : commands) {
        if (!IsVertical(c))
            continue;
        for (const Staff& staff : staves) {
            const double top = std::min(c.pos.y(), c.end.y());
            const double bottom = std::max(c.pos.y(), c.end.y());
            const int system = std::max(systemOf(staff.top), 0);
            if (top == staff.top && bottom == staff.bottom)
                page.finalBarX[static_cast<std::size_t>(system)] =
                    std::max(page.finalBarX[static_cast<std::size_t>(system)], static_cast<double>(c.pos.x()));
        }
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int system = std::max(systemOf(rows[k].staff.top), 0);
        // Past the staff's lines nothing of the row stands either.
        const double bar = std::min(page.finalBarX[static_cast<std::size_t>(system)], rows[k].staff.right);
        for (const auto* list : {&rows[k].staffCommands, &rows[k].numberedCommands})
            for (const Command* c : *list) {
                const QRectF box = BoxOf(*c);
                if (box.right() > bar + 2)
                    page.rightOfFinalBar.push_back(box);
            }
    }
    return page;
}

// The commands as drawn at another scale: every position, box and size by the factor.
std::vector<Command> Rescaled(const std::vector<Command>& commands, double factor) {
    const QTransform scaling = QTransform::fromScale(factor, factor);
    std::vector<Command> rescaled = commands;
    for (Command& c : rescaled) {
        c.pos = scaling.map(QPointF(c.pos)).toPoint();
        c.end = scaling.map(QPointF(c.end)).toPoint();
        c.path = scaling.map(c.path);
        if (c.pathClip)
            c.pathClip = scaling.mapRect(*c.pathClip);
        c.ink = scaling.mapRect(c.ink);
        c.penWidth *= factor;
        c.cellHeight = static_cast<int>(std::lround(c.cellHeight * factor));
    }
    return rescaled;
}

// What was read at the printed size, at the scale.
void ScaleReading(ReadPage& page, double scale) {
    const QTransform scaling = QTransform::fromScale(scale, scale);
    const auto scaleBoxes = [&](std::vector<QRectF>& boxes) {
        for (QRectF& box : boxes)
            box = scaling.mapRect(box);
    };
    for (ReadRow& row : page.rows) {
        for (ReadDigit& digit : row.digits) {
            digit.x *= scale;
            digit.ink = scaling.mapRect(digit.ink);
        }
        for (ReadHead& head : row.heads) {
            head.x *= scale;
            head.ink = scaling.mapRect(head.ink);
        }
        for (ReadKey& key : row.keys)
            key.x *= scale;
        for (ReadMeter& meter : row.meters)
            meter.x *= scale;
        for (double& x : row.barLines)
            x *= scale;
        scaleBoxes(row.noteBoxes);
        scaleBoxes(row.underlines);
        for (ReadDot& dot : row.dots) {
            dot.owner = scaling.mapRect(dot.owner);
            dot.ink = scaling.mapRect(dot.ink);
        }
        row.box = scaling.mapRect(row.box);
    }
    // A system without a final bar line keeps its -1.
    for (double& x : page.finalBarX)
        x = x < 0 ? x : x * scale;
    scaleBoxes(page.rightOfFinalBar);
    page.musicBox = scaling.mapRect(page.musicBox);
}

} // namespace

ReadPage ReadBackPage(const std::vector<gdi::DrawCommand>& commands, double scale) {
    if (scale == 1.0)
        return ReadPrintedSize(commands);
    // The reader's measures are the printed page's: the drawing goes back to
    // that size, and what is read comes back to the scale.
    ReadPage page = ReadPrintedSize(Rescaled(commands, 1.0 / scale));
    ScaleReading(page, scale);
    return page;
}

} // namespace nvtest

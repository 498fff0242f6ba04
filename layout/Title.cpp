/*
 * Sets up, places, draws, selects and stores the symbols of a song's title block. The song's texts
 * are the source and the labels hold copies, which ApplyTexts refreshes before items are placed,
 * drawn or written; reading a file carries the texts the other way, from labels to song. Placing,
 * drawing and hit testing all walk ShownItems in one order, while Items follows the order of the
 * records in the file. An item's size comes from its text and font, so both must be set before it
 * is placed.
 */
#include "layout/Title.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "model/SymbolScene.h"

#include <istream>
#include <ostream>

namespace {

// Files up to this version stored the title's time signature in a font that is
// no longer used; it gets the font of a new time signature instead.
constexpr int kOldMeterFontVersion = 836;

// The item code and font a new song gives a shown text of the title block.
struct ShownTextDefault {
    CTitleTexts::Item item;
    SymbolPageRole code;
    const char* face;
    int height;
};

// The rights notice and the remark have no entry here, so SetItemDefaults gives them their text
// but no code or font.
constexpr ShownTextDefault kShownTextDefaults[] = {
    {CTitleTexts::kTitle, kTitleItem, "黑体", 21},
    {CTitleTexts::kSecondTitle, kSecondTitleItem, "宋体", 16},
    {CTitleTexts::kLyricist, kLyricistItem, "宋体", 16},
    {CTitleTexts::kComposer, kComposerItem, "宋体", 16},
};

// Where the default layout puts the items, against the top margin.
constexpr int kSecondTitleTop = 36;
// The tops are measured from the top margin, so the composer stands 77 - 45 = 32 below the
// lyricist.
constexpr int kAuthorsTop = 45;
constexpr int kComposerTop = 77;
constexpr int kKeyTop = 45;
constexpr int kMeterTop = 38;
constexpr int kTempoTop = 70;
// Lyricist and composer stand this far inside the right margin; the key
// marking and the tempo mark this far right of the left margin.
constexpr int kAuthorsInset = 10;
constexpr int kKeyInset = 8;
constexpr int kTempoInset = 10;
// The time signature stands this far right of the key marking.
constexpr int kMeterGap = 20;
// The tempo mark's box is this much taller than its text.
constexpr int kTempoExtraHeight = 10;

} // namespace

// Both arguments are kept as references and must outlive the block; a later change of the title
// height is seen through GetTitleHeight at once.
CTitle::CTitle(CTitleTexts& texts, const LayoutParams& layout) : m_texts(texts), m_layout(layout) {}

// Copies one way, from song to labels: a text set on a label alone is lost at the next call, so
// edits have to go to the song's texts.
void CTitle::ApplyTexts() {
    for (int item = 0; item < CTitleTexts::kItemCount; ++item) {
        const auto which = static_cast<CTitleTexts::Item>(item);
        m_labels[which].SetLabelText(m_texts.GetText(which));
    }
}

void CTitle::SetDefaults(const CMusicScore& song) {
    // The texts come first, because SetItemDefaults copies them into the labels.
    m_texts.SetDefaults(song.GetUntitledTitle());
    SetItemDefaults(song);
}

void CTitle::SetItemDefaults(const CMusicScore& song) {
    ApplyTexts();
    for (const ShownTextDefault& shown : kShownTextDefaults) {
        CLabelCtrl& label = m_labels[shown.item];
        label.SetPageRole(shown.code);
        label.SetFont(MakePlainFont(QString::fromUtf8(shown.face), shown.height, 1.0f));
    }

    m_key.SetPageRole(kKeyItem);
    m_key.SetFont(MakePlainFont(CScoreFont::DefaultNumberedFace(), 18, 0.8f));

    m_meter.SetPageRole(kMeterItem);
    m_meter.SetTitleFlag(1);
    m_meter.SetFont(MakePlainFont(QStringLiteral("Notavera Staff"), 60, 0.8f));
    // With meter or key changes the first bar may be a pickup; the second shows
    // the song's meter then.
    const CMeasureInfo& grid = song.GetMeasureInfo();
    // Bars count from 0, so 1 is the second bar. A song with changes but a single bar fails the
    // check below, and the time signature keeps the meter it already has.
    const int bar = grid.HasMeterKeyChanges() ? 1 : 0;
    if (bar < grid.GetMeasureCount()) {
        const MeasureStepInfo& measure = grid.GetMeasure(bar);
        m_meter.SetMeter(measure.numerator, measure.denominator);
    }

    m_tempo.SetPageRole(kTempoItem);
    m_tempo.SetFont(MakePlainFont(QStringLiteral("宋体"), 16, 1.0f));
}

// The references to the texts and the layout stay this song's own; only the symbols, show flags
// and edit field are taken over.
void CTitle::CopyFrom(const CTitle& other) {
    for (std::size_t item = 0; item < m_labels.size(); ++item)
        m_labels[item].CopyFrom(other.m_labels[item]);
    m_key.CopyFrom(other.m_key);
    m_meter.CopyFrom(other.m_meter);
    m_tempo.CopyFrom(other.m_tempo);
    m_showKey = other.m_showKey;
    m_showMeter = other.m_showMeter;
    m_showTempo = other.m_showTempo;
    m_editField = other.m_editField;
    // The labels show this song's texts, which the song copied itself.
    ApplyTexts();
}

// The order must match the ShownItem values, which index this array; a mismatch would place or
// hide the wrong symbol.
std::array<CTextSymbol*, CTitle::kShownItemCount> CTitle::ShownItems() {
    return {&m_labels[CTitleTexts::kTitle], &m_labels[CTitleTexts::kSecondTitle], &m_labels[CTitleTexts::kLyricist],
            &m_labels[CTitleTexts::kComposer], &m_key, &m_meter, &m_tempo};
}

bool CTitle::IsShown(ShownItem item) const {
    switch (item) {
    case kShownKey:
        return m_showKey != 0;
    case kShownMeter:
        return m_showMeter != 0;
    case kShownTempo:
        return m_showTempo != 0;
    // The four texts have no flag and show even when empty.
    default:
        return true;
    }
}

// The show flags are not consulted, so a hidden item is placed too and has its position when it is
// switched on.
void CTitle::PlaceItem(const CSymbolScene& scene, ShownItem item, const PageGeometry& page) {
    CTextSymbol& symbol = *ShownItems()[item];
    const QSize text = symbol.MeasureText();
    const int w = text.width();
    const int h = text.height();
    const platform::Rect& p = page.page;
    const platform::Rect& m = page.margins;
    const int pageWidth = p.right - p.left;
    // Centres between the margins: with a page 800 wide, margins of 50 and a text 200 wide, this
    // gives 50 + (800 - 200 - 50 - 50) / 2 = 300, so the text spans 300 to 500.
    const int centred = m.left + (pageWidth - w - m.right - m.left) / 2;
    // With the same numbers this gives 800 - 200 - 50 - 10 = 540, and the text ends at 740, 10
    // inside the right margin.
    const int rightAligned = pageWidth - w - m.right - kAuthorsInset;
    int left = 0;
    int top = 0;
    int bottom = 0;
    switch (item) {
    case kShownTitle:
        left = centred;
        top = m.top;
        break;
    case kShownSecondTitle:
        left = centred;
        top = m.top + kSecondTitleTop;
        break;
    case kShownLyricist:
        left = rightAligned;
        top = m.top + kAuthorsTop;
        break;
    case kShownComposer:
        left = rightAligned;
        top = m.top + kComposerTop;
        break;
    case kShownKey:
        left = p.left + m.left + kKeyInset;
        top = m.top + kKeyTop;
        break;
    case kShownMeter: {
        // Only the key marking's width counts, not where it stands, so dragging it elsewhere does
        // not shift the time signature. A key 40 wide at its default place spans 8 to 48 from the
        // left margin, and the meter starts at 40 + 20 = 60. A hidden key still takes up its
        // width.
        const platform::Rect key = m_key.GetBounds(scene, nullptr);
        left = p.left + m.left + (key.right - key.left) + kMeterGap;
        top = m.top + kMeterTop;
        break;
    }
    case kShownTempo:
        left = p.left + m.left + kTempoInset;
        top = m.top + kTempoTop;
        // Lengthens the box downwards only: a text 16 high gets a box 26 high with its top
        // unchanged.
        bottom = kTempoExtraHeight;
        break;
    default:
        return;
    }
    symbol.SetBounds(scene, left, top, left + w, top + h + bottom, nullptr);
}

bool CTitle::ResetLayout(const CSymbolScene& scene, const PageGeometry& page) {
    ApplyTexts();
    bool moved = false;
    for (int item = 0; item < kShownItemCount; ++item) {
        // A copy of the old place, since PlaceItem overwrites it; placing runs before the test
        // below, so an earlier move does not keep later items from being placed.
        const platform::Rect before = ShownItems()[item]->GetPageRect();
        PlaceItem(scene, static_cast<ShownItem>(item), page);
        moved = moved || ShownItems()[item]->GetPageRect() != before;
    }
    return moved;
}

void CTitle::KeepItemsOnPage(const CSymbolScene& scene, const PageGeometry& page) {
    ApplyTexts();
    for (int item = 0; item < kShownItemCount; ++item) {
        const platform::Rect bounds = ShownItems()[item]->GetBounds(scene, nullptr);
        // The centre decides, so an item partly over the edge stays where it is. On a page from 0
        // to 800, bounds of 780 to 860 have their centre at 820 and the item goes back; bounds of
        // 740 to 840 centre at 790 and stay.
        if (!page.page.Contains((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2))
            PlaceItem(scene, static_cast<ShownItem>(item), page);
    }
}

void CTitle::Draw(const CSymbolScene& scene, gdi::CDcState& dc) {
    ApplyTexts();
    for (int item = 0; item < kShownItemCount; ++item) {
        if (IsShown(static_cast<ShownItem>(item)))
            ShownItems()[item]->Draw(scene, dc, nullptr);
    }
}

std::vector<CSymbolBase*> CTitle::VisibleItems() {
    std::vector<CSymbolBase*> visible;
    for (int item = 0; item < kShownItemCount; ++item) {
        if (IsShown(static_cast<ShownItem>(item)))
            visible.push_back(ShownItems()[item]);
    }
    return visible;
}

// The search runs in drawing order, so where items overlap the one drawn first wins, not the one
// on top.
CSymbolBase* CTitle::FindShownItem(const std::function<bool(CSymbolBase&)>& match) {
    for (CSymbolBase* symbol : VisibleItems()) {
        if (match(*symbol))
            return symbol;
    }
    return nullptr;
}

CSymbolBase* CTitle::GetSelectedItem(int& track, int& index) {
    track = -1;
    index = -1;
    return FindShownItem([](CSymbolBase& symbol) { return symbol.HasOwnMark(); });
}

// Tests the bounds the items have now, without refreshing texts or places.
CSymbolBase* CTitle::ItemAt(const CSymbolScene& scene, QPoint point, int& track, int& index) {
    track = -1;
    index = -1;
    return FindShownItem([&scene, point](CSymbolBase& symbol) {
        return symbol.GetBounds(scene, nullptr).Contains(point.x(), point.y());
    });
}

CSymbolBase* CTitle::SelectItemAt(const CSymbolScene& scene, QPoint point, int& track, int& index) {
    // Clearing first keeps at most one shown item selected, and a point that hits nothing leaves
    // none selected.
    DeselectAll();
    CSymbolBase* item = ItemAt(scene, point, track, index);
    if (item != nullptr)
        item->SetOwnMark(true);
    return item;
}

// The edit field is passed on as it stands, so a caller wanting a certain field focused sets it
// beforehand.
int CTitle::EditProperties(const CSymbolScene& scene, QObject* parent) {
    scene.OpenTitleBlockDialog(m_editField, parent);
    return 1;
}

void CTitle::DeselectAll() {
    // Goes through ShownItems rather than VisibleItems, so a key, meter or tempo mark hidden while
    // selected loses its mark too.
    for (CTextSymbol* item : ShownItems())
        item->SetOwnMark(false);
}

// This is the record order of the file, with all six labels ahead of the three marks. WriteToFile
// spells out the same order, and the two must change together.
std::array<CTextSymbol*, CTitleTexts::kItemCount + 3> CTitle::Items() {
    return {&m_labels[0], &m_labels[1], &m_labels[2], &m_labels[3], &m_labels[4], &m_labels[5],
            &m_key,       &m_meter,     &m_tempo};
}

void CTitle::ReadFromFile(std::istream& is, const midi::FileContext& context) {
    for (std::int32_t* word : {&m_showKey, &m_showMeter, &m_showTempo, &m_editField})
        ReadInt32(is, *word);
    for (CTextSymbol* item : Items()) {
        // Checked before each record, so a stream that has failed leaves the remaining items with
        // the values they had.
        if (!is)
            return;
        item->ReadRecord(is, context);
    }
    // The song must receive the texts before the next ApplyTexts, which would otherwise overwrite
    // the labels just read with the song's earlier texts.
    for (int item = 0; item < CTitleTexts::kItemCount; ++item) {
        const auto which = static_cast<CTitleTexts::Item>(item);
        m_texts.SetText(which, m_labels[which].GetLabelText());
    }
    // Comes after the records, so that the font read from the file does not replace this one;
    // version 836 still gets the new font, 837 keeps its own.
    if (context.version <= kOldMeterFontVersion)
        m_meter.SetFont(CMeterCtrl().GetFont());
}

void CTitle::WriteToFile(std::ostream& os, const midi::FileContext& context) {
    // The label records carry the texts, so they must match the song's before they are written.
    ApplyTexts();
    for (std::int32_t word : {m_showKey, m_showMeter, m_showTempo, m_editField})
        WriteInt32(os, word);
    for (const CLabelCtrl& label : m_labels)
        label.WriteToFile(os, context);
    m_key.WriteToFile(os, context);
    m_meter.WriteToFile(os, context);
    m_tempo.WriteToFile(os, context);
}

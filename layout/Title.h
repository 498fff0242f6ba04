#pragma once

#include "layout/PageSize.h"
#include "layout/PagesUndo.h"
#include "model/FileContext.h"
#include "model/FileOperater.h"
#include "model/TitleTexts.h"
#include "symbols/KeyCtrl.h"
#include "symbols/LabelCtrl.h"
#include "symbols/MeterCtrl.h"
#include "symbols/TempoCtrl.h"

#include <QPoint>

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <vector>

class CMusicScore;
class CSymbolScene;
class QObject;
namespace gdi {
class CDcState;
}

// The title block at the top of the first page: six texts (title, second title,
// lyricist, composer, rights notice and remark), a key marking, a time signature
// and a tempo mark, each an ordinary score symbol placed on the page. The rights
// notice and the remark are kept and edited but never shown. The texts are the
// song's (its CTitleTexts, which track 0 also carries as meta events); the block
// gives them their labels, fonts and places. It saves itself as the title section
// of the score file. The page it is placed on comes from the caller, as the
// paper gives it at the page view's zoom; the space it takes above the first
// system is the layout record's. User-interface thread only.
class CTitle : public midi::CFileOperater {
public:
    // The seven items that show, in the order they are placed, drawn and hit.
    enum ShownItem : int { kShownTitle, kShownSecondTitle, kShownLyricist, kShownComposer, kShownKey, kShownMeter,
                           kShownTempo, kShownItemCount };

    CTitle(CTitleTexts& texts, const LayoutParams& layout);
    virtual ~CTitle() = default;
    CTitle(const CTitle&) = delete;
    CTitle& operator=(const CTitle&) = delete;

    // The default texts, fonts and item codes of a new song, and the song's first meter
    // (the meter of bar 1 when the bar grid changes meter or key); positions are
    // left to the layout.
    void SetDefaults(const CMusicScore& song);
    // SetDefaults without the texts: the song keeps the texts it has.
    void SetItemDefaults(const CMusicScore& song);

    // Puts the seven items at their default places on the page, each measured
    // by its text in its font; whether any of them moved.
    bool ResetLayout(const CSymbolScene& scene, const PageGeometry& page);
    // Puts back at its default place each item whose centre lies off the page.
    void KeepItemsOnPage(const CSymbolScene& scene, const PageGeometry& page);
    // The title, second title, lyricist and composer, then the key marking, the
    // time signature and the tempo mark while each is shown.
    void Draw(const CSymbolScene& scene, gdi::CDcState& dc);
    // The items that show, in drawing order.
    std::vector<CSymbolBase*> VisibleItems();
    // The first selected item that shows, in drawing order; null when none. The
    // track and symbol index are always -1: the items belong to no list.
    CSymbolBase* GetSelectedItem(int& track, int& index);
    // Deselects every item, then selects the first item that shows whose bounds
    // hold the point; null when none.
    CSymbolBase* SelectItemAt(const CSymbolScene& scene, QPoint point, int& track, int& index);
    // The same without touching the selection.
    CSymbolBase* ItemAt(const CSymbolScene& scene, QPoint point, int& track, int& index);
    // The space the layout leaves above the first system of the first page.
    int GetTitleHeight() const { return m_layout.nTitleHeight; }
    // The song information dialog with the edit field focused; 1.
    virtual int EditProperties(const CSymbolScene& scene, QObject* parent);
    // The items' fonts, places and codes and the show flags of another block,
    // as an undo snapshot keeps them; the labels keep showing this song's texts.
    void CopyFrom(const CTitle& other);
    void DeselectAll();

    // The song-information field that editing focuses: 2 title, 3 second title,
    // 4 lyricist, 5 composer.
    void SetEditField(std::int32_t code) { m_editField = code; }
    std::int32_t GetEditField() const { return m_editField; }
    std::int32_t GetShowKey() const { return m_showKey; }
    void SetShowKey(std::int32_t show) { m_showKey = show; }
    std::int32_t GetShowMeter() const { return m_showMeter; }
    void SetShowMeter(std::int32_t show) { m_showMeter = show; }
    std::int32_t GetShowTempo() const { return m_showTempo; }
    void SetShowTempo(std::int32_t show) { m_showTempo = show; }

    // The labels' fonts, places and codes; their texts are the song's.
    CLabelCtrl& GetLabel(CTitleTexts::Item item) { return m_labels[item]; }
    const CLabelCtrl& GetLabel(CTitleTexts::Item item) const { return m_labels[item]; }
    CKeyCtrl& GetKeyMark() { return m_key; }
    CMeterCtrl& GetMeter() { return m_meter; }
    CTempoCtrl& GetTempo() { return m_tempo; }
    CTextSymbol& GetShownItem(ShownItem item) { return *ShownItems()[item]; }

    // The title section: the four words, then every item's record, the labels
    // with the song's texts. Reading stops at the first item the stream no longer
    // holds; the texts read become the song's.
    void ReadFromFile(std::istream& is, const midi::FileContext& context);
    void WriteToFile(std::ostream& os, const midi::FileContext& context);

    // Gives the labels the song's texts, as after the song's texts were copied
    // from another song.
    void ApplyTexts();

private:
    // The items in the order of the section.
    std::array<CTextSymbol*, CTitleTexts::kItemCount + 3> Items();
    std::array<CTextSymbol*, kShownItemCount> ShownItems();
    // Whether an item shows: the key marking, time signature and tempo mark only
    // while their flags are set.
    bool IsShown(ShownItem item) const;
    // Places one item where the default layout puts it; the time signature
    // stands right of the key marking's current bounds.
    void PlaceItem(const CSymbolScene& scene, ShownItem item, const PageGeometry& page);
    CSymbolBase* FindShownItem(const std::function<bool(CSymbolBase&)>& match);

    CTitleTexts& m_texts;
    const LayoutParams& m_layout;
    std::array<CLabelCtrl, CTitleTexts::kItemCount> m_labels;
    CKeyCtrl m_key;
    CMeterCtrl m_meter;
    CTempoCtrl m_tempo;
    std::int32_t m_showKey = 1;
    std::int32_t m_showMeter = 1;
    std::int32_t m_showTempo = 1;
    std::int32_t m_editField = kTitleItem;
};

#pragma once

#include "model/FileContext.h"
#include "model/FileOperater.h"
#include "model/TitleTexts.h"
#include "symbols/KeyCtrl.h"
#include "symbols/LabelCtrl.h"
#include "symbols/MeterCtrl.h"
#include "symbols/TempoCtrl.h"

#include <array>
#include <cstdint>
#include <iosfwd>

class CMusicScore;

// The title block at the top of the first page: six texts (title, second title,
// lyricist, composer, rights notice and remark), a key marking, a time signature
// and a tempo mark, each an ordinary score symbol placed on the page. The rights
// notice and the remark are kept and edited but never shown. The texts are the
// song's (its CTitleTexts, which track 0 also carries as meta events); the block
// gives them their labels, fonts and places. It saves itself as the title section
// of the score file.
class CTitle : public midi::CFileOperater {
public:
    explicit CTitle(CTitleTexts& texts);
    virtual ~CTitle() = default;
    CTitle(const CTitle&) = delete;
    CTitle& operator=(const CTitle&) = delete;

    // The default texts, fonts and item codes of a new song, and the song's first meter
    // (the meter of bar 1 when the bar grid changes meter or key); positions are
    // left to the layout.
    void SetDefaults(const CMusicScore& song);
    // Undo snapshots leave the title block alone, so copying a song copies none of it.
    int CopyFrom(const CTitle& other);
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

    // The title section: the four words, then every item's record, the labels
    // with the song's texts. Reading stops at the first item the stream no longer
    // holds; the texts read become the song's.
    void ReadFromFile(std::istream& is, const midi::FileContext& context);
    void WriteToFile(std::ostream& os, const midi::FileContext& context);

private:
    // Gives the labels the song's texts.
    void ApplyTexts();

    // The items in the order of the section.
    std::array<CTextSymbol*, CTitleTexts::kItemCount + 3> Items();

    CTitleTexts& m_texts;
    std::array<CLabelCtrl, CTitleTexts::kItemCount> m_labels;
    CKeyCtrl m_key;
    CMeterCtrl m_meter;
    CTempoCtrl m_tempo;
    std::int32_t m_showKey = 1;
    std::int32_t m_showMeter = 1;
    std::int32_t m_showTempo = 1;
    std::int32_t m_editField = kTitleItem;
};

#include "layout/Title.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"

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

constexpr ShownTextDefault kShownTextDefaults[] = {
    {CTitleTexts::kTitle, kTitleItem, "黑体", 21},
    {CTitleTexts::kSecondTitle, kSecondTitleItem, "宋体", 16},
    {CTitleTexts::kLyricist, kLyricistItem, "宋体", 16},
    {CTitleTexts::kComposer, kComposerItem, "宋体", 16},
};

} // namespace

CTitle::CTitle(CTitleTexts& texts) : m_texts(texts) {}

void CTitle::ApplyTexts() {
    for (int item = 0; item < CTitleTexts::kItemCount; ++item) {
        const auto which = static_cast<CTitleTexts::Item>(item);
        m_labels[which].SetLabelText(m_texts.GetText(which));
    }
}

void CTitle::SetDefaults(const CMusicScore& song) {
    m_texts.SetDefaults();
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
    const int bar = grid.HasMeterKeyChanges() ? 1 : 0;
    if (bar < grid.GetMeasureCount()) {
        const MeasureStepInfo& measure = grid.GetMeasure(bar);
        m_meter.SetMeter(measure.numerator, measure.denominator);
    }

    m_tempo.SetPageRole(kTempoItem);
    m_tempo.SetFont(MakePlainFont(QStringLiteral("宋体"), 16, 1.0f));
}

int CTitle::CopyFrom(const CTitle&) { return 1; }

void CTitle::DeselectAll() {
    for (int item = CTitleTexts::kTitle; item <= CTitleTexts::kComposer; ++item)
        m_labels[static_cast<CTitleTexts::Item>(item)].SetSelected(0);
    m_key.SetSelected(0);
    m_meter.SetSelected(0);
    m_tempo.SetSelected(0);
}

std::array<CTextSymbol*, CTitleTexts::kItemCount + 3> CTitle::Items() {
    return {&m_labels[0], &m_labels[1], &m_labels[2], &m_labels[3], &m_labels[4], &m_labels[5],
            &m_key,       &m_meter,     &m_tempo};
}

void CTitle::ReadFromFile(std::istream& is, const midi::FileContext& context) {
    for (std::int32_t* word : {&m_showKey, &m_showMeter, &m_showTempo, &m_editField})
        ReadInt32(is, *word);
    for (CTextSymbol* item : Items()) {
        if (!is)
            return;
        item->ReadRecord(is, context);
    }
    for (int item = 0; item < CTitleTexts::kItemCount; ++item) {
        const auto which = static_cast<CTitleTexts::Item>(item);
        m_texts.SetText(which, m_labels[which].GetLabelText());
    }
    if (context.version <= kOldMeterFontVersion)
        m_meter.SetFont(CMeterCtrl().GetFont());
}

void CTitle::WriteToFile(std::ostream& os, const midi::FileContext& context) {
    ApplyTexts();
    for (std::int32_t word : {m_showKey, m_showMeter, m_showTempo, m_editField})
        WriteInt32(os, word);
    for (const CLabelCtrl& label : m_labels)
        label.WriteToFile(os, context);
    m_key.WriteToFile(os, context);
    m_meter.WriteToFile(os, context);
    m_tempo.WriteToFile(os, context);
}

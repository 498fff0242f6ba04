#include "shell/MeasureLimitNotice.h"

#include "model/MeasureInfo.h"
#include "model/MusicScore.h"
#include "texts/LangTexts.h"

namespace {

// "This song has %1 bars; only the first %2 are shown and printed. ..."
constexpr int kPastLimitRow = 1265;
// "Print the first %1 bars only?"
constexpr int kPrintWithinLimitRow = 1266;

} // namespace

CMeasureLimitNotice::CMeasureLimitNotice(const CMusicScore& song)
    : m_songBars(song.GetMeasureInfo().GetUncappedSongMeasureCount()), m_limit(song.GetOptions().measureLimit) {}

QString CMeasureLimitNotice::Text() const {
    return g_LangTexts().Row(kPastLimitRow).arg(m_songBars).arg(m_limit);
}

QString CMeasureLimitNotice::PrintQuestion() const {
    return Text() + QLatin1Char('\n') + g_LangTexts().Row(kPrintWithinLimitRow).arg(m_limit);
}

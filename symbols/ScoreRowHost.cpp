#include "symbols/ScoreRowHost.h"

#include "model/NotationLayout.h"

namespace {

// The host before the window layer installs its own.
class CEmptyRowHost final : public CScoreRowHost {
public:
    float GetPageZoom() const override { return 1.0f; }
    platform::Rect GetPageRect() const override { return {}; }
    bool IsPlaying() const override { return false; }
    bool IsFreePagePlacement() const override { return false; }
    const NotationLayout& GetNotationLayout() const override { return m_layout; }
    void SetLastMeasureToDraw(int) override {}
    void DrawRowRuler(gdi::CDcState&, int, const CPageRowAccess&) override {}
    void DrawKeyMark(gdi::CDcState&, int, int, int, int, std::uint32_t) override {}
    void DrawTimeSignature(gdi::CDcState&, int, int, int, int, int, std::uint32_t) override {}
    void DrawNumberedBars(gdi::CDcState&, CJpuRow&) override {}
    void DrawStaffBars(gdi::CDcState&, CStaffRow&) override {}
    void DrawStaffStart(gdi::CDcState&, int, int, int, int, const midi::CMidiTrack&) override {}
    void DrawStaffTimeSignature(gdi::CDcState&, int, int, int, int, int, std::uint32_t) override {}
    RowPositionLines GetPositionLines() override { return {}; }
    int EditRowProperties(CRgnSelCtrl&, QObject*) override { return 1; }

private:
    const NotationLayout m_layout{};
};

CEmptyRowHost g_emptyHost;
// The one place rows find the program: page layout makes them deep inside its
// layout passes, where no caller could hand it to them.
CScoreRowHost* g_host = nullptr;

} // namespace

CScoreRowHost& CScoreRowHost::Current() { return g_host != nullptr ? *g_host : g_emptyHost; }

void CScoreRowHost::Install(CScoreRowHost* host) { g_host = host; }

#include "layout/SystemHost.h"

#include "model/ScoreFont.h"

namespace {

// The host before the window layer installs its own.
class CEmptySystemHost final : public CSystemHost {
public:
    platform::Rect GetPageMargins() const override { return {}; }
    int GetRowIndent() const override { return kIndentWithoutNames; }
    CScoreFont& GetBarNumberFont() override { return m_font; }
    QPointF GetBarNumberOffset() const override { return {}; }
    void DrawSystemDecorations(gdi::CDcState&, CMultiRow&) override {}

private:
    static constexpr int kIndentWithoutNames = 10;
    CScoreFont m_font{1.0f};
};

CEmptySystemHost g_emptyHost;
// The one place systems find the program: the layout builds them deep inside
// its passes, where no caller could hand it to them.
CSystemHost* g_host = nullptr;

} // namespace

CSystemHost& CSystemHost::Current() { return g_host != nullptr ? *g_host : g_emptyHost; }

void CSystemHost::Install(CSystemHost* host) { g_host = host; }

#pragma once

#include "layout/SystemHost.h"
#include "model/ScoreFont.h"

#include <vector>

namespace nvtest {

// The page's margins and indent as a test sets them, noting the systems it
// decorates, over the row host given.
class CTestSystemHost final : public CSystemHost {
public:
    explicit CTestSystemHost(CScoreRowHost& rows) : m_rows(rows) {}
    CTestSystemHost(const CTestSystemHost&) = delete;
    CTestSystemHost& operator=(const CTestSystemHost&) = delete;

    CScoreRowHost& GetRowHost() override { return m_rows; }
    platform::Rect GetPageMargins() const override { return margins; }
    int GetRowIndent() const override { return indent; }
    CScoreFont& GetBarNumberFont() override { return font; }
    QPointF GetBarNumberOffset() const override { return offset; }
    void DrawSystemDecorations(gdi::CDcState&, CMultiRow& system) override { decorated.push_back(&system); }
    // Offers no dialog.
    int EditSystemProperties(CMultiRow&, QObject*) override { return 0; }

    platform::Rect margins{56, 56, 56, 56};
    int indent = 10;
    CScoreFont font{1.0f};
    QPointF offset;
    std::vector<const CMultiRow*> decorated;

private:
    CScoreRowHost& m_rows;
};

} // namespace nvtest

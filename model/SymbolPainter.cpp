#include "model/SymbolPainter.h"

#include "model/SymbolScene.h"
#include "model/TextMeasure.h"
#include "platform/gdi/DcState.h"

CSymbolDrawBracket::CSymbolDrawBracket(gdi::CDcState& graphics)
    : m_painter(CSymbolScene::Current().GetPainter()), m_graphics(graphics) {
    if (m_painter != nullptr)
        m_painter->BeginDraw(graphics);
}

CSymbolDrawBracket::~CSymbolDrawBracket() {
    if (m_painter != nullptr)
        m_painter->EndDraw(m_graphics);
}

gdi::CDcState& CSymbolDrawBracket::Dc() const {
    gdi::CDcState* current = m_painter != nullptr ? m_painter->CurrentDc() : nullptr;
    return current != nullptr ? *current : m_graphics;
}

void CSymbolDrawBracket::DrawGlyph(int x, int y, int code) const {
    if (m_painter != nullptr)
        m_painter->DrawGlyph(&Dc(), x, y, code);
    else if (code >= 0)
        Dc().TextOut(x, y, CharCodeToString(code), code);
}

float CSymbolDrawBracket::ArcLineWidth() const { return m_painter != nullptr ? m_painter->GetArcLineWidth() : 0.0f; }

void CSymbolDrawBracket::FillTie(float x1, float apexY, float x2, float baseY, float clipX1, float clipX2, int part,
                                 float thickness, std::uint32_t colour) const {
    if (m_painter != nullptr)
        m_painter->FillTie(Dc(), x1, apexY, x2, baseY, clipX1, clipX2, part, thickness, colour);
}

#include "symbols/RgnSelCtrl.h"

#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/SymbolScene.h"
#include "symbols/ScoreRowHost.h"

CRgnSelCtrl::CRgnSelCtrl() {
    SetPageRole(kOnPage);
    SetPlacement(kNoRow);
    SetSizeLimits(10, 10, -1, -1);
}

void CRgnSelCtrl::CopyRowLayout(const CRgnSelCtrl& other) {
    m_system = other.m_system;
    m_displayMode = other.m_displayMode;
    m_rowTrack = other.m_rowTrack;
    m_currentRow = other.m_currentRow;
    m_baseHeight = other.m_baseHeight;
    m_baseLineMargin = other.m_baseLineMargin;
    m_lines = other.m_lines;
    m_lineIndex = other.m_lineIndex;
}

midi::CMidiTrack* CRgnSelCtrl::GetRowTrack() const {
    const CMusicScore* song = CSymbolScene::Current().GetLiveSong();
    if (song == nullptr || m_rowTrack < 0 || m_rowTrack >= song->GetTrackCount())
        return nullptr;
    return song->GetTrack(m_rowTrack);
}

bool CRgnSelCtrl::IsAccompanimentRow() const {
    const midi::CMidiTrack* track = GetRowTrack();
    return track != nullptr && track->IsAccompaniment();
}

int CRgnSelCtrl::GetFirstBar() const {
    if (m_lines == nullptr || m_lineIndex < 0 || m_lineIndex >= m_lines->GetLineCount())
        return 0;
    return m_lines->GetLineFirstBar(m_lineIndex);
}

int CRgnSelCtrl::GetBarCount() const {
    if (m_lines == nullptr || m_lineIndex < 0 || m_lineIndex >= m_lines->GetLineCount())
        return -1;
    return m_lines->GetLineBarCount(m_lineIndex);
}

int CRgnSelCtrl::GetEndBar() const {
    const int count = GetBarCount();
    return count < 0 ? -1 : GetFirstBar() + count;
}

int CRgnSelCtrl::GetLeft() const { return m_system != nullptr ? m_system->GetLeft() : GetPageRect().left; }

int CRgnSelCtrl::GetRight() const { return m_system != nullptr ? m_system->GetRight() : GetPageRect().right; }

int CRgnSelCtrl::GetLeadInWidth() const { return m_system != nullptr ? m_system->GetLeadInWidth() : 0; }

int CRgnSelCtrl::GetFirstRowLeadIn() const { return m_system != nullptr ? m_system->GetFirstRowLeadIn() : 0; }

float CRgnSelCtrl::GetLayoutWidth() const { return m_system != nullptr ? m_system->GetLayoutWidth() : 1.0f; }

float CRgnSelCtrl::GetPageZoom() const { return CScoreRowHost::Current().GetPageZoom(); }

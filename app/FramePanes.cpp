/*
 * Passes window making and language changes on to the panes it holds, and lends the song
 * information to the drawing.
 */
#include "app/FramePanes.h"

#include "app/FrameDrawContext.h"

// The drawing is handed a pointer to a member, so this object must outlive its use there.
void CFramePanes::ServeTitleBlocks(CFrameDrawContext& drawing) { drawing.SetTitleBlockDialogs(&m_songInfo); }

void CFramePanes::InstallWindowMakers(CToolWindows& windows) {
    m_songInfo.InstallWindowMaker(windows);
    m_songLibrary.InstallWindowMaker(windows);
    m_meterSearch.InstallWindowMaker(windows);
    m_aatest.InstallWindowMaker(windows);
    m_onlineLibrary.InstallWindowMaker(windows);
}

void CFramePanes::ApplyTexts() const {
    m_songLibrary.ApplyTexts();
    m_meterSearch.ApplyTexts();
    m_onlineLibrary.ApplyTexts();
}

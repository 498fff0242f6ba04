#include "app/patterns/DrumDefineDlg.h"

#include "accomp/ChordManager.h"

#include <array>

namespace {

constexpr std::array<CDialogImpl::ControlText, 19> kTexts = {{
    {CDrumDefineDlg::kSourceLabel, 524}, {CDrumDefineDlg::kMeterLabel, 525}, {CDrumDefineDlg::kStartLabel, 526},
    {CDrumDefineDlg::kCountLabel, 527},  {CDrumDefineDlg::kRangeGroup, 528}, {CDrumDefineDlg::kNameLabel, 529},
    {CDrumDefineDlg::kShowOnly, 530},    {CDrumDefineDlg::kAdd, 531},        {CDrumDefineDlg::kDelete, 532},
    {CDrumDefineDlg::kPreview, 533},     {CDrumDefineDlg::kImport, 534},     {CDrumDefineDlg::kExport, 535},
    {CDrumDefineDlg::kClearAll, 536},    {CDrumDefineDlg::kRefresh, 537},    {CDrumDefineDlg::kModify, 538},
    {CDrumDefineDlg::kNext, 539},        {CDrumDefineDlg::kPrevious, 540},   {CDrumDefineDlg::kPlay, 541},
    {CDrumDefineDlg::kStop, 542},
}};

const PatternEditorLayout kLayout{
    CDrumDefineDlg::kRangeGroup, CDrumDefineDlg::kSourceLabel, CDrumDefineDlg::kSourceBox, CDrumDefineDlg::kRefresh,
    CDrumDefineDlg::kShowOnly, CDrumDefineDlg::kMeterLabel, CDrumDefineDlg::kNumeratorBox,
    CDrumDefineDlg::kDenominatorBox, CDrumDefineDlg::kStartLabel, CDrumDefineDlg::kStartEdit,
    CDrumDefineDlg::kStartSpin, CDrumDefineDlg::kCountLabel, CDrumDefineDlg::kCountEdit, CDrumDefineDlg::kCountSpin,
    CDrumDefineDlg::kPrevious, CDrumDefineDlg::kNext, CDrumDefineDlg::kPlay, CDrumDefineDlg::kStop,
    CDrumDefineDlg::kNameLabel, CDrumDefineDlg::kNameEdit, CDrumDefineDlg::kImport, CDrumDefineDlg::kModify,
    CDrumDefineDlg::kAdd, CDrumDefineDlg::kList, CDrumDefineDlg::kPreview, CDrumDefineDlg::kDelete,
    CDrumDefineDlg::kClearAll, CDrumDefineDlg::kExport, kTexts, "Drum Files (*.drm);;All Files (*.*)"};

} // namespace

CDrumDefineDlg::CDrumDefineDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                               midi::CChordManager& engine, Actions actions)
    : CPatternEditorDlg(windowTemplate, frame, kLayout, services, engine, std::move(actions)) {
    Exchange(false);
}

bool CDrumDefineDlg::IsSourceChannel(int channel) const {
    return channel == midi::CChordManager::kDrumChannel;
}

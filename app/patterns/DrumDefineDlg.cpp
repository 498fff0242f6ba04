/*
 * Supplies the drum variant of the shared pattern editor with its control ids, text table and file
 * filter, and accepts as sources just the tracks on the preview's drum channel.
 */
#include "app/patterns/DrumDefineDlg.h"

#include "accomp/ChordManager.h"

const CDialogImpl::ControlText CDrumDefineDlg::kControlTexts[] = {
    {kSourceLabel, 524}, {kMeterLabel, 525}, {kStartLabel, 526}, {kCountLabel, 527}, {kRangeGroup, 528},
    {kNameLabel, 529},   {kShowOnly, 530},   {kAdd, 531},        {kDelete, 532},     {kPreview, 533},
    {kImport, 534},      {kExport, 535},     {kClearAll, 536},   {kRefresh, 537},    {kModify, 538},
    {kNext, 539},        {kPrevious, 540},   {kPlay, 541},       {kStop, 542},
};

// The values fill the layout by position, and as the ids are plain integers a swapped pair would
// still compile.
const PatternEditorLayout CDrumDefineDlg::kLayout{
    kRangeGroup, kSourceLabel, kSourceBox, kRefresh, kShowOnly, kMeterLabel, kNumeratorBox, kDenominatorBox,
    kStartLabel, kStartEdit, kStartSpin, kCountLabel, kCountEdit, kCountSpin, kPrevious, kNext, kPlay, kStop,
    kNameLabel, kNameEdit, kImport, kModify, kAdd, kList, kPreview, kDelete, kClearAll, kExport, kControlTexts,
    "Drum Files (*.drm);;All Files (*.*)"};

CDrumDefineDlg::CDrumDefineDlg(const ToolWindowTemplate& windowTemplate, QWidget& frame, CShellServices& services,
                               midi::CChordManager& engine, Actions actions)
    : CPatternEditorDlg(windowTemplate, frame, kLayout, services, engine, std::move(actions)) {
    // The first write waits for this constructor, since during the base's one a virtual call
    // cannot reach ExchangeOwnFields here.
    Exchange(false);
}

bool CDrumDefineDlg::IsSourceChannel(int channel) const {
    return channel == midi::CPatternPreview::kDrumChannel;
}

/*
 * Offers the engine's test operations as a panel of buttons. One table supplies the buttons, their
 * ids and their texts, and the clicks pass through OnClicked(), which calls the engine or a
 * service for the id. The panel itself keeps the running flag and the next program number between
 * clicks.
 */
#include "app/plugins/VstDemoDlg.h"

#include "audio/VstManager.h"
#include "platform/MessageBox.h"

#include <QPushButton>

// In the panel's order, four to a row; rows of the text table.
const CDialogImpl::ControlText CVstDemoDlg::kButtons[] = {
    {kNewEffect, 1798},     {kEffectEdit, 1799},   {kEngineRun, 1800},     {kEngineRestart, 1801},
    {kSetProgram, 1802},    {kEffectWndHide, 1803}, {kRecordStart, 1804},  {kRecordEnd, 1805},
    {kRecordOpen, 1806},    {kEffectEdit2, 1807},  {kGetProgram, 1808},    {kEffectName, 1809},
    {kMidiToMp3, 1810},     {kAudio, 1811},        {kAsioControl, 1812},   {kShowAllCalls, 1813},
    {kVstTest, kCaptionRow}, {kClearLoaded, 1814}, {1, kOkButton},         {2, kCancelButton},
};

namespace {
constexpr int kColumns = 4;

} // namespace

CVstDemoDlg::CVstDemoDlg(Services services, QWidget* parent)
    : CDialogImpl(kTemplate, parent), m_services(std::move(services)) {
    int place = 0;
    for (const ControlText& button : kButtons) {
        auto* control = Named(new QPushButton(this), button.id);
        // Place 5 falls in column 1 of row 1: x is 8 + 140 = 148 and y is 8 + 32 = 40.
        control->setGeometry(8 + (place % kColumns) * 140, 8 + (place / kColumns) * 32, 132, 26);
        ++place;
        connect(control, &QPushButton::clicked, this, [this, id = button.id] { OnClicked(id); });
    }
    resize(DialogUnitsToPixels(385, 192, fontMetrics()));
}

void CVstDemoDlg::LoadTexts() { LoadControlTexts(kCaptionRow, kButtons); }

QPushButton* CVstDemoDlg::Button(int id) const { return Control<QPushButton>(id); }

void CVstDemoDlg::OnClicked(int id) {
    // OK and Cancel come before the engine test, so the panel can be hidden without an engine.
    // window() is the top-level widget, so a panel placed inside another window hides that whole
    // window.
    if (id == 1 || id == 2) {
        window()->hide();
        return;
    }
    CVstManager* engine = m_services.engine;
    if (engine == nullptr)
        return;
    switch (id) {
    case kNewEffect:
        engine->TestOps().LoadAllInstruments();
        break;
    case kEngineRun:
        if (m_engineRunning)
            engine->StopEngine();
        else
            engine->StartEngine();
        // The flag decides what the next click does; the engine is not asked whether it runs.
        m_engineRunning = !m_engineRunning;
        break;
    case kSetProgram:
        // The current number is sent first and then advanced; after kProgramCount - 1 the next
        // click sends 0 again.
        engine->SetEffectProgram(0, m_programCounter);
        m_programCounter = m_programCounter + 1 >= kProgramCount ? 0 : m_programCounter + 1;
        break;
    case kRecordStart:
        engine->StartSoundFile();
        break;
    case kRecordEnd:
        engine->StopSoundFile();
        break;
    case kEffectEdit2:
        engine->TestOps().ShowEffectEditor(0);
        break;
    case kEffectName:
        for (int index : {0, 1})
            platform::CMessageBox::Show(engine->TestOps().GetEffectDisplayName(index), QString(), platform::MsgButtons::Ok);
        break;
    case kAudio:
        // The service is optional; without it the button does nothing.
        if (m_services.audioDevices)
            m_services.audioDevices(this);
        break;
    case kAsioControl:
        engine->DeviceControl().ShowAsioControlPanel();
        break;
    case kShowAllCalls: {
        const EngineMessage message = engine->TestOps().ShowLoadedPlugins();
        platform::CMessageBox::Show(message.text, message.caption, platform::MsgButtons::Ok);
        break;
    }
    case kVstTest:
        engine->TestOps().QueryTrackKeyNames();
        break;
    default:
        // "Effect Edit", "Engine Restart", "EffectWnd Hide", "Record Open", "Get Program",
        // "MIDI TO MP3" and "Clear Loaded " do nothing.
        break;
    }
}

#include "app/plugins/VstDemoDlg.h"

#include "audio/VstManager.h"
#include "platform/MessageBox.h"

#include <QPushButton>

const CDialogImpl::FixedText CVstDemoDlg::kButtons[] = {
    {kNewEffect, "New Effect"},     {kEffectEdit, "Effect Edit"},
    {kEngineRun, "Engine Run"},     {kEngineRestart, "Engine Restart"},
    {kSetProgram, "SetProgram"},    {kEffectWndHide, "EffectWnd Hide"},
    {kRecordStart, "Record start"}, {kRecordEnd, "Record end"},
    {kRecordOpen, "Record Open"},   {kEffectEdit2, "Effect Edit2"},
    {kGetProgram, "Get Program"},   {kEffectName, "Effect Name"},
    {kMidiToMp3, "MIDI TO MP3"},    {kAudio, "音频"},
    {kAsioControl, "ASIO控制"},     {kShowAllCalls, "显示所有调用"},
    {kVstTest, "VST Test"},         {kClearLoaded, "Clear Loaded "},
    {1, "确定"},                    {2, "取消"},
};

namespace {
constexpr int kColumns = 4;

} // namespace

CVstDemoDlg::CVstDemoDlg(Services services, QWidget* parent)
    : CDialogImpl(kTemplate, parent), m_services(std::move(services)) {
    setWindowTitle(QStringLiteral("VST 测试"));
    int place = 0;
    for (const FixedText& button : kButtons) {
        auto* control = Named(new QPushButton(QString::fromUtf8(button.text), this), button.id);
        control->setGeometry(8 + (place % kColumns) * 140, 8 + (place / kColumns) * 32, 132, 26);
        ++place;
        connect(control, &QPushButton::clicked, this, [this, id = button.id] { OnClicked(id); });
    }
    resize(DialogUnitsToPixels(385, 192, fontMetrics()));
}

QPushButton* CVstDemoDlg::Button(int id) const { return Control<QPushButton>(id); }

void CVstDemoDlg::OnClicked(int id) {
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
        m_engineRunning = !m_engineRunning;
        break;
    case kSetProgram:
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

#include "app/plugins/VstDemoDlg.h"

#include "audio/VstManager.h"
#include "platform/MessageBox.h"

#include <QPushButton>

namespace {

// A pane: the frame shows it in a tool window of its own.
constexpr DialogTemplate kTemplate{CVstDemoDlg::kDialogId, false, nullptr, true, true};

struct ButtonText {
    int id;
    const char* text;
};
constexpr ButtonText kButtons[] = {
    {CVstDemoDlg::kNewEffect, "New Effect"},       {CVstDemoDlg::kEffectEdit, "Effect Edit"},
    {CVstDemoDlg::kEngineRun, "Engine Run"},       {CVstDemoDlg::kEngineRestart, "Engine Restart"},
    {CVstDemoDlg::kSetProgram, "SetProgram"},      {CVstDemoDlg::kEffectWndHide, "EffectWnd Hide"},
    {CVstDemoDlg::kRecordStart, "Record start"},   {CVstDemoDlg::kRecordEnd, "Record end"},
    {CVstDemoDlg::kRecordOpen, "Record Open"},     {CVstDemoDlg::kEffectEdit2, "Effect Edit2"},
    {CVstDemoDlg::kGetProgram, "Get Program"},     {CVstDemoDlg::kEffectName, "Effect Name"},
    {CVstDemoDlg::kMidiToMp3, "MIDI TO MP3"},      {CVstDemoDlg::kAudio, "音频"},
    {CVstDemoDlg::kAsioControl, "ASIO控制"},       {CVstDemoDlg::kShowAllCalls, "显示所有调用"},
    {CVstDemoDlg::kVstTest, "VST Test"},           {CVstDemoDlg::kClearLoaded, "Clear Loaded "},
    {1, "确定"},                                   {2, "取消"},
};
constexpr int kColumns = 4;

} // namespace

CVstDemoDlg::CVstDemoDlg(Services services, QWidget* parent)
    : CDialogImpl(kTemplate, parent), m_services(std::move(services)) {
    setWindowTitle(QStringLiteral("VST 测试"));
    int place = 0;
    for (const ButtonText& button : kButtons) {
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
        engine->LoadAllInstruments();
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
    case kEffectWndHide:
        engine->ToggleTestWindow();
        break;
    case kRecordStart:
        engine->StartSoundFile();
        break;
    case kRecordEnd:
        engine->StopSoundFile();
        break;
    case kRecordOpen:
        engine->RecordToFile();
        break;
    case kEffectEdit2:
        engine->ShowEffectEditor(0);
        break;
    case kEffectName:
        for (int index : {0, 1})
            platform::CMessageBox::Show(engine->GetEffectDisplayName(index), QString(), platform::MsgButtons::Ok);
        break;
    case kMidiToMp3:
        engine->ConvertMidiToMp3(QString(), QString());
        break;
    case kAudio:
        if (m_services.audioDevices)
            m_services.audioDevices(this);
        break;
    case kAsioControl:
        engine->ShowAsioControlPanel();
        break;
    case kShowAllCalls: {
        const EngineMessage message = engine->ShowLoadedPlugins();
        platform::CMessageBox::Show(message.text, message.caption, platform::MsgButtons::Ok);
        break;
    }
    case kVstTest:
        engine->QueryTrackKeyNames();
        break;
    default:
        // "Effect Edit", "Engine Restart", "Get Program" and "Clear Loaded " do nothing.
        break;
    }
}

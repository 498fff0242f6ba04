#include "app/plugins/VstInfoDlg.h"

#include "audio/SmpVSTHost.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <array>
#include <utility>

namespace {

// The plug-in's count of program categories.
constexpr std::int32_t kGetNumProgramCategories = 33;
constexpr int kTextBytes = 256;

struct FlagLine {
    std::int32_t flag;
    const char* text;
};
constexpr FlagLine kFlagLines[] = {
    {vst2::effFlagsHasEditor, "  Has Editor"},
    {vst2::effFlagsHasClip, "  Has VU Clip"},
    {vst2::effFlagsHasVu, "  Returns VU values"},
    {vst2::effFlagsCanMono, "  Can process mono"},
    {vst2::effFlagsCanReplacing, "  Supports in place output"},
    {vst2::effFlagsProgramChunks, "  Program data are handled in formatless chunks"},
    {vst2::effFlagsIsSynth, "  Is a synth"},
    {vst2::effFlagsNoSoundInStop, "  Does not produce sound when input is all silence"},
    {vst2::effFlagsExtIsAsync, "  For external dsp; plug returns immediately from process()"},
    {vst2::effFlagsExtHasBuffer, "  For external dsp; has its own output buffer"},
    {vst2::effFlagsCanDoubleReplacing, "  Supports in place double-precision output"},
};

constexpr std::array<const char*, 12> kCategories = {
    "Unknown",     "Effect",     "Synth",       "Analysis",           "Mastering",       "Spacializer",
    "RoomFx",      "SurroundFx", "Restoration", "Offline Processing", "Shell Container", "Generator"};

constexpr const char* kCanDos[] = {
    "sendVstEvents",        "sendVstMidiEvent", "sendVstTimeInfo", "receiveVstEvents",     "receiveVstMidiEvent",
    "receiveVstTimeInfo",   "offline",          "plugAsChannelInsert", "plugAsSend",       "mixDryWet",
    "noRealTime",           "multipass",        "metapass",        "1in1out",              "1in2out",
    "2in1out",              "2in2out",          "2in4out",         "4in2out",              "4in4out",
    "4in8out",              "8in4out",          "8in8out",         "midiProgramNames",     "conformsToWindowRules",
    "bypass"};

// A text the plug-in writes into a buffer of its own size; empty when it writes none.
QString AskText(CSmpEffect& plugin, std::int32_t opcode) {
    std::array<char, kTextBytes> text{};
    plugin.Dispatcher(opcode, 0, 0, text.data());
    text.back() = '\0';
    return QString::fromLocal8Bit(text.data());
}

// The four characters of an id from its highest byte down, a zero byte a blank.
QString IdCharacters(std::int32_t id) {
    QString characters;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<unsigned char>(static_cast<std::uint32_t>(id) >> shift);
        characters += byte == 0 ? QLatin1Char(' ') : QChar::fromLatin1(static_cast<char>(byte));
    }
    return characters;
}

// The plug-in's product string, or without one the file name of its library.
QString NameOf(CSmpEffect& plugin) {
    const QString product = AskText(plugin, vst2::effGetProductString);
    if (!product.isEmpty())
        return product;
    const std::string& path = plugin.GetPath();
    const std::size_t slash = path.find_last_of("/\\");
    return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

} // namespace

QString PluginInfoText(CSmpVSTHost& host, int loadedIndex) {
    if (loadedIndex < 0 || loadedIndex >= host.GetPluginCount())
        return {};
    CSmpEffect& plugin = *host.GetPlugin(loadedIndex);
    const vst2::AEffect* effect = plugin.GetAEffect();
    if (effect == nullptr)
        return {};
    QStringList lines;
    lines << QStringLiteral("Effect Index=%1 \r\nPathName:\r\n%2")
                 .arg(loadedIndex)
                 .arg(QString::fromStdString(plugin.GetPath()));
    const QString product = AskText(plugin, vst2::effGetProductString);
    if (!product.isEmpty())
        lines << product;
    lines << QStringLiteral("%1 programs").arg(effect->numPrograms) << QStringLiteral("%1 parameters").arg(effect->numParams)
          << QStringLiteral("%1 inputs").arg(effect->numInputs) << QStringLiteral("%1 outputs").arg(effect->numOutputs);
    lines << QString::asprintf("Flags: %08lXH", static_cast<unsigned long>(static_cast<std::uint32_t>(effect->flags)));
    for (const FlagLine& line : kFlagLines) {
        if ((effect->flags & line.flag) != 0)
            lines << QString::fromLatin1(line.text);
    }
    if (effect->initialDelay != 0)
        lines << QStringLiteral("Initial Delay: %1").arg(effect->initialDelay);
    lines << QStringLiteral("Unique ID: '%1' (%2H)")
                 .arg(IdCharacters(effect->uniqueID))
                 .arg(QString::asprintf("%08lX", static_cast<unsigned long>(static_cast<std::uint32_t>(effect->uniqueID))));
    lines << QStringLiteral("Version %1").arg(effect->version);
    const auto categories = static_cast<int>(plugin.Dispatcher(kGetNumProgramCategories));
    if (categories > 0) {
        lines << QStringLiteral("%1 program categories").arg(categories);
        const auto category = static_cast<int>(plugin.Dispatcher(vst2::effGetPlugCategory));
        lines << QStringLiteral("Main Program category: ") +
                     (category >= 0 && category < static_cast<int>(kCategories.size())
                          ? QString::fromLatin1(kCategories[static_cast<std::size_t>(category)])
                          : QString::number(category));
    }
    lines << QString();
    bool firstCanDo = true;
    for (const char* canDo : kCanDos) {
        if (plugin.Dispatcher(vst2::effCanDo, 0, 0, const_cast<char*>(canDo)) < 1)
            continue;
        if (std::exchange(firstCanDo, false))
            lines << QStringLiteral("PlugIn can do:");
        lines << QStringLiteral("  ") + QString::fromLatin1(canDo);
    }
    if (!plugin.GetBankPath().empty())
        lines << QStringLiteral("Loaded file: ") + QString::fromStdString(plugin.GetBankPath());
    if (CSmpEffect* previous = plugin.GetPrevious())
        lines << QStringLiteral("Chained after %1: %2").arg(host.IndexOf(previous)).arg(NameOf(*previous));
    if (CSmpEffect* next = plugin.GetNext())
        lines << QStringLiteral("Chained before %1: %2").arg(host.IndexOf(next)).arg(NameOf(*next));
    return lines.join(QStringLiteral("\r\n"));
}

CVstInfoDlg::CVstInfoDlg(CSmpVSTHost& host, QWidget* parent)
    : CDialogImpl(kTemplate, parent), m_host(host), m_info(Named(new QPlainTextEdit(this), kInfoEdit)) {
    setWindowTitle(QStringLiteral("VST INFO"));
    m_info->setGeometry(8, 8, 340, 200);
    m_info->setReadOnly(true);
    auto* ok = Named(new QPushButton(QStringLiteral("确定"), this), 1);
    auto* cancel = Named(new QPushButton(QStringLiteral("取消"), this), 2);
    ok->setGeometry(180, 216, 80, 24);
    cancel->setGeometry(268, 216, 80, 24);
    resize(DialogUnitsToPixels(237, 158, fontMetrics()));
    connect(ok, &QPushButton::clicked, this, [this] { window()->hide(); });
    connect(cancel, &QPushButton::clicked, this, [this] { window()->hide(); });
}

void CVstInfoDlg::OnInitDialog() { m_info->clear(); }

void CVstInfoDlg::ShowInfo(int loadedIndex) {
    m_loadedIndex = loadedIndex;
    if (loadedIndex < 0 || loadedIndex >= m_host.GetPluginCount())
        return;
    CSmpEffect& plugin = *m_host.GetPlugin(loadedIndex);
    m_name = NameOf(plugin);
    window()->setWindowTitle(m_name + AskText(plugin, vst2::effGetProgramName));
    m_info->setPlainText(PluginInfoText(m_host, loadedIndex));
}

QString CVstInfoDlg::GetInfoText() const { return m_info->toPlainText(); }

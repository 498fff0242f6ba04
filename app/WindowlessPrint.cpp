#include "app/WindowlessPrint.h"

#include "layout/PagesManager.h"
#include "render/NotationPainter.h"
#include "shell/MidiSongOpen.h"
#include "shell/ShellServices.h"
#include "texts/LangTexts.h"

CWindowlessPrint::CWindowlessPrint(CShellServices& services, CNotationPainter& painter)
    : m_services(services), m_drawing(services, painter), m_views(&Pages()),
      m_rowHost(services, m_pageRows, m_drawing.Context()),
      m_print(m_document.Paper(), services.Work(), services.Pages()) {
    // The document first: the start-up values include its option to bracket
    // all tracks.
    services.Song().SetDocument(&m_document);
    services.InitDefaults();
    // Nobody is there to answer a box: a settings file that cannot be read
    // leaves the defaults, as the frame does once its box is closed.
    static_cast<void>(services.Settings().LoadSettings());
    g_LangTexts().SetLanguage(services.Settings().User().language);
    // The painter's fonts before the open, which measures the song's fonts,
    // as the frame makes them before its windows.
    painter.MakeFonts();
    m_drawing.Context().SetViews(m_views);
    Pages().SetDrawContext(&m_drawing.Context());
    Pages().SetHost(&m_rowHost);
}

CWindowlessPrint::~CWindowlessPrint() {
    if (m_painterLayout != nullptr)
        m_drawing.Context().Painter().SetNotationLayout(m_painterLayout);
    Pages().SetHost(nullptr);
    Pages().SetDrawContext(nullptr);
    m_drawing.ForgetViews();
    m_services.Song().SetDocument(nullptr);
}

CPagesManager& CWindowlessPrint::Pages() { return m_services.Pages().GetPagesManager(); }

std::unique_ptr<MidiFileRead> CWindowlessPrint::ReadMidiFile(const std::filesystem::path& path) {
    auto read = std::make_unique<MidiFileRead>();
    read->reader.SetPath(path);
    if (!read->reader.ReadFile().Usable())
        return nullptr;
    return read;
}

bool CWindowlessPrint::OpenRead(MidiFileRead& read) {
    read.KeepOpenRecords(m_document);
    m_document.Replace(std::move(read.content));
    if (m_painterLayout == nullptr) {
        m_painterLayout = &m_drawing.Context().Painter().GetNotationLayout();
        m_drawing.Context().Painter().SetNotationLayout(&m_services.Drawing().GetNotationLayout());
    }
    TieSongToServices(m_document.Song(), m_services);
    return SetUpOpenedMidiSong(
        m_services, m_drawing.Context(), [this] { return m_services.Pages().ApplyPaper(m_document.Paper()); },
        [](int) {});
}

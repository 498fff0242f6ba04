/*
 * Wires the accompaniment engine and the second style manager to the frame. Install hands them
 * pointers to the host members and two callbacks, and the destructor takes the hosts back;
 * ApplyStartSettings and ApplyTexts fill the engine's settings.
 */
#include "app/FrameAccompaniment.h"

#include "app/MainFrame.h"
#include "shell/ShellServices.h"

#include <filesystem>

CFrameAccompaniment::CFrameAccompaniment(CMainFrame& frame, CShellServices& services, midi::CMidiOutSink& out,
                                         platform::CUiPoster& poster)
    : m_frame(frame), m_services(services), m_chordHost(frame), m_partTracks(frame), m_chords(out, poster) {}

CFrameAccompaniment::~CFrameAccompaniment() {
    // The hosts are members of this object, so the pointers to them are cleared before the members
    // go. The standard style manager stays set: m_chords is declared after m_styleManager and so
    // is destroyed first.
    m_chords.SetHost(nullptr);
    m_chords.SetSongHost(nullptr);
    m_chords.SetStyleSongHost(nullptr);
    m_styleManager.SetDocumentHost(nullptr);
    m_styleManager.SetProgressWindows({});
}

void CFrameAccompaniment::Install() {
    m_chords.SetHost(&m_chordHost);
    m_chords.SetSongHost(&m_partTracks);
    m_chords.SetStyleSongHost(&m_partTracks);
    m_chords.Styles().SetStandardStyleManager(&m_styleManager);
    m_styleManager.SetDocumentHost(&m_partTracks);
    m_styleManager.SetProgressWindows([this] { return std::make_unique<CFrameLoadProgress>(&m_frame); });
    // The folder is read from the settings at each call, so a changed setting needs no new
    // Install.
    m_chords.Styles().SetStylesFolder(
        [this] { return std::filesystem::path(m_services.Settings().StylesFolder().toStdString()); });
}

void CFrameAccompaniment::ApplyStartSettings(const UserSettings& user) {
    m_chords.Settings().nIntroOption = user.accompanimentIntro;
    ApplyTexts();
}

// The category names that style names are made of follow the language too.
void CFrameAccompaniment::ApplyTexts() {
    m_chords.Settings().StyleCategories = midi::AccompanimentSettings::StyleCategoryTexts();
}

/*
 * Gives some of the services their start-up values and copies the values of those that keep them
 * into one State and back; the saved song part holds only a pointer to the document, so the song's
 * own contents are not in it.
 */
#include "shell/ShellServices.h"

#include "model/InstrumentGroups.h"
#include "shell/SongDocument.h"

CShellServices::CShellServices() = default;

void CShellServices::InitDefaults() {
    m_settings.InitDefaults();
    m_drawing.InitDefaults();
    m_quantization.InitDefaults();
    m_song.SetOlderFormWriteVersion(0);
    if (m_song.Document() != nullptr)
        m_song.Document()->Groups().SetOneGroupFlag(1);
}

CShellServices::State CShellServices::GetState() const {
    // The list fills State by position, so its order must match the order of the struct's members.
    return {m_settings.GetValues(),      m_song.GetValues(),     m_work.GetValues(),      m_drawing.GetValues(),
            m_pages.GetValues(),         m_devices.GetValues(),  m_symbolTools.GetValues(),
            m_selectedNotes.GetValues(), m_audition.GetValues(), m_noteInput.GetValues(), m_quantization.GetValues()};
}

void CShellServices::SetState(const State& state) {
    m_settings.SetValues(state.settings);
    m_song.SetValues(state.song);
    m_work.SetValues(state.work);
    m_drawing.SetValues(state.drawing);
    m_pages.SetValues(state.pages);
    m_devices.SetValues(state.devices);
    m_symbolTools.SetValues(state.symbolTools);
    m_selectedNotes.SetValues(state.selectedNotes);
    m_audition.SetValues(state.audition);
    m_noteInput.SetValues(state.noteInput);
    m_quantization.SetValues(state.quantization);
}

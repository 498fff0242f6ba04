#pragma once

#include "accomp/StyleFiles.h"
#include "fileio/UserDict.h"
#include "shell/AppSettings.h"
#include "shell/AudioDevices.h"
#include "shell/CursorNavigator.h"
#include "shell/MasterVolume.h"
#include "shell/NoteAudition.h"
#include "shell/NoteCodeParser.h"
#include "shell/NoteInput.h"
#include "shell/PageLayout.h"
#include "shell/ScoreDrawing.h"
#include "shell/SelectedNotes.h"
#include "shell/SmartAdding.h"
#include "shell/SongAccess.h"
#include "shell/StaffInputCursor.h"
#include "shell/SymbolTools.h"
#include "shell/TrackEdits.h"
#include "shell/TrackQuantization.h"
#include "shell/TrackSound.h"
#include "shell/WindowLayer.h"
#include "shell/WorkState.h"

// The services of the application state, each with its one job, made and
// wired together here; the main frame is handed them and hands each part of
// the program those it needs. Any number may exist: tests make their own.
// User-interface thread only.
class CShellServices {
public:
    CShellServices();
    CShellServices(const CShellServices&) = delete;
    CShellServices& operator=(const CShellServices&) = delete;

    CAppSettings& Settings() { return m_settings; }
    const CAppSettings& Settings() const { return m_settings; }
    // The windows above the services: a main frame attaches itself once it is
    // made and detaches as it goes.
    CWindowLayerLink& Windows() { return m_windows; }
    CSongAccess& Song() { return m_song; }
    const CSongAccess& Song() const { return m_song; }
    CWorkState& Work() { return m_work; }
    const CWorkState& Work() const { return m_work; }
    CScoreDrawing& Drawing() { return m_drawing; }
    const CScoreDrawing& Drawing() const { return m_drawing; }
    CPageLayout& Pages() { return m_pages; }
    const CPageLayout& Pages() const { return m_pages; }
    CAudioDevices& Devices() { return m_devices; }
    const CAudioDevices& Devices() const { return m_devices; }
    const CMasterVolume& MasterVolume() const { return m_masterVolume; }
    CSymbolTools& SymbolTools() { return m_symbolTools; }
    const CSymbolTools& SymbolTools() const { return m_symbolTools; }
    CSelectedNotes& SelectedNotes() { return m_selectedNotes; }
    const CSelectedNotes& SelectedNotes() const { return m_selectedNotes; }
    CSmartAdding& SmartAdding() { return m_smartAdding; }
    CCursorNavigator& Cursor() { return m_cursor; }
    const CCursorNavigator& Cursor() const { return m_cursor; }
    CNoteAudition& Audition() { return m_audition; }
    const CNoteAudition& Audition() const { return m_audition; }
    CNoteInput& NoteInput() { return m_noteInput; }
    const CNoteInput& NoteInput() const { return m_noteInput; }
    CStaffInputCursor& InputCursor() { return m_inputCursor; }
    // The user dictionary of note codes, whose scripts the typed codes' candidates offer.
    fileio::CUserDict& UserDict() { return m_userDict; }
    // The one parser of typed note codes.
    CNoteCodeParser& NoteCodeParser() { return m_noteCodeParser; }
    CTrackEdits& TrackEdits() { return m_trackEdits; }
    const CTrackEdits& TrackEdits() const { return m_trackEdits; }
    const CTrackSound& TrackSound() const { return m_trackSound; }
    CTrackQuantization& Quantization() { return m_quantization; }
    const CTrackQuantization& Quantization() const { return m_quantization; }
    // The style being made from a song: its description, section rows and
    // switches, kept while other songs open.
    midi::StyleMakingState& StyleMaking() { return m_styleMaking; }
    const midi::StyleMakingState& StyleMaking() const { return m_styleMaking; }

    // The start-up values that the settings file does not hold; without groups
    // of its own, the open song's systems bracket all its tracks.
    void InitDefaults();

    // The services' values as one value: saved and restored as a whole where a
    // caller needs them back as they were.
    struct State {
        CAppSettings::Values settings;
        CSongAccess::Values song;
        CWorkState::Values work;
        CScoreDrawing::Values drawing;
        CPageLayout::Values pages;
        CAudioDevices::Values devices;
        CSymbolTools::Values symbolTools;
        CSelectedNotes::Values selectedNotes;
        CNoteAudition::Values audition;
        CNoteInput::Values noteInput;
        CTrackQuantization::Values quantization;
    };
    State GetState() const;
    void SetState(const State& state);

private:
    CWindowLayerLink m_windows;
    CSongAccess m_song;
    CWorkState m_work{m_windows};
    CAppSettings m_settings{[this] { return m_work.GetEditingView(); }};
    CScoreDrawing m_drawing{m_song, m_work};
    CPageLayout m_pages{m_song, m_work};
    CAudioDevices m_devices;
    CMasterVolume m_masterVolume{m_devices, m_song};
    CSymbolTools m_symbolTools;
    CSelectedNotes m_selectedNotes{m_song, m_work};
    CSmartAdding m_smartAdding{m_selectedNotes, m_song, m_work, m_pages};
    CCursorNavigator m_cursor{m_song, m_work, m_windows, m_selectedNotes};
    CNoteAudition m_audition{m_song, m_windows, m_devices};
    CNoteInput m_noteInput{{m_song, m_work, m_settings, m_windows, m_drawing, m_pages, m_audition}};
    CStaffInputCursor m_inputCursor{m_noteInput, m_song, m_work, m_pages};
    fileio::CUserDict m_userDict;
    CNoteCodeParser m_noteCodeParser{{m_song, m_work, m_noteInput, m_windows, m_userDict}};
    CTrackEdits m_trackEdits{m_song, m_work};
    CTrackQuantization m_quantization{m_song};
    CTrackSound m_trackSound{m_song, m_windows};
    midi::StyleMakingState m_styleMaking;
};

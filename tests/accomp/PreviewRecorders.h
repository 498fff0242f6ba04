#pragma once

// What the accompaniment engine's tests put around it: a host that records
// what the engine asks of the program, and an output that keeps every message
// with the player's tick at the moment it was sent.
#include "accomp/ChordManager.h"
#include "accomp/PartTrackHost.h"
#include "accomp/StyleSongHost.h"
#include "model/ChordBase.h"
#include "model/MidiOutSink.h"
#include "model/MusicScore.h"
#include "tests/support/DeviceFakes.h"
#include "tests/support/UndoRecorder.h"

#include <QCoreApplication>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace nvtest {

// A pattern of notes: each (tick, key, velocity); velocity 0 is a note off.
struct PatternNote {
    int tick;
    int key;
    int velocity;
};

template <typename Pattern> Pattern MakePattern(const std::vector<PatternNote>& notes, int root = 0, int tempo = 120) {
    Pattern pattern;
    pattern.header.nRoot = static_cast<std::int8_t>(root);
    pattern.header.nTempo = tempo;
    for (const PatternNote& note : notes) {
        midi::PatternEvent event;
        event.nType = note.velocity > 0 ? midi::PatternEvent::kNoteOn : midi::PatternEvent::kNoteOff;
        event.nData1 = static_cast<std::uint8_t>(note.key);
        event.nData2 = static_cast<std::uint8_t>(note.velocity);
        event.nTicks = note.tick;
        pattern.ArrDatas.push_back(event);
    }
    return pattern;
}

// Keeps every message sent, with the tick a clock reads at that moment, and
// hands it on to another output when there is one. Any thread sends.
class CTickedSink : public midi::CMidiOutSink {
public:
    struct Sent {
        std::uint32_t message;
        int track;
        int tick;
    };
    explicit CTickedSink(midi::CMidiOutSink* next = nullptr) : m_next(next) {}
    // Where the tick of a send is read (set before anything is sent).
    void SetTickSource(std::function<int()> tick) { m_tick = std::move(tick); }

    void SendShortMsg(std::uint32_t message, int track, int noteOff) override {
        {
            std::lock_guard lock(m_lock);
            m_sent.push_back({message, track, m_tick ? m_tick() : 0});
        }
        if (m_next != nullptr)
            m_next->SendShortMsg(message, track, noteOff);
    }
    std::vector<Sent> Messages() {
        std::lock_guard lock(m_lock);
        return m_sent;
    }
    void Clear() {
        std::lock_guard lock(m_lock);
        m_sent.clear();
    }

private:
    midi::CMidiOutSink* m_next;
    std::function<int()> m_tick;
    std::mutex m_lock;
    std::vector<Sent> m_sent;
};

// Records every call as "Name(arguments)" and answers from its fields.
class CRecordingChordHost : public midi::CChordManagerHost {
public:
    std::vector<std::string> calls;
    bool outputOpen = false;
    bool songPlaying = false;
    int program = 0;
    int part = -1;
    int cursorTick = 0;
    int barCount = 16;
    int firstShownBar = 4;
    // Called when the output opens, to open a real one.
    std::function<void()> onOpen;
    std::function<void()> onClose;

    bool OpenOutputIfClosed() override {
        calls.push_back("OpenOutputIfClosed()");
        if (outputOpen)
            return false;
        outputOpen = true;
        if (onOpen)
            onOpen();
        return true;
    }
    void CloseOutput() override {
        calls.push_back("CloseOutput()");
        outputOpen = false;
        if (onClose)
            onClose();
    }
    bool IsSongPlaying() const override { return songPlaying; }
    int CurrentTrackProgram() const override { return program; }
    int CurrentTrackPart() const override { return part; }
    int CursorTick() const override { return cursorTick; }
    void ShowTrackAlone(int track, bool alone) override {
        calls.push_back("ShowTrackAlone(" + std::to_string(track) + "," + std::to_string(alone) + ")");
    }
    void RefreshViews() override { calls.push_back("RefreshViews()"); }
    // Four quarters of 96 ticks a bar.
    int BarTick(int bar, int beat) const override { return bar < barCount ? bar * 384 + beat * 96 : -1; }
    int FirstShownBar() const override { return firstShownBar; }
    void MoveCursor(int tick, bool scroll) override {
        calls.push_back("MoveCursor(" + std::to_string(tick) + "," + std::to_string(scroll) + ")");
    }
};

// The document as the engine reaches it: the song, its undo history and its
// accompaniment record, and the tracks window's rows.
class CSongPartHost final : public midi::CPartTrackHost {
public:
    CMusicScore& Song() override { return song; }
    CSongEdit EditSong(const QString& what) override { return CSongEdit(song, recorder, what); }
    midi::CSongAccompaniment& SongAccompaniment() override { return accompaniment; }
    void AddTrackRow(midi::CMidiTrack*, int index) override { rows.push_back(index); }
    void PartTrackAdded(int index) override {
        added.push_back(index);
        if (onPartTrackAdded)
            onPartTrackAdded(index);
    }
    // The tracks become the song's visible ones as one edit, as the tracks window makes them.
    void PlayVisibleTracksOnly(std::vector<int> tracks) override {
        CSongEdit edit = EditSong(QString());
        edit.Content().SetVisibleTracks(tracks);
        edit.Commit();
        playing = std::move(tracks);
    }

    CMusicScore song;
    CUndoRecorder recorder;
    midi::CSongAccompaniment accompaniment;
    std::vector<int> rows;
    std::vector<int> added;
    std::vector<int> playing;
    // Called after each added part track is noted, to fail a build halfway.
    std::function<void(int)> onPartTrackAdded;
};

// Waits, running the posted calls meanwhile, until the condition holds.
inline bool WaitServingUi(const std::function<bool()>& condition) {
    return WaitUntil([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}

} // namespace nvtest

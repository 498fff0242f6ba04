/*
 * Sends a preview note through whatever output the source supplies and keeps its packed note-off
 * ready, so that the timer or the next note can end it.
 */
#include "shell/PreviewSound.h"

#include "model/MidiOutSink.h"
#include "model/NoteOnMessage.h"

#include <QCoreApplication>

CPreviewSound::CPreviewSound(PortSource port) : m_port(std::move(port)) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Stop(); });
}

void CPreviewSound::Sound(const midi::CNoteOnMessage& note, int track) {
    midi::CMidiOutSink* port = m_port();
    if (port == nullptr)
        return;
    // Comes before m_noteOff and m_track are overwritten, as they still describe the earlier note.
    Stop();
    note.Send(*port, track);
    m_noteOff = midi::CChannelMessage(0x80, note.GetChannel(), note.GetKey(), 0).GetPacked();
    m_track = track;
    if (QCoreApplication::instance() != nullptr)
        m_timer.start(kHoldMs);
}

void CPreviewSound::Forget() {
    m_timer.stop();
    m_noteOff = 0;
}

void CPreviewSound::Stop() {
    if (midi::CMidiOutSink* port = m_port(); port != nullptr && m_noteOff != 0)
        port->SendShortMsg(m_noteOff, m_track, 1);
    Forget();
}

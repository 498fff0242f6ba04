/*
 * Writes safety copies of a changed song through one backup keeper, on a repeating timer or on
 * request, and writes nothing while the song is unmodified.
 */
#include "app/FrameSafetyCopies.h"

#include "shell/ShellServices.h"

namespace {

// How often the safety copies of a changed song are written.
constexpr int kSafetyCopyMs = 5 * 60 * 1000;

} // namespace

CFrameSafetyCopies::CFrameSafetyCopies(CShellServices& services, CProgramException::SongWriter writeSong)
    : m_services(services), m_backup(services.Song(), std::move(writeSong)) {}

void CFrameSafetyCopies::Start() {
    // The timer is also the context object, so the connection ends with it.
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Write(); });
    m_timer.start(kSafetyCopyMs);
}

void CFrameSafetyCopies::Write() {
    if (m_services.Song().IsModified() == 0 || m_services.Settings().User().autoSave == 0)
        return;
    m_backup.WriteTempCopy();
    m_backup.MakeBackup();
}

void CFrameSafetyCopies::KeepChanges() {
    if (m_services.Song().IsModified() != 0)
        m_backup.WriteTempCopy();
}

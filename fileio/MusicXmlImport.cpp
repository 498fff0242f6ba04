/*
 * Opens a MusicXML document, has its sections read one after the other and then builds the song
 * from what was read. A document that does not open gives NoSong, with its message, if there is
 * one, added to the report. Building stands after the try block, so FailImport answers for opening
 * and reading only.
 */
#include "fileio/XmlDataFile.h"

#include "fileio/XmlDocument.h"
#include "model/InstrumentGroups.h"
#include "model/MusicScore.h"

#include <exception>

ImportedSong CXmlDataFile::ImportMusicXml(const std::filesystem::path& path, int ticksPerQuarter,
                                          const SongOptions& options, const MusicXmlNoteInput& input,
                                          midi::CSlurBuilder& slurs) {
    try {
        CXmlDocument xml;
        const platform::Reported<bool> opened = OpenMusicXml(xml, path);
        if (!opened.value) {
            if (opened.box)
                m_report.messages.push_back(*opened.box);
            return NoSong();
        }
        ReadWork(xml);
        ReadMovementNumber(xml);
        ReadMovementTitle(xml);
        ReadIdentification(xml);
        ReadDefaults(xml);
        ReadCredits(xml);
        ReadPartList(xml);
        ReadParts(xml);
    } catch (const std::exception&) {
        return FailImport();
    }
    return BuildImportedSong(ticksPerQuarter, options, input, slurs);
}

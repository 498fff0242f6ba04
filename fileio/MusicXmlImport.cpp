#include "fileio/XmlDataFile.h"

#include "fileio/XmlDocument.h"
#include "model/InstrumentGroups.h"
#include "model/MusicScore.h"

#include <exception>

ImportedSong CXmlDataFile::ImportMusicXml(const std::filesystem::path& path, int ticksPerQuarter,
                                          const SongOptions& options, midi::CSlurBuilder& slurs) {
    try {
        CXmlDocument xml;
        if (!OpenMusicXml(xml, path))
            return {};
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
    return BuildImportedSong(ticksPerQuarter, options, slurs);
}

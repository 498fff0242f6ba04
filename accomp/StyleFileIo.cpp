/*
 * Reads and writes style files: a four-byte magic, a header, the section groups as counted pattern
 * lists and, from kPartsVersion on, the part settings. The readers that take a path load the whole
 * file into memory, check the magic and parse into copies. They hand results to the caller's
 * objects only once everything needed was read, so a failure leaves those objects as they were.
 * The version in the header decides how many lists each group has, so the header must be read
 * before the groups. Failures come back as value 0, usually with a message to show.
 */
#include "accomp/StyleFileIo.h"

#include "model/FileContext.h"
#include "model/FileOperater.h"
#include "platform/RegularFile.h"
#include "platform/SafeSave.h"
#include "texts/LangTexts.h"
#include "texts/LoggedError.h"

#include <sstream>
#include <string_view>

namespace midi {
namespace {

constexpr std::string_view kCurrentMagic = "NVSX";
// After this magic the pattern lists follow at once, with no header and for a single section
// group.
constexpr std::string_view kOldMagic = "NVSY";
constexpr std::size_t kMagicSize = 4;

constexpr int kStyleMissingRow = 1503;
constexpr int kStyleOpenFailedRow = 1504;

// Tell the developer, in the debug log, where an open failed.
constexpr int kLoadOpenError = 585;
constexpr int kOldOpenError = 238;
constexpr int kSummaryMissingError = 1031;
constexpr int kSummaryOpenError = 1040;

// Six words per part.
constexpr std::int64_t kPartSettingSize = 24;

// The part lists 1..5 of the older form and of every version.
constexpr int kBaseLists = 5;
// The drums count as one list, so the part loops run from 1 to 6 with this count and from 1 to 4
// with kBaseLists.
constexpr int kAllLists = 7;

platform::Reported<int> StyleFailure(const QString& text, const QString& caption) {
    return {0, platform::MessageBoxRequest{text, caption}};
}
platform::Reported<int> StyleFailure(int textRow, int captionRow) {
    return StyleFailure(g_LangTexts().Row(textRow), g_LangTexts().Row(captionRow));
}
platform::Reported<int> NumberedFailure(int textRow, int place, const std::filesystem::path& path) {
    return StyleFailure(g_LangTexts().Row(textRow), texts::LoggedErrorCaption(place, path.string()));
}

std::string_view Magic(const std::string& bytes) {
    // Fewer than four bytes give an empty view, which matches neither magic. The view points into
    // the given string, which must outlive it.
    return bytes.size() >= kMagicSize ? std::string_view(bytes).substr(0, kMagicSize) : std::string_view();
}

} // namespace

platform::Reported<int> StyleReadError() {
    return StyleFailure(CLangTexts::kStyleReadErrorRow, CLangTexts::kWarningCaptionRow);
}

platform::Reported<int> NotStyleFileError() {
    return StyleFailure(CLangTexts::kNotStyleFileRow, CLangTexts::kErrorCaptionRow);
}

bool ReadStyleFileBytes(const std::filesystem::path& path, std::string& bytes) {
    const platform::FileReadFault fault = platform::ReadRegularFile(path, bytes);
    // An empty file counts as read, so callers report it as not being a style file instead of as a
    // failed open.
    return fault == platform::FileReadFault::kNone || fault == platform::FileReadFault::kEmpty;
}

// The stored fields of the current form's header, after the magic.
bool StyleFileIo::ReadHeader(std::istream& is, StyleHeaderInfo& header) {
    // The code page is that of a default FileContext, here and in WriteHeader, so the header's
    // text does not depend on any open song.
    const int codePage = FileContext().codePage;
    for (std::int32_t* field : {&header.beatsper, &header.beats, &header.stylesorts, &header.bpm,
                                &header.styversion, &header.res2})
        CFileOperater::ReadInt32(is, *field);
    header.stylename = CFileOperater::ReadString(is, false, codePage);
    header.author = CFileOperater::ReadString(is, false, codePage);
    header.detail = CFileOperater::ReadString(is, false, codePage);
    // One test at the end suffices because a stream failure persists. The header may be partly
    // overwritten by then, which is why callers pass a copy.
    return static_cast<bool>(is);
}

void StyleFileIo::WriteHeader(std::ostream& os, const StyleHeaderInfo& header) {
    const int codePage = FileContext().codePage;
    for (const std::int32_t field :
         {header.beatsper, header.beats, header.stylesorts, header.bpm, header.styversion, header.res2})
        CFileOperater::WriteInt32(os, field);
    CFileOperater::WriteString(os, header.stylename, false, codePage);
    CFileOperater::WriteString(os, header.author, false, codePage);
    CFileOperater::WriteString(os, header.detail, false, codePage);
}

namespace {

// A count and that many records into the list (replaced only when all were read).
template <class Pattern>
bool ReadPatternList(std::istream& is, std::vector<Pattern>& list) {
    std::int32_t count = 0;
    CFileOperater::ReadInt32(is, count);
    // The sign is tested before the cast, since -1 would become 4294967295 as an unsigned count.
    if (!is || count < 0 ||
        !CFileOperater::CountFits(is, static_cast<std::uint32_t>(count), CChordBase::kSmallestRecord))
        return false;
    std::vector<Pattern> read;
    const FileContext context;
    for (std::int32_t i = 0; i < count; ++i) {
        Pattern pattern;
        if (!pattern.Read(is, context))
            return false;
        read.push_back(std::move(pattern));
    }
    list = std::move(read);
    return true;
}

template <class Pattern>
void WritePatternList(std::ostream& os, const std::vector<Pattern>& list) {
    CFileOperater::WriteInt32(os, static_cast<std::int32_t>(list.size()));
    const FileContext context;
    for (const Pattern& pattern : list)
        pattern.Write(os, context);
}

// Lists 1 (drums) up to the count, each emptied first.
bool ReadLists(std::istream& is, StyleSectionGroup& group, int lists) {
    // All parts are emptied, not just those about to be read, so a five-list file leaves no
    // earlier patterns in the parts it lacks. After a failure the group is partly filled, so
    // callers pass a scratch group.
    group.drums.clear();
    for (std::vector<CChord>& part : group.parts)
        part.clear();
    if (!ReadPatternList(is, group.drums))
        return false;
    for (int part = 1; part < lists; ++part) {
        if (!ReadPatternList(is, group.PartList(part)))
            return false;
    }
    return true;
}

} // namespace

bool StyleFileIo::ReadGroup(std::istream& is, StyleSectionGroup& group) const {
    // nReadVersion must already hold the version of this file; a wrong one would take the next
    // group's bytes for lists of this group, or the reverse.
    return ReadLists(is, group, nReadVersion >= kPartsVersion ? kAllLists : kBaseLists);
}

void StyleFileIo::WriteGroup(std::ostream& os, const StyleSectionGroup& group) const {
    WritePatternList(os, group.drums);
    const int lists = nWriteVersion >= kPartsVersion ? kAllLists : kBaseLists;
    for (int part = 1; part < lists; ++part)
        WritePatternList(os, group.PartList(part));
}

bool StyleFileIo::ReadPartSettings(std::istream& is, StylePartSettings& settings) {
    // Room for 24 bytes per part is checked before the first field is read.
    if (!CFileOperater::CountFits(is, kPartCount, kPartSettingSize))
        return false;
    StylePartSettings read;
    for (StyleChannelSetting& setting : read) {
        for (std::int32_t* field : {&setting.on, &setting.program, &setting.volume, &setting.pan,
                                    &setting.reserved1, &setting.reserved2})
            CFileOperater::ReadInt32(is, *field);
    }
    if (!is)
        return false;
    // Reached only when all parts were read, so a short block leaves the caller's settings alone.
    settings = read;
    return true;
}

void StyleFileIo::WritePartSettings(std::ostream& os, const StylePartSettings& settings) {
    for (const StyleChannelSetting& setting : settings) {
        for (const std::int32_t field : {setting.on, setting.program, setting.volume, setting.pan,
                                         setting.reserved1, setting.reserved2})
            CFileOperater::WriteInt32(os, field);
    }
}

// Handles both forms by their magic. The old form has no header, so it leaves header and
// nReadVersion unchanged. Part settings stored behind the groups are not read here;
// ReadOwnStyleGroups takes those.
platform::Reported<int> StyleFileIo::LoadOwnStyle(const std::filesystem::path& path, StyleMeterSet& meterSet,
                                                  StyleHeaderInfo& header) {
    std::string bytes;
    if (!ReadStyleFileBytes(path, bytes))
        return NumberedFailure(CLangTexts::kOpenFailedRow, kLoadOpenError, path);
    const std::string_view magic = Magic(bytes);
    if (magic == kOldMagic) {
        // Copying before Reset carries over whatever Reset does not clear, and the caller's set is
        // replaced only on success.
        StyleMeterSet scratch = meterSet;
        scratch.Reset();
        platform::Reported<int> result = ReadOldOwnStyle(path, scratch);
        if (result.value == 1)
            meterSet = std::move(scratch);
        return result;
    }
    if (magic != kCurrentMagic)
        return NotStyleFileError();
    std::istringstream is(bytes);
    is.seekg(static_cast<std::streamoff>(kMagicSize));
    StyleHeaderInfo readHeader = header;
    if (!ReadHeader(is, readHeader))
        return StyleReadError();
    const int version = readHeader.styversion;
    StyleMeterSet scratch = meterSet;
    scratch.Reset();
    // ReadGroup looks at the object's own nReadVersion, so a copy carries the file's version while
    // this object keeps its old one until every group has been read.
    StyleFileIo reader = *this;
    reader.nReadVersion = version;
    for (StyleSectionGroup& group : scratch.groups) {
        if (!reader.ReadGroup(is, group))
            return StyleReadError();
    }
    // From here on nothing can fail with an error result, so version, header and groups change
    // together.
    nReadVersion = version;
    header = std::move(readHeader);
    meterSet = std::move(scratch);
    return {1, std::nullopt};
}

// Opens the file and checks the magic itself, so it also works when not called through
// LoadOwnStyle.
platform::Reported<int> StyleFileIo::ReadOldOwnStyle(const std::filesystem::path& path, StyleMeterSet& meterSet) {
    std::string bytes;
    if (!ReadStyleFileBytes(path, bytes))
        return NumberedFailure(CLangTexts::kOpenFailedRow, kOldOpenError, path);
    if (Magic(bytes) != kOldMagic)
        return NotStyleFileError();
    std::istringstream is(bytes);
    is.seekg(static_cast<std::streamoff>(kMagicSize));
    // Only the kSectionMainA group is replaced; the other groups stay as the caller passed them.
    StyleSectionGroup mains = meterSet.groups[kSectionMainA];
    if (!ReadLists(is, mains, kBaseLists))
        return StyleReadError();
    meterSet.groups[kSectionMainA] = std::move(mains);
    return {1, std::nullopt};
}

platform::Reported<int> StyleFileIo::ReadOwnStyleGroups(const std::filesystem::path& path, StyleMeterSet& meterSet,
                                                        StylePartSettings& partSettings) {
    std::string bytes;
    // An unreadable file gives 0 without a message here, unlike in the other readers.
    if (!ReadStyleFileBytes(path, bytes))
        return {0, std::nullopt};
    // The old form is refused too, as it has neither header nor part settings.
    if (Magic(bytes) != kCurrentMagic)
        return NotStyleFileError();
    std::istringstream is(bytes);
    is.seekg(static_cast<std::streamoff>(kMagicSize));
    StyleHeaderInfo header;
    if (!ReadHeader(is, header))
        return StyleReadError();
    StyleFileIo reader = *this;
    reader.nReadVersion = header.styversion;
    std::array<StyleSectionGroup, StyleMeterSet::kGroupCount> groups = meterSet.groups;
    for (StyleSectionGroup& group : groups) {
        if (!reader.ReadGroup(is, group))
            return StyleReadError();
    }
    StylePartSettings settings = partSettings;
    // Files below kPartsVersion have no settings block; for them both partSettings and the set's
    // own copy keep their values.
    if (reader.nReadVersion >= kPartsVersion && !ReadPartSettings(is, settings))
        return StyleReadError();
    nReadVersion = reader.nReadVersion;
    meterSet.version = header.styversion;
    meterSet.groups = std::move(groups);
    if (nReadVersion >= kPartsVersion) {
        partSettings = settings;
        meterSet.partSettings = settings;
    }
    return {1, std::nullopt};
}

platform::Reported<int> StyleFileIo::ReadOwnStyleSummary(const std::filesystem::path& path,
                                                         StyleHeaderInfo& header) {
    std::error_code error;
    // The error_code overload does not throw; a path that cannot be examined yields false and is
    // reported as missing.
    if (!std::filesystem::exists(path, error))
        return StyleFailure(g_LangTexts().Row(kStyleMissingRow).arg(QString::fromStdString(path.string())),
                            texts::LoggedErrorCaption(kSummaryMissingError, path.string()));
    std::string bytes;
    if (!ReadStyleFileBytes(path, bytes))
        return NumberedFailure(kStyleOpenFailedRow, kSummaryOpenError, path);
    if (Magic(bytes) != kCurrentMagic)
        return NotStyleFileError();
    std::istringstream is(bytes);
    is.seekg(static_cast<std::streamoff>(kMagicSize));
    // Starting from the caller's header keeps fields the file does not store; the file name and
    // path are then filled in from the path argument.
    StyleHeaderInfo read = header;
    if (!ReadHeader(is, read))
        return StyleReadError();
    nReadVersion = read.styversion;
    read.filename = QString::fromStdString(path.filename().string());
    read.pathname = QString::fromStdString(path.string());
    header = std::move(read);
    return {1, std::nullopt};
}

platform::Reported<int> StyleFileIo::WriteOwnStyle(const std::filesystem::path& path, const StyleMeterSet& meterSet,
                                                   StyleHeaderInfo& header, int headerVersion,
                                                   const StylePartSettings& partSettings) const {
    // Readers choose the list count by this stored version, but WriteGroup chooses it by
    // nWriteVersion. Both must lie on the same side of kPartsVersion, or a reader would expect
    // seven lists where five were written.
    header.styversion = headerVersion;
    // The whole file is built in memory first, so the save receives complete contents in one call.
    std::ostringstream os;
    os.write(kCurrentMagic.data(), static_cast<std::streamsize>(kCurrentMagic.size()));
    WriteHeader(os, header);
    for (const StyleSectionGroup& group : meterSet.groups)
        WriteGroup(os, group);
    if (nWriteVersion >= kPartsVersion)
        WritePartSettings(os, partSettings);
    if (!platform::SaveFileSafely(path, os.str()))
        return StyleFailure(CLangTexts::kSaveErrorRow, CLangTexts::kErrorCaptionRow);
    return {1, std::nullopt};
}

} // namespace midi

/*
 * Keeps a list of input and script pairs in memory and moves it to and from a JSON file. Loading
 * parses the file and checks its version block before the list is replaced; saving builds a new
 * document and writes it whole. Lookup and replacement ignore the case of the input, while
 * insertion and deletion compare whole pairs. Among the editing methods only AddUserDictEntry
 * saves by itself.
 */
#include "fileio/UserDict.h"

#include "fileio/SafeFileWrite.h"
#include "platform/RegularFile.h"
#include "platform/SafeSave.h"
#include "platform/TextCodec.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <json/json.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace fileio {

namespace {

constexpr std::string_view kVersion = "1.0.0";

// The reader throws when arrays or objects nest deeper than its limit; a file
// like that counts as one that does not parse.
std::optional<Json::Value> ParseFile(const fs::path& path) {
    std::string bytes;
    if (platform::ReadRegularFile(path, bytes) != platform::FileReadFault::kNone)
        return std::nullopt;
    const Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (reader->parse(bytes.data(), bytes.data() + bytes.size(), &root, &errors))
            return root;
    } catch (const Json::Exception&) {
    }
    return std::nullopt;
}

// The type is tested first because asString throws for an array or an object.
bool IsText(const Json::Value& value, std::string_view expected) {
    return value.isString() && value.asString() == expected;
}

bool VersionMatches(const Json::Value& root) {
    // Looking up a member by name is an error on a value that is neither an object nor null, such
    // as a file holding a bare array. A missing member reads as null and fails the tests below.
    if (!root.isObject())
        return false;
    const Json::Value& info = root["VerInfo"];
    return info.isObject() && IsText(info["Web"], kWebSite) && IsText(info["Version"], kVersion);
}

// The JSON reader hands string bytes through unchecked, and older files hold
// their texts in the ANSI code page.
QString DecodeText(const std::string& bytes) {
    // Stateless makes an incomplete sequence at the end count as an error instead of being held
    // back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // One bad sequence sends the whole text through the ANSI decoder, not just the part that
    // failed.
    return utf8.hasError() ? platform::FromAnsi(bytes, platform::kDefaultAnsiCodePage) : text;
}

QString TextOf(const Json::Value& member) { return member.isString() ? DecodeText(member.asString()) : QString(); }

void AppendEntries(const Json::Value& list, std::vector<UserDictEntry>& entries) {
    if (!list.isArray())
        return;
    for (const Json::Value& element : list)
        if (element.isObject())
            entries.push_back({TextOf(element["input"]), TextOf(element["script"])});
}

} // namespace


int CUserDict::LoadUserDict(const fs::path& path) {
    const std::optional<Json::Value> parsed = ParseFile(path);
    // A file that fails here leaves the entries in memory as they were. The result 0 also stands
    // for a valid file without entries.
    if (!parsed || !VersionMatches(*parsed))
        return 0;
    const Json::Value& root = *parsed;
    m_entries.clear();
    AppendEntries(root["normal"], m_entries);
    AppendEntries(root["user"], m_entries);
    return static_cast<int>(m_entries.size());
}

bool CUserDict::CheckUserDictVersion(const fs::path& path) {
    const std::optional<Json::Value> parsed = ParseFile(path);
    return parsed && VersionMatches(*parsed);
}

int CUserDict::SaveUserDict(const fs::path& path) const {
    // 0 means a failed write or an empty dictionary; SaveUserDictReported tells them apart by its
    // box.
    return Write(path) ? static_cast<int>(m_entries.size()) : 0;
}

platform::Reported<int> CUserDict::SaveUserDictReported(const fs::path& path) const {
    if (Write(path))
        return {static_cast<int>(m_entries.size())};
    return {0, FileWriteFailedBox(QString::fromStdString(path.string()))};
}

bool CUserDict::Write(const fs::path& path) const {
    Json::Value root(Json::objectValue);
    root["VerInfo"]["Web"] = std::string(kWebSite);
    root["VerInfo"]["Version"] = std::string(kVersion);
    // Everything goes under "user", including entries loaded from "normal"; loading reads both
    // lists, so they come back in the same order.
    Json::Value& user = root["user"] = Json::Value(Json::arrayValue);
    for (const UserDictEntry& entry : m_entries) {
        Json::Value item(Json::objectValue);
        item["input"] = entry.input.toStdString();
        item["script"] = entry.script.toStdString();
        user.append(std::move(item));
    }
    const Json::StreamWriterBuilder writer;
    return platform::SaveFileSafely(path, Json::writeString(writer, root));
}

void CUserDict::AddUserDictEntry(const QString& input, const QString& script, const fs::path& path) {
    InsertUserDictEntry(input, script);
    SaveUserDict(path);
}

void CUserDict::InsertUserDictEntry(const QString& input, const QString& script) {
    UserDictEntry entry{input, script};
    // The same input may stand with several scripts; only an equal pair is turned away.
    if (input.isEmpty() || std::ranges::find(m_entries, entry) != m_entries.end())
        return;
    m_entries.push_back(std::move(entry));
}

void CUserDict::ReplaceUserDictEntry(const QString& input, const QString& script) {
    if (input.isEmpty())
        return;
    const auto sameInput = [&](const UserDictEntry& entry) {
        return entry.input.compare(input, Qt::CaseInsensitive) == 0;
    };
    const auto first = std::ranges::find_if(m_entries, sameInput);
    if (first == m_entries.end()) {
        m_entries.push_back({input, script});
        return;
    }
    *first = {input, script};
    // The search starts after the entry just rewritten, which would match too. With inputs ab, cd,
    // AB, replacing "Ab" leaves Ab, cd.
    m_entries.erase(std::remove_if(std::next(first), m_entries.end(), sameInput), m_entries.end());
}

void CUserDict::DeleteUserDictEntry(const QString& input, const QString& script) {
    std::erase(m_entries, UserDictEntry{input, script});
}

int CUserDict::LookupUserDict(const QString& typed, QStringList& scripts) const {
    for (const UserDictEntry& entry : m_entries)
        if (entry.input.compare(typed, Qt::CaseInsensitive) == 0)
            scripts.append(entry.script);
    // The count includes whatever the caller's list already held.
    return static_cast<int>(scripts.size());
}

} // namespace fileio

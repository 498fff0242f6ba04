#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

// Folders and paths of the program's data, the splitting of paths, conversions
// between wide text and the ANSI code page, and numbers read from parts of a
// text. Stateless; any thread may call them. Paths are '/' paths; the splitting
// operations also cut at '\' so that paths written by older files split alike.

// The program folder, without a trailing separator.
QString GetAppDir();
// Data paths below the program folder.
QString GetBackupDir();
// The folder of the style files and pattern libraries, with a trailing separator.
QString GetStylesFolder();
// A file of the program's "config" folder.
QString GetConfigFilePath(const char* name);
QString GetUserDictPath();
QString GetVstListPath();
QString GetRecentListPath();
QString GetStyleHeadersListPath();
QString GetStyleMeterListPath();
QString GetWorkFolderListPath();

// A folder and a name joined by exactly one separator.
QString JoinPath(const QString& folder, const QString& name);
// The text before the last separator; empty when there is none.
QString GetPathFolder(const QString& path);
// The text after the last separator; the whole path when there is none.
QString GetPathFileName(const QString& path);
QString GetFileNameOfPath(const QString& path);
// The text between the last separator and the last dot; empty without an extension.
QString GetPathTitle(const QString& path);
// The text before the last dot; empty without a dot.
QString GetPathWithoutExtension(const QString& path);
// The text after the last dot when at most three characters long, else empty;
// without a dot the whole text counts.
QString GetShortExtension(const QString& path);
// The path with "_n" before its extension ("page.bmp", 2 → "page_2.bmp"); a name
// without an extension gets "_n" at its end.
QString MakeNumberedFileName(const QString& path, int n);
bool IsFileExist(const QString& path);
// The path in the file system's encoding, for interfaces that take bytes.
std::string NativePath(const QString& path);

// Text in the ANSI code page and back; the first form keeps at most maxLength characters.
QString AnsiToString(std::string_view text);
QString AnsiToString(std::string_view text, int maxLength);
std::string WideToAnsi(const QString& text);
// Into the caller's buffer with its terminating zero; the bytes written, or 0 when
// the buffer is too small.
int WideToAnsiBuffer(const QString& text, char* buffer, int size);

// The leading decimal number as atoi reads it (blanks, a sign, digits); 0 when none.
int StringToInt(const QString& text);
// Of the text before the first separator (0 when it does not occur or the text is
// empty), after the last separator (the whole text when it does not occur), and of
// the last n characters.
int StringToIntBefore(const QString& text, QChar separator);
int StringToIntAfter(const QString& text, QChar separator);
int StringToIntRight(const QString& text, int n);
// The non-empty pieces between occurrences of the separator.
std::vector<QString> SplitString(const QString& text, const QString& separator);

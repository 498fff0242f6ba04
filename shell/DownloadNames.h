#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <filesystem>

// The names and addresses of files the online score library hands out: the
// local name an address gives, the test that only a plain file name of a kind
// the program downloads becomes a local file, the next free name in a folder,
// the bytes each kind must begin with, and the encoding of an address for the
// request. Stateless; any thread may call them.
namespace download_names {

// An encoded address longer than this is not fetched.
inline constexpr int kMaxEncodedBytes = 1999;
// The longest local name, in UTF-8 bytes.
inline constexpr int kMaxNameBytes = 200;

// The text between the address's last '/' and its last '.', followed by the
// text from that '.' on (the whole address without a '.'); nothing is decoded.
QString FileNameFromUrl(const QString& address);

// Whether the name may become a file in a download folder: not empty, no '/'
// or '\\', no leading '.', no control character, at most kMaxNameBytes, and
// ending in the extension of a song or style kind.
bool IsPlainFileName(const QString& name);

// The address as UTF-8 with each byte from '!' to '~' kept, a space as '+' and
// every other byte as "%XX" (capital hexadecimal digits); empty when the result
// would be longer than kMaxEncodedBytes.
QByteArray EncodeAddress(const QString& address);

// Whether the bytes begin as a file of the kind must ("MThd" for MIDI files,
// the score file's header tag for score files, "NVSX" or "NVSY" for styles);
// false for any other kind.
bool HasKindMagic(int kind, QByteArrayView bytes);

// The name in the folder when no file is there yet, else the first free
// "title (n).ext" with n from 2; empty when none up to a large n is free.
std::filesystem::path FreePath(const std::filesystem::path& folder, const QString& name);

// Whether the address holds the host name anywhere after its first character.
bool HoldsHost(const QString& address, const QString& host);

} // namespace download_names

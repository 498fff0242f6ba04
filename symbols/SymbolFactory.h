#pragma once

#include "model/SymbolBase.h"

#include <iosfwd>
#include <memory>

// The readers of symbol lists: each record's kind, looked at without being read,
// chooses the class that reads it. A kind the list does not hold raises the
// list's text (platform::CTextError).
// A track's list is read in FileContext::ForTrackSymbols() of the file's context.
std::unique_ptr<CSymbolBase> ReadTrackSymbol(std::istream& is, const midi::FileContext& context);
std::unique_ptr<CSymbolBase> ReadPageSymbol(std::istream& is, const midi::FileContext& context);

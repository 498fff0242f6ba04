#pragma once

#include <QString>

// The texts of the shipped symbol catalogue as the interface shows them: the
// catalogue's files keep the simplified-Chinese names of its groups and the
// descriptions of its symbols, and the user's own texts; a shipped text is shown
// in the interface's language, any other as it is stored.
class CShippedSymbolTexts {
public:
    static QString Shown(const QString& stored);
};

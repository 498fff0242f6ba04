#pragma once

#include <QString>

#include <array>

// The six texts of a song's title block, which track 0 also carries as meta
// events: title, second title, lyricist, composer, rights notice and remark.
class CTitleTexts {
public:
    enum Item { kTitle, kSecondTitle, kLyricist, kComposer, kRightsNotice, kRemark, kItemCount };

    // The title a song has until the interface names untitled songs in its language.
    static QString StartingTitle() { return QStringLiteral("未命名"); }

    CTitleTexts() { SetDefaults(StartingTitle()); }

    // The starting texts, the title the one given.
    void SetDefaults(const QString& title);
    const QString& GetText(Item item) const { return m_texts[item]; }
    void SetText(Item item, const QString& text) { m_texts[item] = text; }

private:
    std::array<QString, kItemCount> m_texts;
};

#pragma once

#include <QString>

#include <array>

// The six texts of a song's title block, which track 0 also carries as meta
// events: title, second title, lyricist, composer, rights notice and remark.
class CTitleTexts {
public:
    enum Item { kTitle, kSecondTitle, kLyricist, kComposer, kRightsNotice, kRemark, kItemCount };

    CTitleTexts() { SetDefaults(); }

    void SetDefaults();
    const QString& GetText(Item item) const { return m_texts[item]; }
    void SetText(Item item, const QString& text) { m_texts[item] = text; }

private:
    std::array<QString, kItemCount> m_texts;
};

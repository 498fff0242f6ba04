#include "model/TitleTexts.h"

void CTitleTexts::SetDefaults(const QString& title) {
    m_texts[kTitle] = title;
    m_texts[kSecondTitle].clear();
    m_texts[kLyricist] = QStringLiteral("XXX 作词");
    m_texts[kComposer] = QStringLiteral("XXX 作曲");
    m_texts[kRightsNotice].clear();
    m_texts[kRemark] = QStringLiteral("欢迎使用 Notavera");
}

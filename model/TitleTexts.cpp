#include "model/TitleTexts.h"

#include "texts/LangTexts.h"

namespace {

// "XXX 作词", "XXX 作曲" and "欢迎使用 Notavera" in the interface's language.
constexpr int kLyricistRow = 1370;
constexpr int kComposerRow = 1371;
constexpr int kRemarkRow = 1372;

} // namespace

void CTitleTexts::SetDefaults(const QString& title) {
    const CLangTexts& texts = g_LangTexts();
    m_texts[kTitle] = title;
    m_texts[kSecondTitle].clear();
    m_texts[kLyricist] = texts.Row(kLyricistRow);
    m_texts[kComposer] = texts.Row(kComposerRow);
    m_texts[kRightsNotice].clear();
    m_texts[kRemark] = texts.Row(kRemarkRow);
}

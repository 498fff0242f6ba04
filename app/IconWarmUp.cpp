/*
 * Runs the icon look-ups on a thread started by the constructor and waited for in Join.
 */
#include "app/IconWarmUp.h"

#include "commands/CommandTable.h"

#include <QIcon>
#include <QImageReader>
#include <QString>

CIconWarmUp::CIconWarmUp()
    : m_worker([] {
          for (const commands::CommandInfo& command : commands::Commands()) {
              if (command.icon != nullptr)
                  static_cast<void>(QIcon::fromTheme(QString::fromLatin1(command.icon)));
          }
          static_cast<void>(QImageReader::supportedImageFormats());
      }) {}

CIconWarmUp::~CIconWarmUp() { Join(); }

// A joined thread is no longer joinable, so the destructor can follow an explicit Join.
void CIconWarmUp::Join() {
    if (m_worker.joinable())
        m_worker.join();
}

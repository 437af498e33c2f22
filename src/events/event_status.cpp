/*
 * Gives the status words, both for display and as narrow text indexed by the stored status.
 */
#include "events/event_status.h"

#include "platform/text.h"

const QStringList& eventStatusTexts() {
  static const QStringList texts = {QStringLiteral("要求"), QStringLiteral("处理中"), QStringLiteral("完成"),
                                    QStringLiteral("特别")};
  return texts;
}

const std::string& eventStatusText(int status) {
  static const std::string none;
  static const std::string narrow[] = {
      platform::fromUi(eventStatusTexts()[0]), platform::fromUi(eventStatusTexts()[1]),
      platform::fromUi(eventStatusTexts()[2]), platform::fromUi(eventStatusTexts()[3])};
  // Out-of-range values such as -1 or 4 return the static empty string, so the returned reference
  // is always valid.
  return status >= 0 && status < 4 ? narrow[status] : none;
}

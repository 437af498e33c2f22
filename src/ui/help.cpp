/*
 * Shows help for a page. showHelp first tries the page under the root folder through the desktop
 * shell. When that file is missing or will not open, it falls back to builtInHelpPage's resource
 * text shown in a THelpForm.
 */
#include "ui/help.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/modal.h"
#include "platform/shell_open.h"
#include "platform/text.h"

namespace ui {

QString builtInHelpPage(const QString& page) {
  QFile file(QStringLiteral(":/help/") + page);
  // A missing resource gives an empty string, which showHelp replaces with the short notice.
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

void showHelp(const std::string& rootPath, const QString& page, QWidget* owner) {
  if (!rootPath.empty()) {
    const QString file = platform::toUi(rootPath) + QStringLiteral("/help/") + page;
    if (QFileInfo::exists(file) && platform::openWithShell(file)) return;
  }
  QString html = builtInHelpPage(page);
  if (html.isEmpty()) html = QStringLiteral("<p>这个视窗没有说明.</p>");
  THelpForm form(html, owner);
  platform::showModal(form);
}

}  // namespace ui

THelpForm::THelpForm(const QString& html, QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("THelpForm"));
  setWindowTitle(QStringLiteral("说明"));
  resize(560, 480);
  auto* layout = new QVBoxLayout(this);
  browser = new QTextBrowser(this);
  browser->setObjectName(QStringLiteral("browser"));
  // Links are not followed inside the window, so clicking one leaves the same page shown.
  browser->setOpenLinks(false);
  browser->setHtml(html);
  layout->addWidget(browser);
  auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
  closeButton->setObjectName(QStringLiteral("closeButton"));
  connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(closeButton, 0, Qt::AlignRight);
}

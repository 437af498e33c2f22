// F1 in each window shows that window's own page when <root>/help has no
// page for it, and opens the user's page when there is one.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextBrowser>

#include <functional>
#include <memory>

#include "access/login_form.h"
#include "access/server_password_form.h"
#include "access/password_form.h"
#include "customers/customer_form.h"
#include "envelopes/envelope_form.h"
#include "exchange/print_preview_form.h"
#include "main_window_fixture.h"
#include "platform/shell_open.h"
#include "platform/text.h"
#include "ui/help.h"

namespace {

struct Window {
  const char* page;
  std::function<std::unique_ptr<QWidget>()> make;
  QWidget* focus(QWidget& window) const { return focusOn ? focusOn(window) : nullptr; }
  std::function<QWidget*(QWidget&)> focusOn;  // the control F1 is pressed in, if not the window
};

// What F1 did: the text of the help window shown, or the files opened.
struct HelpSeen {
  QString shown;
  QStringList opened;
};

HelpSeen pressF1(QWidget& window, QWidget* control) {
  HelpSeen seen;
  platform::ModalHookScope modal([&](QDialog& dialog) {
    if (auto* help = qobject_cast<THelpForm*>(&dialog)) seen.shown = help->browser->toPlainText();
    dialog.reject();
  });
  platform::ShellOpenHookScope shell([&](const QUrl& url) {
    seen.opened << url.toLocalFile();
    return true;
  });
  window.show();
  window.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  if (control) control->setFocus();
  QTest::keyClick(control ? control : &window, Qt::Key_F1);
  return seen;
}

}  // namespace

class HelpPagesTest : public MainWindowTest {};

TEST_F(HelpPagesTest, EveryWindowShowsItsOwnPageOrTheUsersPage) {
  TCustomerListForm main;
  start(main);
  main.hide();
  vortlDatabase& database = briskoDatabase();
  const Window windows[] = {
      {"index.htm", [] { return nullptr; }, {}},
      {"insert.htm", [&] { return std::make_unique<TCustomerForm>(database); }, {}},
      {"category.htm", [&] { return std::make_unique<TCustomerForm>(database); },
       [](QWidget& w) -> QWidget* { return static_cast<TCustomerForm&>(w).category; }},
      {"login.htm", [] { return std::make_unique<TLoginForm>(); }, {}},
      {"server_password.htm", [] { return std::make_unique<TServerPasswordForm>(); }, {}},
      {"password.htm", [] { return std::make_unique<TPasswordForm>(); }, {}},
      {"preview.htm", [] { return std::make_unique<TPrintPreviewForm>(); }, {}},
      {"envelope.htm", [&] { return std::make_unique<TEnvelopeForm>(database); }, {}},
  };
  // The root path is the folder of the first database opened in this
  // process (later opens keep it), which may be another test's.
  const QString root = platform::toUi(database.rootPath());
  const bool rootExisted = QDir(root).exists();
  const QString helpFolder = root + "/help";
  ASSERT_FALSE(QDir(helpFolder).exists());
  struct Cleanup {
    QString folder;
    ~Cleanup() { QDir(folder).removeRecursively(); }
  } cleanup{rootExisted ? helpFolder : root};
  for (bool userPages : {false, true}) {
    if (userPages) ASSERT_TRUE(QDir().mkpath(helpFolder));
    for (const Window& w : windows) {
      const QString page = QString::fromUtf8(w.page);
      const QString userPage = helpFolder + "/" + page;
      if (userPages) {
        QFile file(userPage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<p>mine</p>");
      }
      std::unique_ptr<QWidget> made = w.make();
      QWidget& window = made ? *made : static_cast<QWidget&>(main);
      HelpSeen seen = pressF1(window, w.focus(window));
      window.hide();
      if (userPages) {
        EXPECT_EQ(seen.opened, QStringList{userPage}) << w.page;
        EXPECT_TRUE(seen.shown.isEmpty()) << w.page;
      } else {
        const QString builtIn = ui::builtInHelpPage(page);
        ASSERT_FALSE(builtIn.isEmpty()) << w.page << " has no built-in page";
        QTextBrowser expected;
        expected.setHtml(builtIn);
        EXPECT_EQ(seen.shown, expected.toPlainText()) << w.page;
        EXPECT_TRUE(seen.opened.isEmpty()) << w.page;
      }
    }
  }
}

// The open and save file dialogs of the program. A test installs a hook that
// answers in place of the user; the hook sees what the window asked for.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

// Who asks before an existing file is replaced: the save dialog itself, or
// the caller, which asks its own question once the name is chosen.
enum class ReplaceQuestion { ByDialog, ByCaller };

struct FileDialogRequest {
  enum Kind { Open, Save };
  Kind kind = Open;
  QString caption;
  QString folder;   // starting folder, may be empty
  QString filters;  // Qt filter text, for example "Excel (*.xls);;CSV (*.csv)"
  QString defaultSuffix;  // added to a saved name typed without extension
  ReplaceQuestion replaceQuestion = ReplaceQuestion::ByDialog;  // saves only
};

// The chosen file's full path, or an empty text when the user cancelled.
using FileDialogHook = std::function<QString(const FileDialogRequest&)>;

QString openFileName(QWidget* owner, const QString& caption, const QString& filters,
                     const QString& folder = QString());
QString saveFileName(QWidget* owner, const QString& caption, const QString& filters,
                     const QString& folder = QString(), const QString& defaultSuffix = QString(),
                     ReplaceQuestion replaceQuestion = ReplaceQuestion::ByDialog);

// The options the save dialog runs with for this request (whether it asks
// before replacing a file among them).
int saveDialogOptions(const FileDialogRequest& request);

// Installs a hook for every following file dialog; an empty function
// removes it. Returns the hook installed before.
FileDialogHook setFileDialogHook(FileDialogHook hook);

class FileDialogHookScope {
 public:
  explicit FileDialogHookScope(FileDialogHook hook);
  ~FileDialogHookScope();
  FileDialogHookScope(const FileDialogHookScope&) = delete;
  FileDialogHookScope& operator=(const FileDialogHookScope&) = delete;

 private:
  FileDialogHook previous_;
};

}  // namespace platform

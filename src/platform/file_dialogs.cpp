/*
 * Runs the program's open and save file dialogs, or hands the request to a hook when one is
 * installed. The two entry points fill a FileDialogRequest and pass it to one runner. The runner
 * either returns the hook's answer or shows a QFileDialog set up from the request. The hook lives
 * in one function-local static, which setFileDialogHook swaps and FileDialogHookScope restores
 * when it is destroyed.
 */
#include "platform/file_dialogs.h"

#include <QFileDialog>
#include <utility>

namespace platform {

namespace {
FileDialogHook& installedHook() {
  static FileDialogHook hook;
  return hook;
}

QString runDialog(QWidget* owner, const FileDialogRequest& request) {
  // The hook is called through a copy, so a hook that installs another hook while answering keeps
  // running.
  FileDialogHook hook = installedHook();
  if (hook) return hook(request);
  QFileDialog dialog(owner, request.caption, request.folder, request.filters);
  if (request.kind == FileDialogRequest::Save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Open dialogs keep the default options; only saves take the request's options.
    dialog.setOptions(QFileDialog::Options(saveDialogOptions(request)));
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile lets the user pick only a file that already exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  // Cancel, or an accepted dialog with no file, gives the empty text.
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}
}  // namespace

QString openFileName(QWidget* owner, const QString& caption, const QString& filters,
                     const QString& folder) {
  FileDialogRequest request;
  request.kind = FileDialogRequest::Open;
  request.caption = caption;
  request.folder = folder;
  request.filters = filters;
  return runDialog(owner, request);
}

QString saveFileName(QWidget* owner, const QString& caption, const QString& filters,
                     const QString& folder, const QString& defaultSuffix,
                     ReplaceQuestion replaceQuestion) {
  FileDialogRequest request;
  request.kind = FileDialogRequest::Save;
  request.caption = caption;
  request.folder = folder;
  request.filters = filters;
  request.defaultSuffix = defaultSuffix;
  request.replaceQuestion = replaceQuestion;
  return runDialog(owner, request);
}

int saveDialogOptions(const FileDialogRequest& request) {
  QFileDialog::Options options;
  // Asked twice is once too many: the caller's own question is enough.
  if (request.replaceQuestion == ReplaceQuestion::ByCaller)
    options |= QFileDialog::DontConfirmOverwrite;
  return options.toInt();
}

FileDialogHook setFileDialogHook(FileDialogHook hook) {
  // The old hook is moved out before the new one goes in, so the returned function is the one that
  // was replaced.
  FileDialogHook previous = std::move(installedHook());
  installedHook() = std::move(hook);
  return previous;
}

FileDialogHookScope::FileDialogHookScope(FileDialogHook hook)
    : previous_(setFileDialogHook(std::move(hook))) {}

// Restoring the saved hook lets nested scopes unwind to the hook each one found, provided they end
// in reverse order.
FileDialogHookScope::~FileDialogHookScope() { setFileDialogHook(std::move(previous_)); }

}  // namespace platform

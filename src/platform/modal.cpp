/*
 * Runs a modal dialog either through its own event loop or through a test hook kept in one
 * function-local static.
 */
#include "platform/modal.h"

#include <QDialog>
#include <utility>

#include "platform/tab_order.h"

namespace platform {

namespace {
ModalHook& installedHook() {
  static ModalHook hook;
  return hook;
}
}  // namespace

int showModal(QDialog& dialog) {
  keepTabsInScreenOrder(dialog);
  // The hook is copied so it may install another hook while it runs. The result is preset to
  // Rejected, so a dialog the hook leaves open returns Rejected.
  ModalHook hook = installedHook();
  if (!hook) return dialog.exec();
  dialog.setResult(QDialog::Rejected);
  hook(dialog);
  int result = dialog.result();
  if (dialog.isVisible()) dialog.hide();
  return result;
}

ModalHook setModalHook(ModalHook hook) {
  ModalHook previous = std::move(installedHook());
  installedHook() = std::move(hook);
  return previous;
}

ModalHookScope::ModalHookScope(ModalHook hook) : previous_(setModalHook(std::move(hook))) {}

ModalHookScope::~ModalHookScope() { setModalHook(std::move(previous_)); }

}  // namespace platform

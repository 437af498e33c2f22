// Every modal window of the program is shown through showModal, so that a
// test can act on the real window (fill its controls, trigger its actions)
// instead of a person. Without a hook the dialog runs its own event loop.
#pragma once

#include <functional>

class QDialog;

namespace platform {

// Acts on the dialog in place of the user. The dialog is built and not yet
// shown; the hook typically sets controls and triggers an action that
// closes it with accept(), reject() or done().
using ModalHook = std::function<void(QDialog&)>;

// Shows the dialog modally and returns its result (QDialog::Accepted,
// QDialog::Rejected or the value given to done()). With a hook installed the
// hook runs instead of the event loop; a dialog the hook leaves open counts
// as rejected.
int showModal(QDialog& dialog);

// Installs a hook for every following showModal; an empty function removes
// it. Returns the hook that was installed before.
ModalHook setModalHook(ModalHook hook);

// Installs a hook for the life of the object and puts the previous one back.
class ModalHookScope {
 public:
  explicit ModalHookScope(ModalHook hook);
  ~ModalHookScope();
  ModalHookScope(const ModalHookScope&) = delete;
  ModalHookScope& operator=(const ModalHookScope&) = delete;

 private:
  ModalHook previous_;
};

}  // namespace platform

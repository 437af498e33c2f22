// A layout window bound to its layout table. A window derives from
// LayoutTableForm<ChequeSetup>, <ReceiptSetup> or <EnvelopeSetup> and gives
// the copies between its controls and a record:
//
//   class TEnvelopeForm : public layouts::LayoutTableForm<EnvelopeSetup> {
//     void loadLayout(const EnvelopeSetup& setup) override;    // record -> controls
//     void storeLayout(EnvelopeSetup& setup, layouts::LayoutReader& read) override;
//     bool storePictures(EnvelopeSetup& setup) override;       // storePicture(...)
//     void buildPage(store::LayoutPage& page, layouts::LayoutReader& read) override;
//   };
//
// storeLayout copies everything but the name and the pictures, reading the
// numbers through `read`; when read fails, nothing is written. The list
// position of a layout is its position among all records in storage order;
// each command selects all records and moves there, except that the layout
// shown is found by its reference. A save or removal of the layout shown
// goes through only while its row is as it was when shown: over a change
// another workstation saved meanwhile it is refused with
// "资料已被其他用户更改, 请重新读取." and the layout is shown as stored now.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "layouts/layout_form.h"
#include "store/vortl_database.h"

namespace layouts {

template <class Setup>
class LayoutTableForm : public LayoutForm {
 public:
  // The reference of the layout at a list position (null when none).
  dbReference<Setup> layoutAt(int index) {
    vortlCursor<Setup> cursor(&database_);
    cursor.select();
    dbReference<Setup> ref = cursor.atPosition(index) ? cursor.currentId() : dbReference<Setup>();
    database_.commit();
    return ref;
  }

  // The list position of the layout `ref`: the selection is walked from the
  // first record until it is found; when it is not, the walk ends on the
  // last layout. -1 only when there is no layout.
  int indexOfLayout(const dbReference<Setup>& ref) {
    vortlCursor<Setup> cursor(&database_);
    int count = cursor.select();
    int index = cursor.seek(ref) ? cursor.getPosition() : count - 1;
    database_.commit();
    return index;
  }

  // The layout shown and its row version as read when it was shown.
  const dbReference<Setup>& shownLayout() const { return shownRef_; }
  std::int64_t shownVersion() const { return shownVersion_; }

 protected:
  using LayoutForm::LayoutForm;

  virtual void loadLayout(const Setup& setup) = 0;
  virtual void storeLayout(Setup& setup, LayoutReader& read) = 0;
  // Stores the pictures (see storePicture); false, with the user told, when
  // one cannot be encoded.
  virtual bool storePictures(Setup& setup) = 0;
  // Fields of an inserted layout that the window does not show.
  virtual void prepareNewLayout(Setup&) {}
  // Checked before a layout is removed; false keeps it (tell the user why).
  virtual bool mayRemoveLayout(const dbReference<Setup>&) { return true; }

  std::vector<std::string> layoutNames() override {
    std::vector<std::string> names;
    vortlCursor<Setup> cursor(&database_);
    if (cursor.select() > 0) {
      do names.push_back(cursor->name);
      while (cursor.next());
    }
    database_.commit();
    return names;
  }

  bool loadLayoutAt(int index) override {
    vortlCursor<Setup> cursor(&database_);
    cursor.select();
    const Setup* setup = cursor.atPosition(index);
    if (setup) {
      shownRef_ = cursor.currentId();
      shownVersion_ = cursor.currentVersion();
      loadLayout(*setup);
    }
    database_.commit();
    return setup != nullptr;
  }

  bool storeLayoutAt(int index) override {
    vortlCursor<Setup> cursor(&database_, dbCursorForUpdate);
    cursor.select();
    // The layout shown is found by its reference: another workstation may
    // have added or removed layouts before it.
    bool shown = false;
    Setup* setup = layoutRow(cursor, index, shown);
    if (shown && setup) cursor.setCurrentVersion(shownVersion_);
    if (!setup) {
      // The layout shown is gone from the table: nothing can be stored.
      reportDatabaseFailure("资料储存失败.");
      return false;
    }
    LayoutReader read;
    storeLayout(*setup, read);
    if (!read.ok()) {
      database_.rollback();
      read.report(this);
      return false;
    }
    if (!storePictures(*setup)) {
      database_.rollback();
      return false;
    }
    if (!cursor.update()) {
      if (database_.changedElsewhere()) {
        showStoredAgain();
        return false;
      }
      reportDatabaseFailure("资料储存失败.");
      return false;
    }
    const std::int64_t version = cursor.currentVersion();
    if (!database_.commit()) {
      reportDatabaseFailure("资料储存失败.");
      return false;
    }
    if (shown) shownVersion_ = version;
    return true;
  }

  // A save refused because another workstation changed the layout: nothing
  // was written; the user is told and the window shows the layouts as
  // stored now, the same layout when it is still there.
  void showStoredAgain() {
    reportDatabaseFailure("资料已被其他用户更改, 请重新读取.");
    const dbReference<Setup> ref = shownRef_;
    const std::vector<std::string> names = layoutNames();
    if (names.empty()) return;
    fillLayoutList(names);
    showLayout(std::clamp(indexOfLayout(ref), 0, static_cast<int>(names.size()) - 1));
    drawLayoutPage();
  }

  bool insertLayout(const std::string& name) override {
    Setup setup;
    LayoutReader read;
    storeLayout(setup, read);
    if (!read.ok()) {
      read.report(this);
      return false;
    }
    setup.name = name;
    prepareNewLayout(setup);
    const dbReference<Setup> inserted = database_.insert(setup);
    if (inserted.isNull() || !database_.commit()) {
      reportDatabaseFailure("资料储存失败.");
      return false;
    }
    // The new layout becomes the one shown, as stored.
    vortlCursor<Setup> cursor(&database_);
    shownRef_ = inserted;
    shownVersion_ = cursor.at(inserted) ? cursor.currentVersion() : 0;
    database_.commit();
    return true;
  }

  bool removeLayoutAt(int index) override {
    vortlCursor<Setup> cursor(&database_, dbCursorForUpdate);
    cursor.select();
    bool shown = false;
    if (!layoutRow(cursor, index, shown)) {
      // The layout shown was removed elsewhere already: what the user asked.
      database_.commit();
      return shown;
    }
    if (!mayRemoveLayout(cursor.currentId())) {
      database_.rollback();
      return false;
    }
    if (shown) cursor.setCurrentVersion(shownVersion_);
    if (!cursor.remove()) {
      if (database_.changedElsewhere()) {
        showStoredAgain();
        return false;
      }
      reportDatabaseFailure("资料删除失败.");
      return false;
    }
    if (!database_.commit()) {
      reportDatabaseFailure("资料删除失败.");
      return false;
    }
    return true;
  }

  // The row of the layout at list position `index`: the layout shown by its
  // reference (`shown`), any other by its position.
  Setup* layoutRow(vortlCursor<Setup>& cursor, int index, bool& shown) {
    shown = index == shownIndex() && !shownRef_.isNull();
    return shown ? cursor.seek(shownRef_) : cursor.atPosition(index);
  }

  bool renameLayoutAt(int index, const std::string& name) override {
    vortlCursor<Setup> cursor(&database_, dbCursorForUpdate);
    cursor.select();
    bool shown = false;
    Setup* setup = layoutRow(cursor, index, shown);
    if (!setup) {
      database_.commit();
      return false;
    }
    setup->name = name;
    // The rename writes the row as stored now. The layout shown keeps its
    // version only when the window showed that row as stored: a change
    // another workstation made before is still found by the next save.
    const bool current = cursor.currentId() == shownRef_ && cursor.currentVersion() == shownVersion_;
    if (!cursor.update()) {
      reportDatabaseFailure("资料储存失败.");
      return false;
    }
    const std::int64_t version = cursor.currentVersion();
    if (!database_.commit()) {
      reportDatabaseFailure("资料储存失败.");
      return false;
    }
    if (current) shownVersion_ = version;
    return true;
  }

 private:
  dbReference<Setup> shownRef_;
  std::int64_t shownVersion_ = 0;
};

}  // namespace layouts

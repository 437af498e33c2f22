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
// each command selects all records and moves there.
#pragma once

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
    if (setup) loadLayout(*setup);
    database_.commit();
    return setup != nullptr;
  }

  bool storeLayoutAt(int index) override {
    vortlCursor<Setup> cursor(&database_, dbCursorForUpdate);
    cursor.select();
    Setup* setup = cursor.atPosition(index);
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
    if (!cursor.update() || !database_.commit()) {
      reportDatabaseFailure("资料储存失败.");
      return false;
    }
    return true;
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
    if (!database_.insert(setup) || !database_.commit()) {
      reportDatabaseFailure("资料储存失败.");
      return false;
    }
    return true;
  }

  bool removeLayoutAt(int index) override {
    vortlCursor<Setup> cursor(&database_, dbCursorForUpdate);
    cursor.select();
    if (!cursor.atPosition(index)) {
      database_.commit();
      return false;
    }
    if (!mayRemoveLayout(cursor.currentId())) {
      database_.rollback();
      return false;
    }
    if (!cursor.remove() || !database_.commit()) {
      reportDatabaseFailure("资料删除失败.");
      return false;
    }
    return true;
  }

  bool renameLayoutAt(int index, const std::string& name) override {
    vortlCursor<Setup> cursor(&database_, dbCursorForUpdate);
    cursor.select();
    Setup* setup = cursor.atPosition(index);
    if (!setup) {
      database_.commit();
      return false;
    }
    setup->name = name;
    if (!cursor.update() || !database_.commit()) {
      reportDatabaseFailure("资料储存失败.");
      return false;
    }
    return true;
  }
};

}  // namespace layouts

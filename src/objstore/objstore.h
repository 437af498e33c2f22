// The object store: record classes kept in one SQLite file, read and written
// through cursors, selected with a small query language.
//
//   struct Category {                       // a record class: a plain struct
//     std::string name;
//     DB_TABLE(Category);
//   };
//   void Category::describe(dbFields<Category>& fields) {
//     fields.field("name", &Category::name, INDEXED);
//   }
//
//   dbDatabase db;
//   db.open("Brisko");                       // the file Brisko.vtl
//   Category category;
//   category.name = "Friends";
//   dbReference<Category> ref = db.insert(category);
//
//   dbCursor<Category> cursor(dbCursorForUpdate);
//   int count = cursor.select("name=" + dbQuoted(typed) + " order by name");
//   for (Category* row = cursor.first(); row; row = cursor.next()) ...
//   cursor->name = "Family";                 // the current row
//   cursor.update();
//   cursor.remove();
//
//   dbQuery q;
//   q = "birthMonth=", month, "and birthDay=", day;   // values are bound
//   cursor.select(q);
//
//   db.commit();                             // or db.rollback()
//
// Every failing call returns false, 0 or null and leaves its message in
// db.lastError(); nothing ends the process.
#pragma once

#include "objstore/array.h"
#include "objstore/cursor.h"
#include "objstore/database.h"
#include "objstore/datetime.h"
#include "objstore/descriptor.h"
#include "objstore/query.h"
#include "objstore/reference.h"
#include "objstore/types.h"

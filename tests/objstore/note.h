// A small record class of the object store's own tests.
#pragma once

#include <string>

#include "objstore/objstore.h"

struct Note {
  int4 number = 0;
  std::string text;
  dbArray<signed char> blob;
  DB_TABLE(Note);
};

inline void Note::describe(dbFields<Note>& fields) {
  fields.field("number", &Note::number, HASHED | INDEXED)
      .field("text", &Note::text)
      .field("blob", &Note::blob);
}

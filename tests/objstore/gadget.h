// Record classes of the engine tests: every kind of field the object store
// keeps, a reference, an owner relation with its members, and a date.
#pragma once

#include <string>

#include "objstore/objstore.h"

// Gadget names Part and Piece before they are defined, so both are declared ahead.
struct Part;
struct Piece;

struct Gadget {
  bool flag = false;
  int1 tiny = 0;
  int2 small = 0;
  int4 number = 0;
  int8 big = 0;
  real8 amount = 0;
  std::string name;
  dbReference<Part> part;
  dbArray<signed char> picture;
  dbDateTime when;
  dbArray<dbReference<Piece>> pieces;
  DB_TABLE(Gadget);
};

struct Part {
  std::string name;
  DB_TABLE(Part);
};

struct Piece {
  std::string label;
  int4 weight = 0;
  dbReference<Gadget> gadget;
  DB_TABLE(Piece);
};

inline void Part::describe(dbFields<Part>& fields) { fields.field("name", &Part::name, INDEXED); }

inline void Piece::describe(dbFields<Piece>& fields) {
  fields.field("label", &Piece::label).field("weight", &Piece::weight).field("gadget", &Piece::gadget);
}

// number is hashed and name is indexed. when is stored as a structure, and pieces is an owner
// relation whose members point back through Piece's gadget field.
inline void Gadget::describe(dbFields<Gadget>& fields) {
  fields.field("flag", &Gadget::flag)
      .field("tiny", &Gadget::tiny)
      .field("small", &Gadget::small)
      .field("number", &Gadget::number, HASHED)
      .field("big", &Gadget::big)
      .field("amount", &Gadget::amount)
      .field("name", &Gadget::name, INDEXED)
      .field("part", &Gadget::part)
      .field("picture", &Gadget::picture)
      .structure("when", &Gadget::when)
      .owner("pieces", &Gadget::pieces, "gadget");
}

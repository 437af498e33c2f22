#include "app/brisko_main.h"

#include <cstdio>

// Replaced by the real start-up once the database layer exists.
int briskoMain(int, char**) {
  std::fprintf(stderr, "brisko: the database layer is not built yet\n");
  return 1;
}

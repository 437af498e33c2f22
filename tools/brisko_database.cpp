// brisko-database: moves a Brisko database between a file and a server.
//
//   brisko-database copy SOURCE TARGET
//
// SOURCE and TARGET are each a .vtl file or a PostgreSQL connection string
// ("host=server dbname=brisko user=owner" or a postgresql:// URI). The
// target must be empty or absent. Every row keeps its identifier, so
// references stay true; the copy is all or nothing, and ends with the rows
// of each table.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "objstore/database_file.h"
#include "store/records.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: brisko-database copy SOURCE TARGET\n"
                       "  SOURCE, TARGET: a .vtl file or a PostgreSQL connection string;\n"
                       "  the target must be empty or absent.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::strcmp(argv[1], "copy") != 0) return usage();
  registerBriskoTables();
  std::vector<dbTableCount> counts;
  std::string error;
  if (!dbCopyDatabase(argv[2], argv[3], counts, error)) {
    std::fprintf(stderr, "brisko-database: %s\nnothing was copied.\n", error.c_str());
    return 1;
  }
  long long total = 0;
  for (const dbTableCount& count : counts) {
    std::printf("%-16s %10lld\n", count.table.c_str(), count.rows);
    total += count.rows;
  }
  std::printf("%-16s %10lld\n", "total", total);
  return 0;
}

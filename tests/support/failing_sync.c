/* Preloaded (LD_PRELOAD) into a test process to make its disk fail like a
 * dying drive: while the environment variable BRISKO_FAIL_SYNC is set,
 * fsync and fdatasync report an I/O error (EIO) and sync nothing. Without
 * the variable they are the real calls. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>

typedef int (*SyncCall)(int);

static int failing(void) { return getenv("BRISKO_FAIL_SYNC") != NULL; }

static int syncCall(const char* name, int fd) {
  if (failing()) {
    errno = EIO;
    return -1;
  }
  SyncCall real = (SyncCall)dlsym(RTLD_NEXT, name);
  return real ? real(fd) : 0;
}

int fsync(int fd) { return syncCall("fsync", fd); }

int fdatasync(int fd) { return syncCall("fdatasync", fd); }

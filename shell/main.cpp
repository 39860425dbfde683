#include <malloc.h>

#include "shell/program.h"

int main(int argc, char** argv) {
  // A job's files (hundreds of kilobytes each: an archive, its members, the
  // work files) are allocated and freed many times a day. By default the C
  // library maps blocks that large afresh each time and gives the top of the
  // heap back to the system, and every page of them is faulted in again at
  // the next use; keeping freed memory in the heap for the process spares
  // tens of thousands of page faults a season and leaves the peak as it was.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  return tavi::taviruneMain(argc, argv);
}

// market_figures DRIVE...: the figures of each drive's market (its payouts
// files and P files) beside the association's, then of all together.
#include <cstdio>

#include "common/file_system.h"
#include "evaluation/market_figures.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: market_figures DRIVE...\n");
    return 2;
  }
  tavi::RealFileSystem fs;
  for (int i = 1; i < argc; ++i) {
    const tavi::Drive drive(fs, argv[i]);
    std::printf("%s\n%s\n", argv[i], tavi::marketFiguresTable(tavi::marketFigures(drive)).c_str());
  }
  return 0;
}

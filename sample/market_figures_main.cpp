// market_figures DRIVE...: the figures of each drive's market (its payouts
// files and P files) beside the association's, then of all of them together.
#include <cstdio>
#include <vector>

#include "common/file_system.h"
#include "evaluation/market_figures.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: market_figures DRIVE...\n");
    return 2;
  }
  tavi::RealFileSystem fs;
  std::vector<tavi::Drive> drives;
  for (int i = 1; i < argc; ++i) drives.emplace_back(fs, argv[i]);
  std::vector<const tavi::Drive*> all;
  for (std::size_t i = 0; i < drives.size(); ++i) {
    all.push_back(&drives[i]);
    std::printf("%s\n%s\n", argv[i + 1],
                tavi::marketFiguresTable(tavi::marketFigures(drives[i])).c_str());
  }
  if (drives.size() > 1)
    std::printf("all together\n%s", tavi::marketFiguresTable(tavi::marketFigures(all)).c_str());
  return 0;
}

/*
 * Archives are built from generated members, decoded again with liblhasa and compared with the
 * input, so an independent reader judges the writer. The generated data depends only on fixed
 * seeds, which makes a failure repeat on the next run. readWithLhasa hands back the CRC found in
 * the header, and a test compares that with lhaCrc16 of the original bytes. The last test writes
 * files to disk and has the lha program check them.
 */
#include "common/testing/lzh_writer.h"

#include <gtest/gtest.h>
#include <lhasa.h>

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace tavi {
namespace {

// Reproducible noise for the test data (the engine's output is fixed by the
// standard for every seed).
class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed) {}
  uint64_t next() { return engine_(); }
  // Both ends are included: between(0, 9) takes a draw modulo 10 and adds it to 0. `high` must not
  // be below `low`, since high = low - 1 would make the divisor 0. Each call uses up one draw, so
  // an added call shifts the data that follows.
  int between(int low, int high) {
    return low + static_cast<int>(engine_() % static_cast<uint64_t>(high - low + 1));
  }

 private:
  std::mt19937_64 engine_;
};

struct ExtractedMember {
  std::string name;
  std::string method;
  std::string data;
  uint16_t headerCrc;
};

// Reads an archive back with liblhasa from memory.
std::vector<ExtractedMember> readWithLhasa(const std::string& archive) {
  struct Stream {
    const std::string* bytes;
    std::size_t at;
  } stream{&archive, 0};
  // The lambdas capture nothing, as they must to become plain function pointers; the position
  // travels in the Stream behind `h`. Closing does nothing because the archive string is only
  // borrowed.
  static const LHAInputStreamType kType = {[](void* h, void* buf, size_t len) -> int {
                                             auto* s = static_cast<Stream*>(h);
                                             // `at` never passes the size, so the subtraction
                                             // cannot wrap; at the end n is 0 and nothing is
                                             // copied.
                                             const std::size_t n =
                                                 std::min(len, s->bytes->size() - s->at);
                                             s->bytes->copy(static_cast<char*>(buf), n, s->at);
                                             s->at += n;
                                             return static_cast<int>(n);
                                           },
                                           nullptr, [](void*) {}};
  LHAInputStream* input = lha_input_stream_new(&kType, &stream);
  LHAReader* reader = lha_reader_new(input);
  std::vector<ExtractedMember> members;
  while (LHAFileHeader* header = lha_reader_next_file(reader)) {
    ExtractedMember m{header->filename, header->compress_method, {}, header->crc};
    char buffer[4096];
    std::size_t n;
    while ((n = lha_reader_read(reader, buffer, sizeof buffer)) > 0) m.data.append(buffer, n);
    members.push_back(m);
  }
  // The reader pulls from the input stream, so it is freed first.
  lha_reader_free(reader);
  lha_input_stream_free(input);
  return members;
}

// Fixed-width records like the ones the generator writes: long runs of
// spaces, digits, Shift-JIS bytes and line ends.
std::string recordLikeData(std::size_t records, uint64_t seed) {
  Random random(seed);
  std::string data;
  for (std::size_t r = 0; r < records; ++r) {
    // The digits land at 0 to 1800, short of the CR LF at 1823, and the bytes at 9 and 10 are set
    // after them so that no digit can replace half of the pair.
    std::string record(1825, ' ');
    for (int k = 0; k < 60; ++k)
      record[static_cast<std::size_t>(random.between(0, 1800))] =
          static_cast<char>('0' + random.between(0, 9));
    record[9] = '\x83';
    record[10] = static_cast<char>(0x40 + random.between(0, 0x50));
    record[1823] = '\r';
    record[1824] = '\n';
    data += record;
  }
  return data;
}

TEST(LhaCrc16, MatchesTheCheckValue) {
  EXPECT_EQ(lhaCrc16("123456789"), 0xBB3D);
  EXPECT_EQ(lhaCrc16(""), 0);
}

TEST(LzhArchive, MembersComeBackThroughLhasaWithBothMethods) {
  Random random(7);
  std::string noise;
  for (int i = 0; i < 20000; ++i) noise.push_back(static_cast<char>(random.next() & 0xFF));
  // The order matters: the checks of the method below pick members 0 and 4 by index.
  const std::vector<LzhMember> members = {
      {"JRA#UMAJ.DAT", recordLikeData(40, 1), {1995, 5, 7, 18, 30}},
      {"JRA#DEN1.DAT", std::string(584 * 3, ' '), {1995, 5, 7, 18, 30}},
      {"EMPTY.DAT", "", {1995, 5, 7, 18, 30}},
      {"ONE.DAT", "x", {1995, 5, 7, 18, 30}},
      {"NOISE.DAT", noise, {1995, 5, 7, 18, 30}},  // incompressible: stored
  };
  for (LzhMethod method : {LzhMethod::kStored, LzhMethod::kLh5}) {
    const std::string archive = lzhArchive(members, method);
    ASSERT_EQ(archive.back(), '\0');
    const auto extracted = readWithLhasa(archive);
    ASSERT_EQ(extracted.size(), members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
      SCOPED_TRACE(members[i].name);
      // Level-0 names are MS-DOS names: readers give them in lower case.
      EXPECT_TRUE(strcasecmp(extracted[i].name.c_str(), members[i].name.c_str()) == 0)
          << extracted[i].name;
      EXPECT_EQ(extracted[i].data, members[i].data);
      EXPECT_EQ(extracted[i].headerCrc, lhaCrc16(members[i].data));
    }
    if (method == LzhMethod::kLh5) {
      EXPECT_EQ(extracted[0].method, "-lh5-");
      // Random bytes do not shrink, so this member is expected stored although -lh5- was asked
      // for.
      EXPECT_EQ(extracted[4].method, "-lh0-");
    } else {
      EXPECT_EQ(extracted[0].method, "-lh0-");
    }
  }
}

TEST(CompressLh5, RoundTripsLargeAndSkewedInputs) {
  // Several blocks, long matches at distance 1, matches near the window end,
  // and a byte distribution skewed enough to need 16-bit code lengths.
  std::string skewed;
  // The counts are Fibonacci numbers, the classic worst case for the depth of a Huffman tree: 1,
  // 1, 2, 3 and so on up to 46368 for the 24th symbol, still under the cap of 60000.
  uint64_t f1 = 1, f2 = 1;
  for (int symbol = 0; symbol < 24; ++symbol) {
    skewed.append(static_cast<std::size_t>(std::min<uint64_t>(f1, 60000)),
                  static_cast<char>('A' + symbol));
    const uint64_t f3 = f1 + f2;
    f1 = f2;
    f2 = f3;
  }
  // The shuffle breaks up the runs, which would otherwise become long matches and leave few
  // literals to carry the skewed counts.
  Random random(3);
  std::string shuffled = skewed;
  for (std::size_t i = shuffled.size() - 1; i > 0; --i)
    std::swap(shuffled[i], shuffled[static_cast<std::size_t>(random.next() % (i + 1))]);
  std::string windowEdge = recordLikeData(5, 2);
  windowEdge += std::string(8191 - windowEdge.size() % 8191, '#') + windowEdge;

  for (const std::string& data :
       {recordLikeData(400, 9), std::string(100000, ' '), shuffled, windowEdge}) {
    const auto extracted = readWithLhasa(lzhArchive({{"X.DAT", data, {}}}, LzhMethod::kLh5));
    ASSERT_EQ(extracted.size(), 1u);
    EXPECT_EQ(extracted[0].data.size(), data.size());
    // EXPECT_EQ would print both strings on a mismatch, up to 730000 bytes each.
    EXPECT_TRUE(extracted[0].data == data);
  }
  // The round trip would also pass with members stored, so the size is checked apart from it: 400
  // * 1825 / 5 = 146000 bytes, a fifth of the input.
  EXPECT_LT(compressLh5(recordLikeData(400, 9)).size(), 400u * 1825 / 5);
}

// The Debian lha program (lhasa) tests every member's CRC.
TEST(LzhArchive, PassesTheLhaTestCommand) {
  if (std::system("command -v lha >/dev/null 2>&1") != 0) GTEST_SKIP() << "no lha program";
  const auto dir = std::filesystem::temp_directory_path() / "tavisample_lha_test";
  std::filesystem::create_directories(dir);
  for (LzhMethod method : {LzhMethod::kStored, LzhMethod::kLh5}) {
    const std::string path = (dir / "T.LZH").string();
    writeLzhArchive(path,
                    {{"JRA#UMAJ.DAT", recordLikeData(30, 4), {1995, 5, 7, 18, 0}},
                     {"JRA#SEI1.DAT", recordLikeData(3, 5), {1995, 5, 7, 18, 0}}},
                    method);
    const std::string command = "lha t '" + path + "' >'" + (dir / "out.txt").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream out(dir / "out.txt");
    std::string text((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    // lhasa lists the names of an MS-DOS archive in lower case.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(text.find("JRA#UMAJ.DAT"), std::string::npos) << text;
    // The text is in upper case by now, so this finds the message in whatever case it was printed.
    EXPECT_EQ(text.find("CRC ERROR"), std::string::npos) << text;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tavi

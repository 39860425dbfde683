// The memo of decoded archives behind the LHA command of a long run: the
// same files and screen as the plain command, and a decode only for an
// archive whose bytes it has not seen.
#include <gtest/gtest.h>

#include <string>

#include "common/command_interpreter.h"
#include "common/lha_archive.h"
#include "common/testing/lzh_writer.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

using testing::TestSystem;

const char kDay[] = "\\JRA-VAN\\9505075.LZH";
const char kJockeys[] = "\\JRA-VAN\\KISI.LZH";

std::string archive(const std::string& member, const std::string& text) {
  return lzhArchive({{member, text, {}}, {"JRA#DEN1.DAT", "card " + text, {}}}, LzhMethod::kLh5);
}

// Unpacks `path` with the plain command into `plain` and with the memo's
// command into `memoized`; both end with the same files and screen.
void expectSameExtraction(TestSystem& plain, TestSystem& memoized, const std::string& path) {
  std::string command = "LHA E " + path + " \\TAVI\\WORK\\";
  plain.commands.run(command);
  memoized.commands.run(command);
  EXPECT_EQ(memoized.screen.textUtf8(), plain.screen.textUtf8());
  for (const char* file :
       {"\\TAVI\\WORK\\JRA#UMAJ.DAT", "\\TAVI\\WORK\\JRA#DEN1.DAT", "\\TAVI\\WORK\\JRA#KISI.DAT"}) {
    ASSERT_EQ(memoized.exists(file), plain.exists(file)) << file;
    if (plain.exists(file)) {
      EXPECT_EQ(memoized.readFile(file), plain.readFile(file)) << file;
    }
  }
}

TEST(LhaMemo, AnArchiveIsDecodedAgainOnlyWhenItsBytesChange) {
  TestSystem plain, memoized;
  LhaMemo memo;
  memoized.commands.registerBuiltin("LHA", lhaCommandWith(memo));
  auto deliver = [&](const char* path, const std::string& bytes) {
    plain.writeFile(path, bytes);
    memoized.writeFile(path, bytes);
  };
  deliver(kJockeys, archive("JRA#KISI.DAT", "jockeys one"));
  deliver(kDay, archive("JRA#UMAJ.DAT", "horses one"));
  expectSameExtraction(plain, memoized, kJockeys);
  expectSameExtraction(plain, memoized, kDay);
  expectSameExtraction(plain, memoized, kJockeys);
  EXPECT_EQ(readLhaArchive(memoized.drive, kDay, &memo).members.size(), 2u);
  EXPECT_EQ(memo.decodes(), 2);

  // Same length, other bytes: decoded again.
  deliver(kJockeys, archive("JRA#KISI.DAT", "jockeys two"));
  expectSameExtraction(plain, memoized, kJockeys);
  EXPECT_EQ(memo.decodes(), 3);

  // A damaged archive is told and refused as by the plain command.
  std::string damaged = archive("JRA#UMAJ.DAT", "horses two");
  damaged[damaged.size() / 2] ^= 0x55;
  deliver(kDay, damaged);
  expectSameExtraction(plain, memoized, kDay);
  LhaArchiveData read = readLhaArchive(memoized.drive, kDay, &memo);
  LhaArchiveData direct = readLhaArchive(memoized.drive, kDay);
  EXPECT_TRUE(direct.failed > 0 || !direct.readable);
  EXPECT_EQ(read.failed, direct.failed);
  EXPECT_EQ(read.members.size(), direct.members.size());
  EXPECT_EQ(memo.decodes(), 4);
}

}  // namespace
}  // namespace tavi

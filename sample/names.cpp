/*
 * Makes up the names of the sample world by joining words drawn from fixed lists, which are
 * converted to Shift-JIS once, on first use. Horse and jockey names are checked against one shared
 * set of names already given: a jockey's is redrawn until it is new, while a horse's may repeat
 * after enough failed tries. Race names are not checked: special ones are drawn from words that
 * suit the month, and condition names follow from the race type and condition without a draw. The
 * lists' order and length decide what a draw yields, so editing one changes the names a seed
 * gives.
 */
#include "sample/names.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "common/sjis.h"
#include "common/text.h"

namespace tavi::sample {

namespace {

// Converting here lets the lists stay readable in the source, while the size checks and padding
// further down count Shift-JIS bytes, two for each full-width character.
std::vector<std::string> toSjisList(std::initializer_list<std::string_view> items) {
  std::vector<std::string> list;
  for (std::string_view item : items) list.push_back(sj(item));
  return list;
}

// Words of horse names: a first word and a last one, as owners compose them.
const std::vector<std::string>& firstWords() {
  static const auto list = toSjisList(
      {"ミドリ",   "ハヤテ",     "ソラ",     "ホシ",     "カゼ",     "ユメ",     "ヒカリ",
       "ツバサ",   "アサ",       "ハナ",     "ミヤコ",   "ヤマト",   "コガネ",   "シロ",
       "ギン",     "ゴールド",   "シルバー", "ブルー",   "レッド",   "グリーン", "ホワイト",
       "ロイヤル", "グランド",   "マイ",     "トップ",   "ラッキー", "ハッピー", "ミラクル",
       "サニー",   "ウイン",     "ビッグ",   "リトル",   "ノーザン", "サウス",   "イースト",
       "ウエスト", "ファースト", "ラスト",   "ワンダー", "ダンディ"});
  return list;
}
const std::vector<std::string>& lastWords() {
  static const auto list = toSjisList(
      {"スター",   "キング",     "クイーン", "プリンス", "ロード",     "ドリーム", "ウインド",
       "シャイン", "ファイター", "ダンサー", "ランナー", "フラッシュ", "ボーイ",   "ガール",
       "ヒーロー", "エース",     "ジェット", "アロー",   "ムーン",     "サン",     "レディ",
       "ナイト",   "ブレイブ",   "ソング",   "メモリー", "チャンス",   "パワー",   "ハート",
       "ウイング", "ホープ",     "ライト",   "ストーム", "タイガー",   "イーグル", "ホーク",
       "ライオン", "ペガサス",   "カムイ",   "オーラ",   "リバー"});
  return list;
}

// Each family name has exactly two characters, four bytes, which is the width jockeyName's layout
// counts on.
const std::vector<std::string>& familyNames() {
  static const auto list =
      toSjisList({"武田", "岡本", "田中", "佐藤", "鈴木", "高橋", "伊藤", "渡辺", "山本", "中村",
                  "小林", "加藤", "吉田", "山田", "松本", "井上", "木村", "清水", "山口", "森田",
                  "池田", "橋本", "石川", "前田", "藤田", "後藤", "岡田", "長谷", "村上", "近藤",
                  "坂本", "遠藤", "青木", "西村", "福田", "太田", "藤原", "三浦", "川口", "柴崎",
                  "小山", "安藤", "野村", "荒木", "今井", "大野", "菊池", "小島", "中島", "東条"});
  return list;
}
// One or two characters each. With a two-character name the full name takes 4 + 2 + 4 = 10 bytes,
// well within the 16 it is padded to.
const std::vector<std::string>& givenNames() {
  static const auto list =
      toSjisList({"一郎", "次郎", "三郎", "健一", "正人", "秀樹", "和夫", "孝雄", "雅之",
                  "大輔", "裕二", "光男", "政男", "博之", "隆司", "直樹", "誠司", "浩二",
                  "昭彦", "康弘", "清志", "信也", "達也", "英治", "俊夫", "哲也", "義雄",
                  "順一", "克巳", "武志", "実",   "洋",   "剛",   "聡",   "均",   "修"});
  return list;
}

// Words of special race names and the months a race of that name runs in:
// a month's old name in that month, a season's word in that season.
struct RaceWord {
  std::string_view word;
  int months[3];  // up to three months, the rest 0; none: any month
};

const std::vector<std::vector<std::string>>& raceWordsByMonth() {
  static const std::vector<std::vector<std::string>> byMonth = [] {
    static const RaceWord kWords[] = {
        {"睦月", {1}},          {"如月", {2}},
        {"弥生", {3}},          {"卯月", {4}},
        {"皐月", {5}},          {"水無月", {6}},
        {"文月", {7}},          {"葉月", {8}},
        {"長月", {9}},          {"神無月", {10}},
        {"霜月", {11}},         {"師走", {12}},
        {"寒梅", {1, 2}},       {"早春", {2, 3}},
        {"ミモザ", {2, 3}},     {"桃花", {3}},
        {"春光", {3, 4}},       {"春風", {3, 4}},
        {"陽春", {3, 4, 5}},    {"若葉", {4, 5}},
        {"アザレア", {4, 5}},   {"青葉", {4, 5, 6}},
        {"新緑", {5}},          {"薫風", {5, 6}},
        {"早苗", {5, 6}},       {"菖蒲", {5, 6}},
        {"夏至", {6}},          {"白百合", {6, 7}},
        {"紫陽花", {6, 7}},     {"若鮎", {6, 7}},
        {"ライラック", {6, 7}}, {"天の川", {7, 8}},
        {"稲妻", {7, 8, 9}},    {"秋桜", {9, 10}},
        {"紅葉", {10, 11}},     {"錦秋", {10, 11}},
        {"初雪", {12, 1}},      {"オリオン", {12, 1, 2}},
        {"朝日", {}},           {"夕月", {}},
        {"ペガサス", {}},       {"シリウス", {}},
    };
    // Indexed by month number, so entry 0 stays empty. A word with no months has 0 in its first
    // place and goes into all twelve lists; one with {12, 1} goes into December's and January's,
    // and its padding 0 matches no month.
    std::vector<std::vector<std::string>> lists(13);
    for (const RaceWord& w : kWords)
      for (int month = 1; month <= 12; ++month)
        if (w.months[0] == 0 ||
            std::find(std::begin(w.months), std::end(w.months), month) != std::end(w.months))
          lists[static_cast<std::size_t>(month)].push_back(sj(w.word));
    return lists;
  }();
  return byMonth;
}
const std::vector<std::string>& raceSuffixes() {
  static const auto list = toSjisList({"特別", "ステークス", "賞", "カップ", "記念", "杯"});
  return list;
}

// REQUIRES: `list` not empty. Takes one draw, with both ends of the range included, hence the size
// less 1.
std::string pick(const std::vector<std::string>& list, Random& random) {
  return list[static_cast<std::size_t>(random.between(0, static_cast<int>(list.size()) - 1))];
}

}  // namespace

NameMaker::NameMaker() = default;

std::string NameMaker::horseName(Random& random) {
  // A name has at most nine characters; a name already given is drawn again
  // a few times, then allowed (the horse's identifier tells horses apart).
  constexpr std::size_t kMostBytes = 18;
  std::string name;
  // A name that is too long uses up a try without entering `used_`. One try in four puts in a
  // second first word, which easily passes the limit: words of 4, 4 and 3 characters make 22
  // bytes.
  for (int attempt = 0; attempt < 40; ++attempt) {
    name = pick(firstWords(), random);
    if (random.chance(0.25)) name += pick(firstWords(), random);
    name += pick(lastWords(), random);
    if (name.size() > kMostBytes) continue;
    if (used_.insert(name).second) return name;
  }
  while (name.size() > kMostBytes) name = pick(firstWords(), random) + pick(lastWords(), random);
  return name;
}

std::string NameMaker::jockeyName(Random& random) {
  static const std::string kFullWidthSpace = sj("　");
  // Ends only on a name not given before. The lists allow 50 x 36 = 1800 jockey names, so one
  // NameMaker must not be asked for more.
  for (;;) {
    // The full name in the first 16 bytes, then the given name again: the
    // sheet shows a jockey as the family name and the given name's first
    // character (bytes 1-4 and 17-18).
    const std::string given = pick(givenNames(), random);
    std::string name = pick(familyNames(), random) + kFullWidthSpace + given;
    // Padding to a fixed width puts the second copy of the given name at byte 17 however short the
    // full name is.
    name = padRight(name, 16) + given;
    if (used_.insert(name).second) return name;
  }
}

// REQUIRES: `month` from 1 to 12; entry 0 of the lists is empty and leaves nothing to pick.
std::string NameMaker::specialRaceName(int month, Random& random) {
  return pick(raceWordsByMonth()[static_cast<std::size_t>(month)], random) +
         pick(raceSuffixes(), random);
}

// The ages in the text follow the old Japanese count, one more than the horse groups say: type 11,
// the two-year-olds' type, reads ３歳. Types not listed read as jump races for ５歳以上, and conditions
// not listed as open, so type 12 with 703 gives ４歳未勝利 and with 999 ４歳オープン.
std::string conditionRaceName(int raceType, int conditionCode) {
  std::string_view age;
  switch (raceType) {
    case 11:
      age = "３歳";
      break;
    case 12:
      age = "４歳";
      break;
    case 13:
      age = "４歳以上";
      break;
    case 14:
      age = "５歳以上";
      break;
    case 18:
      age = "障害４歳以上";
      break;
    default:
      age = "障害５歳以上";
      break;
  }
  std::string_view condition;
  switch (conditionCode) {
    case 701:
      condition = "新馬";
      break;
    case 702:
      condition = "未出走";
      break;
    case 703:
      condition = "未勝利";
      break;
    case 5:
      condition = "５００万下";
      break;
    case 9:
      condition = "９００万下";
      break;
    case 10:
      condition = "１０００万下";
      break;
    case 15:
      condition = "１５００万下";
      break;
    case 16:
      condition = "１６００万下";
      break;
    default:
      condition = "オープン";
      break;
  }
  return sj(std::string(age) + std::string(condition));
}

}  // namespace tavi::sample

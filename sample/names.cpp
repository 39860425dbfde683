#include "sample/names.h"

#include <string_view>
#include <vector>

#include "common/sjis.h"
#include "common/text.h"

namespace tavi::sample {

namespace {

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

const std::vector<std::string>& familyNames() {
  static const auto list =
      toSjisList({"武田", "岡本", "田中", "佐藤", "鈴木", "高橋", "伊藤", "渡辺", "山本", "中村",
                  "小林", "加藤", "吉田", "山田", "松本", "井上", "木村", "清水", "山口", "森田",
                  "池田", "橋本", "石川", "前田", "藤田", "後藤", "岡田", "長谷", "村上", "近藤",
                  "坂本", "遠藤", "青木", "西村", "福田", "太田", "藤原", "三浦", "川口", "柴崎",
                  "小山", "安藤", "野村", "荒木", "今井", "大野", "菊池", "小島", "中島", "東条"});
  return list;
}
const std::vector<std::string>& givenNames() {
  static const auto list =
      toSjisList({"一郎", "次郎", "三郎", "健一", "正人", "秀樹", "和夫", "孝雄", "雅之",
                  "大輔", "裕二", "光男", "政男", "博之", "隆司", "直樹", "誠司", "浩二",
                  "昭彦", "康弘", "清志", "信也", "達也", "英治", "俊夫", "哲也", "義雄",
                  "順一", "克巳", "武志", "実",   "洋",   "剛",   "聡",   "均",   "修"});
  return list;
}

const std::vector<std::string>& raceWords() {
  static const auto list = toSjisList(
      {"若葉",   "新緑",     "青葉",     "薫風",    "白百合", "春光",   "陽春",       "春風",
       "早苗",   "菖蒲",     "紫陽花",   "若鮎",    "夏至",   "天の川", "稲妻",       "朝日",
       "夕月",   "秋桜",     "紅葉",     "錦秋",    "神無月", "霜月",   "師走",       "初雪",
       "寒梅",   "早春",     "桃花",     "卯月",    "皐月",   "葉月",   "ライラック", "アザレア",
       "ミモザ", "オリオン", "ペガサス", "シリウス"});
  return list;
}
const std::vector<std::string>& raceSuffixes() {
  static const auto list = toSjisList({"特別", "ステークス", "賞", "カップ", "記念", "杯"});
  return list;
}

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
  for (;;) {
    // The full name in the first 16 bytes, then the given name again: the
    // sheet shows a jockey as the family name and the given name's first
    // character (bytes 1-4 and 17-18).
    const std::string given = pick(givenNames(), random);
    std::string name = pick(familyNames(), random) + kFullWidthSpace + given;
    name = padRight(name, 16) + given;
    if (used_.insert(name).second) return name;
  }
}

std::string NameMaker::specialRaceName(Random& random) {
  return pick(raceWords(), random) + pick(raceSuffixes(), random);
}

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

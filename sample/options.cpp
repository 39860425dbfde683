/*
 * Turns the command line into SampleOptions and prints the matching usage text. parseCommandLine
 * looks each flag up in the static table, checks the value that follows, and lets the row's setter
 * store it. Rules that span several options are checked after the last argument. A failure comes
 * back as a message text, so nothing here prints or exits.
 */
#include "sample/options.h"

#include <functional>

namespace tavi::sample {

namespace {

// The usage line and the range message of --days spell this number out, so all three change
// together.
constexpr long long kMostDays = 12000;  // forty seasons of three courses
// Shared by the table row, which refuses numbers outside 0 to 99, and by the final check for the
// gap from 31 to 85.
constexpr const char* kYearRange = "--year must be 86 to 99 or 00 to 30";
// Also the pivot of the century: fullYear puts two digits from here up into the 1900s.
constexpr int kFirstYear = 86;  // 1986
constexpr int kLastYear = 30;   // 2030

// One option of the command line. An option with a value names it in
// `value`; a number is checked against [low, high] before `set` sees it,
// and a bad one is reported with `range` (or "bad FLAG" when that is empty).
struct OptionRow {
  const char* flag;
  const char* value;  // "N", "DIR", "FILE", "YY"; empty for a switch
  // An empty help leaves the row out of the option list; --drive does so and appears in the
  // synopsis alone.
  const char* help;   // the usage line(s); "\n" continues under the text
  bool number;
  long long low, high;
  const char* range;  // "--days must be 1 to 3600"
  // For a switch the text is empty and n is 0; for a text option n is 0 as well.
  std::function<void(SampleOptions&, const std::string& text, long long n)> set;
};

// Built on the first call and kept for the life of the program, so pointers to its rows stay
// valid.
const std::vector<OptionRow>& optionTable() {
  static const std::vector<OptionRow> table = {
      {"--drive", "DIR", "", false, 0, 0, "",
       [](SampleOptions& o, const std::string& v, long long) { o.drive = v; }},
      {"--seed", "N", "world seed (default 1)", true, 0, 999999999999999999LL, "",
       [](SampleOptions& o, const std::string&, long long n) {
         o.seed = static_cast<uint64_t>(n);
       }},
      {"--days", "N", "race days, one course on one date, 1 to 12000 (default 6)", true, 1,
       kMostDays, "--days must be 1 to 12000",
       [](SampleOptions& o, const std::string&, long long n) { o.days = static_cast<int>(n); }},
      {"--courses", "N", "courses racing, 1 to 10 (default 3: 05, 08, 03)", true, 1, 10,
       "--courses must be 1 to 10",
       [](SampleOptions& o, const std::string&, long long n) { o.courses = static_cast<int>(n); }},
      {"--races-per-day", "N", "1 to 12 (default 12)", true, 1, 12,
       "--races-per-day must be 1 to 12",
       [](SampleOptions& o, const std::string&, long long n) {
         o.racesPerDay = static_cast<int>(n);
       }},
      {"--runners-per-race", "N", "1 to 18 in every race (default: 8 to 18 drawn)", true, 1, 18,
       "--runners-per-race must be 1 to 18",
       [](SampleOptions& o, const std::string&, long long n) {
         // Zero is refused by the row, because in SampleOptions it means that the field size is
         // drawn.
         o.runnersPerRace = static_cast<int>(n);
       }},
      {"--starts", "N", "total runners, spread over the races (8 to 18 each)", true, 1, 100000000,
       "", [](SampleOptions& o, const std::string&, long long n) { o.starts = n; }},
      {"--ktime", "FILE",
       "standard times (default DIR/TAVI/KTIME.DAT; a table is\n"
       "required, such as the shipped data/KTIME.DAT)",
       false, 0, 0, "", [](SampleOptions& o, const std::string& v, long long) { o.ktime = v; }},
      {"--year", "YY",
       "first season, 86 to 99 or 00 to 30 (default 95); the world\n"
       "runs on into the following years",
       true, 0, 99, kYearRange,
       [](SampleOptions& o, const std::string&, long long n) { o.year = static_cast<int>(n); }},
      {"--stored", "", "store the archive members uncompressed (-lh0-)", false, 0, 0, "",
       [](SampleOptions& o, const std::string&, long long) { o.method = LzhMethod::kStored; }},
      {"--jockey-effect", "SD",
       "jockeys differ in ability: normal with sd SD tenths of a\n"
       "second per 1000 m, 0 to 5 (default 0)",
       true, 0, 5, "--jockey-effect must be 0 to 5",
       [](SampleOptions& o, const std::string&, long long n) { o.jockeyEffect = double(n); }},
      {"--going-by-distance", "", "the day's going scales with the distance", false, 0, 0, "",
       [](SampleOptions& o, const std::string&, long long) { o.goingByDistance = true; }},
      {"--handicap", "", "in handicap races the better horses carry more weight", false, 0, 0, "",
       [](SampleOptions& o, const std::string&, long long) { o.handicap = true; }},
  };
  return table;
}

// Accepts plain digits only: "-5", "+5" and an empty text fail, "007" is 7. The limit of 18 digits
// keeps the value below 10^18, so the sum cannot overflow a long long. `value` is written on
// success only.
bool parseInteger(const std::string& text, long long low, long long high, long long* value) {
  if (text.empty() || text.size() > 18) return false;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return false;
  *value = v;
  return true;
}

}  // namespace

bool isSampleYear(int twoDigits) {
  return (twoDigits >= kFirstYear && twoDigits <= 99) || (twoDigits >= 0 && twoDigits <= kLastYear);
}

// Does not check its argument: 50 would give 2050, so isSampleYear has to be asked first.
int fullYear(int twoDigits) {
  return twoDigits >= kFirstYear ? 1900 + twoDigits : 2000 + twoDigits;
}

// The synopsis is written by hand, so a new option needs an entry there besides its table row.
std::string usageText() {
  std::string text =
      "usage: tavisample --drive DIR [--seed N] [--days N] [--courses N]\n"
      "                  [--races-per-day N] [--runners-per-race N | --starts N]\n"
      "                  [--ktime FILE] [--year YY] [--stored]\n"
      "                  [--jockey-effect SD] [--going-by-distance] [--handicap]\n"
      "Writes DIR/JRA-VAN/<meeting code>.LZH for every race day and DIR/JRA-VAN/KISI.LZH.\n";
  constexpr std::size_t kHelpColumn = 24;
  for (const OptionRow& row : optionTable()) {
    if (*row.help == '\0') continue;
    std::string head = std::string("  ") + row.flag;
    if (*row.value != '\0') head += std::string(" ") + row.value;
    // resize pads a short head but would cut one longer than the column; the longest now, "
    // --runners-per-race N", takes 22 of the 24.
    head.resize(kHelpColumn, ' ');
    for (const char* c = row.help; *c != '\0'; ++c) {
      head += *c;
      if (*c == '\n') head += std::string(kHelpColumn, ' ');
    }
    text += head + "\n";
  }
  return text;
}

// Arguments are read left to right and the first error ends the reading, with the options set
// before it left in place. A repeated flag keeps its last value.
std::string parseCommandLine(const std::vector<std::string>& args, SampleOptions* options) {
  bool haveRunners = false, haveStarts = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--help" || flag == "-h") return "help";
    const OptionRow* row = nullptr;
    for (const OptionRow& r : optionTable())
      if (flag == r.flag) row = &r;
    // Switches are handled before a value is looked for, so one may be the last argument.
    if (row != nullptr && *row->value == '\0') {
      row->set(*options, {}, 0);
      continue;
    }
    if (row == nullptr) return "unknown option " + flag;
    if (i + 1 >= args.size()) return "missing value after " + flag;
    // The next argument is taken whatever it looks like: "--drive --stored" makes "--stored" the
    // directory.
    const std::string& value = args[++i];
    long long n = 0;
    // "--days 0" reports "--days must be 1 to 12000: 0"; "--seed x", whose row has no range text,
    // reports "bad --seed: x".
    if (row->number && !parseInteger(value, row->low, row->high, &n))
      return (*row->range != '\0' ? std::string(row->range) + ":" : "bad " + flag + ":") + " " +
             value;
    row->set(*options, value, n);
    haveRunners = haveRunners || flag == "--runners-per-race";
    haveStarts = haveStarts || flag == "--starts";
  }
  // Two digits such as 50 pass the row's range of 0 to 99 and are refused here.
  if (!isSampleYear(options->year))
    return std::string(kYearRange) + ": " + std::to_string(options->year);
  if (options->drive.empty()) return "--drive DIR is required";
  if (haveRunners && haveStarts) return "give --runners-per-race or --starts, not both";
  return {};
}

}  // namespace tavi::sample

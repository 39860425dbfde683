/*
 * Holds the table of batch jobs and turns the words of a command line into a checked call of one
 * of them. findJob picks the entry and tells how many words its name took; parseJobCall then fills
 * a JobArgs from the words after the name and returns how many it used, which is where the name of
 * a next job would stand. Values are checked by kind while parsing, then the number of words, the
 * range of days and last the job's own check, so each later step can rely on the earlier ones. The
 * usage texts are built from the same table.
 */
#include "shell/job_table.h"

#include <algorithm>

#include "common/host_output.h"
#include "common/meeting_days.h"
#include "common/numbers.h"
#include "shell/database_job.h"
#include "shell/day_file_jobs.h"
#include "shell/evaluate_job.h"
#include "shell/fit_job.h"
#include "shell/history_job.h"
#include "shell/menu_jobs.h"
#include "shell/payouts_job.h"
#include "shell/report_job.h"
#include "shell/standard_times_command.h"
#include "shell/tally_job.h"

namespace tavi {

// Empty for an option not given, but also for a flag that was given, since a flag's value is empty
// too. Ask has() to tell whether a flag is there.
std::string JobArgs::value(std::string_view option) const {
  auto it = options.find(option);
  return it == options.end() ? std::string() : it->second;
}

// std::stoi throws on text that is no number, so this is for options of kind kCount, whose text
// isCount has passed before it was stored. `otherwise` is returned unchecked and may lie outside 1
// to 9999: the history job passes 0 for --threads.
int JobArgs::count(std::string_view option, int otherwise) const {
  auto it = options.find(option);
  return it == options.end() ? otherwise : std::stoi(it->second);
}

namespace {

// The largest value of a count option (--threads, --sync-days, --min-races...).
constexpr int kLargestCount = 9999;

// Digits only, so a sign or a blank is refused. The limit of nine characters comes before
// std::stoi, because 999999999 still fits an int where a longer text could overflow and throw.
// Leading zeros count as characters: "0012" is 12, but "0000000012" has ten and is refused, as is
// "0" for its value.
bool isCount(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const int value = std::stoi(text);
  return value >= 1 && value <= kLargestCount;
}

// What is wrong with `value` of an option of kind `kind`; empty when nothing.
std::string valueError(std::string_view option, OptionValue kind, const std::string& value) {
  // Returns the message for the user, not a status. A flag gets here with an empty value unless it
  // was written with "=", so "--model=yes" is refused while "--model=" still counts as the plain
  // flag.
  switch (kind) {
    case OptionValue::kNone:
      return value.empty() ? "" : std::string(option) + " takes no value";
    case OptionValue::kText:
      return value.empty() ? std::string(option) + " needs a value" : "";
    case OptionValue::kMeetingBound:
      return isMeetingBound(value) ? "" : "not a meeting code or its first digits: " + value;
    case OptionValue::kCount:
      return isCount(value) ? ""
                            : std::string(option) + " takes a whole number from 1 to " +
                                  std::to_string(kLargestCount) + ": " + value;
  }
  return "";
}

// Looks at the form of each word only; that there are four of them was settled by parseJobCall
// before this runs.
std::string checkIndex(const JobArgs& args) {
  for (const std::string& word : args.words)
    if (!isNumberEntry(word)) return "not a number: " + word;
  return "";
}

std::string checkReport(const JobArgs& args) {
  // The two sides are equal when both a sheet and --index are given (true, true) and when neither
  // is (false, false), so this one comparison demands exactly one of them.
  if (args.has("--index") == !args.words.empty()) return "give a sheet or --index";
  if (args.has("--index") && args.has("--out")) return "--out names the page of one sheet";
  if (args.has("--threads") && !args.has("--index")) return "--threads is for --index";
  return "";
}

// A database is a file SQLite opens: standard output cannot hold one.
std::string databaseFileError(const std::string& file) {
  return isStandardOutput(file) ? "a database cannot be standard output (-): name a file" : "";
}

// at(0) would throw without a word; the entry's minWords of 1 is enforced before the check is
// called.
std::string checkDatabase(const JobArgs& args) { return databaseFileError(args.words.at(0)); }

// The missing --predict is reported first when both things are wrong. The file name is looked at
// only when --database was given.
std::string checkHistory(const JobArgs& args) {
  if (args.has("--model") && !args.has("--predict")) return "--model needs --predict";
  return args.has("--database") ? databaseFileError(args.value("--database")) : "";
}

// --dry-run prints the plan and writes nothing.
bool historyDryRun(const JobArgs& args) { return args.has("--dry-run"); }

// Short names to keep the options in the table readable. kFile demands no more than a text that is
// not empty: tally uses it for --course, --surface and --class as well, so the table itself does
// not check what those hold.
constexpr OptionValue kFlag = OptionValue::kNone;
constexpr OptionValue kFile = OptionValue::kText;
constexpr OptionValue kBound = OptionValue::kMeetingBound;

}  // namespace

// Compares each pair of outputs once and reports the first clash. Asking has() for the first of a
// pair is enough: a given output has a text that is not empty, so it cannot equal the empty value
// of one not given, whereas two absent ones would look equal without it. With "--csv - --json -"
// the pair 0, 1 clashes on standard output.
std::string checkOutputsDiffer(const JobArgs& args) {
  const char* outputs[] = {"--csv", "--json", "--html"};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = i + 1; j < 3; ++j)
      if (args.has(outputs[i]) && args.value(outputs[i]) == args.value(outputs[j]))
        return std::string(outputs[i]) + " and " + outputs[j] +
               (isStandardOutput(args.value(outputs[i]))
                    ? std::string(" both name standard output (-)")
                    : " name the same file " + args.value(outputs[i]));
  return "";
}

// Built at the first call and kept to the end of the program, so the pointers findJob returns into
// it stay valid. The order of entries is the order batchUsage lists them in. An entry with
// restOfLine takes all remaining words and is the only sort whose options are parsed; options
// given to another entry would have no effect.
const std::vector<Job>& jobTable() {
  static const std::vector<Job> table = {
      {.name = "predict",
       .synopsis = "CODE",
       .help = "unpack \\JRA-VAN\\CODE.LZH and write the prediction sheet (menu 1)\n",
       .minWords = 1,
       .maxWords = 1,
       .run = runPredictJob},
      {.name = "bets",
       .synopsis = "SHEET",
       .help = "write the betting file of \\TAVI\\DATA\\SHEET.DAT (menu 3); a meeting code\n"
               "names the sheet of its day: 9505075 is H9505075\n",
       .minWords = 1,
       .maxWords = 1,
       .run = runBetsJob},
      {.name = "results",
       .synopsis = "CODE",
       .help = "append the day's track variants to \\TAVI\\BABA.DAT (menu 4)\n",
       .minWords = 1,
       .maxWords = 1,
       .run = runResultsJob},
      {.name = "index",
       .synopsis = "STANDARD TIME DISTANCE CORRECTION",
       .help = "one speed index, times typed as 1345 for 1:34.5 (menu 6)\n",
       .minWords = 4,
       .maxWords = 4,
       .drive = DriveUse::kNone,
       .run = runIndexJob,
       .check = checkIndex},
      {.name = "clean",
       .synopsis = "",
       .help = "empty \\TAVI\\WORK without asking (menu 9)\n",
       .run = runCleanJob},
      {.name = "show",
       .synopsis = "FILE",
       .help = "print a Shift-JIS file of the drive, e.g. \\TAVI\\DATA\\H9505075.DAT, or\n"
               "a sheet or betting file by name: H9505075, K9505075\n",
       .minWords = 1,
       .maxWords = 1,
       .drive = DriveUse::kReads,
       .run = runShowJob},
      {.name = "history",
       .synopsis = "[--from CODE] [--to CODE] [--predict [--model]] [--dry-run] [--database FILE] "
                   "[--threads N] [--sync-days N]",
       .help = "every race day of \\JRA-VAN\\ in date order: with --predict its\n"
               "sheet and betting file (menu 1, 3), then its results (menu 4); with\n"
               "--model also its probabilities from the days before its date; with\n"
               "--database each day into FILE as the database job writes it\n",
       .restOfLine = true,
       .options = {{"--from", kBound},
                   {"--to", kBound},
                   {"--predict", kFlag},
                   {"--model", kFlag},
                   {"--dry-run", kFlag},
                   {"--database", kFile},
                   {"--threads", OptionValue::kCount},
                   {"--sync-days", OptionValue::kCount}},
       .onlyReads = historyDryRun,
       .run = runHistoryJob,
       .check = checkHistory},
      {.name = "database",
       .synopsis = "FILE [--from CODE] [--to CODE]",
       .help = "every race day of \\JRA-VAN\\ with its sheet, betting, probability,\n"
               "combination, payouts, marks and tickets files, the jockey file, KTIME.DAT\n"
               "and BABA.DAT in the SQLite database FILE (a host path), written or\n"
               "brought up to date\n",
       .minWords = 1,
       .maxWords = 1,
       .restOfLine = true,
       .options = {{"--from", kBound}, {"--to", kBound}},
       .run = runDatabaseJob,
       .check = checkDatabase},
      {.name = "evaluate",
       .synopsis = "[--from CODE] [--to CODE] [--csv FILE] [--json FILE] [--html FILE] "
                   "[--threads N]",
       .help = "hit rates of the sheets against their days' results, beside random picks\n",
       .restOfLine = true,
       .options = {{"--from", kBound},
                   {"--to", kBound},
                   {"--csv", kFile},
                   {"--json", kFile},
                   {"--html", kFile},
                   {"--threads", OptionValue::kCount}},
       .run = runEvaluateJob,
       .check = checkOutputsDiffer},
      {.name = "tally",
       .synopsis = "BY [--from CODE] [--to CODE] [--course CC] [--surface turf|dirt] "
                   "[--class CODE] [--min-starts N] [--csv FILE] [--json FILE] [--html FILE]",
       .help = "the starts of the days by one condition: first-second-third-others, the\n"
               "rates and the returns of win and place bets; BY is jockey, course,\n"
               "surface, distance, class, field-size, popularity, month, sheet-rank,\n"
               "model-rank or mark\n",
       .maxWords = 1,
       .restOfLine = true,
       .options = {{"--from", kBound},
                   {"--to", kBound},
                   {"--course", kFile},
                   {"--surface", kFile},
                   {"--class", kFile},
                   {"--min-starts", OptionValue::kCount},
                   {"--csv", kFile},
                   {"--json", kFile},
                   {"--html", kFile}},
       .run = runTallyJob,
       .check = checkTallyCall},
      {.name = "fit",
       .synopsis = "[--from CODE] [--to CODE]",
       .help = "the win model of the days' races and results, written to \\TAVI\\MODEL.DAT;\n"
               "predict then writes the probabilities beside the sheet\n",
       .restOfLine = true,
       .options = {{"--from", kBound}, {"--to", kBound}},
       .run = runFitJob},
      {.name = "payouts check",
       .synopsis = "FILE",
       .help = "every bad line of a payouts file <meeting code>.CSV (a host path), checked\n"
               "against the day's results when the drive has them\n",
       .minWords = 1,
       .maxWords = 1,
       .drive = DriveUse::kReads,
       .run = runPayoutsCheckJob},
      {.name = "marks check",
       .synopsis = "FILE",
       .help = "every bad line of a marks file <meeting code>.CSV (a host path), checked\n"
               "against the day's results when the drive has them\n",
       .minWords = 1,
       .maxWords = 1,
       .drive = DriveUse::kReads,
       .run = runMarksCheckJob},
      {.name = "tickets check",
       .synopsis = "FILE",
       .help = "every bad line of a tickets file <meeting code>.CSV (a host path), checked\n"
               "against the day's results when the drive has them\n",
       .minWords = 1,
       .maxWords = 1,
       .drive = DriveUse::kReads,
       .run = runTicketsCheckJob},
      {.name = "odds check",
       .synopsis = "FILE",
       .help = "every bad line of an odds file <meeting code>.CSV (a host path), checked\n"
               "against the day's results when the drive has them\n",
       .minWords = 1,
       .maxWords = 1,
       .drive = DriveUse::kReads,
       .run = runOddsCheckJob},
      {.name = "report",
       .synopsis = "SHEET [--out FILE] | report --index [--threads N]",
       .help = "the sheet as a page, \\TAVI\\DATA\\SHEET.html or the host file FILE; or\n"
               "every sheet's page and \\TAVI\\DATA\\INDEX.html\n",
       .maxWords = 1,
       .restOfLine = true,
       .options = {{"--out", kFile}, {"--index", kFlag}, {"--threads", OptionValue::kCount}},
       .run = runReportJob,
       .check = checkReport},
      {.name = "standard-times",
       .synopsis = "[--from CODE] [--to CODE] [--min-races N] [--min-winners N] [--out FILE] "
                   "[--install] [--check] [--threads N]",
       .help = "a standard-time table from the winners of the days' results, compared\n"
               "with \\TAVI\\KTIME.DAT, written to FILE or installed; --check: derived from\n"
               "the first half, the second half predicted with each table\n",
       .restOfLine = true,
       .options = {{"--from", kBound},
                   {"--to", kBound},
                   {"--min-races", OptionValue::kCount},
                   {"--min-winners", OptionValue::kCount},
                   {"--out", kFile},
                   {"--install", kFlag},
                   {"--check", kFlag},
                   {"--threads", OptionValue::kCount}},
       .run = runStandardTimesJob},
  };
  return table;
}

// Finds the job named at `at`, or returns null when no name fits or no word is left; in the latter
// case *nameWords is not set. For "payouts check FILE" it gives 2, so the arguments start two
// words on. "payouts" alone finds nothing, as the table has no job of that name.
const Job* findJob(const std::vector<std::string>& words, std::size_t at, int* nameWords) {
  if (at >= words.size()) return nullptr;
  const Job* single = nullptr;
  for (const Job& job : jobTable()) {
    // A name of two words wins over one of a single word. That is why a single match is only
    // remembered and the loop goes on: the longer name may stand further down the table.
    if (at + 1 < words.size() && job.name == words[at] + " " + words[at + 1]) {
      *nameWords = 2;
      return &job;
    }
    if (job.name == words[at]) single = &job;
  }
  *nameWords = 1;
  return single;
}

// Returns how many words from `at` belong to the job, or -1 with the reason in *error; *args may
// then be partly filled and is not for use. `at` is the first word after the job's name, not the
// name itself.
int parseJobCall(const Job& job, const std::vector<std::string>& words, std::size_t at,
                 JobArgs* args, std::string* error) {
  *args = {};
  // A job without restOfLine takes at most maxWords and leaves the rest for the next job. In
  // "predict 9505075 bets 9505075" with `at` 1, `end` is 2 and "bets" is not touched. The cap at
  // words.size() keeps the loop within the line when words are lacking; the count below then
  // refuses the call.
  std::size_t end = job.restOfLine
                        ? words.size()
                        : std::min(words.size(), at + static_cast<std::size_t>(job.maxWords));
  for (std::size_t i = at; i < end; ++i) {
    const std::string& word = words[i];
    // Only a job with restOfLine reads "--" as the start of an option; for the others such a word
    // is an ordinary argument. A lone "-" is an argument for both.
    if (!job.restOfLine || !word.starts_with("--")) {
      // No code, sheet or file is named by nothing (a script's unset variable).
      if (word.empty()) {
        *error = "an empty argument";
        return -1;
      }
      args->words.push_back(word);
      continue;
    }
    // The first "=" splits the word, so "--csv=a=b" is --csv with the value "a=b". Without one,
    // find gives npos and substr returns the whole word as the name.
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    auto option = std::find_if(job.options.begin(), job.options.end(),
                               [&](const JobOption& o) { return o.name == name; });
    if (option == job.options.end()) {
      *error = "unknown option " + name;
      return -1;
    }
    std::string value;
    // A value after "=" is taken even for a flag, so that valueError can refuse it.
    if (equals != std::string::npos) {
      value = word.substr(equals + 1);
    } else if (option->value != OptionValue::kNone) {
      if (i + 1 == end) {
        *error = name + " needs a value";
        return -1;
      }
      // Stepping `i` here uses up the value, which would otherwise be read again as an argument or
      // option of its own.
      value = words[++i];
    }
    // Checked before it is stored, which is what lets JobArgs::count convert without a test of its
    // own.
    if (std::string wrong = valueError(name, option->value, value); !wrong.empty()) {
      *error = wrong;
      return -1;
    }
    // Without this the later value would silently replace the earlier one: "--to 9505 --to 9506"
    // is an error, not 9506.
    if (args->options.contains(name)) {
      *error = name + " is given twice";
      return -1;
    }
    args->options[name] = value;
  }
  const int taken = static_cast<int>(args->words.size());
  if (taken < job.minWords || taken > job.maxWords) {
    // Only a job with restOfLine can have too many words, and words[maxWords] is the first one
    // over: "tally jockey course" with maxWords 1 names "course". For the others `end` stopped the
    // loop at maxWords, so the last message is always about too few.
    if (job.restOfLine && taken > job.maxWords)
      *error = "unexpected argument " + args->words[static_cast<std::size_t>(job.maxWords)];
    else if (job.restOfLine)
      *error = "missing argument";
    else
      *error = std::string(job.name) + " takes " + std::to_string(job.minWords) + " argument(s)";
    return -1;
  }
  // Asked for every job; one without these options passes two empty strings. The order is by date
  // and not by digits, so 9912 comes before 0001.
  if (isEmptyMeetingRange(args->value("--from"), args->value("--to"))) {
    *error = "--from " + args->value("--from") + " comes after --to " + args->value("--to");
    return -1;
  }
  // Comes last because the checks count on the right number of words and on valid values. The
  // result is assigned to *error even when nothing is wrong, which leaves it empty.
  if (job.check != nullptr) {
    *error = job.check(*args);
    if (!error->empty()) return -1;
  }
  // Counts option names and their values too, not just the arguments kept in args->words: "fit
  // --from 9505 --to 9506" with `at` 1 gives 4 while args->words is empty.
  return static_cast<int>(end - at);
}

// The job's name is put in front once only, so a synopsis with a second form, like that of report,
// has to repeat the name after its "|".
std::string jobUsage(const Job& job) {
  std::string usage = "usage: tavirune " + std::string(job.name);
  if (!job.synopsis.empty()) usage += " " + std::string(job.synopsis);
  return usage + "\n";
}

std::string batchUsage() {
  std::string text =
      "usage: tavirune [--drive DIR] [--verbose] [--no-wait] JOB ARGS... [JOB ARGS...]...\n"
      "  without a job: the interactive menu; several jobs run one after another\n"
      "  in one process, as if run one by one, until one fails\n"
      "jobs:\n";
  for (const Job& job : jobTable()) {
    text += "  " + std::string(job.name);
    if (!job.synopsis.empty()) text += " " + std::string(job.synopsis);
    text += "\n";
    std::string_view help = job.help;
    // Indents each line of the help by six blanks, whether or not the last one ends in a newline.
    // With no newline left, eol is npos: substr then takes the rest, and the whole of it has to be
    // removed explicitly, since npos + 1 wraps to 0 and the loop would never end.
    while (!help.empty()) {
      std::size_t eol = help.find('\n');
      text += "      " + std::string(help.substr(0, eol)) + "\n";
      help.remove_prefix(eol == std::string_view::npos ? help.size() : eol + 1);
    }
  }
  // The general rules follow the jobs. The first line puts restOfLine into words for the user: no
  // further job can follow one that has options.
  text +=
      "  a job with options takes the rest of the command line\n"
      "  CODE of --from and --to: a meeting code or its first digits down to the year,\n"
      "      in date order, both included (--from 9912 --to 0001)\n"
      "options:\n"
      "  --drive DIR       the drive directory (default: $TAVI_DRIVE, else the current directory)\n"
      "  --verbose         on errors, print every line the job showed (the archiver's too)\n"
      "  --no-wait         when another process is using the drive, fail at once (exit 3)\n"
      "                    instead of waiting for it\n"
      "  --help, --version\n";
  return text;
}

}  // namespace tavi

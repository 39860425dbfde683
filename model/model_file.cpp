/*
 * Turns a WinModel into line-based text and back. The writer emits the lines in one fixed order,
 * and the parser asks for them in that same order, so a change to one side needs the same change
 * in the other. Optional lines are left out when they hold the defaults, and the parser recognises
 * them by their first word. Parsing runs through a Reader that keeps only its first fault; after
 * one, its keyed reads do nothing, and the parser returns no model.
 */
#include "model/model_file.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/meeting_days.h"

namespace tavi {

namespace {

constexpr std::string_view kMagic = "TAVIRUNE WIN MODEL 1";
constexpr std::size_t kJockeyCodeLength = 4;
constexpr double kLargestMagnitude = 1e6;  // of a mean and of a weight of a feature unit
// The order is both that of the file's lines and the index into the blend's mean, sd and
// coefficient vectors.
constexpr std::array<std::string_view, 2> kBlendNames = {"ln_probability", "ln_market"};
// As kMinimumRaces of model/walk_forward.h: no blend is fitted on fewer.
constexpr int kBlendLeastRaces = 200;
constexpr double kLargestDiscount = 10;  // of a place's power of the win probabilities

// Seventeen significant digits identify a double exactly. The longest finite result, such as
// -1.2345678901234567e-308, has 24 characters, which fits this buffer and the length limit of
// readDouble.
std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Bytes above 0x7f fail whether char is signed (they are below 0x20) or unsigned (they are above
// 0x7e). A space and a ']' do pass, so a code can't be found by splitting its line into words.
bool printableCode(std::string_view code) {
  if (code.size() != kJockeyCodeLength) return false;
  for (char c : code)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

// Splits at every single space, so "a  b" gives "a", "" and "b", and a doubled or trailing space
// shows up as a wrong word count. An empty line gives one empty word; callers rely on this when
// they read w[0] unchecked.
std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= line.size()) {
    std::size_t space = line.find(' ', at);
    if (space == std::string_view::npos) space = line.size();
    out.emplace_back(line.substr(at, space - at));
    at = space + 1;
  }
  return out;
}

bool readDouble(const std::string& text, double* value) {
  if (text.empty() || text.size() > 40) return false;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  // The whole text must be consumed, which refuses "1.5x". The finiteness test refuses "inf",
  // "nan" and overflowing input such as 1e999. `*value` may have been overwritten even when the
  // result is false.
  return end == text.c_str() + text.size() && std::isfinite(*value);
}

bool readCount(const std::string& text, int* value) {
  // Nine digits at most, so the largest value, 999999999, fits a 32-bit int and atoi can't
  // overflow.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  *value = std::atoi(text.c_str());
  return true;
}

// Reads the lines one by one; the first fault is kept with its line number.
class Reader {
 public:
  // The lines are views into `text`, which must outlive the Reader. Both LF and CRLF endings are
  // accepted. A final newline adds no line: "end\n" is one line, while "end\n\n" is two and fails
  // the check for text after "end".
  explicit Reader(std::string_view text) {
    while (!text.empty()) {
      std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      if (line.ends_with('\r')) line.remove_suffix(1);
      lines_.push_back(line);
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  }

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  /// The next line's words after `key`, which must be its first word, and
  /// exactly `count` of them.
  std::vector<std::string> take(std::string_view key, std::size_t count) {
    // After a fault the result is empty, so callers must test failed() before they index it.
    if (failed()) return {};
    if (next_ >= lines_.size()) {
      fail(next_ + 1, "the file ends before \"" + std::string(key) + "\"");
      return {};
    }
    const std::string_view line = lines_[next_++];
    std::vector<std::string> w = words(line);
    if (w[0] != key || w.size() != count + 1) {
      // next_ has already moved past the line, so as a number counted from 1 it names the line
      // just read.
      fail(next_, "expected \"" + std::string(key) + "\" and " + std::to_string(count) +
                      " values, found \"" + std::string(line.substr(0, 60)) + "\"");
      return {};
    }
    w.erase(w.begin());
    return w;
  }

  std::string_view peekLine() const { return next_ < lines_.size() ? lines_[next_] : ""; }
  std::string_view takeLine() { return next_ < lines_.size() ? lines_[next_++] : (++next_, ""); }
  bool atEnd() const { return next_ >= lines_.size(); }
  std::size_t lineNumber() const { return next_; }  // of the line last taken

  void fail(std::size_t line, std::string what) {
    // Later faults are often consequences of the first, so they don't replace it.
    if (!failed()) error_ = "line " + std::to_string(line) + ": " + std::move(what);
  }

  void count(std::string_view key, int* value) {
    std::vector<std::string> w = take(key, 1);
    if (!failed() && !readCount(w[0], value)) fail(next_, "\"" + w[0] + "\" is no count");
  }
  void real(std::string_view key, double* value) {
    std::vector<std::string> w = take(key, 1);
    if (!failed() && !readDouble(w[0], value)) fail(next_, "\"" + w[0] + "\" is no finite number");
  }
  // The code of a race day: seven digits that name a real date (a month of
  // 13 or a 30 February would order before or after every day fitted and
  // mislead the check that a model predicts only days after its own).
  void meetingCode(std::string_view key, std::string* value) {
    std::vector<std::string> w = take(key, 1);
    if (!failed() && (!isMeetingCode(w[0]) || !isMeetingBound(w[0])))
      fail(next_, "\"" + w[0] + "\" is no meeting code of a real date");
    if (!failed()) *value = w[0];
  }

 private:
  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
  std::string error_;
};

}  // namespace

std::string modelFileText(const WinModel& model) {
  std::string text = std::string(kMagic) + "\n";
  text += "first_day " + model.firstDay + "\n";
  text += "last_day " + model.lastDay + "\n";
  text += "days " + std::to_string(model.days) + "\n";
  text += "races " + std::to_string(model.races) + "\n";
  text += "runners " + std::to_string(model.runners) + "\n";
  text += "log_likelihood " + number(model.fit.logLikelihood) + "\n";
  text += "penalty " + number(model.fit.penalty) + "\n";
  text += "features " + std::to_string(kFeatureCount) + "\n";
  for (std::size_t j = 0; j < kFeatureCount; ++j)
    text += "feature " + std::string(featureNames()[j]) + " " + number(model.fit.mean[j]) + " " +
            number(model.fit.sd[j]) + " " + number(model.fit.coefficient[j]) + "\n";
  // The jockey lines are gathered apart because their count stands before them and must leave out
  // the skipped codes. Were it too high, the parser would take the following line for a jockey.
  std::string jockeys;
  int kept = 0;
  for (const auto& [code, record] : model.jockeys) {
    if (!printableCode(code)) continue;
    ++kept;
    jockeys += "jockey [" + code + "] " + std::to_string(record.starts) + " " +
               std::to_string(record.wins) + "\n";
  }
  text += "jockeys " + std::to_string(kept) + "\n" + jockeys;
  // A missing line reads back as 1, the default of WinModel::exponent.
  if (model.exponent != 1) text += "exponent " + number(model.exponent) + "\n";
  if (model.blend) {
    text += "blend_races " + std::to_string(model.blend->races) + "\n";
    text += "blend_last_day " + model.blend->lastDay + "\n";
    for (std::size_t j = 0; j < kBlendNames.size(); ++j)
      text += "blend " + std::string(kBlendNames[j]) + " " + number(model.blend->fit.mean[j]) +
              " " + number(model.blend->fit.sd[j]) + " " + number(model.blend->fit.coefficient[j]) +
              "\n";
  }
  // Harville's discounts (1 and 1) are the file's without the line.
  if (model.discounts.second != 1 || model.discounts.third != 1)
    text += "place_discounts " + number(model.discounts.second) + " " +
            number(model.discounts.third) + "\n";
  text += "end\n";
  return text;
}

std::optional<WinModel> parseModelFile(std::string_view text, std::string* error) {
  Reader in(text);
  WinModel model;
  if (in.takeLine() != kMagic)
    in.fail(1, "the file does not begin \"" + std::string(kMagic) + "\"");
  in.meetingCode("first_day", &model.firstDay);
  in.meetingCode("last_day", &model.lastDay);
  if (!in.failed() && raceDayOrder(model.lastDay) < raceDayOrder(model.firstDay))
    in.fail(in.lineNumber(),
            "the last day " + model.lastDay + " is before the first day " + model.firstDay);
  in.count("days", &model.days);
  in.count("races", &model.races);
  in.count("runners", &model.runners);
  in.real("log_likelihood", &model.fit.logLikelihood);
  in.real("penalty", &model.fit.penalty);
  int features = 0;
  in.count("features", &features);
  // Coefficients are used by feature position, so a file with another number of features is
  // refused here, and one with other names or another order in the loop below.
  if (!in.failed() && features != kFeatureCount)
    in.fail(in.lineNumber(), "this program's model has " + std::to_string(kFeatureCount) +
                                 " features, the file " + std::to_string(features));
  for (std::size_t j = 0; j < kFeatureCount && !in.failed(); ++j) {
    std::vector<std::string> w = in.take("feature", 4);
    if (in.failed()) break;
    // The tests run in order, so sd is known to be above 0 before anything is divided by it. The
    // limit applies to the quotient: a coefficient of 0.5 with an sd of 1e-7 gives 5e6 and is
    // refused, though both numbers are finite.
    double mean = 0, sd = 0, coefficient = 0;
    if (w[0] != featureNames()[j])
      in.fail(in.lineNumber(), "feature " + std::to_string(j + 1) + " is \"" +
                                   std::string(featureNames()[j]) + "\", not \"" + w[0] + "\"");
    else if (!readDouble(w[1], &mean) || !readDouble(w[2], &sd) || !readDouble(w[3], &coefficient))
      in.fail(in.lineNumber(), "mean, standard deviation and coefficient must be finite numbers");
    else if (!(sd > 0))
      in.fail(in.lineNumber(), "the standard deviation must be above 0");
    else if (std::abs(mean) > kLargestMagnitude || std::abs(coefficient / sd) > kLargestMagnitude)
      // A runner's score would overflow into a probability that is no number.
      in.fail(in.lineNumber(),
              "the mean and the coefficient / standard deviation must be at most "
              "1e6 in size");
    // Reached after a fault too; the loop then ends and the partly filled model is never returned.
    model.fit.mean.push_back(mean);
    model.fit.sd.push_back(sd);
    model.fit.coefficient.push_back(coefficient);
  }
  int jockeys = 0;
  in.count("jockeys", &jockeys);
  for (int k = 0; k < jockeys && !in.failed(); ++k) {
    const std::string_view line = in.takeLine();
    const std::size_t n = in.lineNumber();
    const std::string_view head = "jockey [";
    // Read by position, since a code may contain spaces or brackets. The head is 8 characters, so
    // the code takes indexes 8 to 11, ']' is at 12, the space at 13 and the counts start at 14.
    // The length test comes first and keeps the indexing within the line.
    if (!line.starts_with(head) || line.size() < head.size() + kJockeyCodeLength + 2 ||
        line[head.size() + kJockeyCodeLength] != ']' ||
        line[head.size() + kJockeyCodeLength + 1] != ' ') {
      in.fail(n, "expected \"jockey [CODE] STARTS WINS\"");
      break;
    }
    const std::string code(line.substr(head.size(), kJockeyCodeLength));
    if (!printableCode(code)) {
      in.fail(n, "a jockey code is four printable characters");
      break;
    }
    std::vector<std::string> w = words(line.substr(head.size() + kJockeyCodeLength + 2));
    JockeyRecord record;
    if (w.size() != 2 || !readCount(w[0], &record.starts) || !readCount(w[1], &record.wins) ||
        record.wins > record.starts)
      in.fail(n, "starts and wins must be counts, the wins no more than the starts");
    else if (!model.jockeys.emplace(code, record).second)
      in.fail(n, "jockey [" + code + "] appears twice");
  }
  // Only peeks, so that when the line is absent the same line is still there for the checks that
  // follow.
  if (!in.failed() && in.peekLine().starts_with("exponent ")) {
    in.real("exponent", &model.exponent);
    if (!in.failed() && !(model.exponent > 0 && model.exponent <= 10))
      in.fail(in.lineNumber(), "the exponent must be above 0 and at most 10");
  }
  if (!in.failed() && in.peekLine().starts_with("blend_races ")) {
    BlendModel blend;
    in.count("blend_races", &blend.races);
    if (!in.failed() && blend.races < kBlendLeastRaces)
      in.fail(in.lineNumber(),
              "a blend is fitted on at least " + std::to_string(kBlendLeastRaces) + " races");
    in.meetingCode("blend_last_day", &blend.lastDay);
    // The two days may be equal; only a blend reaching past the model's own last day is refused.
    if (!in.failed() && raceDayOrder(model.lastDay) < raceDayOrder(blend.lastDay))
      in.fail(in.lineNumber(), "the blend's last day " + blend.lastDay +
                                   " is after the model's last day " + model.lastDay);
    for (std::size_t j = 0; j < kBlendNames.size() && !in.failed(); ++j) {
      std::vector<std::string> w = in.take("blend", 4);
      if (in.failed()) break;
      double mean = 0, sd = 0, coefficient = 0;
      if (w[0] != kBlendNames[j])
        in.fail(in.lineNumber(), "blend weight " + std::to_string(j + 1) + " is \"" +
                                     std::string(kBlendNames[j]) + "\", not \"" + w[0] + "\"");
      else if (!readDouble(w[1], &mean) || !readDouble(w[2], &sd) ||
               !readDouble(w[3], &coefficient))
        in.fail(in.lineNumber(), "mean, standard deviation and coefficient must be finite numbers");
      else if (!(sd > 0))
        in.fail(in.lineNumber(), "the standard deviation must be above 0");
      else if (std::abs(mean) > kLargestMagnitude || std::abs(coefficient / sd) > kLargestMagnitude)
        in.fail(in.lineNumber(),
                "the mean and the coefficient / standard deviation must be at most 1e6 in size");
      blend.fit.mean.push_back(mean);
      blend.fit.sd.push_back(sd);
      blend.fit.coefficient.push_back(coefficient);
    }
    // The file holds neither value for the blend, so it counts as converged and takes the model's
    // penalty.
    blend.fit.converged = true;
    blend.fit.penalty = model.fit.penalty;
    model.blend = std::move(blend);
  }
  // This line is either the place discounts or already "end". In the first case one more line is
  // taken below, so that `last` holds the closing line either way.
  std::string_view last = in.failed() ? std::string_view() : in.takeLine();
  constexpr std::string_view kDiscounts = "place_discounts ";
  if (!in.failed() && last.starts_with(kDiscounts)) {
    const std::vector<std::string> w = words(last.substr(kDiscounts.size()));
    // The || chain parses both numbers before it compares them. The negated tests against 0 refuse
    // zero and negative powers.
    if (w.size() != 2 || !readDouble(w[0], &model.discounts.second) ||
        !readDouble(w[1], &model.discounts.third) || !(model.discounts.second > 0) ||
        !(model.discounts.third > 0) || model.discounts.second > kLargestDiscount ||
        model.discounts.third > kLargestDiscount)
      in.fail(in.lineNumber(), "place_discounts must be two numbers above 0 and at most 10");
    else
      last = in.takeLine();
  }
  if (!in.failed() && last != "end") in.fail(in.lineNumber(), "expected \"end\"");
  // The line after "end" is the one at fault, hence the + 1; even an empty line there is refused.
  if (!in.failed() && !in.atEnd()) in.fail(in.lineNumber() + 1, "text after \"end\"");
  if (in.failed()) {
    *error = in.error();
    return std::nullopt;
  }
  // Convergence has no line in the file, so a model read back counts as converged.
  model.fit.converged = true;
  return model;
}

}  // namespace tavi

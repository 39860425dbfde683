// Reading MODEL.DAT from arbitrary bytes. A text that is no model file gives
// an error naming a line of it; a text that reads gives a model of finite
// numbers and standard deviations above 0, which the writer writes as a text
// that reads back as the same model and writes again to the same bytes.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/harness.h"
#include "model/model_file.h"

namespace {

using namespace tavi;

bool allFinite(const std::vector<double>& values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi::fuzz;
  if (size > 1 << 16) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<WinModel> model = parseModelFile(text, &error);
  if (!model) {
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    const std::size_t n = fuzz::errorLine(error);
    check(n >= 1 && n <= lines + 1, "the error names no line of the file: " + error);
    return 0;
  }
  check(std::isfinite(model->fit.logLikelihood) && std::isfinite(model->fit.penalty) &&
            allFinite(model->fit.mean) && allFinite(model->fit.sd) &&
            allFinite(model->fit.coefficient),
        "a model read with a number that is not finite");
  check(model->fit.mean.size() == kFeatureCount && model->fit.sd.size() == kFeatureCount &&
            model->fit.coefficient.size() == kFeatureCount,
        "a model read without every feature");
  for (double sd : model->fit.sd) check(sd > 0, "a model read with a standard deviation of 0");

  const std::string written = modelFileText(*model);
  std::optional<WinModel> back = parseModelFile(written, &error);
  check(back.has_value(), "a model read does not read back once written: " + error);
  check(back->firstDay == model->firstDay && back->lastDay == model->lastDay &&
            back->days == model->days && back->races == model->races &&
            back->runners == model->runners && back->jockeys.size() == model->jockeys.size(),
        "a model read reads back otherwise once written");
  for (const auto& [code, record] : model->jockeys) {
    auto it = back->jockeys.find(code);
    check(it != back->jockeys.end() && it->second.starts == record.starts &&
              it->second.wins == record.wins,
          "a jockey's record reads back otherwise once written");
  }
  check(modelFileText(*back) == written, "a model read back writes other bytes");
  return 0;
}

// JSON: the one writer of the JSON outputs (evaluate --json, tally --json).
// It writes the values it is given in the order given, laid out as the
// caller says: a container is on one line, its members separated by ", ",
// or a block, each member on a line of its own, indented two spaces for
// each block around it; a member of a block may also follow the one before
// on its line.
//
//   {
//     "races": 4,
//     "all": {"races": 4, "rate": 0.25},
//     "from": "9505", "to": "",
//     "by_course": [
//       {"key": "05", "races": 4}
//     ],
//     "none": []
//   }
//
// Numbers are written with six significant digits (%.6g), whole numbers as
// they are; a number that is not finite is written null, as JSON has no
// NaN. Strings are UTF-8 with quotes, backslashes and control characters
// escaped.
//
//   std::string text;
//   JsonWriter json(text);
//   json.beginObject(JsonWriter::kBlock);
//   json.key("races").integer(4);
//   json.key("all").beginObject().key("races").integer(4).endObject();
//   json.endObject();
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavi {

class JsonWriter {
 public:
  enum Layout { kLine, kBlock };

  /// Appends to `text`. REQUIRES: `text` outlives the writer.
  explicit JsonWriter(std::string& text) : text_(text) {}
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  JsonWriter& beginObject(Layout layout = kLine);
  JsonWriter& endObject();
  JsonWriter& beginArray(Layout layout = kLine);
  JsonWriter& endArray();
  /// The key of the next value, in an object.
  JsonWriter& key(std::string_view name);
  /// In a block, puts the next member on the line of the one before.
  JsonWriter& sameLine();

  JsonWriter& string(std::string_view utf8);
  JsonWriter& integer(long long value);
  JsonWriter& number(double value);
  JsonWriter& null();

 private:
  struct Level {
    Layout layout;
    bool empty;
  };
  // The separator before a member of the innermost container.
  void separate();
  // Before a value: its separator unless its key came first.
  void beforeValue();
  JsonWriter& begin(char open, Layout layout);
  JsonWriter& end(char close);

  std::string& text_;
  std::vector<Level> levels_;
  int blocks_ = 0;  // blocks open
  bool keyed_ = false;
  bool sameLine_ = false;
};

/// A JSON string of UTF-8 text, as the writer writes it.
std::string jsonString(std::string_view utf8);

}  // namespace tavi

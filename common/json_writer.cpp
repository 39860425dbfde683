/*
 * Appends JSON straight to the caller's string, with no buffer to flush. A key, or a value without
 * one, first passes through separate(), which picks comma, line break or space from the innermost
 * open level; key() then sets keyed_ so that its value adds no second separator.
 */
#include "common/json_writer.h"

#include <cmath>
#include <cstdio>

namespace tavi {

void JsonWriter::separate() {
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.empty) text_ += ',';
  // Indentation counts open blocks, not levels, so containers on one line add none.
  if (level.layout == kBlock && !sameLine_)
    text_ += '\n' + std::string(2 * static_cast<std::size_t>(blocks_), ' ');
  else if (!level.empty)
    text_ += ' ';
  level.empty = false;
  sameLine_ = false;
}

void JsonWriter::beforeValue() {
  if (keyed_)
    keyed_ = false;
  else
    separate();
}

JsonWriter& JsonWriter::begin(char open, Layout layout) {
  beforeValue();
  text_ += open;
  levels_.push_back({layout, true});
  if (layout == kBlock) ++blocks_;
  return *this;
}

JsonWriter& JsonWriter::end(char close) {
  // REQUIRES: a container is open, and `close` matches its opening bracket.
  const Level level = levels_.back();
  levels_.pop_back();
  if (level.layout == kBlock) {
    --blocks_;
    // An empty block closes on its own line, as "[]".
    if (!level.empty) text_ += '\n' + std::string(2 * static_cast<std::size_t>(blocks_), ' ');
  }
  text_ += close;
  return *this;
}

JsonWriter& JsonWriter::beginObject(Layout layout) { return begin('{', layout); }
JsonWriter& JsonWriter::endObject() { return end('}'); }
JsonWriter& JsonWriter::beginArray(Layout layout) { return begin('[', layout); }
JsonWriter& JsonWriter::endArray() { return end(']'); }

JsonWriter& JsonWriter::key(std::string_view name) {
  separate();
  text_ += jsonString(name);
  text_ += ": ";
  keyed_ = true;
  return *this;
}

JsonWriter& JsonWriter::sameLine() {
  sameLine_ = true;
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view utf8) {
  beforeValue();
  text_ += jsonString(utf8);
  return *this;
}

JsonWriter& JsonWriter::integer(long long value) {
  beforeValue();
  text_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::number(double value) {
  // Must come before beforeValue(), which null() calls itself; calling both would write two
  // separators.
  if (!std::isfinite(value)) return null();
  beforeValue();
  char digits[32];
  text_.append(digits,
               static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%.6g", value)));
  return *this;
}

JsonWriter& JsonWriter::null() {
  beforeValue();
  text_ += "null";
  return *this;
}

std::string jsonString(std::string_view utf8) {
  std::string out = "\"";
  // The cast below keeps UTF-8 bytes from 0x80 up, negative where char is signed, from being taken
  // for control characters.
  for (char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace tavi

/*
 * Turns CSV text into records of fields and back. The constructor, next(), readRecord() and
 * skipLine() share a position and a line number: readRecord() scans one record and notes its
 * fields as ranges, next() turns the ranges into views, and after a fault skipLine() moves to a
 * later line so that the next call can go on. The views point into the text or into a buffer that
 * the next record reuses. The writing half appends to the caller's string, and appendField() alone
 * decides about quoting.
 */
#include "common/csv.h"

#include <algorithm>
#include <charconv>

namespace tavi {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A field beginning with a byte order mark is quoted too: first in a file,
// the reader would take the mark for the file's.
void appendField(std::string& out, std::string_view text) {
  bool plain = !text.starts_with(kByteOrderMark);
  for (std::size_t i = 0; plain && i < text.size(); ++i)
    plain = text[i] != ',' && text[i] != '"' && text[i] != '\r' && text[i] != '\n';
  if (plain) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

CsvReader::CsvReader(std::string_view text, bool singleLine, CsvLimits limits)
    : text_(text), singleLine_(singleLine), limits_(limits) {
  if (text_.starts_with(kByteOrderMark)) pos_ = kByteOrderMark.size();
}

bool CsvReader::next() {
  fields_.clear();
  error_.clear();
  if (pos_ >= text_.size()) return false;
  start_ = pos_;
  line_ = nextLine_;
  if (readRecord()) {
    const std::string_view buffer = buffer_;
    // Views are made only now because buffer_ may move its bytes each time a later field is
    // appended.
    for (const Span& span : spans_)
      fields_.push_back((span.buffered ? buffer : text_).substr(span.begin, span.size));
  }
  return true;
}

// Since record_ starts at start_ and not at `at`, a fault found several lines into a record still
// shows all the text passed over.
void CsvReader::skipLine(std::size_t at) {
  const std::size_t end = text_.find('\n', at);
  record_ = text_.substr(start_, (end == std::string_view::npos ? text_.size() : end) - start_);
  if (record_.ends_with('\r')) record_.remove_suffix(1);
  pos_ = end == std::string_view::npos ? text_.size() : end + 1;
}

bool CsvReader::readRecord() {
  spans_.clear();
  buffer_.clear();
  constexpr std::size_t npos = std::string_view::npos;
  // Every search stops at the limit of the record's bytes: a record that
  // finds no end within it is over the limit, or at the end of the text.
  const std::string_view limited =
      text_.substr(0, start_ + std::min(limits_.maxRecordBytes, text_.size() - start_));
  const bool cut = limited.size() < text_.size();
  std::size_t breaks = 0;  // line ends inside quotes
  // `breaks` counts the line ends in the quoted fields already closed, so line_ + breaks is the
  // line holding `at`, and reading resumes on the one after it.
  auto fail = [&](std::string reason, std::size_t at) {
    error_ = std::move(reason);
    nextLine_ = line_ + breaks + 1;
    skipLine(at);
    return false;
  };
  // Where the record would end is unknown here, so only its first line is given up; the lines a
  // stray quote had swallowed are read again as records.
  auto failFirstLine = [&](std::string reason) {
    breaks = 0;
    return fail(std::move(reason), start_);
  };
  const std::string overLimit =
      "a record of more than " + std::to_string(limits_.maxRecordBytes) + " bytes";
  std::size_t i = start_;
  for (;;) {
    if (spans_.size() == limits_.maxFields)
      return fail("more than " + std::to_string(limits_.maxFields) + " fields", i);
    std::size_t first = i;
    while (first < limited.size() && isBlank(limited[first])) ++first;
    std::size_t stop;  // the comma or line end after the field, or the end
    if (first < limited.size() && limited[first] == '"') {
      // Up to the closing quote; a part with "" for a quote is copied.
      Span span{false, first + 1, 0};
      std::size_t from = first + 1;  // the part not yet in buffer_
      for (;;) {
        const std::size_t q = limited.find_first_of(singleLine_ ? "\"\n" : "\"", from);
        if (q == npos) return failFirstLine(cut ? overLimit : "a quote not closed");
        if (limited[q] == '\n') return failFirstLine("a quote not closed on its line");
        const bool doubled = q + 1 < limited.size() && limited[q + 1] == '"';
        if (!doubled && !span.buffered) {
          span.size = q - span.begin;
        } else {
          // The first doubled quote moves the field to buffer_. For "a""b" the first pass appends
          // a and one quote, the second appends b, giving three bytes.
          if (!span.buffered) span = {true, buffer_.size(), 0};
          buffer_.append(limited.substr(from, q + doubled - from));
          span.size = buffer_.size() - span.begin;
        }
        from = q + 1 + doubled;
        if (doubled) continue;
        breaks += std::count(limited.begin() + first, limited.begin() + q, '\n');
        stop = q + 1;
        break;
      }
      while (stop < limited.size() && isBlank(limited[stop])) ++stop;
      // A CR counts as part of the line end only before LF or at the end of the text; elsewhere it
      // is text after the quote.
      if (stop < limited.size() && limited[stop] == '\r' &&
          (stop + 1 == text_.size() || limited.substr(stop + 1, 1) == "\n"))
        ++stop;
      if (stop < limited.size() && limited[stop] != ',' && limited[stop] != '\n')
        return fail(stop + 1 == limited.size() && cut ? overLimit : "text after a closing quote",
                    stop);
      if (stop == limited.size() && cut) return failFirstLine(overLimit);
      spans_.push_back(span);
    } else {
      // Searches from i, not `first`, so leading blanks stay in the field.
      stop = limited.find_first_of(",\n", i);
      if (stop == npos) {
        if (cut) return failFirstLine(overLimit);
        stop = limited.size();
      }
      std::size_t end = stop;
      if (stop == limited.size() || limited[stop] == '\n')
        if (end > i && limited[end - 1] == '\r') --end;
      spans_.push_back({false, i, end - i});
    }
    if (stop < limited.size() && limited[stop] == ',') {
      // After a comma another field always follows, even an empty one: "a," at the end of the text
      // gives two fields.
      i = stop + 1;
      continue;
    }
    // The record's end: a line end, or the end of the text.
    std::size_t end = stop;
    if (end > start_ && text_[end - 1] == '\r') --end;
    record_ = text_.substr(start_, end - start_);
    pos_ = stop < text_.size() ? stop + 1 : stop;
    nextLine_ = line_ + breaks + 1;
    return true;
  }
}

std::string csvField(std::string_view text) {
  std::string out;
  appendField(out, text);
  return out;
}

CsvWriter& CsvWriter::field(std::string_view value) {
  if (!first_) text_ += ',';
  first_ = false;
  appendField(text_, value);
  return *this;
}

CsvWriter& CsvWriter::number(long long value) {
  // The longest value, the lowest 64-bit one, takes 20 characters; to_chars writes no terminator,
  // so its end pointer bounds the view.
  char digits[24];
  return field(std::string_view(digits, std::to_chars(digits, digits + sizeof digits, value).ptr));
}

// Called with no field written, this leaves an empty line, which CsvReader reads as one empty
// field.
void CsvWriter::endRecord() {
  text_ += '\n';
  first_ = true;
}

void CsvWriter::record(std::span<const std::string_view> fields) {
  for (std::string_view value : fields) field(value);
  endRecord();
}

}  // namespace tavi

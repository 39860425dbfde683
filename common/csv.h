// CSV: the one reader and the one writer of every CSV file the program reads
// or writes (payouts, the probability files, evaluate --csv, and any new
// one). The dialect, written down for users in docs/files.md:
//
//   - UTF-8 text; a byte order mark first is skipped by the reader.
//   - Records end with LF; the writer writes LF, the reader also takes CR LF
//     and a last record without a line end. An empty text has no record; an
//     empty line is a record of one empty field.
//   - Fields are separated by commas. A field holding a comma, a double
//     quote, a CR or an LF, or beginning with a byte order mark, is written
//     between double quotes, each quote in it doubled ("say ""hi""");
//     every other field is written as it is.
//   - Reading, a field whose first character other than spaces and tabs is
//     a quote is quoted: it runs to the closing quote, "" standing for one
//     quote, and the blanks around it are dropped. A line end inside quotes
//     belongs to the field, unless the reader is told that records are
//     single lines. A quote inside a field that does not begin with one is
//     an ordinary character; the blanks of an unquoted field are kept.
//
// The reader yields one record at a time over a text, with the line each
// begins on, so a caller names the line of a fault and holds no more than
// one record. A record it cannot read (an unclosed quote, text after a
// closing quote, more fields or bytes than its limits) is reported with its
// reason instead of its fields, and reading goes on at the next line: one
// bad record never stops the file, and no text makes a record larger than
// the limits.
//
//   CsvReader reader(text);
//   while (reader.next()) {
//     if (!reader.error().empty()) { ...line reader.line(): reader.error() }
//     for (std::string_view field : reader.fields()) ...
//   }
//
//   std::string text;
//   CsvWriter csv(text);
//   csv.record({"race", "bet"});
//   csv.field("01").field(name).endRecord();
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavi {

/// What one record may hold at most.
struct CsvLimits {
  std::size_t maxFields = 256;               // fields of one record
  std::size_t maxRecordBytes = 1024 * 1024;  // bytes of one record, line ends included
};

class CsvReader {
 public:
  /// Reads `text`, which must outlive the reader. With `singleLine`, a line
  /// end always ends a record: a quote not closed on its line is a fault of
  /// that line (for line-based files, where one stray quote must not take
  /// the lines after it).
  explicit CsvReader(std::string_view text, bool singleLine = false, CsvLimits limits = {});
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  /// Reads the next record; false at the end of the text.
  bool next();

  /// The fields of the record read; empty for a record that could not be
  /// read. Valid until the next call of next().
  const std::vector<std::string_view>& fields() const { return fields_; }
  /// Why the record could not be read ("a quote not closed"); empty when it
  /// was read.
  const std::string& error() const { return error_; }
  /// The 1-based line on which the record begins.
  std::size_t line() const { return line_; }
  /// The record's text as it stands, without its last line end; for a
  /// record that could not be read, up to the end of the line where reading
  /// stopped.
  std::string_view text() const { return record_; }

 private:
  // One field: a range of the text, or of buffer_ for a quoted field with
  // doubled quotes.
  struct Span {
    bool buffered;
    std::size_t begin, size;
  };
  // Reads one record from pos_ into spans_; false with error_ set on a fault.
  bool readRecord();
  // Skips to the line after the one holding `at`.
  void skipLine(std::size_t at);

  std::string_view text_;
  bool singleLine_;
  CsvLimits limits_;
  std::size_t pos_ = 0;       // where the next record begins
  std::size_t nextLine_ = 1;  // the line it begins on
  std::size_t start_ = 0;     // where the record read began
  std::size_t line_ = 0;
  std::string_view record_;
  std::string error_;
  std::string buffer_;
  std::vector<Span> spans_;
  std::vector<std::string_view> fields_;
};

/// One field as the writer writes it: quoted only when it holds a comma, a
/// quote, a CR or an LF, or begins with a byte order mark.
std::string csvField(std::string_view text);

/// Appends records to a text, in the dialect above.
class CsvWriter {
 public:
  /// REQUIRES: `text` outlives the writer.
  explicit CsvWriter(std::string& text) : text_(text) {}
  CsvWriter(const CsvWriter&) = delete;
  CsvWriter& operator=(const CsvWriter&) = delete;

  /// Appends one field to the record being written.
  CsvWriter& field(std::string_view value);
  /// Appends a whole number as one field.
  CsvWriter& number(long long value);
  /// Ends the record being written (with LF).
  void endRecord();
  /// A whole record of `fields`.
  void record(std::span<const std::string_view> fields);
  void record(std::initializer_list<std::string_view> fields) {
    record({fields.begin(), fields.size()});
  }

 private:
  std::string& text_;
  bool first_ = true;
};

}  // namespace tavi

/*
 * Runs CsvReader and CsvWriter over tables of small texts. readAll drains a reader into Records,
 * each a line number with its fields, and folds a fault into one marked field, so a single
 * comparison covers positions, fields and faults. The writer's test checks the exact bytes first
 * and then sends them back through readAll.
 */
#include "common/csv.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

struct Record {
  std::size_t line;
  std::vector<std::string> fields;
  // Compares the line as well as the fields, so a record with the right fields at the wrong line
  // fails too.
  bool operator==(const Record&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when it prints a mismatch, so it has to stay
// in the namespace of Record.
std::ostream& operator<<(std::ostream& out, const Record& r) {
  out << "line " << r.line << ":";
  for (const std::string& f : r.fields) out << " [" << f << "]";
  return out;
}

// Every record of `text`, a fault as one field "! reason | text".
std::vector<Record> readAll(std::string_view text, bool singleLine = false, CsvLimits limits = {}) {
  std::vector<Record> records;
  CsvReader reader(text, singleLine, limits);
  while (reader.next()) {
    Record r{reader.line(), {}};
    if (!reader.error().empty()) {
      // With no fields on a fault, the loop below adds nothing and the marker stays the only
      // field.
      EXPECT_TRUE(reader.fields().empty());
      r.fields.push_back("! " + reader.error() + " | " + std::string(reader.text()));
    }
    // Copies each view into a string, because the records outlive the reader, which ends with this
    // function.
    for (std::string_view f : reader.fields()) r.fields.emplace_back(f);
    records.push_back(std::move(r));
  }
  return records;
}

TEST(CsvReader, ReadsTheDialect) {
  const struct {
    std::string_view text;
    std::vector<Record> records;
  } cases[] = {
      {"", {}},
      {"\xEF\xBB\xBF", {}},
      {"a,b\n", {{1, {"a", "b"}}}},
      {"\xEF\xBB\xBF"
       "a,b",
       {{1, {"a", "b"}}}},
      {"a,b\r\n\r\nc,\r\n", {{1, {"a", "b"}}, {2, {""}}, {3, {"c", ""}}}},
      {"\"01\",\"win\",\"07\",\"350\",\"2\"\n", {{1, {"01", "win", "07", "350", "2"}}}},
      {"\"say \"\"hi\"\"\",\"\",\"\"\"\"", {{1, {"say \"hi\"", "", "\""}}}},
      {"\"two\nlines\",x\r\n\"a\r\nb\"\ny",
       {{1, {"two\nlines", "x"}}, {3, {"a\r\nb"}}, {5, {"y"}}}},
      // Blanks around a quoted field go, those of an unquoted one stay; a
      // quote inside an unquoted field and a CR inside a line are text.
      {" \"a,b\" \t, c \n", {{1, {"a,b", " c "}}}},
      {"5\"2,x\r,y\r", {{1, {"5\"2", "x\r", "y"}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(readAll(c.text), c.records) << c.text;
}

TEST(CsvReader, AFaultCostsItsRecordAndReadingGoesOnAtTheNextLine) {
  const struct {
    std::string_view text;
    bool singleLine;
    std::vector<Record> records;
  } cases[] = {
      {"\"ab\"c,d\nnext",
       false,
       {{1, {"! text after a closing quote | \"ab\"c,d"}}, {2, {"next"}}}},
      {"\"a\nb\"x,y\nc", false, {{1, {"! text after a closing quote | \"a\nb\"x,y"}}, {3, {"c"}}}},
      {"a,\"open\nb,c\n", false, {{1, {"! a quote not closed | a,\"open"}}, {2, {"b", "c"}}}},
      // A line-based file: the stray quote takes its line only.
      {"a,\"open\r\nb,\"c\"\n",
       true,
       {{1, {"! a quote not closed on its line | a,\"open"}}, {2, {"b", "c"}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(readAll(c.text, c.singleLine), c.records) << c.text;
}

TEST(CsvReader, NoRecordGoesPastItsLimits) {
  const CsvLimits limits{.maxFields = 3, .maxRecordBytes = 8};
  const struct {
    std::string_view text;
    std::vector<Record> records;
  } cases[] = {
      {"a,b,c\n1234567\n", {{1, {"a", "b", "c"}}, {2, {"1234567"}}}},
      {"a,b,c,d\ne", {{1, {"! more than 3 fields | a,b,c,d"}}, {2, {"e"}}}},
      {"123456789\nab", {{1, {"! a record of more than 8 bytes | 123456789"}}, {2, {"ab"}}}},
      {"\"1\n2\n3\n4\n5\"\nab",
       {{1, {"! a record of more than 8 bytes | \"1"}},
        {2, {"2"}},
        {3, {"3"}},
        {4, {"4"}},
        {5, {"5\""}},
        {6, {"ab"}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(readAll(c.text, false, limits), c.records) << c.text;
}

TEST(CsvWriter, WritesWhatTheReaderReadsBack) {
  // The byte order mark stands apart from "bom" because a hex escape takes in every hex digit
  // after it, and b is one. As the first field it must be written quoted, or the reader would drop
  // it as the mark of the text.
  const std::vector<std::vector<std::string>> records = {
      {"\xEF\xBB\xBF"
       "bom"},
      {"plain", "", "a,b", "say \"hi\"", "two\nlines", "cr\r", " blanks ", "\"", ","},
      {""},
      {"01", "win"},
  };
  std::string text;
  CsvWriter csv(text);
  for (const auto& r : records) {
    for (const std::string& f : r) csv.field(f);
    csv.endRecord();
  }
  csv.field("x").number(-42).endRecord();
  csv.record({"header", "line"});
  EXPECT_EQ(
      text,
      "\"\xEF\xBB\xBF"
      "bom\"\nplain,,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\", blanks ,\"\"\"\",\",\"\n"
      "\n01,win\nx,-42\nheader,line\n");
  std::vector<Record> expected = {{1, records[0]}, {2, records[1]},   {4, records[2]},
                                  {5, records[3]}, {6, {"x", "-42"}}, {7, {"header", "line"}}};
  EXPECT_EQ(readAll(text), expected);
}

}  // namespace
}  // namespace tavi

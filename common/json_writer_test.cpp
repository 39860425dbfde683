/*
 * Compares the complete text with literals, so that a stray comma, space or line break fails the
 * test. The first test mixes the layouts in one document; the second covers the forms of numbers
 * and the escapes of strings.
 */
#include "common/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavi {
namespace {

TEST(JsonWriter, LaysOutBlocksAndLinesAsTold) {
  std::string text;
  JsonWriter json(text);
  json.beginObject(JsonWriter::kBlock);
  json.key("races").integer(4);
  json.key("all").beginObject().key("races").integer(4).key("rate").number(0.25).endObject();
  // sameLine() holds for one member only: "by_course" is back on a line of its own.
  json.key("from").string("9505").sameLine().key("to").string("");
  json.key("by_course").beginArray(JsonWriter::kBlock);
  json.beginObject().key("key").string("05").key("ci").beginArray().number(0.1).number(2);
  json.endArray().endObject();
  json.beginObject().endObject();
  json.endArray();
  // Closing the empty block must undo its indentation, or "model" would stand six spaces in
  // instead of four.
  json.key("returns").beginObject(JsonWriter::kBlock).key("none").beginArray(JsonWriter::kBlock);
  json.endArray().key("model").null().endObject();
  json.endObject();
  EXPECT_EQ(text,
            "{\n"
            "  \"races\": 4,\n"
            "  \"all\": {\"races\": 4, \"rate\": 0.25},\n"
            "  \"from\": \"9505\", \"to\": \"\",\n"
            "  \"by_course\": [\n"
            "    {\"key\": \"05\", \"ci\": [0.1, 2]},\n"
            "    {}\n"
            "  ],\n"
            "  \"returns\": {\n"
            "    \"none\": [],\n"
            "    \"model\": null\n"
            "  }\n"
            "}");
}

TEST(JsonWriter, WritesValuesJsonCanHold) {
  const struct {
    double value;
    std::string_view text;
  } numbers[] = {
      {0, "0"},
      {-0.5, "-0.5"},
      {1.0 / 3, "0.333333"},
      {1e-7, "1e-07"},
      {1234567, "1.23457e+06"},
      {std::nan(""), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& n : numbers) {
    std::string text;
    // A temporary writer is enough, as the text is complete as soon as the call returns.
    JsonWriter(text).number(n.value);
    EXPECT_EQ(text, n.text) << n.value;
  }
  std::string text;
  JsonWriter(text).beginArray().string("a\"b\\c\n\x01").integer(-12).endArray();
  EXPECT_EQ(text, "[\"a\\\"b\\\\c\\u000a\\u0001\", -12]");
}

}  // namespace
}  // namespace tavi

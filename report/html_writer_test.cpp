/*
 * Checks the writer's escaping, tag forms and number format against whole output strings, so that
 * a changed quote or line end fails too.
 */
#include "report/html_writer.h"

#include <gtest/gtest.h>

namespace tavi::report {
namespace {

TEST(HtmlWriterTest, EscapesEveryMarkupCharacter) {
  // The "&amp;" case shows that the input counts as plain text: what looks escaped already is
  // escaped again.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"サニータイガー", "サニータイガー"},
      {"<b>", "&lt;b&gt;"},
      {"A&B", "A&amp;B"},
      {"&amp;", "&amp;amp;"},
      {"\"q\" 'a'", "&quot;q&quot; &#39;a&#39;"},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(escapeHtml(text), escaped) << text;
}

TEST(HtmlWriterTest, TextsAndAttributeValuesAreEscapedTagsAreNot) {
  HtmlWriter html;
  html.open("p", {{"title", "a\"><script>"}}).text("<i>&").element("b", "x<y").close();
  // The svg is closed before br is written, so rect ends in "/>" and br in ">".
  html.open("svg").empty("rect", {{"width", "3"}}).close();
  html.empty("br");
  EXPECT_EQ(html.str(),
            "<p title=\"a&quot;&gt;&lt;script&gt;\">&lt;i&gt;&amp;<b>x&lt;y</b></p>\n"
            "<svg><rect width=\"3\"/></svg>\n<br>");
}

TEST(HtmlWriterTest, SvgNumbers) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"}, {12, "12"}, {12.34, "12.3"}, {-0.04, "0"}, {-2.5, "-2.5"}, {149.96, "150"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(svgNumber(value), text) << value;
}

}  // namespace
}  // namespace tavi::report

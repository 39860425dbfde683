// Writing HTML and inline SVG: elements opened and closed on a stack, every
// text and attribute value escaped on the way in, so a name from a file
// (a horse called "<b>&Co") always shows as itself. Only the page's own
// fixed markup (the style sheet) goes in unescaped, through raw().
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavi::report {

/// `text` with & < > " ' replaced by character references: safe as element
/// content and as a quoted attribute value. The bytes are copied otherwise
/// unchanged (the text is UTF-8).
std::string escapeHtml(std::string_view text);

/// A number for an SVG coordinate or length: at most one decimal, no
/// trailing ".0", "." as the point whatever the locale.
std::string svgNumber(double value);

/// One attribute; its value is escaped when written.
using Attribute = std::pair<std::string_view, std::string>;
using Attributes = std::initializer_list<Attribute>;

class HtmlWriter {
 public:
  /// Writes "<tag attrs>" and keeps the tag open until close().
  HtmlWriter& open(std::string_view tag, Attributes attributes = {});
  /// Closes the innermost open element. REQUIRES: one is open.
  HtmlWriter& close();
  /// open, text, close.
  HtmlWriter& element(std::string_view tag, Attributes attributes, std::string_view text);
  HtmlWriter& element(std::string_view tag, std::string_view text) {
    return element(tag, {}, text);
  }
  /// An element without content: "<tag attrs>" in HTML ("br"), "<tag
  /// attrs/>" inside SVG ("rect", "line").
  HtmlWriter& empty(std::string_view tag, Attributes attributes = {});
  /// Escaped text.
  HtmlWriter& text(std::string_view text);
  /// Markup of the page's own, written as it is.
  HtmlWriter& raw(std::string_view markup);

  /// The document so far. REQUIRES: every element is closed.
  const std::string& str() const;

 private:
  void writeTag(std::string_view tag, Attributes attributes);
  std::string out_;
  std::vector<std::string> open_;
  std::size_t svgDepth_ = 0;
};

}  // namespace tavi::report

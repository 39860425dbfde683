/*
 * Builds HTML and inline SVG into one string, with a stack of open tag names deciding what the
 * next close() writes. open() and empty() share writeTag(), which escapes attribute values; text()
 * escapes content and raw() copies markup through. A count of open svg elements picks the form of
 * an empty element.
 */
#include "report/html_writer.h"

#include <cassert>
#include <charconv>
#include <cmath>

namespace tavi::report {

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string svgNumber(double value) {
  // Rounding comes before printing: 12.34 becomes 12.3, and 149.96 becomes 150.0, which loses its
  // ".0" below.
  double rounded = std::round(value * 10) / 10;
  if (rounded == 0) rounded = 0;  // no "-0"
  char buffer[32];
  // A value too long for the 32 bytes gives an error code, and the text is then empty instead of a
  // partial number.
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 1);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

void HtmlWriter::writeTag(std::string_view tag, Attributes attributes) {
  out_ += '<';
  out_ += tag;
  for (const Attribute& a : attributes) {
    out_ += ' ';
    out_ += a.first;
    out_ += "=\"";
    out_ += escapeHtml(a.second);
    out_ += '"';
  }
}

HtmlWriter& HtmlWriter::open(std::string_view tag, Attributes attributes) {
  writeTag(tag, attributes);
  out_ += '>';
  open_.emplace_back(tag);
  // A count, not a flag, so that an svg inside another one leaves the writer in SVG form until the
  // outer one closes.
  if (tag == "svg") ++svgDepth_;
  return *this;
}

HtmlWriter& HtmlWriter::close() {
  assert(!open_.empty());
  if (open_.back() == "svg") --svgDepth_;
  out_ += "</" + open_.back() + ">";
  // A line end after block-level elements keeps the source readable
  // without changing what is shown.
  if (open_.back() == "tr" || open_.back() == "section" || open_.back() == "table" ||
      open_.back() == "svg" || open_.back() == "p" || open_.back().starts_with("h"))
    out_ += '\n';
  open_.pop_back();
  return *this;
}

HtmlWriter& HtmlWriter::element(std::string_view tag, Attributes attributes,
                                std::string_view content) {
  open(tag, attributes);
  text(content);
  return close();
}

HtmlWriter& HtmlWriter::empty(std::string_view tag, Attributes attributes) {
  writeTag(tag, attributes);
  // Inside SVG only "/>" ends an element that has no end tag; an HTML void element such as br
  // needs none.
  out_ += svgDepth_ > 0 ? "/>" : ">";
  return *this;
}

HtmlWriter& HtmlWriter::text(std::string_view content) {
  out_ += escapeHtml(content);
  return *this;
}

HtmlWriter& HtmlWriter::raw(std::string_view markup) {
  out_ += markup;
  return *this;
}

const std::string& HtmlWriter::str() const {
  assert(open_.empty());
  return out_;
}

}  // namespace tavi::report

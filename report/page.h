// The frame every report page shares: the document head with its one inline
// style sheet (a Japanese font first, a generic family last; narrow screens
// and print), and the end of the document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/html_writer.h"

namespace tavi::report {

/// The font stack of every page.
extern const std::string_view kFontStack;

/// A link to another page of the drive's pages.
struct PageLink {
  std::string label;  // "一覧"
  std::string href;   // relative to the page: "INDEX.html", "../drive/TAVI/DATA/INDEX.html"
};

/// The links to the other pages, as a row of buttons; nothing without links.
void writePageLinks(HtmlWriter& html, const std::vector<PageLink>& links);

/// Writes the doctype, the head with `title` and the style sheet, and opens
/// the body. End with endPage().
void beginPage(HtmlWriter& html, std::string_view title);
void endPage(HtmlWriter& html);

}  // namespace tavi::report

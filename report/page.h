// The frame every report page shares: the document head with its one inline
// style sheet (a Japanese font first, a generic family last; narrow screens
// and print), and the end of the document.
#pragma once

#include <string_view>

#include "report/html_writer.h"

namespace tavi::report {

/// The font stack of every page.
extern const std::string_view kFontStack;

/// Writes the doctype, the head with `title` and the style sheet, and opens
/// the body. End with endPage().
void beginPage(HtmlWriter& html, std::string_view title);
void endPage(HtmlWriter& html);

}  // namespace tavi::report

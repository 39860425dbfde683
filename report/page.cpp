/*
 * Writes what surrounds the content of a page: doctype, head and style sheet before it, the
 * closing tags after it. beginPage leaves two elements, html and body, open on the writer's stack,
 * and endPage closes whatever two are innermost. A caller therefore has to close each element of
 * its own before endPage, or the wrong ones are closed. writePageLinks leaves the stack as it
 * found it and belongs between the two calls.
 */
#include "report/page.h"

#include <string>

namespace tavi::report {

// A const at namespace scope is local to its source file by default; the extern declaration in the
// header is what lets other files link to this one.
const std::string_view kFontStack =
    "\"IPAPGothic\", \"IPAGothic\", \"Noto Sans CJK JP\", \"Hiragino Kaku Gothic ProN\", "
    "\"Yu Gothic\", Meiryo, sans-serif";

namespace {

// Colours: the top runner gold, the combinations blue, hits green.
constexpr std::string_view kStyle = R"(
*{box-sizing:border-box}
body{margin:0 auto;max-width:72rem;padding:.5rem;color:#1a1a1a;background:#fff;line-height:1.35}
h1{font-size:1.3rem;margin:.3rem 0}
h2{font-size:1.1rem;margin:0;display:flex;flex-wrap:wrap;gap:.2rem .6rem;align-items:baseline}
h3{font-size:1rem;margin:.8rem 0 .3rem}
a{color:#0b4f9c}
.sub{color:#555;font-size:.9rem}
nav{display:flex;flex-wrap:wrap;gap:.3rem;margin:.5rem 0}
nav a{padding:.15rem .45rem;border:1px solid #bbb;border-radius:.3rem;text-decoration:none}
section.race{border-top:2px solid #333;margin:1rem 0;padding-top:.4rem;break-inside:avoid}
.marks{margin:.3rem 0;display:flex;flex-wrap:wrap;gap:.3rem;align-items:center}
.pair{display:inline-block;padding:.05rem .4rem;border:1px solid #7aa7d8;border-radius:.3rem;background:#eaf2fb}
.pair.hit{background:#cdeccd;border-color:#2e8b2e;font-weight:bold}
.note{background:#fff6d6;border-left:4px solid #d9a400;padding:.3rem .5rem;margin:.3rem 0}
.hitnote{background:#e3f5e3;border-left:4px solid #2e8b2e;padding:.3rem .5rem;margin:.3rem 0}
.scroll{overflow-x:auto}
table{border-collapse:collapse;font-size:.85rem}
th,td{border-bottom:1px solid #ddd;padding:.2rem .35rem;text-align:left;vertical-align:top;white-space:nowrap}
th{background:#f0f0f0;font-weight:normal}
td.num,th.num{text-align:right}
tr.top td{background:#fff3cc}
tr.combo td.mark{color:#0b4f9c}
td.name{font-weight:bold}
td.name small{display:block;font-weight:normal;color:#555}
td.past small{display:block;color:#555}
td.finish{font-weight:bold;text-align:center}
td.win{background:#cdeccd}
td.record{white-space:pre;font-family:monospace}
tr.total th{font-weight:bold}
svg{display:block}
svg text{font-family:inherit}
.legend{font-size:.85rem;border:1px solid #ccc;padding:.3rem .6rem;margin:.5rem 0}
.legend summary{cursor:pointer}
.legend dl{display:grid;grid-template-columns:max-content 1fr;gap:.15rem .8rem;margin:.3rem 0}
.legend dt{font-weight:bold}
.legend dd{margin:0}
.charts{display:flex;flex-wrap:wrap;gap:1rem}
figure{margin:.3rem 0}
figcaption{font-size:.9rem;font-weight:bold}
svg{max-width:100%;height:auto}
@media (max-width:40rem){body{padding:.25rem}table{font-size:.78rem}
 th,td{white-space:normal}
 table.runners,table.runners tbody{display:block}
 table.runners tr{display:flex;flex-wrap:wrap;align-items:center;border-bottom:1px solid #ccc;padding:.15rem 0}
 table.runners tr.head{display:none}
 table.runners td{border:0}
 table.runners td.past{flex:1 1 100%;padding:.05rem .35rem .05rem 1.6rem}
 table.runners td.past::before{content:attr(data-when) "\3000";color:#555;font-size:.72rem}
 table.index .sheet{display:none}
 table.tally,table.tally tbody{display:block}
 table.tally tr{display:flex;flex-wrap:wrap;align-items:baseline;border-bottom:1px solid #ccc;padding:.15rem 0}
 table.tally tr.head{display:none}
 table.tally td,table.tally th{border:0}
 table.tally td.record{flex:1 1 100%}
 table.tally td.num[data-head]::before{content:attr(data-head) " ";color:#555;font-size:.72rem}}
@media print{nav{display:none}.scroll{overflow:visible}body{max-width:none}
 *{-webkit-print-color-adjust:exact;print-color-adjust:exact}
 a{color:inherit;text-decoration:none}tr{break-inside:avoid}}
)";

}  // namespace

void beginPage(HtmlWriter& html, std::string_view title) {
  // Goes through raw() because a doctype has no end tag and must not land on the stack. The writer
  // should be empty here, as the doctype has to come first.
  html.raw("<!DOCTYPE html>\n");
  html.open("html", {{"lang", "ja"}});
  html.open("head");
  // Browsers look for the charset near the start of the document, so it precedes the title, which
  // may hold Japanese.
  html.empty("meta", {{"charset", "utf-8"}});
  // Without this, phones lay the page out at a desktop width and the 40rem rules of the style
  // sheet do not apply.
  html.empty("meta", {{"name", "viewport"}, {"content", "width=device-width, initial-scale=1"}});
  html.element("title", title);
  html.open("style");
  // Browsers do not decode character references inside a style element, so the quotes around the
  // font names must stay unescaped. The body rule in kStyle sets no font, so the two rules add up.
  html.raw("body{font-family:" + std::string(kFontStack) + "}");
  html.raw(kStyle);
  html.close();
  html.close();
  html.raw("\n");
  // Stays open for the caller's content.
  html.open("body");
}

void writePageLinks(HtmlWriter& html, const std::vector<PageLink>& links) {
  // An empty nav would still take up its margins.
  if (links.empty()) return;
  html.open("nav", {{"class", "pages"}});
  for (const PageLink& link : links) html.element("a", {{"href", link.href}}, link.label);
  html.close();
}

void endPage(HtmlWriter& html) {
  html.close();  // body
  html.close();  // html
  html.raw("\n");
}

}  // namespace tavi::report

#!/usr/bin/env python3
"""The report pages of a generated world, opened in a real browser.

Makes a sample world, runs predict, bets and results for every day, writes
the report pages (a sheet's page, the index and the evaluation), and opens each page in headless Chromium once, taking the
DOM and a screenshot in the same start; the sheet's page and the index also
at a phone's width of 390 px, where nothing may be wider than the window. Checks that the browser logged no
error of the page, that the DOM holds every race and runner of the sheet and
nothing to fetch, and that the screenshot shows the page (not a blank one),
bars included. The screenshots stay in --out for a person to look at.

Chromium is the --chromium argument, else $TAVI_CHROMIUM, else chromium on
PATH; without one the test is skipped (exit 77). A Japanese font must be
installed, or every Japanese character shows as an empty box.
"""
import argparse
import html
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SKIP = 77
BAR_BLUE = (0x4A, 0x7F, 0xC1)  # the index bars of the sheet page
TOP_GOLD = (0xD0, 0x8C, 0x00)  # the top runner's bar


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        fail("%s exited %d\n%s%s" % (" ".join(args), result.returncode, result.stdout,
                                     result.stderr))
    return result.stdout


def find_chromium(given):
    for candidate in (given, os.environ.get("TAVI_CHROMIUM"), shutil.which("chromium"),
                      shutil.which("chromium-browser")):
        if candidate and shutil.which(candidate):
            return shutil.which(candidate)
    return None


def png_pixels(path):
    """Width, height and rows of (r, g, b) tuples of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is no PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    width, height, depth, colour = header[0], header[1], header[2], header[3]
    if depth != 8 or colour not in (2, 6):
        fail("%s: unexpected PNG format (depth %d, colour type %d)" % (path, depth, colour))
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            upper_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - upper_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else upper_left
                line[i] = (line[i] + predictor) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def colour_counts(path):
    width, height, rows = png_pixels(path)
    counts = {}
    for row in rows:
        for pixel in row:
            counts[pixel] = counts.get(pixel, 0) + 1
    return width * height, counts


def open_in_browser(chromium, page, screenshot, size, extra=()):
    """The DOM and the browser's log of one start on the page."""
    profile = tempfile.mkdtemp(prefix="tavi-chromium-")
    args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + profile, "--enable-logging=stderr", "--v=0",
            "--window-size=" + size, "--screenshot=" + screenshot, "--dump-dom"] + list(extra)
    # Chromium will not start as root with its sandbox; the users are not root.
    if os.geteuid() == 0:
        args.append("--no-sandbox")
    args.append("file://" + os.path.abspath(page))
    try:
        result = subprocess.run(args, capture_output=True, text=True, timeout=120)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    if result.returncode != 0:
        fail("chromium exited %d on %s\n%s" % (result.returncode, page, result.stderr))
    return result.stdout, result.stderr


def page_errors(log):
    """The log lines that tell of a fault of the page, not of the machine
    (no D-Bus here)."""
    errors = []
    for line in log.splitlines():
        if ":CONSOLE" in line or "net::ERR" in line or "Failed to load" in line:
            errors.append(line)
        elif ":ERROR:" in line and ":ERROR:dbus/" not in line:
            errors.append(line)
    return errors


def check_page(chromium, page, screenshot, size, expected_texts):
    dom, log = open_in_browser(chromium, page, screenshot, size)
    errors = page_errors(log)
    if errors:
        fail("the browser logged errors on %s:\n%s" % (page, "\n".join(errors)))
    if not dom.lstrip().lower().startswith("<!doctype html>") and "<html" not in dom:
        fail("no DOM of " + page)
    # Self-contained: nothing to load, no script.
    for pattern in (r"<script", r"<link", r"\ssrc=", r"url\(", r"https?://"):
        if re.search(pattern, dom, re.IGNORECASE):
            fail("%s refers to something outside it: %s" % (page, pattern))
    text = html.unescape(dom)
    missing = [t for t in expected_texts if t not in text]
    if missing:
        fail("%s lacks %d expected texts, e.g. %r" % (page, len(missing), missing[:5]))
    if not os.path.exists(screenshot):
        fail("no screenshot of " + page)
    total, counts = colour_counts(screenshot)
    background = max(counts, key=counts.get)
    drawn = total - counts[background]
    if drawn < total // 50 or len(counts) < 8:
        fail("the screenshot of %s is blank: %d of %d pixels drawn, %d colours"
             % (page, drawn, total, len(counts)))
    return counts


# Added to a copy of a page only: measures, once the page is laid out,
# which elements reach past the width of its window and tells the frame
# around it (a window of the browser cannot be as narrow as a phone; a
# frame can).
MEASURE = """<script>
addEventListener('load', function () {
  // The width inside a scroll bar, where the bar takes room.
  var width = document.documentElement.clientWidth, wide = [];
  document.querySelectorAll('body *').forEach(function (e) {
    var r = e.getBoundingClientRect();
    if (r.width > 0 && (r.right > width + 0.5 || r.left < -0.5))
      wide.push(e.tagName + '.' + e.className + ' ' + Math.round(r.left) + '..' + Math.round(r.right));
  });
  parent.postMessage({width: window.innerWidth, wide: wide.length + ' ' + wide.slice(0, 5).join(' | ')}, '*');
});
</script>"""

FRAME = """<!DOCTYPE html><html><body style="margin:0">
<iframe src="%s" style="border:0;width:%dpx;height:844px"></iframe>
<script>
addEventListener('message', function (m) {
  document.body.setAttribute('data-window', String(m.data.width));
  document.body.setAttribute('data-too-wide', m.data.wide);
});
</script></body></html>"""


def check_fits(chromium, page, out, name, width):
    """The page in a frame of a phone's width: a screenshot of it, and
    nothing on it wider than the frame."""
    base = os.path.splitext(page)[0]
    with open(page, encoding="utf-8") as f:
        text = f.read()
    with open(base + ".measure.html", "w", encoding="utf-8") as f:
        f.write(text.replace("</body>", MEASURE + "</body>"))
    with open(base + ".frame.html", "w", encoding="utf-8") as f:
        f.write(FRAME % (os.path.basename(base) + ".measure.html", width))
    dom, _ = open_in_browser(chromium, base + ".frame.html", os.path.join(out, name + ".png"),
                             "%d,900" % (width + 120), ["--virtual-time-budget=10000"])
    for suffix in (".measure.html", ".frame.html"):
        os.remove(base + suffix)
    window = re.search(r'data-window="(\d+)"', dom)
    wide = re.search(r'data-too-wide="(\d+) ?([^"]*)"', dom)
    if not window or not wide:
        fail("no measurement of " + page)
    if int(window.group(1)) != width:
        fail("%s: the frame is %s px, not %d" % (page, window.group(1), width))
    if wide.group(1) != "0":
        fail("%s at %d px: %s elements wider than the window, e.g. %s"
             % (page, width, wide.group(1), html.unescape(wide.group(2))))


def sheet_races_and_runners(sheet_path):
    """The race ids and horse names of a sheet, read by its layout."""
    races, names = [], []
    with open(sheet_path, "rb") as f:
        for line in f.read().split(b"\r\n"):
            if line.startswith(b"R"):
                races.append('id="r%s"' % line[8:10].decode("ascii"))
            elif line.startswith(b"@"):
                names.append(line[6:24].decode("cp932").rstrip(" \u3000"))
    return races, names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavirune", required=True)
    parser.add_argument("--sample", required=True)
    parser.add_argument("--ktime", required=True)
    parser.add_argument("--chromium")
    parser.add_argument("--out", required=True, help="directory of the screenshots")
    options = parser.parse_args()

    chromium = find_chromium(options.chromium)
    if chromium is None:
        print("SKIP: no chromium (give --chromium or TAVI_CHROMIUM, or put it on PATH)")
        return SKIP
    fonts = subprocess.run(["fc-list", ":lang=ja"], capture_output=True, text=True).stdout
    if not fonts.strip():
        fail("no Japanese font is installed: every Japanese character would be an empty box")

    os.makedirs(options.out, exist_ok=True)
    drive = tempfile.mkdtemp(prefix="tavi-browser-")
    try:
        for d in ("TAVI/WORK", "TAVI/DATA", "TAVI/DOC", "JRA-VAN"):
            os.makedirs(os.path.join(drive, d))
        shutil.copy(options.ktime, os.path.join(drive, "TAVI", "KTIME.DAT"))
        open(os.path.join(drive, "TAVI", "BABA.DAT"), "wb").close()
        out = run([options.sample, "--drive", drive, "--seed", "3", "--days", "4"])
        codes = sorted(re.findall(r"(\d{7})\.LZH", " ".join(os.listdir(os.path.join(drive, "JRA-VAN")))))
        if len(codes) != 4:
            fail("the world has %d days: %s" % (len(codes), out))
        jobs = []
        for code in codes:
            jobs += ["predict", code, "bets", "H" + code, "results", code]
        run([options.tavirune, "--drive", drive] + jobs)
        last = "H" + codes[-1]
        run([options.tavirune, "--drive", drive, "report", last])
        run([options.tavirune, "--drive", drive, "report", "--index"])
        evaluation_page = os.path.join(drive, "evaluation.html")
        figures_file = os.path.join(drive, "evaluation.json")
        run([options.tavirune, "--drive", drive, "evaluate", "--html", evaluation_page,
             "--json", figures_file])
        figures = json.load(open(figures_file))

        data = os.path.join(drive, "TAVI", "DATA")
        races, names = sheet_races_and_runners(os.path.join(data, last + ".DAT"))
        if len(races) < 6 or len(names) < 50:
            fail("the sheet holds too little: %d races, %d runners" % (len(races), len(names)))
        counts = check_page(chromium, os.path.join(data, last + ".html"),
                            os.path.join(options.out, "sheet.png"), "1000,1400", races + names)
        if counts.get(BAR_BLUE, 0) < 500 or counts.get(TOP_GOLD, 0) < 100:
            fail("the sheet page shows no index bars")
        check_page(chromium, os.path.join(data, "INDEX.html"),
                   os.path.join(options.out, "index.png"), "800,400",
                   ['href="H%s.html"' % code for code in codes])
        # On a phone: the legend closed, the past races below each runner's
        # line, the class in words beside its code, and nothing wider than
        # the window on the sheet's page or the index.
        sheet_dom = open(os.path.join(data, last + ".html"), encoding="utf-8").read()
        if '<details class="legend">' not in sheet_dom:
            fail("the legend of the sheet page is not closed by default")
        if not re.search(r"<span>[A-D][1-7] (新馬|未出走|未勝利|\d+万下|オープン)", sheet_dom):
            fail("the sheet page shows no class in words")
        check_fits(chromium, os.path.join(data, last + ".html"), options.out, "sheet-390", 390)
        check_fits(chromium, os.path.join(data, "INDEX.html"), options.out, "index-390", 390)
        # The figures of the job's JSON, and every chart with its axis labels.
        all_races = figures["all"]
        expected = ["予想の成績", "評価したレース %d / %d" % (figures["evaluated"], figures["races"]),
                    "%.1f%%" % (100 * all_races["top_win_rate"]),
                    "%.1f%%" % (100 * all_races["random_pair_rate"]),
                    "指数差（1位−2位）別の的中率", "頭数別の的中率", "勝ち馬の順位（レース数）",
                    "シーズンの的中率の推移", "月別の的中率", "開催月", "的中率", "レース数", "開催日",
                    "ランダム"]
        counts = check_page(chromium, evaluation_page, os.path.join(options.out, "evaluation.png"),
                            "1000,1900", expected)
        if counts.get(BAR_BLUE, 0) < 500 or counts.get(TOP_GOLD, 0) < 200:
            fail("the evaluation page shows no bars")
        # The tally by jockey: the total's record as the data service prints
        # it, the table's heads, its links to the other pages, on a phone too.
        tally_page = os.path.join(data, "TALLY-JOCKEY.html")
        tally_file = os.path.join(drive, "tally.json")
        run([options.tavirune, "--drive", drive, "tally", "jockey", "--html", tally_page,
             "--json", tally_file])
        total = json.load(open(tally_file))["total"]
        width = max(4, len(str(total["starts"])))
        record = "-".join(str(total[k]).rjust(width) for k in ("first", "second", "third", "others"))
        record += "/" + str(total["starts"]).rjust(width)
        tally_dom = open(tally_page, encoding="utf-8").read()
        if record not in tally_dom:
            fail("the tally page has not the total's record " + record)
        check_page(chromium, tally_page, os.path.join(options.out, "tally.png"), "1000,1400",
                   ["集計: jockey", "着別度数", "勝率", "連対率", "複勝率", "単勝回収率",
                    "複勝回収率", 'href="INDEX.html"'])
        check_fits(chromium, tally_page, options.out, "tally-390", 390)
    finally:
        shutil.rmtree(drive, ignore_errors=True)
    print("browser test passed; screenshots in " + options.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())

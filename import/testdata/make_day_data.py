"""Writes a small day of JRA-VAN files (JRA#UMAJ.DAT, JRA#DEN1.DAT,
JRA#KISI.DAT) into the directory given as the only argument. Used by
make_fixtures.sh to build 9505075.LZH and KISI.LZH; the import tests know
these contents.

Three horses, two races, two jockeys:
  race 1: course 05, race type 11, condition code 1 "999" (class A7),
          runners 95100001 (jockey 0001) and 95100002 (jockey 0002)
  race 2: course 05, race type 13, condition code 2 "005" (class C1),
          runners 95100003 (jockey 0099, not in the jockey file) and 95100001
"""
import sys, os

def sj(text, width):
    b = text.encode("cp932")
    assert len(b) <= width
    return b + b" " * (width - len(b))

def past_block(h, k):
    # 136 bytes, fields at their offsets, skipped bytes are "-"
    b = bytearray(b"-" * 136)
    def put(off, val):
        b[off:off + len(val)] = val
    put(0, b"%02d" % (k + 3))           # course
    put(2, b"94")                       # year
    put(4, b"%d" % k)                   # spare1
    put(5, b"S")                        # spare2
    put(6, b"T%d" % h)                  # spare3
    put(10, b"%02d%02d" % (k, 10 + h))  # date
    put(17, b"%d" % (1200 + 200 * k))   # distance
    put(21, b"%d" % (10 + k))           # track
    put(75, b"G%d" % k)                 # tag
    put(80, b"1%d%d%d" % (h, k, 5))     # time
    put(84, b"5%d%d" % (h, k))          # weight carried
    put(90, b"SPARE4-%d" % k)           # spare4
    put(98, b"S5%d" % k)                # spare5
    put(101, b"F%d%d" % (h, k))         # figure
    return bytes(b)

def horse(h, name):
    r = b"951%05d" % h + b"." + sj(name, 36) + b"-" * 592
    for k in range(1, 6):
        r += past_block(h, k)
    r += b"-" * 506 + b"\r\n"
    assert len(r) == 1825
    return r

def entry(bracket, horse_id, weight, jockey):
    e = bracket + horse_id + b"--" + weight + jockey + b"-----"
    assert len(e) == 23
    return e

def race(number, name, race_type, conds, runners):
    r = b"05" + b"95" + b"2" + b"4" + b"%02d" % number + b"0507" + b"." + b"1540"
    r += sj(name, 60) + b"..." + race_type + b"..." + b"A"
    r += b"".join(conds) + b"3200" + b"10" + b"A" + b"xy" + b"." * 61
    for e in runners:
        r += e
    r += b" " * 23 * (18 - len(runners))
    r += b"\r\n"
    assert len(r) == 584, len(r)
    return r

def jockey(code, name):
    r = code + b"......." + sj(name, 32) + b"-" * 1020 + b"\r\n"
    assert len(r) == 1065
    return r

out = sys.argv[1]
with open(os.path.join(out, "JRA#UMAJ.DAT"), "wb") as f:
    f.write(horse(1, "サクラスター") + horse(2, "ビワハヤヒデ") + horse(3, "ライスシャワー"))
with open(os.path.join(out, "JRA#DEN1.DAT"), "wb") as f:
    f.write(race(11, "天皇賞", b"11", [b"999", b"000", b"000", b"000"],
                 [entry(b"1", b"95100001", b"580", b"0001"),
                  entry(b"2", b"95100002", b"580", b"0002")]))
    f.write(race(12, "特別", b"13", [b"701", b"005", b"009", b"015"],
                 [entry(b"3", b"95100003", b"550", b"0099"),
                  entry(b"4", b"95100001", b"560", b"0001")]))
with open(os.path.join(out, "JRA#KISI.DAT"), "wb") as f:
    f.write(jockey(b"0001", "武豊") + jockey(b"0002", "岡部幸雄"))

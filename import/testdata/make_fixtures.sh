#!/bin/sh
# Rebuilds the LZH fixtures of the import and LHA command tests.
#
# The archives are written by jlha (Debian package jlha-utils), an LHA writer
# independent of the liblhasa reader that the LHA command uses. The damaged
# and odd archives are made from jlha output by patching bytes (python3).
# The output is deterministic: fixed contents, fixed time stamps, TZ=UTC.
#
# Usage: import/testdata/make_fixtures.sh   (from anywhere; writes beside itself)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC
stamp='1995-05-07 12:00:00'

cd "$work"

# --- Members of the method and header-level archives ----------------------
mkdir sub
i=1
while [ $i -le 100 ]; do printf 'horse %03d data line ABCDEFGHIJ\r\n' $i; i=$((i + 1)); done >'JRA#UMAJ.DAT'
i=1
while [ $i -le 50 ]; do printf 'inner %03d\r\n' $i; i=$((i + 1)); done >sub/INNER.DAT
i=1
while [ $i -le 60 ]; do printf 'jockey %03d\r\n' $i; i=$((i + 1)); done >'jra#kisi.dat'
printf 'XX' >sub/XX
touch -d "$stamp" 'JRA#UMAJ.DAT' sub/INNER.DAT 'jra#kisi.dat' sub/XX sub

# jlha's option letters: a = add, 0/1/2 = header level, o5/o6/o7 = lh5/6/7,
# z = store (lh0).
for method in 5 6 7; do
  for level in 0 1 2; do
    jlha "a${level}o${method}q" "lh${method}_h${level}.lzh" 'JRA#UMAJ.DAT' sub/INNER.DAT 'jra#kisi.dat' >/dev/null
  done
done
jlha a1zq lh0_h1.lzh 'JRA#UMAJ.DAT' sub/INNER.DAT 'jra#kisi.dat' >/dev/null
# A stored directory entry "sub/" before its member.
jlha a2o5q with_dir.lzh sub/INNER.DAT >/dev/null
rm -f with_dir.lzh
jlha a2o5q with_dir.lzh sub >/dev/null
# Level 0 archive of one member sub\XX, patched below.
jlha a0zq xx_h0.lzh sub/XX >/dev/null

# --- The day's archive and the jockey archive -----------------------------
python3 "$here/make_day_data.py" "$work"
touch -d "$stamp" 'JRA#UMAJ.DAT' 'JRA#DEN1.DAT' 'JRA#KISI.DAT'
rm -f 9505075.LZH KISI.LZH
jlha a0o5q 9505075.LZH 'JRA#UMAJ.DAT' 'JRA#DEN1.DAT' >/dev/null
jlha a0o5q KISI.LZH 'JRA#KISI.DAT' >/dev/null

# --- Damaged and odd archives, patched from the ones above ----------------
python3 - "$work" <<'PY'
import sys, os
os.chdir(sys.argv[1])

def level01_headers(data):
    """Offsets of the level 0/1 headers, their header sizes and data sizes."""
    out, pos = [], 0
    while pos < len(data) and data[pos] != 0:
        hsize = data[pos]
        packed = int.from_bytes(data[pos + 7:pos + 11], "little")
        out.append((pos, hsize, packed))
        pos += 2 + hsize + packed  # at level 1 `packed` includes the extended headers
    return out

def fix_checksum(data, pos):
    hsize = data[pos]
    data[pos + 1] = sum(data[pos + 2:pos + 2 + hsize]) & 0xFF

# Truncated inside the compressed data of the second member.
d = bytearray(open("lh5_h1.lzh", "rb").read())
h = level01_headers(d)
second = h[1][0]
open("truncated.lzh", "wb").write(d[:second + 2 + h[1][1] + h[1][2] // 2])
# Truncated inside the header of the second member.
open("truncated_header.lzh", "wb").write(d[:second + 10])

# A stored member whose data no longer matches its CRC.
d = bytearray(open("lh0_h1.lzh", "rb").read())
pos, hsize, packed = level01_headers(d)[0]
d[pos + 2 + hsize + packed - 1] ^= 0x01  # last data byte of the first member
open("bad_crc.lzh", "wb").write(d)

# A method liblhasa cannot unpack (-lh9-).
d = bytearray(open("lh5_h0.lzh", "rb").read())
for pos, hsize, packed in level01_headers(d)[:1]:
    d[pos + 2:pos + 7] = b"-lh9-"
    fix_checksum(d, pos)
open("bad_method.lzh", "wb").write(d)

# A member stored as sub\.. (a parent-directory name).
d = bytearray(open("xx_h0.lzh", "rb").read())
pos = 0
name_len = d[pos + 21]
name = bytes(d[pos + 22:pos + 22 + name_len])
assert name.endswith(b"XX"), name
d[pos + 22 + name_len - 2:pos + 22 + name_len] = b".."
fix_checksum(d, pos)
open("dotdot.lzh", "wb").write(d)
PY

for f in lh5_h0 lh5_h1 lh5_h2 lh6_h0 lh6_h1 lh6_h2 lh7_h0 lh7_h1 lh7_h2 lh0_h1 \
  with_dir truncated truncated_header bad_crc bad_method dotdot; do
  cp "$f.lzh" "$here/$f.lzh"
done
cp 9505075.LZH KISI.LZH "$here/"
echo "fixtures written to $here"

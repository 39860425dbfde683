"""Writes the archives of the day-results tests beside itself: level-0
headers, members stored (-lh0-), one 0 byte at the end.

  DAY.LZH     jra#sei1.dat (two results records, races 01 and 02) after
              JRA#UMAJ.DAT; the results name is in lower case on purpose
  BADCRC.LZH  JRA#SEI1.DAT with a wrong CRC in its header
  NOSEI.LZH   JRA#UMAJ.DAT only
  CUT.LZH     JRA#SEI1.DAT of one record and half of another

Usage: python3 results/testdata/make_fixtures.py
"""
import os
import struct

RECORD_LENGTH = 1323


def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def member(name, data, crc=None):
    name = name.encode("ascii")
    crc = crc16(data) if crc is None else crc
    dos_time = (15 << 25) | (5 << 21) | (7 << 16) | (12 << 11)  # 1995-05-07 12:00
    body = (b"-lh0-" + struct.pack("<IIIBBB", len(data), len(data), dos_time, 0x20, 0, len(name))
            + name + struct.pack("<H", crc))
    return bytes([len(body), sum(body) & 0xFF]) + body + data


def record(race):
    r = bytearray(b"-" * RECORD_LENGTH)
    key = b"0595" + b"11" + b"%02d" % race + b"0507"
    r[0:len(key)] = key
    r[-2:] = b"\r\n"
    return bytes(r)


def write(name, members):
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), "wb") as f:
        f.write(b"".join(members) + b"\0")


horses = b"horse data\r\n" * 3
results = record(1) + record(2)
write("DAY.LZH", [member("JRA#UMAJ.DAT", horses), member("jra#sei1.dat", results)])
write("BADCRC.LZH", [member("JRA#SEI1.DAT", results, crc=crc16(results) ^ 1)])
write("NOSEI.LZH", [member("JRA#UMAJ.DAT", horses)])
write("CUT.LZH", [member("JRA#SEI1.DAT", results[: RECORD_LENGTH + RECORD_LENGTH // 2])])

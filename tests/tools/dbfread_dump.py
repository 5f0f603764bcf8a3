#!/usr/bin/python3
"""Dumps dBASE tables as read by dbfread, an independent reader, so that a
test can compare them with what our own reader sees.

Per table: one "FIELD name type length" line per descriptor, "COUNT n" with
the header's record count, then "LIVE" records and "DELETED" records, each in
file order, as "|"-joined hex of every value with trailing blanks and NULs
removed (the texts our reader hands out).
"""
import sys

from dbfread import DBF


def dump(path):
    table = DBF(path, raw=True, load=True, ignore_missing_memofile=True)
    print("TABLE", path.rsplit("/", 1)[-1])
    for f in table.fields:
        print("FIELD", f.name, f.type, f.length)
    print("COUNT", table.header.numrecords)
    for kind, records in (("LIVE", table.records), ("DELETED", table.deleted)):
        for record in records:
            print(kind, "|".join(v.rstrip(b"\0 ").hex() for v in record.values()))


if __name__ == "__main__":
    for p in sys.argv[1:]:
        dump(p)

#!/usr/bin/python3
"""Writes a code list of 60,000 rows of 10 columns, two of them dates under date formats of
their own (a fifth of all cells), with python3-xlwt:
    /usr/bin/python3 bench/xls/make_dated_workbook.py OUT.xls
compare.sh reads it with our reader and with xlrd: dates are the costliest cells to turn
into text.
"""

import datetime
import sys

import xlwt

ROWS = 60000


def main():
    out = sys.argv[1]
    wb = xlwt.Workbook(encoding="utf-8")
    sh = wb.add_sheet("Codes")
    day = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    moment = xlwt.easyxf(num_format_str="DD-MM-YYYY HH:MM")
    euro = xlwt.easyxf(num_format_str="#,##0.00")
    header = ["code", "omschrijving", "ingangsdatum", "bedrag", "status", "eenheid", "aantal",
              "gewijzigd", "categorie", "toelichting"]
    for c, text in enumerate(header):
        sh.write(0, c, text)
    start = datetime.date(2015, 1, 1)
    for r in range(1, ROWS):
        sh.write(r, 0, 100000 + r)
        sh.write(r, 1, "Omschrijving nummer %d" % r)
        sh.write(r, 2, start + datetime.timedelta(days=r % 4000), day)
        sh.write(r, 3, r * 1.25, euro)
        sh.write(r, 4, "actief" if r % 2 else "vervallen")
        sh.write(r, 5, ["uur", "dag", "week", "stuk"][r % 4])
        sh.write(r, 6, r % 97)
        sh.write(r, 7, datetime.datetime(2020, 1, 1, 6) + datetime.timedelta(hours=6 * r), moment)
        sh.write(r, 8, "C%02d" % (r % 40))
        sh.write(r, 9, "regel %d van de lijst" % r)
    wb.save(out)


if __name__ == "__main__":
    main()

"""Usage: xlsx_against_csv.py [--strict] WORKBOOK CSV [FIRST_NUMBER_COLUMN]
Reads an export's workbook with openpyxl and its CSV with the csv module and prints, as JSON,
the workbook's sheets, its rows and every cell where the two disagree (the CSV's quote before a
formula-like text taken off, as a spreadsheet shows it)."""
import csv
import datetime
import json
import sys

import re

import openpyxl

# Excel reads _xHHHH_ in a cell's text as the character HHHH; openpyxl leaves it as it is.
EXCEL_ESCAPE = re.compile("_x([0-9A-Fa-f]{4})_")


def as_excel_shows(value):
    if not isinstance(value, str):
        return value
    return EXCEL_ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), value)

NUMBERS = {"number", "correct", "seconds", "questions set", "Tests", "Success %"}
TIMES = {"test start", "local time"}
FORMULA_START = tuple("=+-@\t\r\n")


def shown(text):
    if len(text) > 1 and text[0] == "'" and text[1:].startswith(FORMULA_START):
        return text[1:]
    return text


def main(workbook_path, csv_path, numbers_from):
    with open(csv_path, newline="", encoding="utf-8", errors="strict") as f:
        table = list(csv.reader(f, strict=True))
    header = table[0]
    with open(workbook_path, "rb") as f:
        book = openpyxl.load_workbook(f)
    sheets = []
    rows = []
    problems = []
    for sheet in book.worksheets:
        sheets.append(sheet.title)
        cells = list(sheet.iter_rows())
        if [as_excel_shows(c.value) for c in cells[0]] != [shown(h) for h in header]:
            problems.append("%s: header %r" % (sheet.title, [c.value for c in cells[0]]))
        if sheet.freeze_panes != "A2":
            problems.append("%s: the header does not stay in view" % sheet.title)
        rows.extend(cells[1:])
    if len(rows) != len(table) - 1:
        problems.append("%d rows in the workbook, %d in the CSV" % (len(rows), len(table) - 1))
    for r, (xl, expected) in enumerate(zip(rows, table[1:]), start=2):
        if len(xl) != len(header):
            problems.append("row %d: %d cells" % (r, len(xl)))
            continue
        for c, (cell, text) in enumerate(zip(xl, expected)):
            where = "row %d %s" % (r, header[c])
            value = as_excel_shows(cell.value)
            if cell.data_type == "f":
                problems.append("%s: a formula %r" % (where, value))
            elif text == "":
                if value is not None:
                    problems.append("%s: %r for an empty field" % (where, value))
            elif header[c] in TIMES:
                if not isinstance(value, datetime.datetime) or not cell.is_date:
                    problems.append("%s: %r is not a time" % (where, value))
                    continue
                written = value.strftime("%Y-%m-%dT%H:%M:%S")
                if written != text[:19]:
                    problems.append("%s: %s for %s" % (where, written, text))
            elif header[c] in NUMBERS or c >= numbers_from:
                if cell.data_type != "n" or isinstance(value, bool) or float(text) != value:
                    problems.append("%s: %r for the number %s" % (where, value, text))
            elif cell.data_type != "s" or value != shown(text):
                problems.append("%s: %r (%s) for the text %r" % (where, value, cell.data_type, text))
    print(json.dumps({"sheets": sheets, "rows": len(rows), "problems": problems}, indent=1))
    return problems


if __name__ == "__main__":
    # --strict: exits 1 when the two disagree (for a test of its own).
    strict = "--strict" in sys.argv
    arguments = [a for a in sys.argv[1:] if a != "--strict"]
    found = main(arguments[0], arguments[1], int(arguments[2]) if len(arguments) > 2 else 1 << 30)
    sys.exit(1 if strict and found else 0)

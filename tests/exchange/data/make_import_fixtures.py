#!/usr/bin/python3
"""Makes the import fixtures written by programs that do not calculate
(openpyxl, xlwt) and by gnumeric. Run once, by hand, when a fixture changes
(gnumeric's ssconvert and python3-xlsxwriter are needed only here, installed by hand;
the files are committed):

    /usr/bin/python3 tests/exchange/data/make_import_fixtures.py

  openpyxl_dates.xlsx, xlwt_dates.xls   month-only formats, built-in East
      Asian formats (27, 32, 34, 35, 55) and serials outside the calendar.
      openpyxl and xlwt write no built-in format above 22 themselves, so
      those cells get a marker format that is then made the built-in one.
  openpyxl_formulas.xlsx, xlwt_formulas.xls, xlsxwriter_formulas.xlsx
      customers whose fields are
      formulas without results, all of a kind the program computes;
      formulas-gnumeric.csv is what gnumeric computes from the .xlsx (it
      takes the missing results of the .xls for empty texts).
      XlsxWriter stores 0 as every formula's result and asks for a full
      calculation on opening.
  openpyxl_formula_function.xlsx, xlwt_formula_function.xls,
  xlsxwriter_formula_function.xlsx   the same with one formula the program
      does not compute (a function).
  gnumeric_cut_string.xls   gnumeric's .xls of a sheet with a formula
      whose text result is too long for one record: gnumeric cuts it in the
      middle of a character.
"""
import os
import re
import subprocess
import tempfile
import zipfile

import openpyxl
import xlsxwriter
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))

# label, value, number format ("builtin N" for a built-in one)
DATE_ROWS = [
    ("mmmm", 45474, "mmmm"),
    ("mmm", 45474, "mmm"),
    ("m月", 45474, 'm"月"'),
    ("yyyy年m月", 45474, 'yyyy"年"m"月"'),
    ("builtin 27", 45474, "builtin 27"),
    ("builtin 32", 0.5729166666666666, "builtin 32"),
    ("builtin 34", 0.5729166666666666, "builtin 34"),
    ("builtin 35", 0.5732060185185185, "builtin 35"),
    ("builtin 55", 0.5729166666666666, "builtin 55"),
    ("before 1900", -5, "yyyy-mm-dd"),
    ("day 0", 0, "yyyy-mm-dd"),
    ("last day", 2958465, "yyyy-mm-dd"),
    ("after 9999", 2958466, "yyyy-mm-dd"),
    ("far after", 1e20, "yyyy-mm-dd hh:mm:ss"),
    ("negative time", -0.5, "hh:mm:ss"),
    ("long duration", 1e15, "[h]:mm:ss"),
    ("smallest", -106751991167301, "[h]:mm:ss"),  # its seconds pass the smallest 64-bit count
]


def marker(number_format):
    return "0.00\"builtin%s\"" % number_format.split()[1]


def make_dates():
    book = openpyxl.Workbook()
    sheet = book.active
    for row, (label, value, number_format) in enumerate(DATE_ROWS, 1):
        sheet.cell(row, 1, label)
        cell = sheet.cell(row, 2, value)
        cell.number_format = marker(number_format) if number_format.startswith("builtin") else number_format
    path = os.path.join(HERE, "openpyxl_dates.xlsx")
    book.save(path)
    # the markers made built-in: numFmtId of the marker replaced by N
    with zipfile.ZipFile(path) as zin:
        parts = {name: zin.read(name) for name in zin.namelist()}
    styles = parts["xl/styles.xml"].decode("utf-8")
    for found in re.finditer(r'<numFmt numFmtId="(\d+)" formatCode="0.00&quot;builtin(\d+)&quot;"\s*/>', styles):
        styles = styles.replace('numFmtId="%s"' % found.group(1), 'numFmtId="%s"' % found.group(2))
    styles = re.sub(r'<numFmt numFmtId="\d+" formatCode="0.00&quot;builtin\d+&quot;"\s*/>', "", styles)
    parts["xl/styles.xml"] = styles.encode("utf-8")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as zout:
        for name, data in parts.items():
            zout.writestr(name, data)

    book = xlwt.Workbook(encoding="utf-8")
    styles = book._Workbook__styles
    for _, _, number_format in DATE_ROWS:
        if number_format.startswith("builtin"):
            styles._num_formats[marker(number_format)] = int(number_format.split()[1])
    sheet = book.add_sheet("Sheet1")
    for row, (label, value, number_format) in enumerate(DATE_ROWS):
        sheet.write(row, 0, label)
        style = xlwt.XFStyle()
        style.num_format_str = marker(number_format) if number_format.startswith("builtin") else number_format
        sheet.write(row, 1, value, style)
    book.save(os.path.join(HERE, "xlwt_dates.xls"))


TITLES = ["公司名称", "地址一", "地址二", "地址三", "联络人", "电话", "手提", "传真", "备注", "电邮", "网址"]

# Customers whose name, person, telephone and e-mail are formulas of
# literals, &, + - * / and references to cells of the same sheet.
FORMULA_ROWS = [
    ['="宏图"&"贸易有限公司"', "深圳", None, None, '="陈"&"先生"', "=1234*10000+5678", None, None,
     "=\"欠款 \"&(100-20*2)/4", '="hongtu"&"@example.com"'],
    ["=B3&\"实业\"", "华南", None, None, "李小姐", "=F2+1", None, None, "=-F2&\"\"", "=LOWER(\"X\")"],
    ["普通公司", "=B3&\"分公司\"", None, None, "=E2", None, None, None, "=2.5*3", None],
]


def write_formula_rows(name, rows, function_row):
    """One .xlsx and one .xls of the titles and the rows; `function_row`
    (or None) adds a row whose name is a function call."""
    rows = [list(row) for row in rows]
    if function_row:
        rows.append(["=UPPER(\"abc\")", "外地"])
    book = openpyxl.Workbook()
    sheet = book.active
    for column, title in enumerate(TITLES, 1):
        sheet.cell(1, column, title)
    for r, row in enumerate(rows, 2):
        for c, value in enumerate(row, 1):
            if value is not None:
                sheet.cell(r, c, value)
    book.save(os.path.join(HERE, "openpyxl_%s.xlsx" % name))

    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    for column, title in enumerate(TITLES):
        sheet.write(0, column, title)
    for r, row in enumerate(rows, 1):
        for c, value in enumerate(row):
            if value is None:
                continue
            if isinstance(value, str) and value.startswith("="):
                sheet.write(r, c, xlwt.Formula(value[1:]))
            else:
                sheet.write(r, c, value)
    book.save(os.path.join(HERE, "xlwt_%s.xls" % name))

    book = xlsxwriter.Workbook(os.path.join(HERE, "xlsxwriter_%s.xlsx" % name))
    sheet = book.add_worksheet()
    for column, title in enumerate(TITLES):
        sheet.write_string(0, column, title)
    for r, row in enumerate(rows, 1):
        for c, value in enumerate(row):
            if value is None:
                continue
            if isinstance(value, str) and value.startswith("="):
                sheet.write_formula(r, c, value)
            else:
                sheet.write(r, c, value)
    book.close()


def gnumeric_csv(source, target):
    subprocess.run(["ssconvert", "--export-type=Gnumeric_stf:stf_csv", source, target],
                   check=True, stderr=subprocess.DEVNULL)


def make_formulas():
    rows = [row[:9] + [row[9] if not (row[9] or "").startswith("=LOWER") else None] for row in FORMULA_ROWS]
    write_formula_rows("formulas", rows, False)
    gnumeric_csv(os.path.join(HERE, "openpyxl_formulas.xlsx"),
                 os.path.join(HERE, "formulas-gnumeric.csv"))
    write_formula_rows("formula_function", FORMULA_ROWS, True)


def make_cut_string():
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "cut.xlsx")
        book = openpyxl.Workbook()
        sheet = book.active
        for column, title in enumerate(TITLES, 1):
            sheet.cell(1, column, title)
        sheet["A2"] = "宏图贸易"
        sheet["B2"] = "深圳"
        sheet["A3"] = "华南实业"
        sheet["I3"] = '=REPT("致电陈先生询问价格",500)'
        sheet["A4"] = "普通公司"
        sheet["I4"] = "短备注"
        book.save(source)
        subprocess.run(["ssconvert", "--export-type=Gnumeric_Excel:excel_biff8", source,
                        os.path.join(HERE, "gnumeric_cut_string.xls")],
                       check=True, stderr=subprocess.DEVNULL)


make_dates()
make_formulas()
make_cut_string()

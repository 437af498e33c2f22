"""Independent reader and writer of spreadsheet files for the exchange tests.

  spreadsheet_helper.py dump PATH    prints the cells of every sheet as JSON
  spreadsheet_helper.py write PATH   writes the JSON book read from stdin
  spreadsheet_helper.py zip PATH     writes a zip of the JSON {part name: text}
                                     read from stdin (hand-made .xlsx files)
  spreadsheet_helper.py part PATH NAME  prints one part of a zip as it is

.xls files go through xlrd and xlwt, .xlsx files through openpyxl. A cell
in JSON is a string, a number, true/false, null (empty) or {"date": "yyyy-mm-dd"}
(with " hh:mm:ss" for a date and time). A book is
{"sheets": [{"name": ..., "rows": [[cell, ...], ...]}]}.
"""
import datetime
import json
import sys


def cell_json(value):
    if isinstance(value, datetime.datetime):
        if value.time() == datetime.time(0, 0):
            return {"date": value.strftime("%Y-%m-%d")}
        return {"date": value.strftime("%Y-%m-%d %H:%M:%S")}
    if isinstance(value, datetime.date):
        return {"date": value.strftime("%Y-%m-%d")}
    if isinstance(value, datetime.time):
        return {"time": value.strftime("%H:%M:%S")}
    return value


def dump_xls(path):
    import xlrd
    book = xlrd.open_workbook(path)
    sheets = []
    for sheet in book.sheets():
        rows = []
        for r in range(sheet.nrows):
            row = []
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    row.append(None)
                elif cell.ctype == xlrd.XL_CELL_DATE:
                    row.append(cell_json(xlrd.xldate.xldate_as_datetime(cell.value, book.datemode)))
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    row.append(bool(cell.value))
                else:
                    row.append(cell.value)
            rows.append(row)
        sheets.append({"name": sheet.name, "rows": rows})
    return {"sheets": sheets}


def dump_xlsx(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    sheets = []
    for sheet in book.worksheets:
        rows = [[cell_json(v) for v in row] for row in sheet.iter_rows(values_only=True)]
        sheets.append({"name": sheet.title, "rows": rows})
    return {"sheets": sheets}


def python_value(cell):
    if isinstance(cell, dict) and "date" in cell:
        text = cell["date"]
        if len(text) > 10:
            return datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S")
        return datetime.datetime.strptime(text, "%Y-%m-%d")
    return cell


def write_xls(path, book):
    import xlwt
    workbook = xlwt.Workbook(encoding="utf-8")
    date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    date_time_style = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss")
    for sheet_json in book["sheets"]:
        sheet = workbook.add_sheet(sheet_json["name"])
        for r, row in enumerate(sheet_json["rows"]):
            for c, cell in enumerate(row):
                value = python_value(cell)
                if value is None:
                    continue
                if isinstance(value, datetime.datetime):
                    style = date_style if value.time() == datetime.time(0, 0) else date_time_style
                    sheet.write(r, c, value, style)
                else:
                    sheet.write(r, c, value)
    workbook.save(path)


def write_xlsx(path, book):
    import openpyxl
    workbook = openpyxl.Workbook()
    workbook.remove(workbook.active)
    for sheet_json in book["sheets"]:
        sheet = workbook.create_sheet(sheet_json["name"])
        for r, row in enumerate(sheet_json["rows"]):
            for c, cell in enumerate(row):
                value = python_value(cell)
                if value is None:
                    continue
                target = sheet.cell(row=r + 1, column=c + 1, value=value)
                if isinstance(value, datetime.datetime):
                    target.number_format = ("yyyy-mm-dd" if value.time() == datetime.time(0, 0)
                                            else "yyyy-mm-dd hh:mm:ss")
    workbook.save(path)


def main():
    command, path = sys.argv[1], sys.argv[2]
    is_xls = path.lower().endswith(".xls")
    if command == "dump":
        result = dump_xls(path) if is_xls else dump_xlsx(path)
        sys.stdout.write(json.dumps(result, ensure_ascii=False))
    elif command == "zip":
        import zipfile
        parts = json.loads(sys.stdin.read())
        with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
            for name, text in parts.items():
                archive.writestr(name, text.encode("utf-8"))
    elif command == "part":
        import zipfile
        with zipfile.ZipFile(path) as archive:
            sys.stdout.write(archive.read(sys.argv[3]).decode("utf-8"))
    elif command == "write":
        book = json.loads(sys.stdin.read())
        (write_xls if is_xls else write_xlsx)(path, book)
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()

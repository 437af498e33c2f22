#!/usr/bin/python3
"""Makes the .xls test fixtures written by LibreOffice, with the CSV that
LibreOffice itself reads from each of them.

Run once, by hand, when a fixture changes (needs libreoffice-calc-nogui):

    /usr/bin/python3 tests/exchange/data/make_libreoffice_fixtures.py

For every workbook below it writes a flat ODF file (in a temporary folder),
converts it to NAME.xls with LibreOffice, and converts that .xls back to one
CSV per sheet, NAME-SHEET.csv (UTF-8, cells as shown). The .xls and .csv
files are committed; the tests read them without LibreOffice.

The program's own .xls files, program_*.xls (written by the test
XlsReader.WritesTheProgramFixture when BRISKO_WRITE_FIXTURES=1), get their
CSV the same way. Cell formats
are chosen so that what LibreOffice shows is the text the program gives a
cell (yyyy-mm-dd dates, hh:mm:ss times, plain numbers).
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape, quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:date-style style:name="Ndate"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
<number:date-style style:name="Ndatetime"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/><number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:date-style>
<number:time-style style:name="Ntime"><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:time-style>
<number:time-style style:name="Nelapsed" number:truncate-on-overflow="false"><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:time-style>
<number:boolean-style style:name="Nboolean"><number:boolean/></number:boolean-style>
<style:style style:name="boolean" style:family="table-cell" style:data-style-name="Nboolean"/>
<style:style style:name="date" style:family="table-cell" style:data-style-name="Ndate"/>
<style:style style:name="datetime" style:family="table-cell" style:data-style-name="Ndatetime"/>
<style:style style:name="time" style:family="table-cell" style:data-style-name="Ntime"/>
<style:style style:name="elapsed" style:family="table-cell" style:data-style-name="Nelapsed"/>
</office:automatic-styles>
<office:body><office:spreadsheet>
"""
TAIL = "</office:spreadsheet></office:body></office:document>\n"


# Cells: a str is a text cell, an int or float a number, None an empty
# place; a dict gives the ODF attributes of the cell as they are.
def text(value):
    paragraphs = "".join("<text:p>%s</text:p>" % escape(line) for line in value.split("\n"))
    return {"office:value-type": "string", "_body": paragraphs}


def number(value):
    return {"office:value-type": "float", "office:value": repr(value)}


def formula(expression, **attributes):
    cell = {"table:formula": "of:=" + expression}
    cell.update(attributes)
    return cell


def date(value, style="date"):
    return {"office:value-type": "date", "office:date-value": value, "table:style-name": style}


def time(duration, style="time"):
    return {"office:value-type": "time", "office:time-value": duration, "table:style-name": style}


def merged(cell, columns):
    cell = dict(cell)
    cell["table:number-columns-spanned"] = str(columns)
    return cell


def cell_xml(cell):
    if cell is None:
        return "<table:table-cell/>"
    if isinstance(cell, str):
        cell = text(cell)
    elif isinstance(cell, (int, float)) and not isinstance(cell, bool):
        cell = number(cell)
    body = cell.get("_body", "")
    attributes = "".join(" %s=%s" % (k, quoteattr(v)) for k, v in cell.items() if k != "_body")
    xml = "<table:table-cell%s>%s</table:table-cell>" % (attributes, body)
    spanned = int(cell.get("table:number-columns-spanned", "1"))
    return xml + "<table:covered-table-cell/>" * (spanned - 1)


def document(sheets, settings=""):
    parts = [HEAD, settings]
    for name, rows in sheets:
        parts.append("<table:table table:name=%s>" % quoteattr(name))
        for row in rows:
            parts.append("<table:table-row>%s</table:table-row>" % "".join(map(cell_xml, row)))
        parts.append("</table:table>")
    parts.append(TAIL)
    return "".join(parts)


def call_log(length):
    """A customer's call log in Chinese, `length` characters long."""
    lines = []
    day = 0
    while sum(len(line) + 1 for line in lines) < length:
        day += 1
        lines.append("2024年%d月%d日 致电陈先生: 询问第%d批货品的价格及交货日期, 答应下星期回覆; "
                     "另谈及售后服务、保养合约与付款条件。" % (day % 12 + 1, day % 28 + 1, day))
    return "\n".join(lines)[:length]


def cells_book():
    cells = [
        ["种类", "值", "", ""],
        ["中文", "宏图贸易有限公司"],
        ["Latin", "Hello, world"],
        ["空文字", text("")],
        ["整数", 12345678],
        ["小数", -3.25],
        ["小数二", 0.1],
        ["公式数字", formula("1+2", **{"office:value-type": "float", "office:value": "3"})],
        ["公式文字", formula('"宏图"&"贸易有限公司"')],
        ["公式真", formula("1<2", **{"table:style-name": "boolean"})],
        ["公式假", formula("1>2", **{"table:style-name": "boolean"})],
        ["公式除零", formula("1/0")],
        ["公式无值", formula("NA()")],
        ["公式值错", formula('"a"+1')],
        ["公式空文字", formula('""')],
        ["公式日期", formula("DATE(2024;1;15)", **{"table:style-name": "date"})],
        ["日期", date("2024-01-15")],
        ["日期二", date("1900-03-01")],
        ["日期时间", date("2023-07-01T08:30:00", "datetime")],
        ["时间", time("PT18H00M00S")],
        ["经过时间", time("PT36H00M00S", "elapsed")],
        ["经过时间二", time("PT02H24M00S", "elapsed")],
        ["合并", merged(text("合并的格"), 3)],
        ["两行", "第一行\n第二行"],
        ["扩展汉字", "𨋢 升降机"],
    ]
    second = [["第二页", 2], [None, "B2"], [None, None, "C3"]]
    third = [["客户资料（三）"]]
    return [("单元格", cells), ("第二页", second), ("客户资料（三）", third)]


def dates_1904_book():
    settings = ('<table:calculation-settings><table:null-date table:date-value="1904-01-01"/>'
                '</table:calculation-settings>')
    rows = [
        ["日期", date("2024-01-15")],
        ["日期二", date("1904-01-02")],
        ["日期时间", date("1999-12-31T23:59:59", "datetime")],
        ["时间", time("PT07H30M05S")],
        ["经过时间", time("PT36H00M00S", "elapsed")],
    ]
    return [("1904", rows)], settings


def long_texts_book():
    rows = [
        ["备注一", call_log(13200)],
        ["备注二", call_log(20000)],
        ["Latin", ("The quick brown fox jumps over the lazy dog. " * 500)[:20000]],
    ]
    # Many short texts, Chinese and Latin, so that the shared string table
    # is cut into CONTINUE records at many places.
    for n in range(1, 501):
        rows.append(["客户%d号 广州市天河区体育西路%d号" % (n, n), "Customer %d, Road %d" % (n, n * 7)])
    return [("长文字", rows)]


def customers_book():
    titles = ["公司名称", "地址一", "地址二", "地址三", "联络人", "电话", "手提", "传真", "备注",
              "电邮", "网址"]
    rows = [
        titles,
        [formula('"宏图"&"贸易有限公司"'), "天河路1号", None, None, "陈大文",
         formula("12345678", **{"office:value-type": "float", "office:value": "12345678"}),
         "91234567", None, "公式客户", "hongtu@example.com", None],
        [formula('"华南"&"实业"'), None, None, None, formula('"李"&"小姐"'),
         formula('"2345 "&"6789"'), None, None, None, formula('"huanan"&"@example.com"'), None],
        ["普通公司", None, None, None, None, "87654321", None, None, None, None, None],
    ]
    return [("Sheet1", rows)]


def convert(source, target_folder, options, profile):
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                    "--convert-to", options, "--outdir", target_folder, source],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)


def csv_of(xls, name, work, profile):
    for old in glob.glob(os.path.join(HERE, name + "-*.csv")):
        os.remove(old)
    csv_folder = os.path.join(work, name + "-csv")
    os.mkdir(csv_folder)
    convert(xls, csv_folder,
            "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1", profile)
    for csv in glob.glob(os.path.join(csv_folder, "*.csv")):
        shutil.copy(csv, HERE)
    return len(glob.glob(os.path.join(csv_folder, "*.csv")))


def make(name, sheets, settings, work, profile):
    source = os.path.join(work, name + ".fods")
    with open(source, "w", encoding="utf-8") as out:
        out.write(document(sheets, settings))
    convert(source, work, "xls", profile)
    xls = os.path.join(work, name + ".xls")
    shutil.copy(xls, os.path.join(HERE, name + ".xls"))
    print("made", name + ".xls", "and", csv_of(xls, name, work, profile), "CSV")


def main():
    if not shutil.which("soffice"):
        sys.exit("needs LibreOffice: apt-get install libreoffice-calc-nogui")
    work = tempfile.mkdtemp(prefix="brisko-fixtures-")
    profile = os.path.join(work, "profile")
    try:
        make("libreoffice_cells", cells_book(), "", work, profile)
        sheets, settings = dates_1904_book()
        make("libreoffice_1904", sheets, settings, work, profile)
        make("libreoffice_long_texts", long_texts_book(), "", work, profile)
        make("libreoffice_customers", customers_book(), "", work, profile)
        for xls in sorted(glob.glob(os.path.join(HERE, "program_*.xls"))):
            name = os.path.splitext(os.path.basename(xls))[0]
            print("read", name + ".xls", "into", csv_of(xls, name, work, profile), "CSV")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()

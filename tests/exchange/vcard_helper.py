#!/usr/bin/python3
"""The vCard side of the exchange tests, through Debian's python3-vobject.

  vcard_helper.py make CARDS.vcf EXPECTED.json PHOTO.jpg COUNT
      COUNT cards in vCard 3.0 (written by vobject), 4.0 and 2.1 (written by
      hand: vobject writes 3.0 only), with Chinese names, characters outside
      the BMP, photos and long folded lines; EXPECTED.json holds the
      customer fields each card should give.
  vcard_helper.py dump CARDS.vcf OUT.json
      every card read back by vobject, as the same customer fields.
"""
import base64
import binascii
import hashlib
import json
import sys

import vobject

FAMILIES = ["王", "李", "張", "陈", "𠮷", "欧阳", "司马", "黄"]
GIVENS = ["小明", "建國", "丽华", "𡈽生", "志强", "美玲", "😀", "家豪"]
COMPANIES = ["广州%d贸易有限公司", "香港%d實業集團", "Brisko %d Ltd.", "深圳𨋢%d科技", "台北%d股份有限公司"]


def card_fields(i):
    family = FAMILIES[i % len(FAMILIES)]
    given = GIVENS[(i // 3) % len(GIVENS)]
    company = COMPANIES[i % len(COMPANIES)] % i
    fields = {
        "person": family + given,
        "family": family, "given": given,
        "name": company,
        "address1": "人民路%d号, 第%d座; 𠀋室" % (i, i % 7),
        "address2": "广州 广东 5100%02d" % (i % 100),
        "address3": "中国",
        "telephone": "020-8%07d" % i,
        "mobile": "138%08d" % i,
        "fax": "020-9%07d" % i if i % 4 else "",
        "email": "user%d@例子.cn" % i if i % 5 else "person%d@example.com" % i,
        "website": "http://www.example%d.com/路径?q=%d" % (i, i),
        "remark": "第一行, 有逗号; 有分号\\反斜线\n第二行 " + "很长的备注" * (i % 9),
        "birthMonth": 1 + i % 12, "birthDay": 1 + i % 28,
        "category": "甲类" if i % 3 == 0 else ("没有的类别" if i % 3 == 1 else ""),
        "photo": i % 4 == 0,
    }
    return fields


def qp(text):
    # Line breaks of the text as =0A; soft line breaks at 76 characters.
    encoded = binascii.b2a_qp(text.encode("utf-8"), istext=False).decode("ascii")
    return encoded.replace("=\n", "=\r\n")


def fold(line):
    data = line.encode("utf-8")
    out, room = [], 75
    while len(data) > room:
        cut = room
        while cut > 0 and (data[cut] & 0xC0) == 0x80:
            cut -= 1
        out.append(data[:cut])
        data = data[cut:]
        room = 74
    out.append(data)
    return b"\r\n ".join(out).decode("utf-8")


def escape(text):
    return (text.replace("\\", "\\\\").replace(",", "\\,").replace(";", "\\;")
            .replace("\n", "\\n"))


def with_vobject(f, photo):
    card = vobject.vCard()
    card.add("fn").value = f["person"]
    card.add("n").value = vobject.vcard.Name(family=f["family"], given=f["given"])
    card.add("org").value = [f["name"]]
    adr = card.add("adr")
    adr.value = vobject.vcard.Address(street=f["address1"], city="广州", region="广东",
                                      code=f["address2"].split()[-1], country=f["address3"])
    adr.type_param = "WORK"
    tel = card.add("tel"); tel.value = f["telephone"]; tel.type_param = "WORK"
    tel = card.add("tel"); tel.value = f["mobile"]; tel.type_param = "CELL"
    if f["fax"]:
        tel = card.add("tel"); tel.value = f["fax"]; tel.type_paramlist = ["WORK", "FAX"]
    card.add("email").value = f["email"]
    card.add("url").value = f["website"]
    card.add("note").value = f["remark"]
    card.add("bday").value = "--%02d-%02d" % (f["birthMonth"], f["birthDay"])
    if f["category"]:
        card.add("categories").value = [f["category"]]
    if f["photo"]:
        p = card.add("photo"); p.value = photo; p.encoding_param = "b"; p.type_param = "JPEG"
    return card.serialize()


def by_hand_40(f, photo):
    lines = ["BEGIN:VCARD", "VERSION:4.0", "FN:" + escape(f["person"]),
             "N:%s;%s;;;" % (escape(f["family"]), escape(f["given"])),
             "ORG:" + escape(f["name"]),
             "ADR;TYPE=work:;;%s;广州;广东;%s;%s" % (escape(f["address1"]), f["address2"].split()[-1],
                                                 escape(f["address3"])),
             'TEL;VALUE=uri;TYPE="work,voice":tel:' + f["telephone"],
             "TEL;VALUE=uri;TYPE=cell:tel:" + f["mobile"]]
    if f["fax"]:
        lines.append("TEL;TYPE=fax:" + f["fax"])
    lines += ["EMAIL;TYPE=work:" + escape(f["email"]), "URL:" + f["website"],
              "NOTE:" + escape(f["remark"]),
              "BDAY:--%02d%02d" % (f["birthMonth"], f["birthDay"])]
    if f["category"]:
        lines.append("CATEGORIES:" + escape(f["category"]))
    if f["photo"]:
        lines.append("PHOTO:data:image/jpeg;base64," + base64.b64encode(photo).decode())
    lines.append("END:VCARD")
    return "".join(fold(line) + "\r\n" for line in lines)


def by_hand_21(f, photo):
    def text(name, value):
        return "%s;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:%s" % (name, qp(value))
    lines = ["BEGIN:VCARD", "VERSION:2.1",
             text("N", "%s;%s;;;" % (f["family"], f["given"])), text("FN", f["person"]),
             text("ORG", f["name"]),
             text("ADR;WORK", ";;%s;广州;广东;%s;%s" % (f["address1"].replace(";", "\\;"),
                                                    f["address2"].split()[-1], f["address3"])),
             "TEL;WORK;VOICE:" + f["telephone"], "TEL;CELL:" + f["mobile"]]
    if f["fax"]:
        lines.append("TEL;WORK;FAX:" + f["fax"])
    lines += [text("EMAIL;INTERNET", f["email"]), text("URL", f["website"]),
              text("NOTE", f["remark"].replace(";", "\\;")),
              "BDAY:2000-%02d-%02d" % (f["birthMonth"], f["birthDay"])]
    if f["category"]:
        lines.append(text("CATEGORIES", f["category"]))
    if f["photo"]:
        encoded = base64.b64encode(photo).decode()
        body = "\r\n".join("  " + encoded[k:k + 72] for k in range(0, len(encoded), 72))
        lines.append("PHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n" + body + "\r\n")
    lines.append("END:VCARD")
    return "".join(line + "\r\n" for line in lines)


def make(path, expected_path, photo_path, count):
    photo = open(photo_path, "rb").read()
    cards, expected = [], []
    for i in range(count):
        f = card_fields(i)
        writer = [with_vobject, by_hand_40, by_hand_21][i % 3]
        cards.append(writer(f, photo))
        f["address2"] = "广州 广东 " + f["address2"].split()[-1]
        f["version"] = ["3.0", "4.0", "2.1"][i % 3]
        expected.append(f)
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write("".join(cards))
    json.dump(expected, open(expected_path, "w"), ensure_ascii=False)


def dump(path, out_path):
    cards = []
    for card in vobject.readComponents(open(path, encoding="utf-8").read()):
        c = card.contents
        f = {"person": card.fn.value, "name": card.org.value[0] if "org" in c else ""}
        f["address1"] = f["address2"] = f["address3"] = ""
        if "adr" in c:
            a = card.adr.value
            f["address1"], f["address2"], f["address3"] = a.street, a.city, a.country
        f["telephone"] = f["mobile"] = f["fax"] = ""
        for tel in c.get("tel", []):
            types = [t.upper() for t in tel.params.get("TYPE", [])]
            key = "mobile" if "CELL" in types else "fax" if "FAX" in types else "telephone"
            f[key] = tel.value
        f["email"] = card.email.value if "email" in c else ""
        f["website"] = card.url.value if "url" in c else ""
        f["remark"] = card.note.value if "note" in c else ""
        f["birthMonth"] = f["birthDay"] = 0
        if "bday" in c:
            f["birthMonth"], f["birthDay"] = int(card.bday.value[2:4]), int(card.bday.value[5:7])
        f["category"] = card.categories.value[0] if "categories" in c else ""
        f["photo"] = hashlib.sha256(card.photo.value).hexdigest() if "photo" in c else ""
        cards.append(f)
    json.dump(cards, open(out_path, "w"), ensure_ascii=False)


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]))
    elif sys.argv[1] == "dump":
        dump(sys.argv[2], sys.argv[3])
    else:
        sys.exit("usage: vcard_helper.py make|dump ...")

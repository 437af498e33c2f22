#!/usr/bin/python3
"""The baseline of bench_mail: Python's smtplib and email package send the
same personalised messages over one connection. Prints the seconds taken.

usage: smtplib_send.py PORT COUNT SENDER SUBJECT HEAD TAIL BODY
"""
import sys
import time
import smtplib
from email.message import EmailMessage
from email.headerregistry import Address


def main():
    port, count = int(sys.argv[1]), int(sys.argv[2])
    sender, subject, head, tail, body = sys.argv[3:8]
    start = time.perf_counter()
    with smtplib.SMTP("127.0.0.1", port) as client:
        for n in range(1, count + 1):
            name = "客户%d" % n
            address = "r%d@example.com" % n
            message = EmailMessage()
            message["From"] = sender
            message["To"] = Address(name, addr_spec=address)
            message["Subject"] = subject
            message.set_content(head + name + tail + "\n" + body)
            client.send_message(message)
    print("%.6f" % (time.perf_counter() - start), flush=True)


if __name__ == "__main__":
    main()

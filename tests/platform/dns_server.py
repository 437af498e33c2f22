#!/usr/bin/python3
"""A real DNS server for the mail tests, on UDP 127.0.0.1 and a free port.

--mx DOMAIN:PREFERENCE:EXCHANGER adds an MX record (repeatable);
--empty DOMAIN makes a domain that exists but has no MX record.
Any other name is answered NXDOMAIN. Prints the port on the first line and
stops when its standard input closes, or after --lifetime seconds at most.
"""
import argparse
import sys
import threading

from dnslib import MX, QTYPE, RCODE, RR
from dnslib.server import BaseResolver, DNSLogger, DNSServer


class Resolver(BaseResolver):
    def __init__(self, records, empty):
        self.records = records
        self.empty = empty

    def resolve(self, request, handler):
        reply = request.reply()
        name = str(request.q.qname).rstrip(".").lower()
        if name in self.records:
            if request.q.qtype == QTYPE.MX:
                for preference, exchanger in self.records[name]:
                    reply.add_answer(RR(request.q.qname, QTYPE.MX, ttl=60,
                                        rdata=MX(exchanger, preference)))
        elif name not in self.empty:
            reply.header.rcode = RCODE.NXDOMAIN
        return reply


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mx", action="append", default=[])
    parser.add_argument("--empty", action="append", default=[])
    parser.add_argument("--lifetime", type=float, default=120)
    arguments = parser.parse_args()
    records = {}
    for text in arguments.mx:
        domain, preference, exchanger = text.split(":")
        records.setdefault(domain.lower(), []).append((int(preference), exchanger))
    server = DNSServer(Resolver(records, set(d.lower() for d in arguments.empty)),
                       address="127.0.0.1", port=0,
                       logger=DNSLogger(logf=lambda *unused: None))
    server.start_thread()
    print(server.server.server_address[1], flush=True)
    done = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()
    done.wait(arguments.lifetime)
    server.stop()


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""A real SMTP server for the mail tests, on 127.0.0.1 and a free port.

Prints the port on the first line, then one JSON line per event:
  {"event": "auth", "mechanism", "login", "tls"}
  {"event": "message", "peer", "mail_from", "rcpt_tos", "tls", "auth", ...}
where a message is described as Python's email package parses it. Stops
when its standard input closes, or after --lifetime seconds at most.
--refuse ADDRESS refuses that recipient every time (550), --defer ADDRESS
answers "not now" (451); --drop-after N closes a connection at the next MAIL
after N messages on it; --slow-data SECONDS waits that long before taking a
message; --count-only skips the per-message events and prints
{"event": "count", "messages"} at the end. With --auth, --offer MECHANISM
(repeatable; LOGIN, PLAIN, CRAM-MD5) limits the login methods offered, and
--refuse-login refuses every login. --host and --port choose where to
listen (127.0.0.1 and a free port by default).
"""
import argparse
import asyncio
import base64
import email
import email.policy
import json
import logging
import ssl
import sys
import threading
import warnings

from aiosmtpd.smtp import SMTP, AuthResult


def emit(event):
    print(json.dumps(event, ensure_ascii=False), flush=True)


def describe(data):
    header_bytes = data.split(b"\r\n\r\n", 1)[0]
    message = email.message_from_bytes(data, policy=email.policy.default)
    body = message.get_body(preferencelist=("plain", "html"))
    return {
        "headers_ascii": all(byte < 128 for byte in header_bytes),
        "header_names": [name.lower() for name in message.keys()],
        "subject": str(message["subject"]),
        "from": [[a.display_name, a.addr_spec] for a in message["from"].addresses],
        "to": [[a.display_name, a.addr_spec] for a in message["to"].addresses],
        "content_type": body.get_content_type(),
        "charset": body.get_content_charset(),
        "body": body.get_content().replace("\r\n", "\n"),
        "attachments": [
            {"filename": part.get_filename(),
             "data": base64.b64encode(part.get_payload(decode=True)).decode("ascii")}
            for part in message.iter_attachments()
        ],
    }


class Handler:
    def __init__(self, arguments):
        self.arguments = arguments
        self.count = 0

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        drop = self.arguments.drop_after
        if drop and getattr(session, "messages", 0) >= drop:
            server.transport.close()
            return "421 4.3.2 closing the connection"
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.arguments.refuse:
            return "550 5.1.1 mailbox unavailable"
        if address in self.arguments.defer:
            return "451 4.3.0 try again later"
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.extend(rcpt_options)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.arguments.slow_data:
            await asyncio.sleep(self.arguments.slow_data)
        session.messages = getattr(session, "messages", 0) + 1
        self.count += 1
        if self.arguments.count_only:
            return "250 OK"
        event = {
            "event": "message",
            "peer": session.peer[1],
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": session.ssl is not None,
            "auth": session.authenticated,
        }
        event.update(describe(envelope.original_content))
        emit(event)
        return "250 OK"


class CramHandler(Handler):
    """Offers CRAM-MD5 as well, a method whose logins always fail."""

    async def auth_CRAM__MD5(self, server, args):
        emit({"event": "auth", "mechanism": "CRAM-MD5", "login": "", "tls": False})
        return AuthResult(success=False, handled=False)


def make_authenticator(arguments):
    def authenticator(server, session, envelope, mechanism, auth_data):
        emit({"event": "auth", "mechanism": mechanism,
              "login": auth_data.login.decode("utf-8", "replace"),
              "tls": session.ssl is not None})
        if arguments.refuse_login:
            return AuthResult(success=False, handled=False)
        return AuthResult(success=True)
    return authenticator


async def serve(arguments):
    tls = None
    if arguments.cert:
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(arguments.cert, arguments.key)

    offered = set(arguments.offer or ["LOGIN", "PLAIN"])
    handler = (CramHandler if "CRAM-MD5" in offered else Handler)(arguments)
    authenticator = make_authenticator(arguments)

    def factory():
        return SMTP(handler, hostname="localhost", tls_context=tls,
                    authenticator=authenticator if arguments.auth else None,
                    auth_exclude_mechanism=[m for m in ("LOGIN", "PLAIN") if m not in offered],
                    auth_require_tls=False, decode_data=False)

    server = await asyncio.get_running_loop().create_server(factory, arguments.host,
                                                            arguments.port)
    print(server.sockets[0].getsockname()[1], flush=True)
    stopped = asyncio.Event()
    loop = asyncio.get_running_loop()
    threading.Thread(target=lambda: (sys.stdin.read(), loop.call_soon_threadsafe(stopped.set)),
                     daemon=True).start()
    try:
        await asyncio.wait_for(stopped.wait(), arguments.lifetime)
    except asyncio.TimeoutError:
        pass
    server.close()
    if arguments.count_only:
        emit({"event": "count", "messages": handler.count})


def main():
    # A client that refuses the test certificate is expected; keep stderr for real faults.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    warnings.simplefilter("ignore", DeprecationWarning)
    parser = argparse.ArgumentParser()
    parser.add_argument("--auth", action="store_true", help="offer AUTH (LOGIN and PLAIN)")
    parser.add_argument("--cert", help="PEM certificate: offer STARTTLS")
    parser.add_argument("--key", help="PEM key of --cert")
    parser.add_argument("--lifetime", type=float, default=120)
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--defer", action="append", default=[])
    parser.add_argument("--slow-data", type=float, default=0)
    parser.add_argument("--offer", action="append")
    parser.add_argument("--refuse-login", action="store_true")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--drop-after", type=int, default=0)
    parser.add_argument("--count-only", action="store_true")
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""A board's file server on 127.0.0.1 for the transfer tests and benchmark.

board_server.py ftp|ftps|http|https ROOT [options]

ftp is plain FTP; ftps is FTP with explicit TLS (AUTH TLS on the same port,
TLS required on the control and the data connections), with --cert/--key.
http and https are a web QWK board as Synchronet's web server answers: a
GET of BBSID.QWK with basic authentication (403 without credentials, 401
for a wrong password, passwords compared without regard to case) sends the
packet chunked, and keeps sending the same one until a POST with
"received=LENGTH" (query or form body) of its length takes it away; any
other POST stores its body under the name in its path (the reply packet).

Prints the port it listens on as the first line of standard output, then
serves ROOT until standard input is closed (or --lifetime seconds pass).
--log FILE writes one line per command or request: for FTP the command's
name (never its argument) and "tls" or "clear" for the control channel it
came on; for the web "METHOD PATH" and whether credentials came with it.
Faults on demand: --drop-after N ends the process after N bytes of a
download (the connection drops half way), --stall-after N stops sending
after N bytes, --throttle B sends at most B bytes a second (FTP),
--redirect URL answers every GET with a redirect there, --endless answers
a web GET with bytes that never end, --status N answers every web request
with that status, --refuse-received answers 500 to the POST of "received=".
"""
import argparse
import http.server
import os
import ssl
import sys
import threading
import time


def stop_with_stdin(lifetime):
    def watch():
        sys.stdin.read()
        os._exit(0)
    threading.Thread(target=watch, daemon=True).start()
    threading.Timer(lifetime, lambda: os._exit(0)).start()


class FaultyFile:
    """A file whose reading stops the process (drop) or hangs (stall) at a byte count."""

    def __init__(self, f, args):
        self.f, self.args, self.sent = f, args, 0
        self.name, self.closed = f.name, False

    def read(self, n=-1):
        limit = self.args.drop_after if self.args.drop_after is not None else self.args.stall_after
        if limit is not None and self.sent >= limit:
            if self.args.drop_after is not None:
                os._exit(0)
            time.sleep(self.args.lifetime)
            os._exit(0)
        if limit is not None:
            n = min(n if n > 0 else limit, limit - self.sent)
        data = self.f.read(n)
        self.sent += len(data)
        return data

    def close(self):
        self.closed = True
        self.f.close()

    def __getattr__(self, name):
        return getattr(self.f, name)


class Log:
    def __init__(self, path):
        self.f = open(path, "a", buffering=1) if path else None

    def __call__(self, line):
        if self.f:
            self.f.write(line + "\n")


def serve_ftp(args):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.filesystems import AbstractedFS
    from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
    from pyftpdlib.servers import FTPServer
    import logging
    logging.disable(logging.CRITICAL)
    log = Log(args.log)

    class FaultyFS(AbstractedFS):
        def open(self, filename, mode):
            f = super().open(filename, mode)
            if 'r' in mode and (args.drop_after is not None or args.stall_after is not None):
                return FaultyFile(f, args)
            return f

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmw")
    if args.kind == "ftps":
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

        class TlsDtp(TLS_DTPHandler):
            # libcurl starts the data connection's handshake before RETR or
            # STOR; pyftpdlib would take the readable connection for a
            # closed one and drop it.
            def readable(self):
                return True if self._ssl_accepting else super().readable()

        base = TLS_FTPHandler
    else:
        base = FTPHandler

    class Logged(base):
        def pre_process_command(self, line, cmd, arg):
            log(cmd + " " + ("tls" if getattr(self, "_ssl_established", False) else "clear"))
            return super().pre_process_command(line, cmd, arg)

    handler = type("Handler", (Logged,), {})
    if args.kind == "ftps":
        handler.certfile = args.cert
        handler.keyfile = args.key
        handler.tls_control_required = True
        handler.tls_data_required = True
        handler.dtp_handler = TlsDtp
    handler.authorizer = authorizer
    handler.abstracted_fs = FaultyFS
    handler.banner = "test board ready"
    handler.auth_failed_timeout = 0
    handler.use_sendfile = False
    if args.throttle:
        bases = (TlsDtp, ThrottledDTPHandler) if args.kind == "ftps" else (ThrottledDTPHandler,)
        dtp = type("Dtp", bases, {})
        dtp.read_limit = args.throttle
        dtp.write_limit = args.throttle
        handler.dtp_handler = dtp
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever(timeout=0.2)


def serve_web(args):
    import base64
    import urllib.parse
    root = os.path.abspath(args.root)
    log = Log(args.log)

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *a):
            pass

        def answer(self, code, body=b"", headers=()):
            self.send_response(code)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def authorised(self):
            given = self.headers.get("Authorization")
            log(self.command + " " + self.path + " " + ("credentials" if given else "none"))
            if not given or not given.startswith("Basic "):
                self.answer(403, b"<html>Forbidden</html>")
                return False
            user, _, password = base64.b64decode(given[6:]).decode("latin-1").partition(":")
            if user.lower() == args.user.lower() and password.lower() == args.password.lower():
                return True
            self.answer(401, b"<html>Unauthorized</html>", [("WWW-Authenticate", 'Basic realm="board"')])
            return False

        def local(self):
            return os.path.join(root, os.path.basename(urllib.parse.urlsplit(self.path).path))

        def do_GET(self):
            if args.status:
                self.answer(args.status, b"<html>Not now</html>")
                return
            if args.redirect:
                self.answer(302, b"", [("Location", args.redirect)])
                return
            if not self.authorised():
                return
            if args.endless:
                self.send_response(200)
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                chunk = b"PK\x03\x04" + b"\0" * 65532
                try:
                    while True:
                        self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                except OSError:
                    return
            if not os.path.isfile(self.local()):
                self.answer(404, b"<html>No packet</html>")
                return
            self.send_response(200)
            self.send_header("Content-Type", "application/zip")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            reader = FaultyFile(open(self.local(), "rb"), args)
            while True:
                chunk = reader.read(65536)
                if not chunk:
                    break
                self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
            self.wfile.write(b"0\r\n\r\n")
            self.wfile.flush()

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length)
            if not self.authorised():
                return
            if args.status:
                self.answer(args.status, b"<html>Not now</html>")
                return
            query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
            if "received" not in query and self.headers.get("Content-Type", "").startswith("application/x-www-form"):
                query = urllib.parse.parse_qs(body.decode("latin-1"))
            if "received" in query:
                received = int(query["received"][0])
                log("received " + str(received))
                if args.refuse_received:
                    self.answer(500, b"<html>Oops</html>")
                    return
                if os.path.isfile(self.local()) and os.path.getsize(self.local()) == received:
                    os.remove(self.local())
                self.answer(200, b"OK")
                return
            log("stored " + os.path.basename(self.local()) + " " + self.headers.get("Content-Type", ""))
            with open(self.local(), "wb") as f:
                f.write(body)
            self.answer(200, b"OK")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    if args.kind == "https":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever(poll_interval=0.2)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kind", choices=["ftp", "ftps", "http", "https"])
    parser.add_argument("root")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--drop-after", type=int)
    parser.add_argument("--stall-after", type=int)
    parser.add_argument("--throttle", type=int, default=0)
    parser.add_argument("--endless", action="store_true")
    parser.add_argument("--lifetime", type=float, default=120)
    parser.add_argument("--log")
    parser.add_argument("--redirect")
    parser.add_argument("--status", type=int, default=0)
    parser.add_argument("--refuse-received", action="store_true")
    args = parser.parse_args()
    stop_with_stdin(args.lifetime)
    (serve_ftp if args.kind.startswith("ftp") else serve_web)(args)


if __name__ == "__main__":
    main()

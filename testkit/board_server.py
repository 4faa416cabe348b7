#!/usr/bin/python3
"""A board's file server on 127.0.0.1 for the transfer tests and benchmark.

board_server.py ftp|https ROOT [options]

Prints the port it listens on as the first line of standard output, then
serves ROOT until standard input is closed (or --lifetime seconds pass).
Faults on demand: --drop-after N ends the process after N bytes of a
download (the connection drops half way), --stall-after N stops sending
after N bytes, --throttle B sends at most B bytes a second, --endless
answers an https GET with bytes that never end (and no length).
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


def serve_ftp(args):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.filesystems import AbstractedFS
    from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
    from pyftpdlib.servers import FTPServer
    import logging
    logging.disable(logging.CRITICAL)

    class FaultyFS(AbstractedFS):
        def open(self, filename, mode):
            f = super().open(filename, mode)
            if 'r' in mode and (args.drop_after is not None or args.stall_after is not None):
                return FaultyFile(f, args)
            return f

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmw")
    handler = type("Handler", (FTPHandler,), {})
    handler.authorizer = authorizer
    handler.abstracted_fs = FaultyFS
    handler.banner = "test board ready"
    handler.auth_failed_timeout = 0
    handler.use_sendfile = False
    if args.throttle:
        dtp = type("Dtp", (ThrottledDTPHandler,), {})
        dtp.read_limit = args.throttle
        dtp.write_limit = args.throttle
        handler.dtp_handler = dtp
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever(timeout=0.2)


def serve_https(args):
    root = os.path.abspath(args.root)

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *a):
            pass

        def authorised(self):
            if not args.user:
                return True
            import base64
            expected = "Basic " + base64.b64encode(f"{args.user}:{args.password}".encode()).decode()
            if self.headers.get("Authorization") == expected:
                return True
            self.send_response(401)
            self.send_header("WWW-Authenticate", 'Basic realm="board"')
            self.send_header("Content-Length", "0")
            self.end_headers()
            return False

        def local(self):
            return os.path.join(root, os.path.basename(self.path))

        def do_GET(self):
            if not self.authorised():
                return
            if args.endless:
                self.send_response(200)
                self.end_headers()
                try:
                    while True:
                        self.wfile.write(b"PK\x03\x04" + b"\0" * 65532)
                except OSError:
                    return
            try:
                with open(self.local(), "rb") as f:
                    data = f.read()
            except OSError:
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            reader = FaultyFile(open(self.local(), "rb"), args)
            while True:
                chunk = reader.read(65536)
                if not chunk:
                    break
                self.wfile.write(chunk)
                self.wfile.flush()

        def do_PUT(self):
            if not self.authorised():
                return
            length = int(self.headers.get("Content-Length", "0"))
            data = self.rfile.read(length)
            with open(self.local(), "wb") as f:
                f.write(data)
            self.send_response(201)
            self.send_header("Content-Length", "0")
            self.end_headers()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever(poll_interval=0.2)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kind", choices=["ftp", "https"])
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
    args = parser.parse_args()
    stop_with_stdin(args.lifetime)
    (serve_ftp if args.kind == "ftp" else serve_https)(args)


if __name__ == "__main__":
    main()

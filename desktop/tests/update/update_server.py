#!/usr/bin/env python3
"""A local HTTPS update endpoint for the update tests.

Serves the files of --root on 127.0.0.1 at a free port and prints the port on its first
line. A file "<name>.status" next to "<name>" makes the server answer "<name>" with that
status and no body; "<name>.endless" makes it stream a body that never ends, "<name>.drip" one
that never ends but comes a few bytes a second; "<name>.stall"
makes it send the headers of a 1 MiB answer and then nothing until the client goes away. Every request is appended to --log as "GET <path> <accept> <user-agent>".
Exits when its parent process goes away.
"""
import argparse
import http.server
import os
import pathlib
import select
import ssl
import sys
import threading
import time


def make_handler(root: pathlib.Path, log_path: pathlib.Path):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            with log_path.open("a") as log:
                log.write(f"GET {self.path} {self.headers.get('Accept')} {self.headers.get('User-Agent')}\n")
            target = (root / self.path.split("?", 1)[0].lstrip("/")).resolve()
            if root not in target.parents:
                return self.answer(404, b"")
            status_file = target.with_name(target.name + ".status")
            if status_file.is_file():
                return self.answer(int(status_file.read_text().strip()), b"")
            if target.with_name(target.name + ".endless").is_file():
                return self.endless()
            if target.with_name(target.name + ".drip").is_file():
                return self.endless(chunk_size=1, pause=0.2)
            if target.with_name(target.name + ".stall").is_file():
                return self.stall()
            if not target.is_file():
                return self.answer(404, b"not found")
            self.answer(200, target.read_bytes())

        def answer(self, status, body):
            self.send_response(status)
            if status != 204:
                self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if status != 204:
                self.wfile.write(body)

        def endless(self, chunk_size=65536, pause=0.0):
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            chunk = b'{"version":"2.8.0","notes":"' + b"x" * chunk_size
            try:
                while True:
                    self.wfile.write(chunk)
                    self.wfile.flush()
                    chunk = b"x" * chunk_size
                    time.sleep(pause)
            except OSError:
                self.close_connection = True

        def stall(self):
            self.send_response(200)
            self.send_header("Content-Length", str(1 << 20))
            self.end_headers()
            self.wfile.flush()
            # Readable once the client closes (or after a minute, whichever is first).
            select.select([self.connection], [], [], 60)
            self.close_connection = True

        def log_message(self, *args):
            pass

    return Handler


def exit_with_parent():
    parent = os.getppid()
    while os.getppid() == parent:
        time.sleep(0.2)
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    root = pathlib.Path(args.root).resolve()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), make_handler(root, pathlib.Path(args.log)))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=exit_with_parent, daemon=True).start()
    print(server.server_address[1], flush=True)
    sys.stdout.close()
    server.serve_forever()


if __name__ == "__main__":
    main()

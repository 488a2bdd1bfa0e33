#!/usr/bin/env python3
"""Web server of shortcut files whose answers wait for company.

Usage: shortcutfilepeer.py PORT FOLDER [HOLD]. "GET /<name>" answers the
file <name> of FOLDER (404 when there is none). No answer leaves before HOLD
requests (default 2) have arrived, so that that many downloads are in flight
together; after 30 s the answers go anyway, and the test sees what came.
"""
import os
import socketserver
import sys
import threading
from http.server import BaseHTTPRequestHandler

PORT = int(sys.argv[1])
FOLDER = sys.argv[2]
HOLD = int(sys.argv[3]) if len(sys.argv) > 3 else 2
LOCK = threading.Lock()
COUNT = [0]
ALL_HERE = threading.Event()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        with LOCK:
            COUNT[0] += 1
            if COUNT[0] >= HOLD:
                ALL_HERE.set()
        ALL_HERE.wait(30)
        path = os.path.join(FOLDER, os.path.basename(self.path))
        if os.path.isfile(path):
            with open(path, "rb") as f:
                body = f.read()
            self.send_response(200)
        else:
            body = b"not here"
            self.send_response(404)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    allow_reuse_address = True
    daemon_threads = True


Server(("127.0.0.1", PORT), Handler).serve_forever()

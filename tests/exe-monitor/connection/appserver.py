#!/usr/bin/env python3
"""Scripted application server with a scripted runtime behind it.

python3 appserver.py <port> <folder> [tls]

An application is started by "GET /app?<options>"; its session lives at
"/s/<id>". Options (query of the application URL):
  zlib=0        the runtime does not ask for compression
  hold=<s>      how long a poll waits for the runtime (default 25)
  drop=<n>      POST n is applied, then its connection dropped unanswered
  gzip=1        answers are gzip-encoded
  auth=basic|digest   every request needs alice / "wonder land"
  fail=status|empty|nosession|foreign   the start fails that way
  picture=<u>, component=<u>   sent as X-Zel-Picture-Url / X-Zel-Component-Url
"GET /pics/<name>" answers <folder>/pics/<name> (404 when missing), under the
login of the latest application.
The runtime checks the "meta Client{" line, then answers each event batch
with one empty order; a batch holding "announce" makes the next poll
announce a second application, one holding "rotate" gives a new cookie with
the next poll, one holding "bye" ends the session (410).
Every request and what the runtime saw goes as a JSON line to
<folder>/appserver.log.
"""
import base64
import gzip
import hashlib
import http.server
import json
import os
import secrets
import socket
import ssl
import struct
import sys
import threading
import time
import urllib.parse
import zlib

PORT = int(sys.argv[1])
FOLDER = sys.argv[2]
TLS = len(sys.argv) > 3 and sys.argv[3] == "tls"
LOG = os.path.join(FOLDER, "appserver.log")
USER, PASSWORD, REALM = "alice", "wonder land", "zel apps"
LOCK = threading.Lock()
SESSIONS = {}


def record(**fields):
    with LOCK:
        with open(LOG, "a") as log:
            log.write(json.dumps(fields) + "\n")


class Runtime:
    """The runtime's end of the stream: the hello, then frames."""

    def __init__(self, options):
        self.options = options
        self.compress = options.get("zlib", "1") != "0"
        self.deflate = zlib.compressobj(3)
        self.inflate = zlib.decompressobj()
        self.inbox = b""
        self.handshake = None
        self.orders = 0
        self.cond = threading.Condition()
        self.pending = b""       # frames not yet in a batch
        self.batches = []        # batch m+1 at index m
        self.applied = 0         # highest POST sequence applied
        self.ended = False
        self.announce = False
        self.rotate = False

    def hello(self):
        text = '{encoding "UTF-8"}{protocolVersion "102"}{interfaceVersion "110"}{runtimeVersion "3.20"}'
        if self.compress:
            text += '{compression "zlib"}'
        return ("meta Connection{" + text + "}\n").encode()

    def frame(self, body):
        if self.compress:
            sent = self.deflate.compress(body) + self.deflate.flush(zlib.Z_SYNC_FLUSH)
        else:
            sent = body
        return struct.pack(">IIB", len(sent), len(body), 1) + sent

    def send(self, text):
        with self.cond:
            self.pending += self.frame(text.encode())
            self.cond.notify_all()

    def receive(self, body):
        self.inbox += body
        if self.handshake is None:
            end = self.inbox.find(b"\n")
            if end < 0:
                return
            self.handshake = self.inbox[:end].decode()
            self.inbox = self.inbox[end + 1:]
            record(what="handshake", text=self.handshake, ok=self.handshake.startswith("meta Client{"))
        while len(self.inbox) >= 9:
            sent, original, kind = struct.unpack(">IIB", self.inbox[:9])
            if len(self.inbox) < 9 + sent:
                return
            data = self.inbox[9:9 + sent]
            self.inbox = self.inbox[9 + sent:]
            if self.compress and sent:
                data = self.inflate.decompress(data)
            record(what="message", type=kind, text=data.decode(errors="replace"), length_ok=len(data) == original)
            if kind == 1 and data.startswith(b"event _om"):
                self.orders += 1
                if b"announce" in data:
                    self.announce = True
                if b"rotate" in data:
                    self.rotate = True
                if b"bye" in data:
                    with self.cond:
                        self.ended = True
                        self.cond.notify_all()
                    return
                self.send("om %d{}\n" % self.orders)

    def batch(self, m, hold):
        """Batch m+1, or None when nothing came within the hold time."""
        with self.cond:
            if m < len(self.batches):
                return self.batches[m]
            deadline = time.monotonic() + hold
            while not self.pending and not self.ended and not self.announce and not self.rotate:
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.cond.wait(left)
            if not self.pending:
                return None
            self.batches.append(self.pending)
            self.pending = b""
            return self.batches[-1]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        # Head and body go in separate writes: without this, Nagle's
        # algorithm and the delayed ACK add 40 ms to every answer.
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def answer(self, status, body=b"", fields=(), options=None):
        if body and options and options.get("gzip") == "1":
            body = gzip.compress(body)
            fields = list(fields) + [("Content-Encoding", "gzip")]
        self.send_response(status)
        for name, value in fields:
            self.send_header(name, value)
        if status not in (204, 304):
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if status not in (204, 304):
            self.wfile.write(body)

    def authorized(self, options):
        scheme = options.get("auth")
        if not scheme:
            return True
        given = self.headers.get("Authorization", "")
        if scheme == "basic":
            expected = "Basic " + base64.b64encode(("%s:%s" % (USER, PASSWORD)).encode()).decode()
            if given == expected:
                return True
            challenge = 'Basic realm="%s"' % REALM
        else:
            if given.startswith("Digest ") and self.digest_ok(given[7:]):
                return True
            challenge = 'Digest realm="%s", qop="auth", nonce="%s", algorithm=MD5' % (REALM, secrets.token_hex(8))
        record(what="challenge", path=self.path, scheme=scheme)
        self.answer(401, b"login", [("WWW-Authenticate", challenge)])
        return False

    def digest_ok(self, text):
        fields = {}
        for part in text.split(","):
            if "=" in part:
                name, value = part.strip().split("=", 1)
                fields[name.strip()] = value.strip().strip('"')
        md5 = lambda s: hashlib.md5(s.encode()).hexdigest()
        ha1 = md5("%s:%s:%s" % (USER, REALM, PASSWORD))
        ha2 = md5("%s:%s" % (self.command, fields.get("uri", "")))
        expected = md5(":".join([ha1, fields.get("nonce", ""), fields.get("nc", ""), fields.get("cnonce", ""),
                                 fields.get("qop", ""), ha2]))
        return fields.get("username") == USER and fields.get("response") == expected

    def session_of(self):
        parts = urllib.parse.urlsplit(self.path).path.split("/")
        if len(parts) == 3 and parts[1] == "s":
            return SESSIONS.get(parts[2])
        return None

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path.startswith("/pics/"):
            self.picture(url.path)
            return
        if url.path == "/app":
            options = dict(urllib.parse.parse_qsl(url.query))
            if self.authorized(options):
                self.start(options)
            return
        session = self.session_of()
        if session is None:
            self.answer(404, b"no such session")
            return
        if not self.authorized(session.options):
            return
        m = int(self.headers.get("X-Zel-Sequence", "-1"))
        record(what="poll", session=session.sid, sequence=m, cookie=self.headers.get("Cookie", ""))
        if session.ended:
            self.answer(410, b"gone", options=session.options)
            return
        batch = session.batch(m, float(session.options.get("hold", "25")))
        fields = []
        if session.announce:
            session.announce = False
            second = {k: v for k, v in session.options.items() if k not in ("drop",)}
            second["app"] = "2"
            fields.append(("X-Zel-New-Session", "/app?" + urllib.parse.urlencode(second)))
        if session.rotate:
            session.rotate = False
            session.cookie = "ZELSESSION=" + secrets.token_hex(8)
            fields.append(("Set-Cookie", session.cookie + "; Path=/"))
            record(what="cookie", value=session.cookie)
        if session.ended:
            self.answer(410, b"gone", fields, session.options)
        elif batch is None:
            record(what="204", sequence=m)
            self.answer(204, b"", fields)
        else:
            self.answer(200, batch, fields, session.options)

    def picture(self, path):
        latest = list(SESSIONS.values())[-1].options if SESSIONS else {}
        if not self.authorized(latest):
            return
        record(what="picture", path=path)
        name = os.path.basename(path)
        try:
            with open(os.path.join(FOLDER, "pics", name), "rb") as file:
                self.answer(200, file.read(), [("Content-Type", "image/png")])
        except OSError:
            self.answer(404, b"no such picture")

    def start(self, options):
        record(what="start", path=self.path, protocol=self.headers.get("X-Zel-Protocol", ""),
               feid2=self.headers.get("X-Zel-FrontEndID2", ""), cookie=self.headers.get("Cookie", ""),
               values=list(self.headers.values()))
        fail = options.get("fail")
        if fail == "status":
            self.answer(404, b"no application here")
            return
        runtime = Runtime(options)
        sid = secrets.token_hex(6)
        runtime.cookie = "ZELSESSION=" + secrets.token_hex(8)
        fields = [("Set-Cookie", runtime.cookie + "; Path=/")]
        if fail == "foreign":
            fields.append(("X-Zel-Session", "http://127.0.0.2:%d/s/%s" % (PORT, sid)))
        elif fail != "nosession":
            fields.append(("X-Zel-Session", "s/" + sid))
        for option, name in (("picture", "X-Zel-Picture-Url"), ("component", "X-Zel-Component-Url")):
            if option in options:
                fields.append((name, options[option]))
        runtime.sid = sid
        SESSIONS[sid] = runtime
        record(what="session", id=sid, app=options.get("app", "1"), cookie=runtime.cookie)
        self.answer(200, b"" if fail == "empty" else runtime.hello(), fields, options)

    def do_POST(self):
        session = self.session_of()
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        if session is None:
            self.answer(404, b"no such session")
            return
        if not self.authorized(session.options):
            return
        n = int(self.headers.get("X-Zel-Sequence", "-1"))
        close = self.headers.get("X-Zel-Close", "") == "1"
        drop = session.options.get("drop")
        dropped = drop is not None and int(drop) == n and not getattr(session, "dropped", False)
        record(what="post", session=session.sid, sequence=n, close=close, length=len(body), digest=hashlib.sha1(body).hexdigest(),
               cookie=self.headers.get("Cookie", ""), dropped=dropped, applied=n > session.applied)
        if n > session.applied:
            session.applied = n
            session.receive(body)
        if dropped:
            # Applied, but the client never learns it: it must resend.
            session.dropped = True
            self.close_connection = True
            self.connection.shutdown(2)
            return
        if close:
            with session.cond:
                session.ended = True
                session.cond.notify_all()
        self.answer(200)


server = http.server.ThreadingHTTPServer(("127.0.0.1", PORT), Handler)
server.daemon_threads = True
if TLS:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(FOLDER, "good.pem"), os.path.join(FOLDER, "good.key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()

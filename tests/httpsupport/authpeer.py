#!/usr/bin/env python3
"""Scripted authenticating HTTP peer for the client's authentication tests.

Usage: authpeer.py PORT. User "alice", password "wonder land". The request
path chooses the challenge (see CHALLENGES); an answer that checks out gets
200 "ok <scheme>", anything else the challenge again. GET /__log answers the
requests seen as lines "<connection>|<request line>|<Authorization>|<Proxy-
Authorization>" and empties the list. A path under /one-answer/ (the rest
chooses the challenge) is answered once per connection: a second request on
the connection ends it unanswered, as a peer that closes each connection just
after its answer does when the client writes first."""
import base64
import hashlib
import hmac
import os
import socket
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rawpeer import body_answer, listen, read_request  # noqa: E402

USER = "alice"
PASSWORD = "wonder land"
LOG = []
LOCK = threading.Lock()


def md4(msg):
    """MD4 (RFC 1320); OpenSSL 3 no longer offers it by default."""
    def rol(v, s):
        v &= 0xffffffff
        return ((v << s) | (v >> (32 - s))) & 0xffffffff
    m = bytearray(msg)
    length = len(msg) * 8
    m.append(0x80)
    while len(m) % 64 != 56:
        m.append(0)
    m += struct.pack("<Q", length)
    h = [0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476]
    rounds = [
        (lambda x, y, z: (x & y) | (~x & z), 0, list(range(16)), [3, 7, 11, 19]),
        (lambda x, y, z: (x & y) | (x & z) | (y & z), 0x5a827999,
         [0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15], [3, 5, 9, 13]),
        (lambda x, y, z: x ^ y ^ z, 0x6ed9eba1,
         [0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15], [3, 9, 11, 15]),
    ]
    for off in range(0, len(m), 64):
        x = struct.unpack("<16I", m[off:off + 64])
        a, b, c, d = h
        for f, k, order, shifts in rounds:
            for i in range(16):
                a = rol(a + f(b, c, d) + x[order[i]] + k, shifts[i % 4])
                a, b, c, d = d, a, b, c
        h = [(v + w) & 0xffffffff for v, w in zip(h, (a, b, c, d))]
    return struct.pack("<4I", *h)


def params(text):
    """Parameters of a Digest header, quoted strings unescaped."""
    out, i, n = {}, 0, len(text)
    while i < n:
        while i < n and text[i] in " ,\t":
            i += 1
        eq = text.find("=", i)
        if eq < 0:
            break
        name = text[i:eq].strip().lower()
        i = eq + 1
        if i < n and text[i] == '"':
            i += 1
            value = ""
            while i < n and text[i] != '"':
                if text[i] == "\\" and i + 1 < n:
                    i += 1
                value += text[i]
                i += 1
            i += 1
        else:
            end = text.find(",", i)
            end = n if end < 0 else end
            value = text[i:end].strip()
            i = end
        out[name] = value
    return out


def digest_ok(auth, method, target, body, algorithm, qop):
    if not auth.startswith("Digest "):
        return False
    p = params(auth[7:])
    if p.get("username") != USER or p.get("uri") != target:
        return False
    if (p.get("algorithm") or "MD5").upper() != algorithm.upper():
        return False
    h = hashlib.sha256 if algorithm.upper().startswith("SHA-256") else hashlib.md5
    H = lambda s: h(s.encode("latin-1")).hexdigest()  # noqa: E731
    ha1 = H("%s:%s:%s" % (USER, p.get("realm", ""), PASSWORD))
    if algorithm.lower().endswith("-sess"):
        ha1 = H("%s:%s:%s" % (ha1, p["nonce"], p["cnonce"]))
    if p.get("qop") == "auth-int":
        ha2 = H("%s:%s:%s" % (method, target, h(body).hexdigest()))
    else:
        ha2 = H("%s:%s" % (method, target))
    if p.get("qop") != qop:
        return False
    expected = H("%s:%s:%s:%s:%s:%s" % (ha1, p["nonce"], p["nc"], p["cnonce"], qop, ha2))
    return p.get("response") == expected


def le16(v):
    return struct.pack("<H", v)


def av(kind, data):
    return le16(kind) + le16(len(data)) + data


class Ntlm:
    """The server side of one connection's NTLMv2 exchange."""

    def __init__(self):
        self.challenge = None
        self.info = None

    def type2(self, bad):
        if bad:
            return base64.b64encode(b"NTLMSSP\0\2\0\0\0short").decode()
        self.challenge = os.urandom(8)
        stamp = struct.pack("<Q", int(time.time() * 10000000) + 116444736000000000)
        self.info = (av(2, "PEER".encode("utf-16-le")) + av(1, "SERVER".encode("utf-16-le"))
                     + av(7, stamp) + av(0, b""))
        name = "PEER".encode("utf-16-le")
        flags = 0x00000001 | 0x00000004 | 0x00000200 | 0x00800000
        msg = (b"NTLMSSP\0" + struct.pack("<I", 2) + le16(len(name)) + le16(len(name)) + struct.pack("<I", 48)
               + struct.pack("<I", flags) + self.challenge + b"\0" * 8 + le16(len(self.info))
               + le16(len(self.info)) + struct.pack("<I", 48 + len(name)))
        return base64.b64encode(msg + name + self.info).decode()

    def check(self, data):
        if self.challenge is None or len(data) < 52 or not data.startswith(b"NTLMSSP\0"):
            return False

        def field(at):
            length, _, offset = struct.unpack("<HHI", data[at:at + 8])
            return data[offset:offset + length]
        if struct.unpack("<I", data[16:20])[0] != 52:
            return False
        nt, domain, user = field(20), field(28), field(36)
        domain, user = domain.decode("utf-16-le"), user.decode("utf-16-le")
        if user != USER or len(nt) <= 24 or self.info not in nt:
            return False
        key = hmac.new(md4(PASSWORD.encode("utf-16-le")), (user.upper() + domain).encode("utf-16-le"),
                       hashlib.md5).digest()
        return hmac.new(key, self.challenge + nt[16:], hashlib.md5).digest() == nt[:16]


SHA_AND_MD5 = ['Digest realm="peer", qop="auth", algorithm=MD5, nonce="%s"',
               'Digest realm="peer", qop="auth", algorithm=SHA-256, nonce="%s"']


def answer(path, method, target, body, auth, ntlm):
    """Returns the header lines of the challenge, or None when accepted."""
    nonce = base64.b64encode(os.urandom(12)).decode()
    if path.startswith("/basic"):
        good = "Basic " + base64.b64encode(("%s:%s" % (USER, PASSWORD)).encode()).decode()
        return None if auth == good else ['Basic realm="peer"']
    if path.startswith("/digest/sha256"):
        if digest_ok(auth, method, target, body, "SHA-256", "auth"):
            return None
        return [line % nonce for line in SHA_AND_MD5]
    if path.startswith("/digest/authint"):
        if digest_ok(auth, method, target, body, "MD5", "auth-int"):
            return None
        return ['Digest realm="peer", qop="auth-int", nonce="%s"' % nonce]
    if path.startswith("/digest/stale"):
        # A right answer over a nonce of the first challenge ("old-") is
        # called stale; over a newer one it passes, except on /digest/stale/always.
        line = 'Digest realm="peer", qop="auth", nonce="%s"'
        if not digest_ok(auth, method, target, body, "MD5", "auth"):
            return [line % ("old-" + nonce)]
        if params(auth[7:]).get("nonce", "").startswith("new-") and not path.startswith("/digest/stale/always"):
            return None
        return [(line + ", stale=true") % ("new-" + nonce)]
    if path.startswith("/digest/unknown"):
        return ['Digest realm="peer", qop="auth", algorithm=SHA-512-256, nonce="%s"' % nonce]
    if path.startswith("/digest/malformed"):
        return ['Digest realm="unterminated, nonce=', "Digest ,,,=,=\"", 'Digest realm=\\"\\\\']
    if path.startswith("/negotiate-basic"):
        good = "Basic " + base64.b64encode(("%s:%s" % (USER, PASSWORD)).encode()).decode()
        return None if auth == good else ["Negotiate", 'Basic realm="peer"']
    if path.startswith("/negotiate"):
        return ["Negotiate"]
    if path.startswith("/multi"):
        if digest_ok(auth, method, target, body, "MD5", "auth"):
            return None
        return ['Basic realm="peer"', 'Digest realm="peer", qop="auth", nonce="%s"' % nonce]
    if path.startswith("/ntlm"):
        if auth.startswith("NTLM "):
            data = base64.b64decode(auth[5:])
            kind = struct.unpack("<I", data[8:12])[0] if len(data) >= 12 else 0
            if kind == 1:
                return ["NTLM " + ntlm.type2(path.startswith("/ntlm/bad"))]
            if kind == 3 and ntlm.check(data):
                return None
        return ["NTLM"]
    if path.startswith("/none"):
        return []
    return None


def serve(sock, conn):
    buf = b""
    ntlm = Ntlm()
    answered = 0
    try:
        while True:
            head, body, buf = read_request(sock, buf)
            if head is None:
                return
            lines = head.decode("latin-1").split("\r\n")
            method, target = lines[0].split(" ")[0], lines[0].split(" ")[1]
            fields = {}
            for line in lines[1:]:
                name, _, value = line.partition(":")
                fields[name.strip().lower()] = value.strip()
            path = target.split("?")[0]
            proxy = "://" in target
            if proxy:
                path = "/" + path.split("/", 3)[3]
            if path == "/__log":
                with LOCK:
                    text = "".join("%d|%s|%s|%s\n" % e for e in LOG).encode()
                    LOG.clear()
                sock.sendall(body_answer(text))
                continue
            auth = fields.get("authorization", "")
            with LOCK:
                LOG.append((conn, lines[0], auth, fields.get("proxy-authorization", "")))
            if path.startswith("/one-answer/"):
                path = path[len("/one-answer"):]
                if answered:
                    sock.shutdown(socket.SHUT_WR)
                    return
            answered += 1
            challenge = answer(path, method, target, body, auth, ntlm)
            if challenge is None:
                sock.sendall(body_answer(b"ok " + auth.split(" ")[0].encode()))
                continue
            extra = "".join("WWW-Authenticate: %s\r\n" % line for line in challenge).encode()
            sock.sendall(body_answer(b"denied", extra, b"401 Unauthorized"))
    except (ConnectionError, OSError, ValueError, IndexError, struct.error):
        return
    finally:
        sock.close()


if __name__ == "__main__":
    listen(int(sys.argv[1]), serve)

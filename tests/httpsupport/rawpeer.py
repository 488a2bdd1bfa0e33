#!/usr/bin/env python3
"""Scripted raw HTTP peer for the HTTP client tests: byte-exact answers.

Usage: rawpeer.py PORT. The request path chooses the answer (see SCENARIOS).
Every request head is kept; GET /__log answers them as lines
"<connection> <request line>" and empties the list."""
import gzip
import socket
import sys
import threading
import time
import zlib

LOG = []
LOCK = threading.Lock()
CONNECTIONS = [0]


def body_answer(body, extra=b"", status=b"200 OK", version=b"HTTP/1.1"):
    return (version + b" " + status + b"\r\nContent-Length: " + str(len(body)).encode()
            + b"\r\n" + extra + b"\r\n" + body)


def chunked(pieces, extra=b"", trailer=b""):
    out = b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n" + extra + b"\r\n"
    for p in pieces:
        out += b"%x\r\n" % len(p) + p + b"\r\n"
    return out + b"0\r\n" + trailer + b"\r\n"


def pattern(size):
    """size bytes counting 0..250 over and over (a prime cycle shows shifts)."""
    return (bytes(range(251)) * (size // 251 + 1))[:size]


def in_pieces(data, cuts, delay=0.005):
    """data sent in the pieces between the cut offsets, each after a pause."""
    bounds = [0] + cuts + [len(data)]
    return [(data[a:b], delay) for a, b in zip(bounds, bounds[1:]) if b > a]


def gzip_bomb():
    # 512 MiB of zeros deflated to well under a megabyte.
    comp = zlib.compressobj(9, zlib.DEFLATED, 31)
    block = b"\0" * (1 << 20)
    data = b"".join(comp.compress(block) for _ in range(512)) + comp.flush()
    return data


BOMB = None


def scenario(path, method, body, conn):
    """Returns (list of (bytes, delay-before) pieces, close-after)."""
    global BOMB
    if path == "/slow":
        return [(body_answer(b"slow"), 0.4)], False
    if path == "/set-cookie":
        return [(body_answer(b"cookie set", b"Content-Type: text/plain\r\nSet-Cookie: sid=SECRETCOOKIE; Path=/\r\n"), 0)], False
    if path == "/hello":
        return [(body_answer(b"hello"), 0)], False
    if path == "/empty":
        return [(body_answer(b""), 0)], False
    if path.startswith("/status/"):
        code = path.split("/")[2].encode()
        return [(body_answer(b"page " + code, status=code + b" X"), 0)], False
    if path == "/echo":
        return [(body_answer(method.encode() + b" " + body), 0)], False
    if path == "/split":
        data = body_answer(b"split body", b"X-A: one\r\n")
        return [(data[i:i + 1], 0.002) for i in range(len(data))], False
    if path == "/pieces":
        # A 3 MiB body whose first bytes come with the header, the rest later.
        data = body_answer(pattern(3 << 20))
        return in_pieces(data, [data.index(b"\r\n\r\n") + 1000, 1 << 20, (1 << 20) + 1, 2 << 20]), False
    if path == "/chunked-pieces":
        data = chunked([pattern((1 << 20) + 7), pattern(3), pattern(1 << 20)])
        return in_pieces(data, [60, 70, 1 << 19, (1 << 20) + 70, (1 << 20) + 75, (1 << 20) + 80]), False
    if path == "/gzip-pieces":
        data = body_answer(gzip.compress(b"decoded in place " * 150000), b"Content-Encoding: gzip\r\n")
        return in_pieces(data, [100, 101, 5000, 20000]), False
    if path == "/bare-lf":
        return [(b"HTTP/1.1 200 OK\nContent-Length: 4\nX-B: two\n\nbody", 0)], False
    if path == "/http10-close":
        return [(b"HTTP/1.0 200 OK\r\n\r\nuntil ", 0), (b"close", 0.05)], True
    if path == "/http11-close":
        return [(b"HTTP/1.1 200 OK\r\n\r\nno length ", 0), (b"given", 0.05)], True
    if path == "/interim":
        return [(b"HTTP/1.1 100 Continue\r\n\r\n" * 2 + body_answer(b"after interim"), 0)], False
    if path == "/interim-flood":
        return [(b"HTTP/1.1 102 Processing\r\n\r\n" * 20 + body_answer(b"x"), 0)], False
    if path == "/unsolicited":
        return [(body_answer(b"first") + b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nextra", 0)], False
    if path == "/stall-body":
        if conn % 2 == 1:
            return [(b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial", 0), (b"", 30)], False
        return [(body_answer(b"complete"), 0)], False
    if path == "/huge-header":
        return [(b"HTTP/1.1 200 OK\r\n" + b"X-Big: " + b"a" * (70 * 1024) + b"\r\n\r\n", 0)], True
    if path == "/huge-body":
        head = b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
        chunk = b"%x\r\n" % (1 << 20) + b"z" * (1 << 20) + b"\r\n"
        return [(head, 0)] + [(chunk, 0)] * 1024, True
    if path == "/gzip-bomb":
        if BOMB is None:
            BOMB = gzip_bomb()
        return [(body_answer(BOMB, b"Content-Encoding: gzip\r\n"), 0)], False
    if path == "/gzip-split-header":
        data = gzip.compress(b"decoded text " * 50)
        return [(chunked([data[:1], data[1:5], data[5:12], data[12:]], b"Content-Encoding: gzip\r\n"), 0)], False
    if path == "/gzip-header-only-chunk":
        data = gzip.compress(b"after the header")
        return [(chunked([data[:10], data[10:]], b"Content-Encoding: gzip\r\n"), 0)], False
    if path == "/corrupt-gzip":
        # A good member header, then deflate data of a reserved block type.
        return [(body_answer(gzip.compress(b"x")[:10] + b"\xff" * 8, b"Content-Encoding: gzip\r\n"), 0)], False
    if path == "/not-gzip":
        return [(body_answer(b"plain text, no gzip", b"Content-Encoding: gzip\r\n"), 0)], False
    if path == "/te-gzip-chunked":
        data = gzip.compress(b"coded twice")
        out = chunked([data]).replace(b"Transfer-Encoding: chunked", b"Transfer-Encoding: gzip, chunked")
        return [(out, 0)], False
    if path == "/trailer":
        return [(chunked([b"abc", b"defgh"], trailer=b"X-Sum: 8\r\n"), 0)], False
    if path == "/long-chunk-line":
        return [(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + b"0" * 2000 + b"1\r\nx\r\n0\r\n\r\n", 0)], True
    if path == "/endless-blank-lines":
        # 256 MiB of blank lines between two chunks: no size line ever comes.
        head = b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n"
        return [(head, 0)] + [(b"\r\n" * 32768, 0)] * 4096 + [(b"0\r\n\r\n", 0)], True
    if path == "/bad-chunk":
        return [(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n80000000\r\nabc\r\n0\r\n\r\n", 0)], True
    if path == "/close-idle":
        return [(body_answer(b"then close", b"Connection: close\r\n"), 0)], True
    if path == "/keepalive":
        return [(body_answer(b"kept", b"Keep-Alive: timeout=3, max=100\r\n"), 0)], False
    if path == "/half-header":
        return [(b"HTTP/1.1 200 OK\r\nContent-Le", 0)], True
    if path == "/redirect-303":
        return [(body_answer(b"", b"Location: /echo\r\n", b"303 See Other"), 0)], False
    if path == "/redirect-relative/a/b":
        return [(body_answer(b"", b"Location: c?x=1\r\n", b"302 Found"), 0)], False
    if path.startswith("/redirect-relative/a/c"):
        return [(body_answer(path.encode()), 0)], False
    if path == "/no-location":
        return [(body_answer(b"", status=b"302 Found"), 0)], False
    return [(body_answer(b"unknown " + path.encode(), status=b"404 Not Found"), 0)], False


def read_request(sock, buf):
    while b"\r\n\r\n" not in buf:
        data = sock.recv(65536)
        if not data:
            return None, None, buf
        buf += data
    head, buf = buf.split(b"\r\n\r\n", 1)
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    while len(buf) < length:
        data = sock.recv(65536)
        if not data:
            break
        buf += data
    return head, buf[:length], buf[length:]


def serve(sock, conn):
    buf = b""
    try:
        while True:
            head, body, buf = read_request(sock, buf)
            if head is None:
                return
            line = head.split(b"\r\n")[0].decode("latin-1")
            method, target = line.split(" ")[0], line.split(" ")[1]
            path = target.split("?")[0]
            if "://" in path:
                path = "/" + path.split("/", 3)[3]
            if path == "/__log":
                with LOCK:
                    text = "".join("%d %s\n" % entry for entry in LOG).encode()
                    LOG.clear()
                sock.sendall(body_answer(text))
                continue
            if path == "/__head":
                sock.sendall(body_answer(head))
                continue
            with LOCK:
                LOG.append((conn, line))
            pieces, close = scenario(path, method, body, conn)
            for data, delay in pieces:
                if delay:
                    time.sleep(delay)
                if data:
                    sock.sendall(data)
            if close:
                return
    except (ConnectionError, OSError):
        return
    finally:
        sock.close()


def listen(port, handler):
    """Serves each connection with handler(sock, number) in a thread."""
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(64)
    while True:
        sock, _ = server.accept()
        with LOCK:
            CONNECTIONS[0] += 1
            conn = CONNECTIONS[0]
        threading.Thread(target=handler, args=(sock, conn), daemon=True).start()


if __name__ == "__main__":
    listen(int(sys.argv[1]), serve)

#!/usr/bin/env python3
"""A keep-alive HTTP peer, plain or TLS, that ends kept connections when told.

Usage: endingpeer.py PORT FOLDER [tls]. TLS uses FOLDER/good.pem and good.key.
Every answer is "<connection> <path>", kept alive (a body that a request
carries is read and dropped). The path tells the rest:
  /end-after/<fin>/...       answer, then end the connection;
  /end-late/<us>/...         answer, wait <us> microseconds, then end the
                             connection (over TLS its FIN at once);
  /end-instead/<k>/<fin>/... the first k requests of this path end their
                             connection without an answer, later ones are
                             answered.
To end a connection the peer sends TLS close_notify (over TLS) or its FIN
(plain). <fin> says when the TLS connection's FIN follows: "client" once the
client has closed its end (at most 10 s later), or a delay in milliseconds.
FOLDER/endingpeer-PORT.log gets "<connection> asked <path>", "<connection> ended"
and "<connection> closed by client" lines."""
import os
import select
import socket
import ssl
import sys
import threading
import time

from rawpeer import listen

PORT = int(sys.argv[1])
FOLDER = sys.argv[2]
TLS = len(sys.argv) > 3 and sys.argv[3] == "tls"
LOCK = threading.Lock()
ENDED = {}  # path -> requests of that path ended so far


def log(line):
    with LOCK:
        with open(os.path.join(FOLDER, "endingpeer-%d.log" % PORT), "a") as out:
            out.write(line + "\n")


def answer(sock, conn, path):
    body = ("%d %s" % (conn, path)).encode()
    sock.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)


def client_closed(fd, seconds):
    """Whether the client ends its side within the time; what it sends is dropped."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            return False
        try:
            if not os.read(fd, 65536):
                return True
        except OSError:
            return True
    return False


def end(sock, conn, fin):
    if TLS:
        # close_notify alone: the wait for the client's own close_notify,
        # which never comes, times out at once.
        sock.settimeout(0.05)
        try:
            sock.unwrap()
        except (OSError, ValueError):
            pass
    else:
        sock.shutdown(socket.SHUT_WR)
    log("%d ended" % conn)
    if fin == "client":
        if client_closed(sock.fileno(), 10):
            log("%d closed by client" % conn)
    else:
        time.sleep(int(fin) / 1000.0)


def serve(sock, conn):
    buf = b""
    # Each write leaves at once, as from a web server: held back behind an
    # unacknowledged session ticket, an answer would reach the client only
    # with the end that follows it.
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    try:
        if TLS:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(os.path.join(FOLDER, "good.pem"), os.path.join(FOLDER, "good.key"))
            sock = context.wrap_socket(sock, server_side=True)
        while True:
            while b"\r\n\r\n" not in buf:
                data = sock.recv(65536)
                if not data:
                    log("%d closed by client" % conn)
                    return
                buf += data
            head, buf = buf.split(b"\r\n\r\n", 1)
            lines = head.split(b"\r\n")
            length = 0
            for line in lines[1:]:
                name, _, value = line.partition(b":")
                if name.strip().lower() == b"content-length":
                    length = int(value)
            while len(buf) < length:
                data = sock.recv(65536)
                if not data:
                    log("%d closed by client" % conn)
                    return
                buf += data
            buf = buf[length:]
            path = lines[0].split(b" ")[1].decode("latin-1")
            log("%d asked %s" % (conn, path))
            parts = path.split("/")
            if parts[1] == "end-instead":
                with LOCK:
                    ENDED[path] = ENDED.get(path, 0) + 1
                    unanswered = ENDED[path] <= int(parts[2])
                if unanswered:
                    end(sock, conn, parts[3])
                    return
            answer(sock, conn, path)
            if parts[1] == "end-after":
                end(sock, conn, parts[2])
                return
            if parts[1] == "end-late":
                time.sleep(int(parts[2]) / 1e6)
                end(sock, conn, "0")
                return
    except (OSError, ssl.SSLError):
        return
    finally:
        sock.close()


if __name__ == "__main__":
    listen(PORT, serve)

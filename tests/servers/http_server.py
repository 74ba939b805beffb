#!/usr/bin/python3
"""HTTP test server on 127.0.0.1; prints "READY <port>" once it listens.

  --root DIR          static files served from DIR, with Content-Length
  --tls CERT KEY      serve https with this certificate and key
  --delay MS          answer every request MS milliseconds late, as a far server does
                      (each request in its own thread, so parallel requests wait once each)

Generated routes:
  /chunked/<n>            n bytes, chunked, no Content-Length
  /slow/<n>               n bytes with Content-Length: 64 KiB at once, then 1 KiB per 50 ms
  /status/<code>          an HTML page with that status (404, 500, ...)
  /redirect/<k>/<path>    k redirects (302) in a row, ending at /<path>
  /large/<n>              n bytes with Content-Length; byte i is i % 251
  /silent                 accepts the request and never answers
  /stalled/<n>            announces n bytes in its headers and never sends them
  /truncated/<n>          announces n bytes, sends half of them and closes
  /charset/meta           Latin-1 bytes, declared only by a meta tag
  /charset/header         Latin-1 bytes, declared by the header; the meta tag lies (utf-8)
  /charset/latin1         Latin-1 bytes, declared nowhere
  /charset/utf8           UTF-8 bytes, declared nowhere
  /late/<ms>              a small HTML page with links, answered only after ms milliseconds
  /echo/<anything>        the request's path as it arrived, as text
  /basic/<name>           "granted <name>" for the Basic login alice:s3cret (realm "basic area"),
                          else 401
  /digest/<alg>/<name>    the same behind a Digest login (realm "digest area", qop auth) with
                          algorithm <alg> (MD5 or SHA-256); with <alg> "stale", MD5 whose first
                          nonce is answered as stale (stale=true and a new nonce) once
  /named/<hex>/<name>     "named <name>" with the header "Content-Disposition: <bytes>", the
                          bytes given in hex (so that any byte reaches the client as it is)
  /modified/<text>        5 bytes with the header "Last-Modified: <text>" (percent-decoded)
  /failing/<k>/<code>[/<s>]/<n>  the first k requests for this address get <code> (with
                          "Retry-After: <s>" when given), every later one n bytes of the pattern
  /endless                a page that never ends (chunked, as fast as it is read)
  /requests               how many requests came before this one (this route not counted)
  /answers                "STATUS PATH" of every answer but to these counting routes, one a line
  /sent                   "PATH cookie=<Cookie> referer=<Referer> agent=<User-Agent>" of every
                          request but to the counting routes, one a line ("-" for a header not sent)

A site behind a login, as a browser meets it:
  /login                  a page that sets the cookie "session=letmein" (path /) and links to
                          the gallery ("Go to the gallery")
  /gallery                without that cookie 403; with it a page showing /gated/a.png,
                          /gated/b.png and /referred/c.png
  /gated/<name>           a small image; 403 without the cookie
  /referred/<name>        a small image; 403 unless the Referer is this server's /gallery
  /connections            how many connections brought a request other than to these two routes
  /open-connections       how many of those are still open
  /compressed/<kind>/<path>  the file at <path> under --root, as text/html with a
                          Content-Encoding, compressed as it is sent, whatever the request
                          asked for (as a server holding pre-compressed pages does): kind
                          gzip, deflate (zlib-wrapped), raw-deflate (sent as "deflate"),
                          gzip-cut (the first half of the gzip bytes), not-gzip (the plain
                          bytes labelled gzip), zstd (the plain bytes labelled zstd)

Ranged routes, for resumed retrievals: n bytes of the i % 251 pattern with ETag "v1" and a
Last-Modified date. The first request for an address without a Range header is answered
slowly (64 KiB at once, then 1 KiB per 50 ms, as /slow); every other request at full speed.
  /ranged/ok/<n>          honours "Range: bytes=N-" when If-Range is absent or matches
  /ranged/fast/<n>        as ok, and never slow (for benchmarks)
  /ranged/ignore/<n>      never honours Range: always 200 and the whole body
  /ranged/changed/<n>     a new ETag for every request, so If-Range never matches: 200
  /ranged/lying/<n>       honours Range whatever If-Range says, with a new ETag each time
  /ranged/wrong-start/<n> a 206 whose Content-Range starts a byte after the one asked for
  /ranged/overlong/<n>    a 206 with the right Content-Range, chunked, that sends 10 bytes more
  /ranged/drop-once/<n>   as ok, but the first request gets half the body and a closed connection
  /ranges                 the Range headers asked of /ranged/ routes so far, one a line
                          ("-" for none)

Connections are kept alive as HTTP/1.1 allows. Routes that misuse a kept-alive connection:
  /hostile/garbage-after  5 bytes with Content-Length, then a whole second response unasked
  /hostile/then-close     5 bytes with Content-Length, then a close that was not announced
  /hostile/then-drop      5 bytes; the next request on the connection is read, never answered
  /hostile/then-cut       5 bytes; the next request gets half a status line and a close

Hostile routes, each a response no client may take for a complete body:
  /hostile/bad-chunk      a chunk size "ZZZ" after a first chunk of 5 bytes
  /hostile/huge-chunk     a chunk size of 2^64-1
  /hostile/huge-length    Content-Length: 99999999999999999999, then a few bytes and a close
  /hostile/negative-length  Content-Length: -5, then a few bytes and a close
  /hostile/partial        206 Partial Content to a request that asked for no range
  /hostile/long-header/<n>  a header line of n bytes
  /hostile/endless-header a header line that never ends
  /hostile/slow-header    a header line that grows by a byte a second and never ends
  /hostile/endless-error  404 with a body that never ends
  /hostile/trickle/<n>    n bytes with Content-Length, one byte a second
  /hostile/trickle-unsized/<n>  n bytes, chunked (no length), one byte a second
"""
import argparse
import hashlib
import re
import base64
import functools
import gzip
import os
import zlib
import threading
import http.server
import socket
import ssl
import sys
import time
import urllib.parse

PATTERN_PERIOD = 251
LOGIN_USER, LOGIN_PASSWORD = "alice", "s3cret"
DIGEST_FIELD = re.compile(r'(\w+)=(?:"((?:[^"\\]|\\.)*)"|([^,\s]+))')
BLOCK = bytes(i % PATTERN_PERIOD for i in range(PATTERN_PERIOD * 4096))  # ~1 MiB

LATIN1_TEXT = "caf\u00e9 cr\u00e8me br\u00fbl\u00e9e \u00a9"
CHARSET_PAGES = {
    "meta": ("text/html",
             '<html><head><meta charset="iso-8859-1"></head><body>%s</body></html>', "latin-1"),
    "header": ("text/html; charset=ISO-8859-1",
               '<html><head><meta charset="utf-8"></head><body>%s</body></html>', "latin-1"),
    "latin1": ("text/html", "<html><body>%s</body></html>", "latin-1"),
    "utf8": ("text/html", "<html><body>%s \u20ac \u4e2d</body></html>", "utf-8"),
}


def pattern(offset, size):
    """size bytes of the i % 251 pattern, starting at byte offset."""
    start = offset % PATTERN_PERIOD
    out = bytearray()
    while len(out) < size:
        take = min(size - len(out), len(BLOCK) - start)
        out += BLOCK[start:start + take]
        start = 0
    return bytes(out)


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    delay_seconds = 0.0

    def log_message(self, *args):
        pass

    requests = 0
    connections = 0
    open_connections = 0
    requests_lock = threading.Lock()
    counted = False  # this connection in `connections`
    next_request = None  # what a hostile route does to the next request on its connection
    ranges = []  # the Range header of each /ranged/ request, "-" for none
    ranged_seen = set()  # addresses already answered once without a Range
    failed = {}  # /failing/ address -> how many times it has failed
    answers = []  # "STATUS PATH" of each answer outside the counting routes
    sent = []  # "PATH cookie=... referer=... agent=..." of each request outside the counting routes
    nonces = {}  # Digest nonce issued -> "ok", or "first" for one to be called stale once
    COUNTING = ("/requests", "/connections", "/open-connections", "/ranges", "/answers", "/sent")

    def send_response(self, code, message=None):
        if not self.path.startswith(self.COUNTING):
            with Handler.requests_lock:
                Handler.answers.append("%d %s" % (code, self.path))
        super().send_response(code, message)

    def do_GET(self):
        if self.next_request == "drop":
            self.close_connection = True
            return
        if self.next_request == "cut":
            self.raw(b"HTTP/1.1 200 O")
            return
        if self.delay_seconds:
            time.sleep(self.delay_seconds)
        parts = self.path.split("?")[0].strip("/").split("/")
        counters = {"requests": "requests", "connections": "connections",
                    "open-connections": "open_connections"}
        if parts[0] in counters:
            with Handler.requests_lock:
                self.text(str(getattr(Handler, counters[parts[0]])).encode())
            return
        if parts[0] == "answers":
            with Handler.requests_lock:
                self.text("".join(a + "\n" for a in Handler.answers).encode())
            return
        if parts[0] == "sent":
            with Handler.requests_lock:
                self.text("".join(a + "\n" for a in Handler.sent).encode())
            return
        if parts[0] == "ranges":
            with Handler.requests_lock:
                self.text("".join(r + "\n" for r in Handler.ranges).encode())
            return
        with Handler.requests_lock:
            Handler.sent.append("%s cookie=%s referer=%s agent=%s" % (
                self.path, self.headers.get("Cookie", "-"), self.headers.get("Referer", "-"),
                self.headers.get("User-Agent", "-")))
            Handler.requests += 1
            if not self.counted:
                self.counted = True
                Handler.connections += 1
                Handler.open_connections += 1
        route = {
            "echo": self.echo, "endless": self.endless, "hostile": self.hostile,
            "chunked": self.chunked, "slow": self.slow, "status": self.status, "late": self.late,
            "redirect": self.redirect, "large": self.large, "silent": self.silent,
            "stalled": self.stalled, "charset": self.charset, "truncated": self.truncated,
            "compressed": self.compressed, "ranged": self.ranged,
            "modified": self.modified, "failing": self.failing,
            "auth": self.auth, "login": self.login, "gallery": self.gallery,
            "gated": self.gated, "referred": self.referred, "named": self.named,
            "basic": self.basic, "digest": self.digest,
        }.get(parts[0])
        if route is None:
            return super().do_GET()
        try:
            route(parts[1:])
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            self.close_connection = True
        except (ValueError, IndexError, KeyError):
            self.send_error(400)
        except FileNotFoundError:
            self.send_error(404)

    def finish(self):
        if self.counted:
            with Handler.requests_lock:
                Handler.open_connections -= 1
        super().finish()

    def head(self, code, content_type, length=None, extra=()):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        if length is None:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(length))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()

    def chunked(self, args):
        size = int(args[0])
        self.head(200, "application/octet-stream")
        sent = 0
        while sent < size:
            piece = pattern(sent, min(size - sent, 64 * 1024))
            self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            sent += len(piece)
        self.wfile.write(b"0\r\n\r\n")

    def slow(self, args):
        size = int(args[0])
        self.head(200, "application/octet-stream", size)
        self.send_pattern_slowly(size)

    def send_pattern_slowly(self, size):
        """The pattern's first size bytes: 64 KiB at once, then 1 KiB per 50 ms."""
        sent = min(size, 64 * 1024)
        self.wfile.write(pattern(0, sent))
        while sent < size:
            time.sleep(0.05)
            piece = pattern(sent, min(size - sent, 1024))
            self.wfile.write(piece)
            sent += len(piece)

    def ranged(self, args):
        mode, size = args[0], int(args[1])
        asked = self.headers.get("Range")
        if_range = self.headers.get("If-Range")
        with Handler.requests_lock:
            Handler.ranges.append(asked or "-")
            serial = len(Handler.ranges)
            slow = asked is None and self.path not in Handler.ranged_seen and mode != "fast"
            if asked is None:
                Handler.ranged_seen.add(self.path)
        etag = '"v%d"' % serial if mode in ("changed", "lying") else '"v1"'
        validators = [("ETag", etag), ("Last-Modified", "Mon, 07 Dec 2026 10:00:00 GMT"),
                      ("Accept-Ranges", "bytes")]
        start = None
        if asked and asked.startswith("bytes=") and asked.endswith("-") and mode != "ignore":
            if mode == "lying" or if_range is None or if_range == etag:
                start = int(asked[6:-1])
        if start is None or start >= size:
            self.head(200, "application/octet-stream", size, validators)
            if mode == "drop-once" and asked is None and self.path not in Handler.failed:
                Handler.failed[self.path] = 1
                self.wfile.write(pattern(0, size // 2))
                self.wfile.flush()
                self.close_connection = True
                return
            if slow:
                self.send_pattern_slowly(size)
            else:
                self.send_pattern(0, size)
            return
        first = start + 1 if mode == "wrong-start" else start
        content_range = [("Content-Range", "bytes %d-%d/%d" % (first, size - 1, size))]
        if mode == "overlong":
            self.head(206, "application/octet-stream", None, validators + content_range)
            piece = pattern(start, size - start + 10)
            self.wfile.write(b"%x\r\n%s\r\n0\r\n\r\n" % (len(piece), piece))
            return
        self.head(206, "application/octet-stream", size - first, validators + content_range)
        self.send_pattern(first, size - first)

    def send_pattern(self, offset, count):
        """count bytes of the pattern from byte offset, a block at a time."""
        while count > 0:
            piece = pattern(offset, min(count, len(BLOCK)))
            self.wfile.write(piece)
            offset += len(piece)
            count -= len(piece)

    def late(self, args):
        time.sleep(int(args[0]) / 1000)
        body = b"<html><body><a href='a.gif'>a</a> <img src='b.jpg'> end</body></html>"
        self.head(200, "text/html", len(body))
        self.wfile.write(body)

    def status(self, args):
        code = int(args[0])
        body = b"<html><body><h1>Error %d</h1></body></html>" % code
        self.head(code, "text/html", len(body))
        self.wfile.write(body)

    def redirect(self, args):
        count = int(args[0])
        rest = "/".join(args[1:])
        target = "/" + rest if count <= 1 else "/redirect/%d/%s" % (count - 1, rest)
        self.head(302, "text/html", 0, [("Location", target)])

    def large(self, args):
        size = int(args[0])
        self.head(200, "application/octet-stream", size)
        sent = 0
        while sent < size:
            take = min(size - sent, len(BLOCK))
            self.wfile.write(BLOCK if take == len(BLOCK) else BLOCK[:take])
            sent += take

    def truncated(self, args):
        size = int(args[0])
        self.head(200, "application/octet-stream", size)
        self.wfile.write(pattern(0, size // 2))
        self.close_connection = True

    def silent(self, args):
        self.close_connection = True
        time.sleep(3600)

    def stalled(self, args):
        self.head(200, "application/octet-stream", int(args[0]))
        self.close_connection = True
        time.sleep(3600)

    def failing(self, args):
        times, code, size = int(args[0]), int(args[1]), int(args[-1])
        with Handler.requests_lock:
            failed = Handler.failed.get(self.path, 0)
            if failed < times:
                Handler.failed[self.path] = failed + 1
        if failed < times:
            extra = [("Retry-After", args[2])] if len(args) > 3 else []
            body = b"<html><body><h1>Error %d</h1></body></html>" % code
            self.head(code, "text/html", len(body), extra)
            self.wfile.write(body)
            return
        self.head(200, "application/octet-stream", size)
        self.send_pattern(0, size)

    def text(self, body):
        self.head(200, "text/plain", len(body))
        self.wfile.write(body)

    def modified(self, args):
        self.head(200, "application/octet-stream", 5,
                  [("Last-Modified", urllib.parse.unquote("/".join(args)))])
        self.wfile.write(b"dated")

    def auth(self, args):
        """/auth/LOGIN/NAME: a body for the login whose "user:password" is
        base64-encoded as LOGIN only (so the password is not in the address), else 401."""
        wanted = "Basic " + args[0]
        if self.headers.get("Authorization") != wanted:
            body = b"login required"
            self.head(401, "text/plain", len(body), [("WWW-Authenticate", 'Basic realm="t"')])
            self.wfile.write(body)
            return
        body = ("granted " + args[1]).encode()
        self.head(200, "application/octet-stream", len(body))
        self.wfile.write(body)

    def logged_in(self):
        cookies = [c.strip() for c in self.headers.get("Cookie", "").split(";")]
        return "session=letmein" in cookies

    def refuse(self):
        body = b"forbidden"
        self.head(403, "text/plain", len(body))
        self.wfile.write(body)

    def login(self, args):
        body = b'<html><body>Welcome. <a href="/gallery">Go to the gallery</a></body></html>'
        self.head(200, "text/html", len(body), [("Set-Cookie", "session=letmein; Path=/")])
        self.wfile.write(body)

    def gallery(self, args):
        if not self.logged_in():
            return self.refuse()
        body = (b'<html><body><img src="/gated/a.png"> <img src="/gated/b.png"> '
                b'<img src="/referred/c.png"></body></html>')
        self.head(200, "text/html", len(body))
        self.wfile.write(body)

    def small_image(self, name):
        body = b"\x89PNG\r\n\x1a\n" + name.encode() * 10
        self.head(200, "image/png", len(body))
        self.wfile.write(body)

    def gated(self, args):
        if not self.logged_in():
            return self.refuse()
        self.small_image(args[0])

    def referred(self, args):
        referer = urllib.parse.urlsplit(self.headers.get("Referer", ""))
        host = self.headers.get("Host", "")
        if referer.netloc != host or referer.path != "/gallery":
            return self.refuse()
        self.small_image(args[0])

    def granted(self, name):
        body = ("granted " + name).encode()
        self.head(200, "application/octet-stream", len(body))
        self.wfile.write(body)

    def refused(self, challenge):
        body = b"login required"
        self.head(401, "text/plain", len(body), [("WWW-Authenticate", challenge)])
        self.wfile.write(body)

    def basic(self, args):
        login = base64.b64encode(("%s:%s" % (LOGIN_USER, LOGIN_PASSWORD)).encode()).decode()
        if self.headers.get("Authorization") != "Basic " + login:
            return self.refused('Basic realm="basic area"')
        self.granted(args[-1])

    def digest(self, args):
        mode = args[0]
        algorithm = "MD5" if mode == "stale" else mode
        new_nonce = os.urandom(8).hex()
        stale = False
        fields = {m.group(1).lower(): m.group(2) if m.group(2) is not None else m.group(3)
                  for m in DIGEST_FIELD.finditer(self.headers.get("Authorization", ""))}
        if self.digest_answer_right(fields, algorithm):
            with Handler.requests_lock:
                state = Handler.nonces.get(fields["nonce"])
                if state == "first":
                    Handler.nonces[fields["nonce"]] = "used"
                    stale = True
            if state == "ok" or (state == "used" and mode == "stale"):
                return self.granted(args[-1])
        with Handler.requests_lock:
            Handler.nonces[new_nonce] = "first" if mode == "stale" and not stale else "ok"
        challenge = 'Digest realm="digest area", qop="auth", algorithm=%s, nonce="%s", ' \
                    'opaque="op4que"' % (algorithm, new_nonce)
        self.refused(challenge + (", stale=true" if stale else ""))

    def digest_answer_right(self, fields, algorithm):
        if fields.get("username") != LOGIN_USER or fields.get("uri") != self.path:
            return False
        if fields.get("qop") != "auth" or fields.get("opaque") != "op4que":
            return False
        name = {"MD5": "md5", "SHA-256": "sha256"}[algorithm]
        h = lambda text: hashlib.new(name, text.encode()).hexdigest()
        ha1 = h("%s:digest area:%s" % (LOGIN_USER, LOGIN_PASSWORD))
        ha2 = h("GET:" + self.path)
        wanted = h(":".join([ha1, fields.get("nonce", ""), fields.get("nc", ""),
                             fields.get("cnonce", ""), "auth", ha2]))
        return fields.get("response") == wanted

    def named(self, args):
        body = ("named " + args[1]).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers_with(b"Content-Disposition: " + bytes.fromhex(args[0]) + b"\r\n")
        self.wfile.write(body)

    def end_headers_with(self, raw_line):
        """Ends the head after one header line sent exactly as given."""
        self._headers_buffer.append(raw_line)
        self.end_headers()

    def echo(self, args):
        self.text(self.path.encode("latin-1"))

    def endless(self, args):
        self.head(200, "text/html")
        piece = b"<a href='x.gif'>x</a> " * 3000
        while True:
            self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))

    def raw(self, data):
        """Sends bytes as they are and ends the connection after them."""
        self.close_connection = True
        self.wfile.write(data)
        self.wfile.flush()

    def hostile(self, args):
        kind = args[0]
        ok = b"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
        if kind == "bad-chunk":
            self.raw(ok + b"Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nZZZ\r\nworld\r\n0\r\n\r\n")
        elif kind == "huge-chunk":
            self.raw(ok + b"Transfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\n" + b"x" * 1000)
        elif kind == "huge-length":
            self.raw(ok + b"Content-Length: 99999999999999999999\r\n\r\n" + b"x" * 1000)
        elif kind == "negative-length":
            self.raw(ok + b"Content-Length: -5\r\n\r\n" + b"x" * 1000)
        elif kind == "partial":
            self.raw(b"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-99/1000\r\n"
                     b"Content-Length: 100\r\n\r\n" + b"x" * 100)
        elif kind == "long-header":
            self.raw(ok + b"X-Filler: " + b"a" * int(args[1]) + b"\r\nContent-Length: 2\r\n\r\nok")
        elif kind == "endless-header":
            self.raw(ok + b"X-Filler: ")
            while True:
                self.wfile.write(b"a" * 65536)
        elif kind == "slow-header":
            self.raw(ok + b"X-Filler: ")
            while True:
                time.sleep(1)
                self.raw(b"a")
        elif kind == "garbage-after":
            self.wfile.write(ok + b"Content-Length: 5\r\n\r\nhello"
                             b"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nevil")
        elif kind in ("then-close", "then-drop", "then-cut"):
            self.wfile.write(ok + b"Content-Length: 5\r\n\r\nhello")
            self.close_connection = kind == "then-close"
            self.next_request = {"then-drop": "drop", "then-cut": "cut"}.get(kind)
        elif kind == "endless-error":
            self.raw(b"HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n"
                     b"Transfer-Encoding: chunked\r\n\r\n")
            while True:
                self.wfile.write(b"10000\r\n" + b"e" * 65536 + b"\r\n")
        elif kind in ("trickle", "trickle-unsized"):
            size = int(args[1].split(".")[0])  # "/hostile/trickle/100.bin" names a type too
            self.head(200, "application/octet-stream", size if kind == "trickle" else None)
            for i in range(size):
                byte = pattern(i, 1)
                self.wfile.write(byte if kind == "trickle" else b"1\r\n%s\r\n" % byte)
                self.wfile.flush()
                time.sleep(1)
            if kind == "trickle-unsized":
                self.wfile.write(b"0\r\n\r\n")
        else:
            raise KeyError(kind)

    def compressed(self, args):
        kind = args[0]
        with open(os.path.join(self.directory, *args[1:]), "rb") as page:
            plain = page.read()
        raw = zlib.compressobj(wbits=-15)
        body, label = {
            "gzip": lambda: (gzip.compress(plain), "gzip"),
            "deflate": lambda: (zlib.compress(plain), "deflate"),
            "raw-deflate": lambda: (raw.compress(plain) + raw.flush(), "deflate"),
            "gzip-cut": lambda: (gzip.compress(plain)[:len(gzip.compress(plain)) // 2], "gzip"),
            "not-gzip": lambda: (plain, "gzip"),
            "zstd": lambda: (plain, "zstd"),
        }[kind]()
        self.head(200, "text/html", len(body), [("Content-Encoding", label)])
        self.wfile.write(body)

    def charset(self, args):
        content_type, template, encoding = CHARSET_PAGES[args[0]]
        body = (template % LATIN1_TEXT).encode(encoding)
        self.head(200, content_type, len(body))
        self.wfile.write(body)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 128  # as a real server's: eight clients at once lose no connection attempt

    def handle_error(self, request, client_address):
        pass  # a client that hangs up or refuses the certificate is expected


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=".")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--delay", type=int, default=0, metavar="MS")
    options = parser.parse_args()
    Handler.delay_seconds = options.delay / 1000
    handler = functools.partial(Handler, directory=options.root)
    server = Server(("127.0.0.1", 0), handler)
    if options.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*options.tls)
        # The handshake runs in the request's thread, so a stalled client blocks no one.
        server.socket = context.wrap_socket(server.socket, server_side=True,
                                            do_handshake_on_connect=False)
    print("READY %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""An FTP server for the tests, on pyftpdlib, listening on 127.0.0.1.

Serves --root read-only to anonymous users, offering MLSD (but not with --dos). With --user/--password it also
knows one account that sees the same tree but starts in --start, a directory
below the top, from which it may climb. --dos answers LIST in the DOS style.
--refuse DIR (repeatable) answers LIST of that directory with "550".
--silent accepts connections and never says a word. --host ::1 listens on IPv6.
--delay MS answers every reply and opens every data connection MS milliseconds late, as a far
server does; each connection has its own thread, so parallel connections wait side by side.
--per-ip N refuses more than N connections from one address with "421". --drop-after N greets
every session after the first N and hangs up at once. --log FILE appends every command line
received (a password as "PASS ****"), one a line. --tls CERT KEY offers explicit FTPS
(AUTH TLS) with that certificate; --tls-required refuses logins and data connections in plain
text; --tls-plain-data agrees to PROT P and yet opens its data connections in plain text.
Prints "READY <port>".
"""
import argparse
import itertools
import os
import signal
import socket
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer, ThreadedFTPServer


class FarDTPHandler(DTPHandler):
    """A data connection that starts its transfer late."""
    delay_seconds = 0.0

    def __init__(self, sock, cmd_channel):
        time.sleep(self.delay_seconds)
        DTPHandler.__init__(self, sock, cmd_channel)


class StartDirHandler(FTPHandler):
    """Puts each account into its start directory once it has logged in."""
    start_dirs = {}
    refused = set()
    auth_failed_timeout = 0  # refuse a bad password at once, tests wait on it
    delay_seconds = 0.0
    drop_after = 0
    sessions = itertools.count(1)
    command_log = None

    def pre_process_command(self, line, cmd, arg):
        if self.command_log:
            with open(self.command_log, "a", encoding="utf-8", errors="replace") as log:
                log.write(("PASS ****" if cmd == "PASS" else line) + "\n")
        return FTPHandler.pre_process_command(self, line, cmd, arg)

    def handle(self):
        FTPHandler.handle(self)
        if self.drop_after and next(self.sessions) > self.drop_after:
            self.close_when_done()

    def respond(self, resp, logfun=None):
        if self.delay_seconds:
            time.sleep(self.delay_seconds)
        if logfun is None:
            return FTPHandler.respond(self, resp)
        return FTPHandler.respond(self, resp, logfun)

    def ftp_LIST(self, path):
        if os.path.realpath(path) in self.refused:
            self.respond("550 Permission denied.")
            return None
        return FTPHandler.ftp_LIST(self, path)

    def ftp_MLSD(self, path):
        if os.path.realpath(path) in self.refused:
            self.respond("550 Permission denied.")
            return None
        return FTPHandler.ftp_MLSD(self, path)

    def on_login(self, username):
        start = self.start_dirs.get(username)
        if start:
            self.fs.cwd = start


class DosListingFS(AbstractedFS):
    """Lists like a DOS-style server: "04-27-00  12:09PM       <DIR>  name"."""

    def format_list(self, basedir, listing, ignore_err=True):
        for name in listing:
            path = os.path.join(basedir, name)
            try:
                st = os.lstat(path)
            except OSError:
                if ignore_err:
                    continue
                raise
            stamp = time.strftime("%m-%d-%y  %I:%M%p", time.localtime(st.st_mtime))
            if os.path.isdir(path):
                line = "%s       <DIR>          %s\r\n" % (stamp, name)
            else:
                line = "%s %20d %s\r\n" % (stamp, st.st_size, name)
            yield line.encode("utf8", self.cmd_channel.unicode_errors)


def serve_silent():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print("READY %d" % listener.getsockname()[1], flush=True)
    held = []
    while True:
        conn, _ = listener.accept()
        held.append(conn)  # keep it open and say nothing


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root")
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--start", default="/")
    parser.add_argument("--dos", action="store_true")
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--host", default="127.0.0.1", help="::1 to serve on IPv6")
    parser.add_argument("--delay", type=int, default=0, metavar="MS")
    parser.add_argument("--per-ip", type=int, default=0, metavar="N")
    parser.add_argument("--drop-after", type=int, default=0, metavar="N")
    parser.add_argument("--log", metavar="FILE")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--tls-required", action="store_true")
    parser.add_argument("--tls-plain-data", action="store_true")
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))

    if args.silent:
        serve_silent()
        return
    root = os.path.realpath(args.root)
    if root == "/":
        sys.exit("refusing to serve the root directory")

    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(root, perm="elr")
    if args.user:
        authorizer.add_user(args.user, args.password, root, perm="elr")
        StartDirHandler.start_dirs = {args.user: args.start}
    handler = StartDirHandler
    if args.tls:
        handler = type("TlsStartDirHandler", (StartDirHandler, TLS_FTPHandler), {})
        handler.certfile, handler.keyfile = args.tls
        handler.tls_control_required = handler.tls_data_required = args.tls_required
        if args.tls_plain_data:
            handler.dtp_handler = DTPHandler
    handler.drop_after = args.drop_after
    handler.command_log = args.log
    handler.refused = {os.path.realpath(os.path.join(root, d.lstrip("/"))) for d in args.refuse}
    handler.authorizer = authorizer
    handler.banner = "pyftpdlib test server ready."
    if args.dos:
        handler.abstracted_fs = DosListingFS
        # A DOS-style server offers no MLSD: its listings must be read as they come.
        handler.proto_cmds = {name: value for name, value in FTPHandler.proto_cmds.items()
                              if name not in ("MLST", "MLSD")}

    server_type = FTPServer
    if args.delay:
        handler.delay_seconds = FarDTPHandler.delay_seconds = args.delay / 1000
        handler.dtp_handler = FarDTPHandler
        server_type = ThreadedFTPServer
    server = server_type((args.host, 0), handler)
    server.max_cons_per_ip = args.per_ip
    print("READY %d" % server.address[1], flush=True)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""A scripted FTP server: it answers each command with the reply that a JSON
script gives for its verb, and writes every command it receives to a log, so a
test can pair canned replies with the exact commands the client sends.

Script keys:
  greeting   list of lines sent on connection ("120 ..." then "220 ...")
  replies    verb -> reply text (lines joined by "\n"), or a list of such texts
             used one per occurrence; for LIST, MLSD and RETR a pair [before, after]
             sent around the data transfer (a refusal "5xx" as `before` sends
             no data), or a list of such pairs used one per occurrence across
             all sessions of the server. A reply of null closes the connection.
  data       verb -> text whose characters are the bytes (Latin-1) sent on the
             data connection for LIST, MLSD or RETR
  pasv_host  the address PASV names, as "h1,h2,h3,h4" (default 127,0,0,1)
  close_mid_data  close both connections halfway through the data (a number:
                  only in the first that many transfers of the server)
  trickle_data    send the data one byte a second
  repeat_data     send the data this many times over, streamed
  numbered_lines  verb -> [template, count]: the data are count lines made from
                  the template with "%d" as 0, 1, ... (streamed: a listing of
                  millions of files costs the server nothing to hold)
  stall_data      after the reply that opens a transfer, send nothing more on
                  either connection until the client sends its next command
  close_after_retr  after this many files of a session, close the connection
                  when the next command comes, as a server that ended the idle
                  session between files
  REST            a scripted "350 ..." reply to "REST n" makes the next RETR send
                  its data from byte n on (any other reply, or none scripted: "502")
  close_after_transfer  close the connection right after the reply that ends
                  a whole transfer ("226"), as a server that ends each session
                  with its one file
  after_auth      after the reply to AUTH (which the script gives), no TLS at
                  all: a text is sent in plain once the client's handshake
                  begins; null says nothing more and holds the connection

Prints "READY <port>".
"""
import argparse
import json
import socket
import sys
import time

TRANSFERS = ("LIST", "MLSD", "RETR")


def send(conn, text):
    conn.sendall(("\r\n".join(text.split("\n")) + "\r\n").encode("utf8"))


class Session:
    transfers = 0  # of the whole server, begun so far
    shared_used = {}  # verb -> occurrences of the whole server, for lists of pairs

    def __init__(self, conn, script, log):
        self.conn = conn
        self.script = script
        self.log = log
        self.used = {}
        self.files = 0
        self.rest = 0  # the byte the next RETR starts from
        self.listener = None
        self.reader = conn.makefile("rb")

    def reply_for(self, verb, default):
        replies = self.script.get("replies", {})
        if verb not in replies:
            return default
        value = replies[verb]
        if verb in TRANSFERS and value and isinstance(value[0], list):
            index = min(Session.shared_used.get(verb, 0), len(value) - 1)
            Session.shared_used[verb] = Session.shared_used.get(verb, 0) + 1
            return value[index]
        if isinstance(value, list) and verb not in TRANSFERS:
            index = min(self.used.get(verb, 0), len(value) - 1)
            self.used[verb] = self.used.get(verb, 0) + 1
            return value[index]
        return value

    def open_listener(self):
        if self.listener:
            self.listener.close()
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        return self.listener.getsockname()[1]

    def transfer(self, verb):
        before, after = self.reply_for(verb, ["150 Opening data connection.", "226 Done."])
        payload = self.script.get("data", {}).get(verb, "").encode("latin-1")
        if verb == "RETR":
            payload, self.rest = payload[self.rest:], 0
        numbered = self.script.get("numbered_lines", {}).get(verb)
        if before[:1] in ("4", "5"):  # refused: no data connection
            send(self.conn, before)
            return True
        if self.listener is None:
            send(self.conn, "425 Use PASV first.")
            return True
        self.listener.settimeout(10)
        data, _ = self.listener.accept()
        send(self.conn, before)
        if self.script.get("stall_data"):
            self.reader.readline()
            data.close()
            return False
        Session.transfers += 1
        close_mid = self.script.get("close_mid_data")
        if close_mid is True or (close_mid and Session.transfers <= close_mid):
            data.sendall(payload[: len(payload) // 2])
            data.close()
            return False
        if numbered:
            template, count = numbered
            for start in range(0, count, 10000):
                data.sendall("".join(template % i for i in range(start, min(count, start + 10000)))
                             .encode("latin-1"))
        elif self.script.get("trickle_data"):
            for i in range(len(payload)):
                data.sendall(payload[i:i + 1])
                time.sleep(1)
        else:
            for _ in range(self.script.get("repeat_data", 1)):
                data.sendall(payload)
        data.close()
        send(self.conn, after)
        if verb == "RETR":
            self.files += 1
        return not self.script.get("close_after_transfer")

    def fake_tls(self):
        after = self.script["after_auth"]
        first = self.reader.read1(4096)
        if after is not None and first:
            send(self.conn, after)
            return False
        while self.reader.read1(4096):
            pass
        return False

    def handle(self, line):
        verb = line.split(" ", 1)[0].upper()
        if verb == "AUTH" and "after_auth" in self.script:
            send(self.conn, self.reply_for(verb, "234 Proceed."))
            return self.fake_tls()
        if self.files and self.files == self.script.get("close_after_retr"):
            return False
        if verb == "EPSV" and "EPSV" not in self.script.get("replies", {}):
            send(self.conn, "229 Entering Extended Passive Mode (|||%d|)" % self.open_listener())
            return True
        if verb == "PASV" and "PASV" not in self.script.get("replies", {}):
            port = self.open_listener()
            host = self.script.get("pasv_host", "127,0,0,1")
            send(self.conn, "227 Entering Passive Mode (%s,%d,%d)." % (host, port // 256, port % 256))
            return True
        if verb in TRANSFERS:
            return self.transfer(verb)
        reply = self.reply_for(verb, "221 Bye." if verb == "QUIT" else "502 Not implemented.")
        if reply is None:
            return False
        if verb == "REST" and reply.startswith("350"):
            self.rest = int(line.split(" ", 1)[1])
        send(self.conn, reply)
        return verb != "QUIT"

    def run(self):
        for line in self.script.get("greeting", ["220 Scripted server ready."]):
            if line is None:
                return
            send(self.conn, line)
        while True:
            raw = self.reader.readline()
            if not raw:
                return
            line = raw.decode("utf8", "replace").rstrip("\r\n")
            self.log.write(line + "\n")
            self.log.flush()
            if not self.handle(line):
                return


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    with open(args.script) as f:
        script = json.load(f)
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    print("READY %d" % listener.getsockname()[1], flush=True)
    with open(args.log, "a") as log:
        while True:
            conn, _ = listener.accept()
            try:
                Session(conn, script, log).run()
            except OSError as err:
                print("session ended: %s" % err, file=sys.stderr)
            finally:
                conn.close()


if __name__ == "__main__":
    main()

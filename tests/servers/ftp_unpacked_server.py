#!/usr/bin/python3
"""Runs proftpd or pure-ftpd for the tests: anonymous read-only access to --root
on 127.0.0.1, from the programs that scripts/setup_ftp_servers.sh unpacked into
--servers (Debian's FTP server packages cannot be installed side by side).

Both start as root, like vsftpd, and serve anonymous users as the ftp user.
pure-ftpd serves the ftp user's home directory: it runs in a mount namespace of
its own in which --root is bound onto that directory. --list-limit sets
pure-ftpd's cap on the entries of one listing; --per-ip N lets in no more than
N connections from one address. --tls CERT KEY requires explicit FTPS (AUTH TLS)
for logins and data: pure-ftpd with --tls 2, proftpd with mod_tls (its data
connections must resume the control connection's session, as it requires by
default). Prints "READY <port>" once the server greets.
"""
import argparse
import os
import pwd
import signal
import subprocess
import sys
import tempfile
import time

from ftp_vsftpd_server import free_port, free_port_range, kill_server, wait_for_greeting
import socket


def proftpd_tls_config(servers, scratch, tls):
    if not tls:
        return []
    return [
        "ModulePath %s" % os.path.join(servers, "usr/lib/proftpd"),
        "LoadModule mod_tls.c",
        "TLSEngine on", "TLSRequired on", "TLSProtocol TLSv1.2 TLSv1.3",
        "TLSRSACertificateFile %s" % tls[0], "TLSRSACertificateKeyFile %s" % tls[1],
        "TLSLog %s/tls.log" % scratch,
    ]


def proftpd_config(root, port, pasv_low, pasv_high, scratch, per_ip, servers, tls):
    return "\n".join(proftpd_tls_config(servers, scratch, tls) + [
        'ServerName "proftpd test server"',
        "ServerType standalone", "DefaultServer on", "Port %d" % port,
        "DefaultAddress 127.0.0.1", "UseIPv6 off", "SocketBindTight on",
        "User nobody", "Group nogroup", "Umask 022",
        "MaxInstances 50", "UseReverseDNS off",
        "PidFile %s/proftpd.pid" % scratch, "ScoreboardFile %s/proftpd.scoreboard" % scratch,
        "DelayTable none", "WtmpLog off", "TransferLog none",
        "SystemLog %s/proftpd.log" % scratch,
        "PassivePorts %d %d" % (pasv_low, pasv_high),
        "AuthOrder mod_auth_unix.c", "RequireValidShell off",
        "ServerIdent on \"proftpd test server ready.\"",
        "TimeoutIdle 120",
        "MaxClientsPerHost %d" % per_ip if per_ip else "",
        "<Anonymous %s>" % root,
        "  User ftp", "  Group nogroup", "  UserAlias anonymous ftp",
        "  RequireValidShell off", "  MaxClients 50",
        "  <Limit WRITE>", "    DenyAll", "  </Limit>",
        "</Anonymous>", "",
    ])


def start_proftpd(servers, root, scratch, per_ip, tls):
    port = free_port()
    pasv_low, pasv_high = free_port_range(port)
    conf = os.path.join(scratch, "proftpd.conf")
    with open(conf, "w") as out:
        out.write(proftpd_config(root, port, pasv_low, pasv_high, scratch, per_ip, servers, tls))
    binary = os.path.join(servers, "usr/sbin/proftpd")
    child = subprocess.Popen([binary, "--nodaemon", "--config", conf, "--quiet"],
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=open(os.path.join(scratch, "proftpd.err"), "w"))
    return child, port


def start_pureftpd(servers, root, scratch, list_limit, per_ip, tls):
    port = free_port()
    pasv_low, pasv_high = free_port_range(port)
    home = pwd.getpwnam("ftp").pw_dir
    binary = os.path.join(servers, "usr/sbin/pure-ftpd")
    command = [binary, "--bind", "127.0.0.1,%d" % port,
               "--passiveportrange", "%d:%d" % (pasv_low, pasv_high),
               "--anonymousonly", "--anonymouscantupload", "--dontresolve",
               "--maxclientsnumber", "50", "--maxclientsperip", str(per_ip or 50),
               "--maxidletime", "2", "--ipv4only"]
    if list_limit:
        command += ["--limitrecursion", "%d:5" % list_limit]
    if tls:
        command += ["--tls", "2", "--certfile", "%s,%s" % tuple(tls)]
    # The anonymous tree is the ftp user's home: --root is bound there, for
    # this server's eyes only.
    script = 'mkdir -p "$1" && mount --bind "$2" "$1" && shift 2 && exec "$@"'
    child = subprocess.Popen(["unshare", "--mount", "--propagation", "private",
                              "sh", "-c", script, "sh", home, root] + command,
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=open(os.path.join(scratch, "pure-ftpd.err"), "w"))
    return child, port


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", choices=["proftpd", "pure-ftpd"], required=True)
    parser.add_argument("--servers", required=True, help="where the packages were unpacked")
    parser.add_argument("--root", required=True)
    parser.add_argument("--list-limit", type=int, default=0)
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--per-ip", type=int, default=0, metavar="N",
                        help="refuse more than N connections from one address")
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    if root == "/":
        sys.exit("refusing to serve the root directory")
    if os.geteuid() != 0:
        sys.exit("%s must run as root to serve anonymous users" % args.server)
    if not os.path.exists(os.path.join(args.servers, "usr/sbin")):
        sys.exit("%s is not unpacked in %s: run scripts/setup_ftp_servers.sh"
                 % (args.server, args.servers))
    scratch = tempfile.mkdtemp(prefix=args.server + "-")
    os.chmod(scratch, 0o755)
    running, stopping = [], []

    def stop(*_):
        stopping.append(True)
        for child in running:
            kill_server(child)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    child, port, problem = None, 0, ""
    for _ in range(3):  # a port found free may be taken before the server binds it
        if args.server == "proftpd":
            child, port = start_proftpd(args.servers, root, scratch, args.per_ip, args.tls)
        else:
            child, port = start_pureftpd(args.servers, root, scratch, args.list_limit,
                                         args.per_ip, args.tls)
        running[:] = [child]
        errors, other = socket.socketpair()
        other.close()
        problem = wait_for_greeting(port, child, errors, time.time() + 15)
        errors.close()
        if not problem or stopping:
            break
        kill_server(child)
        child.wait()
        for name in os.listdir(scratch):
            if name.endswith(".err") or name.endswith(".log"):
                with open(os.path.join(scratch, name), errors="replace") as log:
                    problem += " " + log.read().strip()[-600:]
        child = None
    if not child or stopping:
        if child:
            kill_server(child)
        sys.exit(0 if stopping else "%s did not start: %s" % (args.server, problem))
    print("READY %d" % port, flush=True)
    child.wait()
    kill_server(child)
    sys.exit(0 if stopping else "%s ended" % args.server)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Runs vsftpd for the tests: anonymous read-only access to --root, on 127.0.0.1.

vsftpd must start as root: only then does it lock anonymous users into the tree
(chroot). Its configuration is written here with a free port and a free passive
port range; start-up errors come back on its file descriptor 0, which is one end
of a socket pair read here. --log FILE has vsftpd write every command it receives
there. Prints "READY <port>" once vsftpd greets.
--tls CERT KEY requires TLS for logins and data (explicit FTPS, data connections
resuming the control connection's session); --implicit speaks TLS from the first byte.
"""
import argparse
import os
import random
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import time

VSFTPD = "/usr/sbin/vsftpd"
SECURE_CHROOT_DIR = "/var/run/vsftpd/empty"
PASSIVE_PORTS = 20


def port_free(port):
    probe = socket.socket()
    try:
        probe.bind(("127.0.0.1", port))
        return True
    except OSError:
        return False
    finally:
        probe.close()


def free_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def free_port_range(avoid):
    for _ in range(200):
        low = random.randint(30000, 60000 - PASSIVE_PORTS)
        ports = range(low, low + PASSIVE_PORTS)
        if avoid not in ports and all(port_free(p) for p in ports):
            return low, low + PASSIVE_PORTS - 1
    sys.exit("no free passive port range")


def log_config(log):
    if not log:
        return ["xferlog_enable=NO"]
    return ["xferlog_enable=YES", "xferlog_std_format=NO", "log_ftp_protocol=YES",
            "vsftpd_log_file=%s" % log]



def tls_config(tls, implicit):
    if not tls:
        return []
    cert, key = tls
    return [
        "ssl_enable=YES", "rsa_cert_file=%s" % cert, "rsa_private_key_file=%s" % key,
        "allow_anon_ssl=YES", "force_anon_logins_ssl=YES", "force_anon_data_ssl=YES",
        "force_local_logins_ssl=YES", "force_local_data_ssl=YES", "require_ssl_reuse=YES",
        "ssl_tlsv1=YES", "ssl_sslv2=NO", "ssl_sslv3=NO", "ssl_ciphers=HIGH",
        "implicit_ssl=%s" % ("YES" if implicit else "NO"),
    ]


def config(root, port, pasv_low, pasv_high, log, tls=None, implicit=False):
    return "\n".join(log_config(log) + tls_config(tls, implicit) + [
        "listen=YES", "listen_ipv6=NO", "listen_address=127.0.0.1",
        "listen_port=%d" % port, "background=NO",
        "anonymous_enable=YES", "anon_root=%s" % root, "no_anon_password=NO",
        "local_enable=NO", "write_enable=NO", "anon_upload_enable=NO",
        "anon_mkdir_write_enable=NO", "anon_other_write_enable=NO",
        "dirlist_enable=YES", "download_enable=YES",
        "pasv_enable=YES", "pasv_min_port=%d" % pasv_low, "pasv_max_port=%d" % pasv_high,
        "connect_from_port_20=NO", "port_enable=NO",
        "secure_chroot_dir=%s" % SECURE_CHROOT_DIR,
        "seccomp_sandbox=NO", "isolate=NO", "isolate_network=NO",
        "syslog_enable=NO", "use_localtime=YES",
        "max_clients=50", "max_per_ip=50", "idle_session_timeout=120",
        "ftpd_banner=vsftpd test server ready.", "",
    ])


def wait_for_greeting(port, child, errors, deadline, implicit=False):
    """None once vsftpd greets, else what it said on its fd 0."""
    while time.time() < deadline:
        if child.poll() is not None:
            break
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1) as conn:
                if implicit:
                    context = ssl.create_default_context()
                    context.check_hostname = False
                    context.verify_mode = ssl.CERT_NONE
                    with context.wrap_socket(conn) as secured:
                        if secured.recv(64).startswith(b"220"):
                            return None
                elif conn.recv(64).startswith(b"220"):
                    return None
        except OSError:
            time.sleep(0.05)
    errors.setblocking(False)
    try:
        message = errors.recv(4096).decode("latin-1").strip()
    except OSError:
        message = ""
    return message or "no greeting"


def start(root, conf_name, running, log, tls, implicit):
    """Starts vsftpd on free ports; (child, port) once it greets, or the error."""
    port = free_port()
    pasv_low, pasv_high = free_port_range(port)
    with open(conf_name, "w") as conf:
        conf.write(config(root, port, pasv_low, pasv_high, log, tls, implicit))
    errors, child_end = socket.socketpair()
    child = subprocess.Popen([VSFTPD, conf_name], stdin=child_end, stdout=subprocess.DEVNULL)
    child_end.close()
    running[:] = [child]
    problem = wait_for_greeting(port, child, errors, time.time() + 15, implicit)
    errors.close()
    if problem:
        kill_server(child)
        child.wait()
        return None, problem
    return child, port


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", metavar="FILE")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--implicit", action="store_true")
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    if root == "/":
        sys.exit("refusing to serve the root directory")
    if os.geteuid() != 0:
        sys.exit("vsftpd must run as root to lock anonymous users into the tree")
    os.makedirs(SECURE_CHROOT_DIR, exist_ok=True)

    conf = tempfile.NamedTemporaryFile("w", suffix=".conf", prefix="vsftpd-", delete=False)
    conf.close()
    running, stopping = [], []

    def stop(*_):
        # The main flow waits on vsftpd; ending the server lets it return.
        stopping.append(True)
        for child in running:
            kill_server(child)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    child, problem = None, ""
    # A port found free may be taken before vsftpd binds it: try again then.
    for _ in range(3):
        child, port_or_problem = start(root, conf.name, running, args.log, args.tls, args.implicit)
        if child or stopping:
            break
        problem = port_or_problem
    if not child or stopping:
        if child:
            kill_server(child)
        os.unlink(conf.name)
        sys.exit(0 if stopping else "vsftpd did not start: %s" % problem)
    print("READY %d" % port_or_problem, flush=True)
    child.wait()
    kill_server(child)
    os.unlink(conf.name)
    sys.exit(0 if stopping else "vsftpd ended")


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def kill_server(child):
    # vsftpd does not end on SIGTERM, and its session processes leave its
    # process group; none holds state worth a polite stop.
    for pid in [child.pid] + descendants(child.pid):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


if __name__ == "__main__":
    main()

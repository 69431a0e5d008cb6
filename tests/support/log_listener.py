#!/usr/bin/env python3
# A system log for one test: binds a datagram socket at the path given and
# writes each message it receives to the file given, a line each, at once.
# usage: log_listener.py <socket path> <file>
import socket
import sys

sock = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
sock.bind(sys.argv[1])
with open(sys.argv[2], 'ab', buffering=0) as out:
    while True:
        out.write(sock.recv(65536).rstrip(b'\n').replace(b'\n', b' ') + b'\n')

#!/usr/bin/env python3
"""Project-management test server.

A real HTTP server on 127.0.0.1 that answers every support action from fixture
data, records each request (parsed with the standard library's own parsers, so
tests check what our client sends against an independent reading), and can be
told to answer an action or a path with an error, a raw body, a wrong length or a
stall.

Control (paths under /__sim/, never recorded):
  GET  /__sim/ping                 -> {"ok": true}
  GET  /__sim/requests             -> the recorded requests, oldest first
  POST /__sim/reset                -> forget requests and behaviours
  POST /__sim/behave  {"key": K, "reply": R}
       K is an action name ("login") or a path ("/files/fw.bin"); R is a reply:
         status      HTTP status (200)
         json        object sent as the JSON body
         text        body text (UTF-8)
         pattern     body of N bytes, byte i being i % 251
         file        body: the bytes of this file (read when the request comes)
         base64      body: these bytes, base64-encoded
         slow_ms     send status and headers, then the body this many
                     milliseconds later (a slow download that still ends)
         length      Content-Length to announce ("auto": the body's length,
                     null: no Content-Length header)
         stall       true: read the request, then answer nothing
         stall_body  true: send status and headers, then nothing
         stall_after N: send status, headers and the first N bytes of the
                     body, then nothing more
         hold_open   true: send the whole reply, then keep the connection open
         token_per_user  true (login): the token is "tok-" and the user name
         paged       {"member": M, "items": [...]}: a successful reply whose
                     member M holds the items from startIndex to endIndex
                     (1-based, both included), as a paging server answers

Files: GET /files/<name>?size=N answers N pattern bytes.

Start: pms_server.py --listen-fd FD (a listening socket handed down by a test)
       pms_server.py --port P (0: any; the port is printed)
       --tls-cert CERT --tls-key KEY: speak HTTPS with this certificate
"""
import argparse
import base64
import email.parser
import email.policy
import json
import os
import socket
import ssl
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PATTERN_BASE = bytes(range(251))


def pattern(size):
    return (PATTERN_BASE * (size // 251 + 1))[:size]


FIXTURE = {
    "login": {"result": "Y", "tocken": "tok-1", "agentNo": "A001", "usertype": 1},
    "userChangePassword": {"result": "Y"},
    "getAgentInfo": {"result": "Y", "agent_name": "East Agent", "address": "1 Road", "phone": "555",
                     "belong_business_manager": "Mgr", "model_range": "M1,M2", "email": "a@example.com"},
    "getAgentAllModel": {"result": "Y", "allModel": ["M1", "M2"]},
    "getAgentAllDevicesByModel": {"result": "Y", "allDeviceSN": ["SN1", "SN2", "SN3"]},
    "deleteProject": {"result": "Y"},
    "addProject": {"result": "Y", "projectNo": "P100"},
    "editProject": {"result": "Y", "projectNo": "P100"},
    "getAllProjectsCntByAgent": {"result": "Y", "allCnt": 2},
    "getAllProjectsByAgent": {"result": "Y", "projectList": [
        {"agent_no": "A001", "project_no": "P1", "project_name": "Line 1", "des": "first", "accessory": "/up/1.txt",
         "status": 2, "detail": [{"model": "M1", "isNewModel": "N", "newModel": "", "needCnt": "3"},
                                 {"model": "M2", "isNewModel": "y", "newModel": "M2X", "needCnt": 4}]},
        {"agent_no": "A001", "project_no": "P2", "project_name": "Line 2", "detail": []}]},
    "getAllModelByProject": {"result": "Y", "modelList": [
        {"model": "A"}, {"model": "A", "newModel": "B"}, {"model": "C"}]},
    "addHardwareLog": {"result": "Y"},
    "addConfigLog": {"result": "Y"},
    "addModelChangeLog": {"result": "Y"},
    "addProblem": {"result": "Y", "problemNO": "Q7"},
    "getAllProblem": {"result": "Y", "questionList": [
        {"question_no": "Q1", "model": "M1", "mail": "r@example.com", "phone": "1", "accessory": "/up/q1",
         "des": "broken", "response": "fixed", "status": 1},
        {"question_no": "Q2", "model": "M2", "des": "slow", "status": 0}]},
    "getAllProjectsCntBySalesman": {"result": "Y", "allCnt": "5"},
    "getAllProjectsBySalesman": {"result": "Y", "projectList": [
        {"agent_no": "A002", "project_no": "P9", "project_name": "Sales", "des": "s", "status": 1}]},
    "getAllAgentsBySalesman": {"result": "Y", "agentList": [
        {"agent_no": "A001", "agent_name": "East", "address": "1 Road", "phone": "555", "email": "e@example.com",
         "model_range": "M1"},
        {"agent_no": "A002", "agent_name": "West"}]},
    "getAgentAllDevices": {"result": "Y", "deviceArray": [
        {"model": "M1", "pn": "PN1", "outtime": "2024-01-02", "device_serial": "SN1"}]},
    "getAgentAllDevicesBySaleMan": {"result": "Y", "deviceArray": [
        {"model": "M2", "pn": "PN2", "outtime": "2024-03-04", "device_serial": "SN2"}, "not an object"]},
    "getDeviceStatisticsCntBySalesMan": {"result": "Y", "allCnt": 7},
    "getDeviceStatisticsBySalesMan": {"result": "Y", "statisList": [
        {"agent_no": "A001", "model": "M1", "cnt": 10}, {"agent_no": "A002", "model": "M2"}]},
    "getDeviceStatisticsCntByAgents": {"result": "Y", "allCnt": 3},
    "getDeviceStatisticsByAgents": {"result": "Y", "statisList": [{"agent_no": "A001", "model": "M3", "cnt": "6"}]},
    "isConfigUpdate": {"result": "Y", "ack": 1},
    "isHardwareUpdate": {"result": "Y", "ack": "0"},
    "getHardwareUpdateCnt": {"result": "Y", "allCnt": 12},
    "getConfigUpdateCnt": {"result": "Y", "allCnt": 13},
    "getAllFirmware": {"result": "Y", "config": "http://files/cfg.xml", "hardware": "http://files/fw.bin"},
    "upload": {"result": "Y", "serverPath": "/upload/stored.bin"},
}


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.requests = []
        self.behaviours = {}
        self.stop = threading.Event()


def parse_multipart(content_type, body):
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body)
    parts = []
    if not message.is_multipart():
        return parts
    for part in message.iter_parts():
        parts.append({
            "name": part.get_param("name", header="content-disposition"),
            "filename": part.get_filename(),
            "content_type": part.get_content_type(),
            "data_b64": base64.b64encode(part.get_payload(decode=True) or b"").decode("ascii"),
        })
    return parts


def describe(handler, body):
    target = handler.path
    path, _, query = target.partition("?")
    pairs = urllib.parse.parse_qsl(query, keep_blank_values=True)
    entry = {
        "method": handler.command,
        "target": target,
        "path": path,
        "action": pairs[0][0] if pairs and pairs[0][1] == "" else "",
        "query": [list(p) for p in pairs[1:]] if pairs and pairs[0][1] == "" else [list(p) for p in pairs],
        "headers": [[k, v] for k, v in handler.headers.items()],
        "body_b64": base64.b64encode(body).decode("ascii"),
        "body_length": len(body),
    }
    content_type = handler.headers.get("Content-Type", "")
    if content_type.startswith("application/x-www-form-urlencoded"):
        entry["form"] = [list(p) for p in urllib.parse.parse_qsl(body.decode("utf-8"), keep_blank_values=True)]
    if content_type.startswith("multipart/form-data"):
        entry["multipart"] = parse_multipart(content_type, body)
    params = entry.get("form", entry["query"])
    for name, value in params:
        if name == "detail":
            entry["detail"] = json.loads(value)
    return entry


def paged_reply(paged, params):
    """The window startIndex..endIndex (1-based, both included) of a longer list."""
    def index(name):
        try:
            return int(params.get(name, "1"))
        except ValueError:
            return 1
    start, end = max(index("startIndex"), 1), index("endIndex")
    return {"result": "Y", paged["member"]: paged["items"][start - 1:max(end, start - 1)]}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "PmsTestServer"

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        self.handle_any()

    def do_POST(self):
        self.handle_any()

    def read_body(self):
        length = int(self.headers.get("Content-Length", "0") or "0")
        return self.rfile.read(length) if length > 0 else b""

    def send_raw(self, status, body, length="auto", extra=None):
        self.send_response_only(status)
        self.send_header("Connection", "close")
        if length == "auto":
            self.send_header("Content-Length", str(len(body)))
        elif length is not None:
            self.send_header("Content-Length", str(length))
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()
        self.close_connection = True

    def handle_control(self, path, body):
        state = self.server.state
        if path == "/__sim/ping":
            return self.send_json({"ok": True})
        if path == "/__sim/requests":
            with state.lock:
                return self.send_json(state.requests)
        if path == "/__sim/reset":
            with state.lock:
                state.requests.clear()
                state.behaviours.clear()
            return self.send_json({"ok": True})
        if path == "/__sim/behave":
            order = json.loads(body.decode("utf-8"))
            with state.lock:
                state.behaviours[order["key"]] = order["reply"]
            return self.send_json({"ok": True})
        self.send_raw(404, b"{}")

    def send_json(self, value, status=200):
        self.send_raw(status, json.dumps(value, ensure_ascii=False).encode("utf-8"),
                      extra={"Content-Type": "application/json;charset=UTF-8"})

    def handle_any(self):
        body = self.read_body()
        path = self.path.partition("?")[0]
        if path.startswith("/__sim/"):
            return self.handle_control(path, body)
        state = self.server.state
        try:
            entry = describe(self, body)
        except Exception as error:  # a request our parsers cannot read is itself a finding
            entry = {"method": self.command, "target": self.path, "path": path, "action": "",
                     "query": [], "headers": [], "body_b64": base64.b64encode(body).decode("ascii"),
                     "body_length": len(body), "parse_error": repr(error)}
        self.last_params = entry.get("form", entry["query"])
        with state.lock:
            state.requests.append(entry)
            reply = state.behaviours.get(path) or state.behaviours.get(entry["action"])
        if reply is None:
            if path.startswith("/files/"):
                size = int(urllib.parse.parse_qs(self.path.partition("?")[2]).get("size", ["16"])[0])
                reply = {"pattern": size}
            elif entry["action"] in FIXTURE:
                reply = {"json": FIXTURE[entry["action"]]}
            else:
                reply = {"status": 404, "json": {"result": "N", "error": "unknown action"}}
        self.answer(reply)

    def answer(self, reply):
        state = self.server.state
        if reply.get("token_per_user"):
            user = dict(self.last_params).get("user", "")
            reply = {"json": {"result": "Y", "tocken": "tok-" + user, "agentNo": "A-" + user, "usertype": 1}}
        if "paged" in reply:
            reply = {"json": paged_reply(reply["paged"], dict(self.last_params))}
        if reply.get("stall"):
            state.stop.wait(120)
            self.close_connection = True
            return
        status = reply.get("status", 200)
        if "json" in reply:
            body = json.dumps(reply["json"], ensure_ascii=False).encode("utf-8")
        elif "text" in reply:
            body = reply["text"].encode("utf-8")
        elif "pattern" in reply:
            body = pattern(reply["pattern"])
        elif "file" in reply:
            with open(reply["file"], "rb") as f:
                body = f.read()
        elif "base64" in reply:
            body = base64.b64decode(reply["base64"])
        else:
            body = b""
        length = reply.get("length", "auto")
        if reply.get("stall_body") or reply.get("stall_after") is not None:
            self.send_response_only(status)
            if length is not None:
                self.send_header("Content-Length", str(len(body) if length == "auto" else length))
            self.end_headers()
            try:
                self.wfile.write(body[:reply.get("stall_after") or 0])
                self.wfile.flush()
            except (BrokenPipeError, ConnectionResetError):
                pass
            state.stop.wait(120)
            self.close_connection = True
            return
        if reply.get("slow_ms"):
            self.send_response_only(status)
            self.send_header("Connection", "close")
            if length is not None:
                self.send_header("Content-Length", str(len(body) if length == "auto" else length))
            self.end_headers()
            self.wfile.flush()
            state.stop.wait(reply["slow_ms"] / 1000.0)
            try:
                self.wfile.write(body)
                self.wfile.flush()
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
            return
        try:
            self.send_raw(status, body, length)
            if reply.get("hold_open"):
                state.stop.wait(120)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up reading, as it may for a refused reply


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def end_with_parent():
    """Ends the server when the test that started it is gone, however it ended."""
    parent = os.getppid()
    while True:
        threading.Event().wait(0.5)
        if os.getppid() != parent:
            os._exit(0)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--listen-fd", type=int)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--tls-cert")
    parser.add_argument("--tls-key")
    args = parser.parse_args()
    if args.listen_fd is not None:
        server = Server(("127.0.0.1", 0), Handler, bind_and_activate=False)
        server.socket.close()
        server.socket = socket.socket(fileno=args.listen_fd)
        server.server_address = server.socket.getsockname()
    else:
        server = Server(("127.0.0.1", args.port), Handler)
        print(server.server_address[1], flush=True)
    if args.tls_cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls_cert, args.tls_key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.state = State()
    if args.listen_fd is not None:
        threading.Thread(target=end_with_parent, daemon=True).start()
    try:
        server.serve_forever()
    finally:
        server.state.stop.set()


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Serves the browser edition on 127.0.0.1 for playing and testing.

    serve.py SITE_DIR [PORT]     (PORT 0: any free one; the chosen port is printed)

Sends "name.gz" with Content-Encoding: gzip when the browser accepts it and the
file exists, and application/wasm for .wasm (streaming compilation needs it).

For tests of a slow network: PELVAR_SERVE_HOLD="story,chapter1:6" holds the
answer to every file whose name starts with one of the words for that many
seconds (default 5).
"""
import http.server
import os
import sys
import time


def held_seconds(path):
    hold = os.environ.get("PELVAR_SERVE_HOLD", "")
    if not hold:
        return 0
    words, _, secs = hold.partition(":")
    name = os.path.basename(path)
    if any(w and name.startswith(w + ".") for w in words.split(",")):
        return float(secs or 5)
    return 0


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript", ".json": "application/json",
                             ".pack": "application/octet-stream", ".ogg": "audio/ogg"})

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        hold = held_seconds(path)
        if hold:
            time.sleep(hold)
        gz = path + ".gz"
        if "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(gz) and os.path.isfile(path):
            try:
                f = open(gz, "rb")
            except OSError:
                return super().send_head()
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            return f
        return super().send_head()

    def end_headers(self):
        if not any(h.lower().startswith(b"cache-control") for h in self._headers_buffer):
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def copyfile(self, source, outputfile):
        # A page that reloads or closes mid-download hangs up: nothing to report.
        try:
            super().copyfile(source, outputfile)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, fmt, *args):
        if os.environ.get("PELVAR_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)


def main():
    site = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    handler = lambda *a, **k: Handler(*a, directory=site, **k)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    print("serving %s on http://127.0.0.1:%d/" % (site, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

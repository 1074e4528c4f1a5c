#!/usr/bin/env bash
# A short .mp4 of the demo plays to its end in Chromium: a <video> element
# loads it, plays it (muted, so no gesture is needed) and reaches 'ended'.
# Skipped (77) where Chromium is not installed.
set -u
exe=$1
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { echo "no chromium: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$exe" --headless --demo --stop-at 3000 --video "$work/clip.mp4" || { echo "FAIL: the export failed"; exit 1; }

# The page's load event, after which Chromium dumps the page, is held back by
# an image that a small local server answers only once the page reports that
# the clip ended or failed (a loaded machine plays it late, never wrongly);
# 100 s is only a guard against a page that never reports.
python3 - "$work/port" <<'PY' &
import http.server, sys, threading
settled = threading.Event()
class Hold(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/settled":
            settled.set()
        else:
            settled.wait(100)
        self.send_response(204)
        self.end_headers()
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Hold)
with open(sys.argv[1] + ".part", "w") as f:
    f.write(str(server.server_address[1]))
import os; os.rename(sys.argv[1] + ".part", sys.argv[1])
server.serve_forever()
PY
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
cat >"$work/page.html" <<'HTML'
<!doctype html>
<html><body>
<video id="clip" src="clip.mp4" muted autoplay playsinline></video>
<pre id="state">waiting</pre>
<img src="http://127.0.0.1:PORT/hold" alt="">
<script>
  const clip = document.getElementById('clip'), state = document.getElementById('state');
  const say = (text) => { state.textContent = text; };
  const settle = (text) => { say(text); fetch('http://127.0.0.1:PORT/settled', { mode: 'no-cors' }).catch(() => {}); };
  clip.addEventListener('loadedmetadata', () => say('loaded ' + clip.videoWidth + 'x' + clip.videoHeight + ' ' + clip.duration.toFixed(2)));
  clip.addEventListener('ended', () => settle('ended ' + clip.videoWidth + 'x' + clip.videoHeight + ' ' + clip.currentTime.toFixed(2)));
  clip.addEventListener('error', () => settle('error ' + (clip.error ? clip.error.code + ' ' + clip.error.message : '')));
  clip.play().catch((e) => settle('play refused: ' + e));
</script>
</body></html>
HTML
sed -i "s/PORT/$port/" "$work/page.html"

dom=$("$browser" --headless --no-sandbox --disable-gpu --disable-dev-shm-usage --no-first-run \
  --user-data-dir="$work/profile" --autoplay-policy=no-user-gesture-required --allow-file-access-from-files \
  --dump-dom "file://$work/page.html" 2>"$work/browser.log")
state=$(printf '%s' "$dom" | sed -n 's/.*<pre id="state">\([^<]*\)<\/pre>.*/\1/p')
echo "chromium: $state"
# 3000 units are 5.149 s: 309 frames at 60 a second, 5.15 s.
case $state in
  "ended 1600x1200 5.15") exit 0 ;;
  *) echo "FAIL: the video did not play to its end"; tail -n 5 "$work/browser.log"; exit 1 ;;
esac

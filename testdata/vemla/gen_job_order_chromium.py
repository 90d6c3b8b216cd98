#!/usr/bin/env python3
"""Records the job-order scripts that use the iterator helpers (job_order/*iterator_helpers*.js),
which node 20 does not have, from chromium's headless shell: each script runs in a page whose
print appends the String of each argument, joined by spaces, as one line; the page's text after
its jobs have run is the .expected file. Run once (python3 gen_job_order_chromium.py); the test
replays the recorded files like the node ones (gen_job_order.js skips these)."""
import html
import pathlib
import re
import subprocess
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
PAGE = """<html><body><pre id=o></pre><script>
const out = [];
globalThis.print = (...a) => { out.push(a.map(String).join(' ')); document.getElementById('o').textContent = out.join('\\n'); };
</script><script src="s.js"></script></body></html>"""

for script in sorted((HERE / 'job_order').glob('*iterator_helpers*.js')):
    with tempfile.TemporaryDirectory() as d:
        (pathlib.Path(d) / 'page.html').write_text(PAGE)
        (pathlib.Path(d) / 's.js').write_text(script.read_text())
        dom = subprocess.run(['chromium-headless-shell', '--no-sandbox', '--allow-file-access-from-files',
                              '--virtual-time-budget=1000', '--dump-dom', f'file://{d}/page.html'],
                             capture_output=True, text=True, timeout=60).stdout
    text = html.unescape(re.search(r'<pre id="o">(.*?)</pre>', dom, re.S).group(1))
    script.with_suffix('.expected').write_text(text + '\n' if text else '')

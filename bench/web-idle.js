// What an untouched page costs: the CPU time of chromium's processes (the browser and
// every process under it) over SECONDS seconds on about:blank, on the untouched title and
// on the untouched home, and the putImageData calls a second meanwhile.
//   NODE_PATH=.../node_modules node bench/web-idle.js BUILD_WEB_DIR [PORT] [SECONDS]
// Serves BUILD_WEB_DIR on 127.0.0.1:PORT (0: a free port). Headless chromium, one tab.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const [dir, port = '0', seconds = '30'] = process.argv.slice(2);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.ttf': 'font/ttf' };
const hz = 100;  // clock ticks a second in /proc/PID/stat

function tree(root) {
  const kids = new Map();
  for (const p of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const f = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      const ppid = Number(f.slice(f.lastIndexOf(')') + 2).split(' ')[1]);
      if (!kids.has(ppid)) kids.set(ppid, []);
      kids.get(ppid).push(Number(p));
    } catch (e) { /* gone */ }
  }
  const out = [root];
  for (let i = 0; i < out.length; ++i) out.push(...(kids.get(out[i]) || []));
  return out;
}
// Chromium's processes: every process under this one but itself.
function ticks() {
  let t = 0;
  for (const p of tree(process.pid).slice(1)) {
    try {
      const f = fs.readFileSync(`/proc/${p}/stat`, 'utf8').slice(0);
      const rest = f.slice(f.lastIndexOf(')') + 2).split(' ');
      t += Number(rest[11]) + Number(rest[12]);  // utime, stime
    } catch (e) { /* gone */ }
  }
  return t;
}

async function measure(page, what) {
  await page.evaluate(() => { window.tovraPuts = 0; window.tovraPutRects = []; });
  const s0 = await page.evaluate(() => window.tovraStats || { stepMs: 0, renderMs: 0 });
  const t0 = ticks(), w0 = Date.now();
  await page.waitForTimeout(Number(seconds) * 1000);
  const t1 = ticks(), w1 = Date.now();
  const puts = await page.evaluate(() => window.tovraPuts || 0);
  const s1 = await page.evaluate(() => window.tovraStats || { stepMs: 0, renderMs: 0 });
  const wall = (w1 - w0) / 1000;
  const share = (ms) => (ms / 10 / wall).toFixed(2);
  console.log(`${what.padEnd(12)} ${(100 * (t1 - t0) / hz / wall).toFixed(1).padStart(6)} % of a core, ` +
    `${(puts / wall).toFixed(2)} putImageData a second; the game's steps ${share(s1.stepMs - s0.stepMs)} %, ` +
    `its drawing ${share(s1.renderMs - s0.renderMs)} %`);
  if (process.env.TOVRA_PUTS) {
    // The parts put most often (x, y, width, height).
    const count = new Map();
    for (const r of await page.evaluate(() => window.tovraPutRects)) count.set(r, (count.get(r) || 0) + 1);
    console.log([...count].sort((a, b) => b[1] - a[1]).slice(0, 8).map(([r, n]) => `${n}× ${r}`).join('  '));
  }
}

(async () => {
  const server = http.createServer((req, res) => {
    if (req.url.startsWith('/ad/')) { res.writeHead(404); res.end(); return; }
    const file = path.join(dir, path.basename(decodeURIComponent(req.url.split('?')[0])) || 'tovra.html');
    if (!fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'text/plain' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((ok) => server.listen(Number(port), '127.0.0.1', ok));
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
  try {
    const page = await browser.newPage({ viewport: { width: 390, height: 844 } });
    await page.addInitScript(() => {
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...a) {
        window.tovraPuts = (window.tovraPuts || 0) + 1;
        const rects = window.tovraPutRects || (window.tovraPutRects = []);
        if (rects.length < 1000) rects.push(a.slice(3).join(','));
        return put.apply(this, a);
      };
    });
    const events = [];
    page.on('console', (m) => { if (m.text().startsWith('{')) events.push(m.text()); });
    await page.goto('about:blank');
    await page.waitForTimeout(2000);
    await measure(page, 'about:blank');
    await page.goto(base + '/tovra.html');
    await page.waitForFunction(() => window.tovraFirstFrameMs > 0, null, { timeout: 60000 });
    await page.waitForTimeout(5000);
    await measure(page, 'title');
    // Into the home: a tap on the title, taps through the opening, Escape closes the lesson.
    const seen = (f) => events.some((l) => l.includes(f));
    const tap = async () => {
      const at = await page.evaluate(() => {
        const r = Module.canvas.getBoundingClientRect();
        return [r.left + r.width / 2, r.top + r.height * 0.625];
      });
      await page.mouse.click(at[0], at[1]);
    };
    const until = async (f, poke, ms = 90000) => {
      const end = Date.now() + ms;
      while (!seen(f)) {
        if (Date.now() > end) throw new Error('no ' + f);
        await poke();
        await page.waitForTimeout(250);
      }
    };
    await until('"type":"scene","no":2', tap);
    await until('"name":"MangaPlayPop","open":false', tap);
    await until('"name":"TutoPop","open":false', () => page.keyboard.press('Escape'));
    await page.waitForTimeout(5000);
    await measure(page, 'home');
  } finally {
    await browser.close();
    server.close();
  }
})();

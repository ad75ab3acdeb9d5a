// The page as an installable phone web app, in headless chromium (playwright-core): its
// loading screen, its offline copy, one tab on the save, its manifest and icons, its
// notices when something is missing, its canvas scale, and how it is served.
//   node pwa.test.js BUILD_WEB_DIR
// Prints the figures it measures (download per file, navigation to the first title frame,
// the longest task) after the results.
'use strict';
const assert = require('assert');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawn } = require('child_process');
const { chromium } = require('playwright-core');
const { serve } = require('./serve');

const [buildDir] = process.argv.slice(2);
const here = __dirname;
const root = path.join(here, '..', '..');
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const inUse = "tovra: the data directory '/tovra' is in use by another tovra";

const results = [], figures = [];
async function check(name, fn) {
  const t0 = Date.now();
  try {
    await fn();
    results.push(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push(`FAIL ${name}: ${e.stack || e.message}`);
    process.exitCode = 1;
  }
}

// A page of its own context whose event lines and errors are collected.
async function open(browser, url, options = {}) {
  const context = options.context || await browser.newContext(options.device || phone);
  const page = await context.newPage();
  if (options.init) await page.addInitScript(options.init);
  if (options.route) await page.route(options.route[0], options.route[1]);
  const events = [], errors = [], notices = [];
  page.on('console', (m) => {
    const t = m.text();
    if (m.type() === 'log' && t.startsWith('{')) events.push(t);
    else if (m.type() === 'error') errors.push(t);
  });
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  await page.goto(url);
  return { context, page, events, errors, notices };
}
const until = (p, pred, what, ms = 60000, arg) => p.page.waitForFunction(pred, arg, { timeout: ms }).catch(() => {
  throw new Error('timed out waiting for ' + what);
});
const titleDrawn = async (p) => {
  await until(p, () => window.tovraFirstFrameMs > 0, 'the first frame');
  await until(p, () => window.tovraStats && window.tovraStats.frames > 5, 'a few frames');
  const colours = await p.page.evaluate(() => {
    const c = Module.canvas, d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data, set = new Set();
    for (let i = 0; i < d.length; i += 4 * 97) set.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return set.size;
  });
  assert.ok(colours > 30, `the title shows ${colours} colours`);
  assert.ok(p.events.some((l) => l.includes('"type":"scene","no":1')), 'the title scene started');
};
const noticeLines = (p) => p.page.$$eval('#notice li', (l) => l.map((e) => e.textContent));
const pageErrors = (p) => p.errors.filter((l) => l.startsWith('page error'));

// The save as the browser keeps it: every record of the IndexedDB file store and every
// tovra entry of localStorage, as text.
const saveState = (page) => page.evaluate(async () => {
  const out = { idb: {}, ls: {} };
  for (const k of Object.keys(localStorage).sort()) if (k.startsWith('tovra.')) out.ls[k] = localStorage.getItem(k);
  const dbs = indexedDB.databases ? (await indexedDB.databases()).map((d) => d.name) : ['/tovra'];
  if (!dbs.includes('/tovra')) return out;
  const db = await new Promise((ok, no) => { const r = indexedDB.open('/tovra'); r.onsuccess = () => ok(r.result); r.onerror = () => no(r.error); });
  for (const store of db.objectStoreNames) {
    const all = await new Promise((ok, no) => {
      const t = db.transaction(store, 'readonly'), s = t.objectStore(store), keys = s.getAllKeys(), vals = s.getAll();
      t.oncomplete = () => ok([keys.result, vals.result]);
      t.onerror = () => no(t.error);
    });
    all[0].forEach((k, i) => {
      const v = all[1][i];
      out.idb[store + ':' + k] = JSON.stringify({ mode: v.mode, contents: v.contents ? Array.from(v.contents) : null });
    });
  }
  db.close();
  return out;
});

function pngSize(buf) {
  assert.deepStrictEqual([...buf.subarray(0, 8)], [137, 80, 78, 71, 13, 10, 26, 10], 'a PNG signature');
  assert.strictEqual(buf.toString('latin1', 12, 16), 'IHDR');
  return [buf.readUInt32BE(16), buf.readUInt32BE(20)];
}

// One GET with a raw path (no normalising) and the given Accept-Encoding.
function get(port, rawPath, acceptEncoding) {
  return new Promise((ok, no) => {
    const headers = acceptEncoding === undefined ? {} : { 'Accept-Encoding': acceptEncoding };
    const req = http.request({ host: '127.0.0.1', port, path: rawPath, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', no);
    req.end();
  });
}
const decode = (r) => r.headers['content-encoding'] === 'br' ? zlib.brotliDecompressSync(r.body)
  : r.headers['content-encoding'] === 'gzip' ? zlib.gunzipSync(r.body) : r.body;

// scripts/serve-web.py on a port the system picks.
function pythonServer(dir) {
  return new Promise((ok, no) => {
    const child = spawn('python3', [path.join(root, 'scripts', 'serve-web.py'), dir, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) ok({ port: Number(m[1]), close: () => child.kill() });
    });
    child.on('exit', (code) => no(new Error('serve-web.py ended: ' + code)));
  });
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

(async () => {
  const server = await serve([buildDir, here]);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
  try {
    await check('a phone sees the title\'s colours and a moving progress bar from the first paint to the first title frame, never black', async () => {
      const p = await open(browser, base + '/tovra.html', {
        init: () => {
          window.tovraBootLooks = [];
          const look = () => {
            const boot = document.getElementById('boot');
            if (boot) {
              window.tovraBootLooks.push({
                frame: window.tovraFirstFrameMs > 0,
                boot: getComputedStyle(boot).display !== 'none',
                bar: document.querySelector('#bar i').style.width,
                bg: getComputedStyle(document.body).backgroundColor,
                stage: getComputedStyle(document.getElementById('stage')).visibility,
              });
            }
            if (!(window.tovraFirstFrameMs > 0) || window.tovraBootLooks.length < 3) requestAnimationFrame(look);
          };
          document.addEventListener('DOMContentLoaded', look);
        },
      });
      await titleDrawn(p);
      const looks = await p.page.evaluate(() => window.tovraBootLooks);
      const before = looks.filter((l) => !l.frame);
      assert.ok(before.length > 0, 'the page was painted before the first frame');
      for (const l of before) {
        assert.ok(l.boot, 'the progress bar shows until the first frame');
        assert.notStrictEqual(l.bg, 'rgb(0, 0, 0)', 'the page is never black while it loads');
        assert.strictEqual(l.stage, 'hidden', 'the empty canvas is not shown');
      }
      assert.ok(new Set(before.map((l) => l.bar)).size > 1, 'the bar moves: ' + [...new Set(before.map((l) => l.bar))].join(' '));
      assert.strictEqual(await p.page.$eval('#boot', (e) => getComputedStyle(e).display), 'none', 'the bar goes with the first frame');
      assert.deepStrictEqual(await noticeLines(p), [], 'a page with everything has no notice');
      assert.deepStrictEqual(pageErrors(p), []);
      await p.context.close();
    });

    await check('after one visit the page starts offline from its service worker; older builds\' caches are dropped', async () => {
      const p = await open(browser, base + '/tovra.html', {
        init: () => { if (window === window.top && !navigator.serviceWorker.controller) caches.open('tovra-0000000000000000'); },
      });
      await titleDrawn(p);
      const sw = fs.readFileSync(path.join(buildDir, 'sw.js'), 'utf8');
      const version = /const VERSION = "([0-9a-f]{16})"/.exec(sw)[1];
      await until(p, () => navigator.serviceWorker.controller !== null, 'the service worker controls the page', 60000);
      const keys = await p.page.evaluate(() => caches.keys());
      assert.deepStrictEqual(keys, ['tovra-' + version], 'only this build\'s cache is left');
      const cached = await p.page.evaluate(async (k) => (await (await caches.open(k)).keys()).map((r) => new URL(r.url).pathname.slice(1)).sort(), keys[0]);
      const files = JSON.parse(/const FILES = (\[.*\]);/.exec(sw)[1]);
      assert.deepStrictEqual(cached, [...files].sort(), 'every file of the page is cached');
      await p.context.setOffline(true);
      p.events.length = 0;
      await p.page.reload();
      await titleDrawn(p);
      // The sound worker and its program came from the cache too.
      await until(p, () => window.tovraSoundsMade > 0, 'a sound made by the worker offline', 30000);
      assert.deepStrictEqual(await noticeLines(p), []);
      assert.deepStrictEqual(pageErrors(p), []);
      await p.context.close();
    });

    for (const [how, init] of [['Web Locks', null],
      ['a BroadcastChannel handshake (no Web Locks)', () => { Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined }); }]]) {
      await check(`a second tab is refused like a second desktop process and leaves the save byte-identical (${how})`, async () => {
        const first = await open(browser, base + '/tovra.html', { init });
        await titleDrawn(first);
        await first.page.waitForTimeout(1500);  // the start's flushes reach IndexedDB
        const saved = await saveState(first.page);
        assert.ok(Object.keys(saved.idb).length > 0 && Object.keys(saved.ls).length > 0, 'the first tab saved');
        // One copy of each kind taken away behind the game's back: a game starting on this
        // save writes both back at once, so any start of a second game shows.
        await first.page.evaluate(async () => {
          localStorage.removeItem('tovra.tovra_seco');
          const db = await new Promise((ok) => { const r = indexedDB.open('/tovra'); r.onsuccess = () => ok(r.result); });
          const t = db.transaction('FILE_DATA', 'readwrite');
          t.objectStore('FILE_DATA').delete('/tovra/tovra_prim');
          await new Promise((ok) => { t.oncomplete = ok; });
          db.close();
        });
        const before = await saveState(first.page);
        assert.ok(!('tovra.tovra_seco' in before.ls) && Object.keys(before.idb).length === Object.keys(saved.idb).length - 1);
        const second = await open(browser, base + '/tovra.html', { context: first.context, init });
        await until(second, () => typeof window.tovraRefused === 'string', 'the second tab\'s refusal', 30000);
        assert.deepStrictEqual(await noticeLines(second), [inUse]);
        await second.page.waitForTimeout(1500);
        assert.deepStrictEqual(await saveState(second.page), before, 'the save is untouched');
        assert.strictEqual(await second.page.evaluate(() => window.tovraStats), undefined, 'the second tab runs no game');
        assert.deepStrictEqual(pageErrors(second), []);
        // The first tab plays on.
        await first.page.bringToFront();
        const frames = await first.page.evaluate(() => window.tovraStats.frames);
        await until(first, (n) => window.tovraStats.frames > n + 10, 'the first tab\'s frames', 10000, frames);
        await first.context.close();
      });
    }

    await check('the manifest parses: fullscreen, portrait, the title\'s colour, icons of 192 and 512 drawn from the game', async () => {
      const p = await open(browser, base + '/tovra.html');
      const href = await p.page.$eval('link[rel=manifest]', (l) => l.href);
      const theme = await p.page.$eval('meta[name=theme-color]', (m) => m.content);
      const m = await (await p.page.request.get(href)).json();
      assert.strictEqual(m.name, 'tovra');
      assert.strictEqual(m.display, 'fullscreen');
      assert.strictEqual(m.orientation, 'portrait');
      assert.strictEqual(m.theme_color, theme, 'the page and the manifest have one colour');
      assert.deepStrictEqual(m.icons.map((i) => i.sizes).sort(), ['192x192', '512x512']);
      for (const icon of m.icons) {
        const r = await p.page.request.get(new URL(icon.src, href).href);
        assert.strictEqual(r.status(), 200, icon.src);
        assert.strictEqual(r.headers()['content-type'], 'image/png');
        const buf = await r.body();
        assert.deepStrictEqual(pngSize(buf).join('x'), icon.sizes, icon.src);
        // Drawn: the sky, the lawn and the creature's colours, not a flat square.
        const colours = await p.page.evaluate(async (src) => {
          const img = new Image();
          img.src = src;
          await img.decode();
          const c = document.createElement('canvas');
          c.width = img.width; c.height = img.height;
          const g = c.getContext('2d');
          g.drawImage(img, 0, 0);
          const d = g.getImageData(0, 0, c.width, c.height).data, set = new Set();
          for (let i = 0; i < d.length; i += 4) set.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
          return [set.size, (d[0] << 16) | (d[1] << 8) | d[2]];
        }, icon.src);
        assert.ok(colours[0] >= 6, `${icon.src} has ${colours[0]} colours`);
        assert.strictEqual('#' + colours[1].toString(16).padStart(6, '0'), theme, 'the icon\'s sky is the theme colour');
      }
      await p.context.close();
    });

    const missing = [
      { what: 'no IndexedDB', init: () => { delete window.indexedDB; if (window.indexedDB) Object.defineProperty(window, 'indexedDB', { value: undefined }); },
        notice: /no IndexedDB; the game is saved in its localStorage copy only/,
        after: async (p) => {
          // The game shows its save alert and keeps its progress in the localStorage copy.
          const end = Date.now() + 20000;
          while (!p.events.some((l) => l.includes('"name":"MfoAlertDialog","open":true')) && Date.now() < end) await p.page.waitForTimeout(200);
          assert.ok(p.events.some((l) => l.includes('"name":"MfoAlertDialog","open":true')), 'the save alert shows');
          const kv = await p.page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('tovra.')).length);
          assert.ok(kv > 0, 'the localStorage copy is written');
        } },
      { what: 'no font', route: ['**/font.ttf', (r) => r.fulfill({ status: 404, body: '' })],
        notice: /^tovra: the font could not be loaded \(HTTP 404\); the game plays without its texts$/ },
      { what: 'no sound worker', route: ['**/sound-worker.js', (r) => r.abort()],
        notice: /^tovra: the sound worker could not run; the game makes its sounds itself between frames$/ },
    ];
    for (const m of missing) {
      await check(`${m.what}: one line on the page says so and the title is drawn`, async () => {
        const p = await open(browser, base + '/tovra.html', { init: m.init, route: m.route });
        await titleDrawn(p);
        await until(p, () => document.querySelectorAll('#notice li').length > 0, 'the notice', 20000);
        const lines = await noticeLines(p);
        assert.strictEqual(lines.length, 1, lines.join(' | '));
        assert.match(lines[0], m.notice);
        if (m.after) await m.after(p);
        assert.deepStrictEqual(pageErrors(p), []);
        await p.context.close();
      });
    }

    await check('opened as a file it says to open it through a web server, and nothing fails', async () => {
      const p = await open(browser, 'file://' + path.resolve(buildDir, 'tovra.html'));
      await until(p, () => document.querySelectorAll('#notice li').length > 0, 'the notice', 20000);
      assert.deepStrictEqual(await noticeLines(p), [
        'tovra: open it through a web server (bash scripts/web.sh serves it); a page opened as a file cannot load the game']);
      await p.page.waitForTimeout(1000);
      assert.strictEqual(await p.page.evaluate(() => window.tovraFirstFrameMs), undefined);
      assert.deepStrictEqual(pageErrors(p), []);
      await p.context.close();
    });

    await check('a phone held sideways shows the drawn turn-upright picture; upright it shows the game', async () => {
      const p = await open(browser, base + '/tovra.html', { device: { ...phone, viewport: { width: 844, height: 390 } } });
      await until(p, () => window.tovraFirstFrameMs > 0, 'the first frame');
      const look = () => p.page.$eval('#rotate', (e) => [getComputedStyle(e).display, e.querySelectorAll('svg rect, svg path, svg circle').length]);
      const [shown, shapes] = await look();
      assert.strictEqual(shown, 'flex');
      assert.ok(shapes >= 4, 'a picture, not a line of text');
      await p.page.setViewportSize({ width: 390, height: 844 });
      assert.strictEqual((await look())[0], 'none');
      await p.context.close();
    });

    await check('the canvas is scaled by whole device pixels where that fills 70 % of the room, smoothly where not', async () => {
      const p = await open(browser, base + '/tovra.html', { device: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 1 } });
      await until(p, () => window.tovraFirstFrameMs > 0, 'the first frame');
      const [cw, ch] = await p.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      // [room as a multiple of the canvas, the scale the canvas gets, crisp]
      for (const [room, scale, crisp] of [[2.2, 2, true], [1.3, 1, true], [1.9, 1.9, false], [0.8, 0.8, false], [3.05, 3, true]]) {
        await p.page.setViewportSize({ width: Math.ceil(cw * room), height: Math.ceil(ch * room) });
        await p.page.waitForTimeout(100);
        const got = await p.page.evaluate(() => {
          const c = Module.canvas, r = c.getBoundingClientRect();
          return { w: r.width, h: r.height, crisp: getComputedStyle(c).imageRendering === 'pixelated', left: r.left, top: r.top };
        });
        assert.strictEqual(got.crisp, crisp, `room ${room}: crisp`);
        assert.ok(Math.abs(got.w - cw * scale) <= 1 && Math.abs(got.h - ch * scale) <= 1, `room ${room}: ${got.w} x ${got.h}`);
        if (crisp) assert.ok(Number.isInteger(got.left) && Number.isInteger(got.top), 'on whole pixels');
      }
      await p.context.close();
    });

    await check('the screen wake lock is wanted from the battle\'s start (the scripted run to the dungeon)', async () => {
      const p = await open(browser, `${base}/tovra.html?headless&frames=1900&seed=7&epoch=1800000000000&input=scripted.input`);
      await until(p, () => window.tovraDone === true, 'the stepped run', 240000);
      assert.ok(p.events.some((l) => l.includes('"type":"battle","state":"start"')), 'the battle started');
      assert.deepStrictEqual(await p.page.evaluate(() => window.tovraWakeLog), ['on']);
      await p.context.close();
    });

    await check('the page holds the screen wake lock while the game wants it and gives it back after', async () => {
      const p = await open(browser, base + '/tovra.html', {
        init: () => {
          // The browser's wake lock, recorded (headless chromium grants none of its own).
          window.tovraWakeCalls = [];
          Object.defineProperty(Navigator.prototype, 'wakeLock', { get: () => ({
            request: async (type) => {
              window.tovraWakeCalls.push('request ' + type);
              const s = new EventTarget();
              s.release = async () => { window.tovraWakeCalls.push('release'); s.dispatchEvent(new Event('release')); };
              return s;
            },
          }) });
        },
      });
      await until(p, () => window.tovraFirstFrameMs > 0, 'the first frame');
      assert.deepStrictEqual(await p.page.evaluate(() => window.tovraWakeCalls), [], 'no lock on the title');
      await p.page.evaluate(() => Module.tovraWake(true));
      await until(p, () => window.tovraWakeHeld === true, 'the lock held');
      await p.page.evaluate(() => Module.tovraWake(false));
      await until(p, () => window.tovraWakeHeld === false, 'the lock given back');
      assert.deepStrictEqual(await p.page.evaluate(() => window.tovraWakeCalls), ['request screen', 'release']);
      await p.context.close();
    });

    await check('served as the page is served: application/wasm, br or gzip by Accept-Encoding, Vary; nothing outside the folder', async () => {
      const raw = fs.readFileSync(path.join(buildDir, 'tovra.wasm'));
      // A folder with one file, its copies, a link out, a sub-folder: the escapes' fixture.
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tovra-serve-'));
      const secret = path.join(path.dirname(dir), path.basename(dir) + '-secret.txt');
      try {
        fs.writeFileSync(secret, 'not served');
        fs.writeFileSync(path.join(dir, 'a.js'), 'let a = 1;');
        fs.writeFileSync(path.join(dir, 'a.js.gz'), zlib.gzipSync('let a = 1;'));
        fs.symlinkSync(secret, path.join(dir, 'out.txt'));
        fs.symlinkSync(secret, path.join(dir, 'b.js.gz'));
        fs.writeFileSync(path.join(dir, 'b.js'), 'let b = 2;');
        fs.mkdirSync(path.join(dir, 'sub'));
        const py = await pythonServer(buildDir), pyDir = await pythonServer(dir);
        const node = await serve([buildDir]), nodeDir = await serve([dir]);
        try {
          for (const [who, port, dirPort] of [['serve-web.py', py.port, pyDir.port], ['serve.js', node.address().port, nodeDir.address().port]]) {
            for (const [accept, coding] of [['gzip, deflate, br', 'br'], ['gzip', 'gzip'], ['br;q=0, gzip', 'gzip'], [undefined, undefined], ['identity', undefined]]) {
              const r = await get(port, '/tovra.wasm', accept);
              assert.strictEqual(r.status, 200);
              assert.strictEqual(r.headers['content-type'], 'application/wasm', who);
              assert.strictEqual(r.headers['content-encoding'], coding, `${who} for ${accept}`);
              assert.strictEqual(r.headers.vary, 'Accept-Encoding');
              assert.ok(decode(r).equals(raw), `${who} for ${accept}: the program's bytes`);
            }
            for (const bad of ['/../' + path.basename(secret), '/%2e%2e/' + path.basename(secret), '/sub/..%2f..%2f' + path.basename(secret),
              '/out.txt', '/sub', '/a.js%00', '/..\\' + path.basename(secret)]) {
              const r = await get(dirPort, bad, 'gzip');
              assert.strictEqual(r.status, 404, `${who} refuses ${bad}`);
              assert.ok(!r.body.toString().includes('not served'), `${who}: ${bad}`);
            }
            // A copy that is a link out is no copy: the plain file is sent.
            const b = await get(dirPort, '/b.js', 'gzip');
            assert.strictEqual(b.headers['content-encoding'], undefined, who);
            assert.strictEqual(b.body.toString(), 'let b = 2;');
            assert.strictEqual(decode(await get(dirPort, '/a.js', 'gzip')).toString(), 'let a = 1;');
          }
        } finally {
          py.close(); pyDir.close(); node.close(); nodeDir.close();
        }
      } finally {
        fs.rmSync(dir, { recursive: true, force: true });
        fs.rmSync(secret, { force: true });
      }
    });

    // ---- figures ----
    await check('figures: navigation to the first title frame (median of 7, online and offline) and the longest task', async () => {
      const longTasks = () => {
        window.tovraLongest = 0;
        new PerformanceObserver((l) => { for (const e of l.getEntries()) window.tovraLongest = Math.max(window.tovraLongest, e.duration); })
          .observe({ type: 'longtask', buffered: true });
      };
      const online = [], offline = [], longest = [];
      const encodings = {};
      for (let i = 0; i < 7; ++i) {
        const context = await browser.newContext(phone);
        const page = await context.newPage();
        await page.addInitScript(longTasks);
        page.on('response', (r) => { const n = new URL(r.url()).pathname.slice(1); if (!r.fromServiceWorker()) encodings[n] = r.headers()['content-encoding'] || 'none'; });
        await page.goto(base + '/tovra.html');
        await page.waitForFunction(() => window.tovraFirstFrameMs > 0, null, { timeout: 60000 });
        online.push(await page.evaluate(() => window.tovraFirstFrameMs));
        longest.push(await page.evaluate(() => window.tovraLongest));
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
        await context.setOffline(true);
        await page.reload();
        await page.waitForFunction(() => window.tovraFirstFrameMs > 0, null, { timeout: 60000 });
        offline.push(await page.evaluate(() => window.tovraFirstFrameMs));
        await context.close();
      }
      figures.push(`navigation to the first title frame, median of 7: ${median(online).toFixed(0)} ms from the server, ` +
        `${median(offline).toFixed(0)} ms from the service worker's cache (ratio ${(median(offline) / median(online)).toFixed(2)})`);
      figures.push(`the longest task while loading, median of 7: ${median(longest).toFixed(0)} ms (max ${Math.max(...longest).toFixed(0)} ms)`);
      figures.push('encodings chromium was sent over http: ' + Object.entries(encodings).map(([k, v]) => `${k} ${v}`).join(', '));
      const sizes = path.join(buildDir, 'sizes.txt');
      if (fs.existsSync(sizes)) figures.push('download per file (bytes):\n' + fs.readFileSync(sizes, 'utf8').trimEnd());
    });
  } finally {
    await browser.close();
    server.close();
    console.log(results.join('\n'));
    if (figures.length) console.log(figures.join('\n'));
  }
})();

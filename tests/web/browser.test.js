// The web build in a real browser: headless chromium driven by playwright-core.
//   node browser.test.js BUILD_WEB_DIR NATIVE_TOVRA [TOVRA_SERVER]
// Serves BUILD_WEB_DIR (and this folder's input files) on a free port of 127.0.0.1.
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync, spawn } = require('child_process');
const { chromium } = require('playwright-core');

const [buildDir, nativeExe, serverExe] = process.argv.slice(2);
const here = __dirname;
const { serve: serveFiles } = require('./serve');

// The build and this folder's input files, served as scripts/serve-web.py serves the page.
function serve() {
  return serveFiles([buildDir, here], {
    // The banners' pages, when the page is pointed here for its ads: a server error page
    // whose title passes the page check (only its status says it is no ad).
    before(req, res) {
      if (!req.url.startsWith('/ad/tovra/')) return false;
      res.writeHead(500, { 'Content-Type': 'text/html' });
      res.end('<html><head><title>500 Internal Server Error</title></head><body>oops</body></html>');
      return true;
    },
  });
}

// A page whose console lines are collected: the event lines (JSON objects) apart.
async function open(browser, url, viewport) {
  const page = await browser.newPage({ viewport: viewport || { width: 390, height: 844 } });
  const events = [], errors = [];
  page.on('console', (m) => {
    const t = m.text();
    if (m.type() === 'log' && t.startsWith('{')) events.push(t);
    else if (m.type() === 'error' || m.type() === 'warning') errors.push(t);
  });
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  const started = Date.now();
  await page.goto(url);
  return { page, events, errors, started };
}

function native(args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tovra-web-'));
  const out = path.join(dir, 'events.jsonl');
  try {
    execFileSync(nativeExe, ['--headless', '--config', '/dev/null', '--data-dir', path.join(dir, 'data'),
      '--events', out, ...args], { stdio: ['ignore', 'ignore', 'inherit'] });
    return fs.readFileSync(out, 'utf8').split('\n').filter((l) => l);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function stepped(browser, base, query) {
  const p = await open(browser, `${base}/tovra.html?headless&${query}`);
  await p.page.waitForFunction(() => window.tovraDone === true, null, { timeout: 240000 });
  const stats = await p.page.evaluate(() => window.tovraStats);
  await p.page.close();
  return { events: p.events, errors: p.errors, stats };
}

const until = (p, pred, what, ms = 60000) => p.page.waitForFunction(pred, null, { timeout: ms }).catch(() => {
  throw new Error('timed out waiting for ' + what);
});
const seen = (p, fragment) => p.events.some((l) => l.includes(fragment));
async function waitEvent(p, fragment, ms, poke) {
  const end = Date.now() + ms;
  while (!seen(p, fragment)) {
    if (Date.now() > end) throw new Error('no event line with ' + fragment);
    if (poke) await poke();
    await p.page.waitForTimeout(250);
  }
}

// A tap at a stage point, through the mouse on the canvas.
async function tap(p, x, y) {
  const at = await p.page.evaluate(([x, y]) => {
    const r = Module.canvas.getBoundingClientRect(), s = Module.tovraStageRect;
    return [r.left + (x - s[0]) * r.width / s[2], r.top + (y - s[1]) * r.height / s[3]];
  }, [x, y]);
  await p.page.mouse.click(at[0], at[1]);
}

const saveBytes = (p) => p.page.evaluate(() => {
  const out = {};
  for (const n of FS.readdir('/tovra')) if (n[0] !== '.') out[n] = Array.from(FS.readFile('/tovra/' + n)).join(',');
  return out;
});

const results = [];
// TOVRA_WEB_ONLY=TEXT runs only the checks whose names hold TEXT.
async function check(name, fn) {
  if (process.env.TOVRA_WEB_ONLY && !name.includes(process.env.TOVRA_WEB_ONLY)) return;
  const t0 = Date.now();
  try {
    await fn();
    results.push(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push(`FAIL ${name}: ${e.message}`);
    process.exitCode = 1;
  }
}

(async () => {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
  try {
    await check('the page plays: title, a tap into the home, the w-key feeds a creature up a level, a reload keeps it', async () => {
      const p = await open(browser, base + '/tovra.html');
      await until(p, () => window.tovraFirstFrameMs > 0, 'the first frame');
      await waitEvent(p, '"type":"scene","no":1', 10000);
      // The picture is the title, not an empty canvas: many colours.
      const colours = await p.page.evaluate(() => {
        const c = Module.canvas, d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data, set = new Set();
        for (let i = 0; i < d.length; i += 4 * 97) set.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
        return set.size;
      });
      assert.ok(colours > 50, `the title shows ${colours} colours`);
      const s = await p.page.evaluate(() => Module.tovraStageRect);
      const cx = s[0] + s[2] / 2, cy = s[1] + s[3] * 0.625;
      await waitEvent(p, '"type":"scene","no":2', 10000, () => tap(p, cx, cy));
      // Through the opening: taps turn its pages, then Escape closes the first lesson.
      await waitEvent(p, '"name":"MangaPlayPop","open":false', 90000, () => tap(p, cx, cy));
      await waitEvent(p, '"name":"TutoPop","open":false', 20000, () => p.page.keyboard.press('Escape'));
      const eaten = p.events.filter((l) => l.includes('eatSound')).length;
      for (let i = 0; i < 6; ++i) { await p.page.keyboard.press('w'); await p.page.waitForTimeout(250); }
      await waitEvent(p, 'eatSound', 30000);
      assert.ok(p.events.filter((l) => l.includes('eatSound')).length > eaten, 'a creature eats a grown tuft');
      await waitEvent(p, 'lvUpSound', 120000, async () => {
        if (!seen(p, 'LvAnimePop')) { await p.page.keyboard.press('w'); }
      });
      await waitEvent(p, '"name":"LvUpPop","open":true', 30000);
      // Every sound was made by the page's worker, none by the game between frames.
      await until(p, () => window.tovraSoundsMade === 26, 'the worker has made all 26 sounds');
      assert.deepStrictEqual(p.errors.filter((l) => l.includes('sound worker')), []);
      // And they reach the page's audio output (started by the first tap).
      const peak = await p.page.evaluate(() => window.tovraAudioPeak || 0);
      assert.ok(peak > 0.05, `the page played sound (its loudest sample ${peak})`);
      const stats = await p.page.evaluate(() => window.tovraStats);
      console.log(`the longest turn the game took from the page: ${stats.longestMs.toFixed(1)} ms over ${stats.frames} frames`);
      await p.page.waitForTimeout(1500);  // the last flush reaches IndexedDB
      const before = await saveBytes(p);
      assert.ok(Object.keys(before).length > 0, 'the save is on IndexedDB');
      const kv = await p.page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('tovra.')).length);
      assert.ok(kv > 0, 'the secondary copy is in localStorage');
      p.events.length = 0;
      await p.page.reload();
      await until(p, () => window.tovraFirstFrameMs > 0, 'the first frame after the reload');
      await waitEvent(p, '"type":"scene","no":1', 10000);
      const after = await saveBytes(p);
      for (const [name, bytes] of Object.entries(before)) assert.strictEqual(after[name], bytes, `${name} after the reload`);
      assert.ok(!seen(p, '"ok":false'), 'the reloaded save reads and flushes cleanly');
      await p.page.close();
    });

    await check('without its sound worker the page makes its sounds itself and plays on', async () => {
      const page = await browser.newPage({ viewport: { width: 390, height: 844 } });
      const errors = [];
      page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
      page.on('pageerror', (e) => errors.push('page error: ' + e.message));
      await page.route('**/sound-worker.js', (r) => r.abort());
      await page.goto(base + '/tovra.html');
      await page.waitForFunction(() => window.tovraStats && window.tovraStats.frames > 48, null, { timeout: 60000 });
      assert.ok(errors.some((l) => l.includes('the sound worker failed')), 'the page says why: ' + errors.join(' | '));
      assert.deepStrictEqual(errors.filter((l) => l.startsWith('page error')), []);
      await page.close();
    });

    await check('a plain 300-frame title run: the same event lines as the native runner', async () => {
      const args = ['--frames', '300', '--seed', '3', '--epoch', '1800000000000'];
      const web = await stepped(browser, base, 'frames=300&seed=3&epoch=1800000000000');
      assert.deepStrictEqual(web.events, native(args));
    });

    await check('the scripted run through the title, home, fever and a battle to its boss: the native runner\'s event lines, line for line', async () => {
      const args = ['--frames', '3800', '--seed', '7', '--epoch', '1800000000000', '--input', path.join(here, 'scripted.input')];
      const web = await stepped(browser, base, 'frames=3800&seed=7&epoch=1800000000000&input=scripted.input&render');
      const want = native(args);
      assert.ok(want.some((l) => l.includes('"type":"kill"')) && want.some((l) => l.includes('"type":"boss"')),
        'the script reaches the battle\'s boss');
      const missing = web.errors.filter((l) => l.includes('no glyph'));
      assert.deepStrictEqual(missing, [], 'every text drawn has its glyphs in the font subset');
      const budget = 1000 / 24 * web.stats.frames;
      console.log(`frame step ${(100 * web.stats.stepMs / budget).toFixed(2)} %, render ${(100 * web.stats.renderMs / budget).toFixed(2)} % of the budget over ${web.stats.frames} frames`);
      // The battle's headings and positions come from the game's own sine, cosine and
      // atan2, so the browser's C library cannot move a hit by a frame.
      assert.deepStrictEqual(web.events, want);
    });

    await check('the live page\'s event lines name their frames as the native runner\'s do', async () => {
      const p = await open(browser, base + '/tovra.html?seed=3');
      await until(p, () => window.tovraStats && window.tovraStats.frames >= 48, '48 frames');
      const frame = (l) => JSON.parse(l).frame;
      const early = (lines) => lines.filter((l) => frame(l) < 48);
      const want = early(native(['--frames', '300', '--seed', '3', '--epoch', '1800000000000']));
      assert.ok(want.some((l) => frame(l) > 0), 'the native title run has lines after its first frame');
      assert.deepStrictEqual(early(p.events), want);
      await p.page.close();
    });

    // The page's putImageData calls, counted (with the area each puts) from the page's start.
    const countPuts = (page) => page.addInitScript(() => {
      const put = CanvasRenderingContext2D.prototype.putImageData;
      window.tovraPuts = { calls: 0, area: 0, whole: 0 };
      CanvasRenderingContext2D.prototype.putImageData = function (img, x, y, dx, dy, dw, dh) {
        const c = window.tovraPuts;
        c.calls += 1;
        c.area += dw === undefined ? img.width * img.height : dw * dh;
        c.whole = img.width * img.height;
        return put.apply(this, arguments);
      };
    });
    const setHidden = (hidden) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    };

    await check('hidden, the page sleeps at once: deactivated inside the event, its save flushed, silent, drawing nothing', async () => {
      const page = await browser.newPage({ viewport: { width: 390, height: 844 } });
      await countPuts(page);
      const p = { page, events: [], errors: [] };
      page.on('console', (m) => { if (m.type() === 'log' && m.text().startsWith('{')) p.events.push(m.text()); });
      page.on('pageerror', (e) => p.errors.push('page error: ' + e.message));
      await page.goto(base + '/tovra.html');
      await waitEvent(p, '"type":"scene","no":1', 20000);
      // A tap on the title, off its buttons, starts the page's audio; the title's music plays.
      const s = await page.evaluate(() => Module.tovraStageRect);
      await tap(p, s[0] + s[2] / 2, s[1] + s[3] * 0.3);
      await until(p, () => (window.tovraAudioPeak || 0) > 0.01, 'the title\'s music', 60000);
      // The mixer's output now: what the page's audio would play next, after the few
      // milliseconds a stopped sound takes to ramp out (so that nothing clicks).
      const mixPeak = () => {
        const frames = 4096, ramp = 256, buf = Module._malloc(frames * 8);
        Module._tovra_audio_pull(buf, frames);
        let peak = 0;
        for (const v of HEAPF32.subarray((buf >> 2) + ramp * 2, (buf >> 2) + frames * 2)) peak = Math.max(peak, Math.abs(v));
        Module._free(buf);
        return peak;
      };
      const hide = await page.evaluate(([setHidden, mixPeak]) => {
        eval(`(${setHidden})(true)`);
        const lines = [], log = console.log;
        console.log = (t) => { lines.push(String(t)); log(t); };
        const saved = () => JSON.stringify(Object.keys(localStorage).sort().map((k) => [k, localStorage.getItem(k)]));
        const before = saved();
        document.dispatchEvent(new Event('visibilitychange'));
        console.log = log;
        return { lines, stored: saved() !== before, peak: eval(`(${mixPeak})()`) };
      }, [setHidden.toString(), mixPeak.toString()]);
      assert.ok(hide.lines.some((l) => l.includes('"type":"lifecycle","event":"deactivate"')), 'deactivated inside the event: ' + hide.lines.join(' '));
      // Going to the background the save goes to its second copy, the page's localStorage.
      assert.ok(hide.lines.some((l) => l.includes('"type":"flush","store":"tovra","copy":"secondary","ok":true')), 'the save flushed inside the event: ' + hide.lines.join(' '));
      assert.ok(hide.stored, 'the flush is in localStorage when the event returns');
      assert.strictEqual(hide.peak, 0, 'the mixer is silent');
      await until(p, () => Module.tovraAudio.state === 'suspended', 'the audio suspended', 10000);
      // Asleep: no picture for 5 s, and the mixer stays silent.
      const before = await page.evaluate(() => window.tovraPuts.calls);
      await page.waitForTimeout(5000);
      const asleep = await page.evaluate(([mixPeak]) => ({ calls: window.tovraPuts.calls, peak: eval(`(${mixPeak})()`) }), [mixPeak.toString()]);
      assert.strictEqual(asleep.calls - before, 0, 'an asleep page draws nothing');
      assert.strictEqual(asleep.peak, 0, 'an asleep page is silent');
      // Shown again, it wakes as the desktop's window does: activated, its music on.
      const show = await page.evaluate(([setHidden]) => {
        eval(`(${setHidden})(false)`);
        const lines = [], log = console.log;
        console.log = (t) => { lines.push(String(t)); log(t); };
        document.dispatchEvent(new Event('visibilitychange'));
        console.log = log;
        return lines;
      }, [setHidden.toString()]);
      assert.ok(show.some((l) => l.includes('"type":"lifecycle","event":"activate"')), 'activated: ' + show.join(' '));
      await until(p, () => Module.tovraAudio.state === 'running', 'the audio running again', 10000);
      assert.deepStrictEqual(p.errors, []);
      await page.close();
    });

    await check('a frame that changes nothing puts nothing, and one that changes a little puts only its parts', async () => {
      const page = await browser.newPage({ viewport: { width: 390, height: 844 } });
      await countPuts(page);
      await page.goto(base + '/tovra.html');
      await page.waitForFunction(() => window.tovraStats && window.tovraStats.frames > 48, null, { timeout: 60000 });
      const at = () => page.evaluate(() => ({ frames: window.tovraStats.frames, ...window.tovraPuts }));
      const a = await at();
      await page.waitForTimeout(5000);
      const b = await at();
      const frames = b.frames - a.frames, calls = b.calls - a.calls, share = (b.area - a.area) / (frames * b.whole);
      console.log(`the untouched title: ${calls} putImageData calls over ${frames} frames, ${(100 * share).toFixed(1)} % of the canvas a frame`);
      assert.ok(frames > 48, `${frames} frames in 5 s`);
      // The title's animations change some frames only, and small parts of them.
      assert.ok(calls < frames, `${calls} calls over ${frames} frames`);
      assert.ok(share < 0.2, `${(100 * share).toFixed(1)} % of the canvas put a frame`);
      // A canvas resized (and so cleared) by someone else gets the whole frame again.
      await page.evaluate(() => { Module.canvas.width = 8; });
      await page.waitForFunction(() => Module.canvas.width > 8, null, { timeout: 10000 });
      const colours = await page.evaluate(() => {
        const c = Module.canvas, d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data, set = new Set();
        for (let i = 0; i < d.length; i += 4 * 97) set.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
        return set.size;
      });
      assert.ok(colours > 50, `the title shows ${colours} colours after the canvas was resized`);
      await page.close();
    });

    if (serverExe) await check('the page talks to the reference server on another origin (its CORS headers)', async () => {
      const db = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'tovra-web-')), 'server.db');
      const port = 20000 + Math.floor(Math.random() * 20000);
      const server = spawn(serverExe, ['--bind', '127.0.0.1', '--port', String(port), '--db', db,
        '--site', path.join(here, '..', '..', 'server', 'site')]);
      let log = '';
      server.stdout.on('data', (d) => { log += d; });
      server.stderr.on('data', (d) => { log += d; });
      try {
        await new Promise((ok) => setTimeout(ok, 500));
        const host = `http://127.0.0.1:${port}`;
        const p = await open(browser, `${base}/tovra.html?ad-host=${host}&push-host=${host}&web-host=${host}`);
        const end = Date.now() + 20000;
        while (!/GET \/install\/tovra_install\.php\S* 200/.test(log) && Date.now() < end) await p.page.waitForTimeout(200);
        assert.match(log, /GET \/api_v1\/ad_ng_list\.php\S* 200/);
        assert.match(log, /GET \/install\/tovra_install\.php\S* 200/);
        // An answer the page could not read would be a network failure, logged as such.
        assert.ok(!p.errors.some((l) => /CORS|offline|network error/.test(l)), p.errors.join('\n'));
        await p.page.close();
      } finally {
        server.kill();
      }
    });

    await check('a banner page answered with an HTTP error status is a failed load, never an ad', async () => {
      const p = await open(browser, `${base}/tovra.html?ad-host=${base}`);
      await waitEvent(p, '"type":"ad","view":"fotter","state":"failed"', 20000);
      await waitEvent(p, '"type":"ad","view":"600_500","state":"failed"', 20000);
      await p.page.close();
    });

    await check('a full storage (a quota of 100 bytes) shows the save alert, never a crash', async () => {
      const p = await open(browser, base + '/tovra.html?quota=100');
      await waitEvent(p, '"name":"MfoAlertDialog","open":true', 20000);
      assert.ok(p.events.some((l) => l.includes('"why":"no space"')));
      await p.page.waitForTimeout(500);
      assert.ok(!p.errors.some((l) => l.startsWith('page error')), p.errors.join('\n'));
      await p.page.close();
    });
  } finally {
    await browser.close();
    server.close();
    console.log(results.join('\n'));
  }
})();

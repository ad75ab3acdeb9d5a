// The replay viewer in the browser page (tovra.html?watch=URL), in headless chromium as a
// phone (390 × 844, touch): a replay served beside the page is played to its end through
// the viewer's on-screen buttons, with the native viewer's battle, boss and kill lines,
// and nothing of the page's own save is made; an address the page must not fetch, a
// failed download and a damaged file each leave one line on the page.
//   node watch.test.js BUILD_WEB_DIR NATIVE_TOVRA
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { serve: serveFiles } = require('./serve');

const [buildDir, nativeExe] = process.argv.slice(2);
const replays = path.join(__dirname, '..', 'replays');
const replay = fs.readFileSync(path.join(replays, 'stage01-clear.replay'));

// The page's files (as scripts/serve-web.py serves them), the replays folder beside it, a
// damaged copy of a replay (cut off half way through a line) and a file longer than any
// replay. Every request is kept, to see what the page asked for.
async function serve() {
  const asked = [];
  const server = await serveFiles([buildDir, replays], {
    before(req, res) {
      const url = decodeURIComponent(req.url.split('?')[0]);
      asked.push(url);
      if (url === '/blank.html') { res.writeHead(200, { 'Content-Type': 'text/html' }); res.end('<html></html>'); return true; }
      if (url === '/damaged.replay') { res.writeHead(200); res.end(replay.subarray(0, Math.floor(replay.length / 2))); return true; }
      if (url === '/huge.replay') {
        // Longer than the replay reader takes (64 MiB), sent without a length.
        res.writeHead(200);
        const chunk = Buffer.alloc(1 << 20, 0x20);
        let left = 65;
        const more = () => { while (left > 0) { --left; if (!res.write(chunk)) { res.once('drain', more); return; } } res.end(); };
        res.on('close', () => { left = 0; });
        more();
        return true;
      }
      return false;
    },
  });
  return { server, asked };
}

const kinds = ['battle', 'boss', 'kill'];
const ofKinds = (lines) => lines.filter((l) => kinds.some((k) => l.includes(`"type":"${k}"`)));

function nativeWatch(file) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tovra-watch-'));
  const out = path.join(dir, 'events.jsonl');
  try {
    execFileSync(nativeExe, ['--headless', '--config', '/dev/null', '--watch', file, '--events', out],
      { stdio: ['ignore', 'ignore', 'inherit'] });
    return fs.readFileSync(out, 'utf8').split('\n').filter((l) => l);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// What the page's origin keeps: its IndexedDB databases and its localStorage keys.
const storage = (page) => page.evaluate(async () => ({
  databases: (await indexedDB.databases()).map((d) => d.name),
  localStorage: Object.keys(localStorage),
}));

async function phone(browser) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true,
    deviceScaleFactor: 2 });
  const page = await context.newPage();
  const events = [], errors = [];
  page.on('console', (m) => {
    const t = m.text();
    if (m.type() === 'log' && t.startsWith('{')) events.push(t);
    else if (m.type() === 'error') errors.push(t);
  });
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  return { context, page, events, errors };
}

// A tap with the finger on the viewer's button i (its rectangle in stage points).
async function tapButton(p, i) {
  const at = await p.page.evaluate((i) => {
    const r = Module.canvas.getBoundingClientRect(), s = Module.tovraStageRect, b = window.tovraWatch.buttons[i];
    const x = b[0] + b[2] / 2, y = b[1] + b[3] / 2;
    return [r.left + (x - s[0]) * r.width / s[2], r.top + (y - s[1]) * r.height / s[3]];
  }, i);
  await p.page.touchscreen.tap(at[0], at[1]);
}

const results = [];
async function check(name, fn) {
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
  const { server, asked } = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
  try {
    await check('?watch= plays a replay to its end by taps on the viewer\'s buttons: the native viewer\'s battle, boss and kill lines, and no save of the page', async () => {
      const want = ofKinds(nativeWatch(path.join(replays, 'stage01-clear.replay')));
      assert.ok(want.some((l) => l.includes('"type":"boss"')) && want.some((l) => l.includes('"type":"kill"')));
      const p = await phone(browser);
      await p.page.goto(base + '/blank.html');
      assert.deepStrictEqual(await storage(p.page), { databases: [], localStorage: [] }, 'the origin keeps nothing yet');
      await p.page.goto(base + '/tovra.html?watch=stage01-clear.replay');
      await p.page.waitForFunction(() => window.tovraWatch && window.tovraWatch.frame > 0, null, { timeout: 60000 });
      // Faster, three times: ×1 to ×8, the viewer's fastest.
      for (let i = 0; i < 3; ++i) await tapButton(p, 4);
      await p.page.waitForFunction(() => window.tovraWatch.speed === 8, null, { timeout: 10000 });
      // The keys work too: Down one speed slower, Up back to the fastest.
      await p.page.keyboard.press('ArrowDown');
      await p.page.waitForFunction(() => window.tovraWatch.speed === 4, null, { timeout: 10000 });
      await p.page.keyboard.press('ArrowUp');
      await p.page.waitForFunction(() => window.tovraWatch.speed === 8, null, { timeout: 10000 });
      await p.page.waitForFunction(() => window.tovraWatch.done, null, { timeout: 240000 });
      const w = await p.page.evaluate(() => window.tovraWatch);
      assert.strictEqual(w.frame, w.end, 'the battle is shown to the end of its recording');
      assert.deepStrictEqual(ofKinds(p.events), want);
      assert.deepStrictEqual(p.errors.filter((l) => l.startsWith('page error') || l.startsWith('tovra:')), []);
      await p.page.waitForTimeout(500);
      assert.deepStrictEqual(await storage(p.page), { databases: [], localStorage: [] }, 'the page made no save');
      // The viewer holds nothing of the save: the game opened beside it in another tab plays.
      const game = await p.context.newPage();
      await game.goto(base + '/tovra.html');
      await game.waitForFunction(() => window.tovraFirstFrameMs > 0 || window.tovraRefused, null, { timeout: 60000 });
      assert.strictEqual(await game.evaluate(() => window.tovraRefused), undefined, 'the game tab beside the viewer is not refused');
      await game.close();
      const bytes = await p.page.evaluate(() => Module.tovraWatchFetch.bytes);
      assert.strictEqual(bytes, replay.length);
      await p.context.close();
      // The figure: the first watched frame against the page's own first frame (the game's
      // title), each page started afresh three times, alternately; the medians.
      const first = async (query) => {
        const q = await phone(browser);
        await q.page.goto(base + '/tovra.html' + query);
        await q.page.waitForFunction(() => window.tovraFirstFrameMs > 0, null, { timeout: 60000 });
        const ms = await q.page.evaluate(() => window.tovraFirstFrameMs);
        await q.context.close();
        return ms;
      };
      const median = (a) => a.sort((x, y) => x - y)[Math.floor(a.length / 2)];
      const watched = [], own = [];
      for (let i = 0; i < 3; ++i) { watched.push(await first('?watch=stage01-clear.replay')); own.push(await first('')); }
      console.log(`replay download ${bytes} bytes; first watched frame after ${(median(watched) / median(own)).toFixed(2)} × the page's own first frame`);
      await p.context.close();
    });

    await check('an address the page must not fetch, a failed download and a damaged file: one line on the page', async () => {
      const other = 'localhost:' + server.address().port;  // the same server, another origin
      const cases = [
        // [?watch=, what the line says, the replay the server is asked for (null: none)]
        ['http://' + other + '/stage01-clear.replay', 'own server', null],
        ['//' + other + '/stage01-clear.replay', 'own server', null],
        ['javascript:alert(1)', 'http or https', null],
        ['data:text/plain,tovra-replay', 'http or https', null],
        ['missing.replay', 'the server answered 404', '/missing.replay'],
        ['damaged.replay', "'damaged.replay': the replay is truncated", '/damaged.replay'],
        ['huge.replay', 'longer than a replay may be', '/huge.replay'],
        ['', 'names no replay', null],
      ];
      for (const [watch, says, fetched] of cases) {
        const p = await phone(browser);
        asked.length = 0;
        await p.page.goto(base + '/tovra.html?watch=' + encodeURIComponent(watch));
        await p.page.waitForFunction(() => window.tovraWatchNotice, null, { timeout: 30000 })
          .catch(() => { throw new Error(`no line on the page for ?watch=${watch}`); });
        const line = await p.page.evaluate(() => window.tovraWatchNotice);
        assert.ok(await p.page.evaluate((l) => document.body.innerText.includes(l), line), `shown on the page: ${line}`);
        assert.ok(line.includes(says), `?watch=${watch}: ${line}`);
        assert.ok(!/[\n\r]/.test(line), 'one line');
        assert.ok(!line.includes('/watch.replay'), `the line names the address, not where the page keeps the file: ${line}`);
        assert.deepStrictEqual(asked.filter((u) => u.endsWith('.replay')), fetched ? [fetched] : [], `?watch=${watch}`);
        assert.deepStrictEqual(p.errors.filter((l) => l.startsWith('page error')), []);
        assert.deepStrictEqual(await storage(p.page), { databases: [], localStorage: [] });
        await p.context.close();
      }
    });
  } finally {
    await browser.close();
    server.close();
    console.log(results.join('\n'));
  }
})();

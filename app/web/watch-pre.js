// tovra.html?watch=URL: the page starts the replay viewer (WatchPage.cpp) instead of its
// game. Run before the program's runtime is up, it takes the page's start over: the
// page's save is never mounted (IndexedDB is not opened) and localStorage is not read;
// only the font is fetched, and the program is called with --watch URL. The canvas
// takes the finger and the keys as the page's game does.
(function () {
  if (typeof window === 'undefined' || typeof location === 'undefined') return;
  const params = new URLSearchParams(location.search);
  if (!params.has('watch')) return;
  // What cannot be watched: one line on the page, through the page's own notices where it
  // has them (they also stop its loading bar), else a line of its own.
  const notice = Module.tovraWatchNotice = (text) => {
    console.error(text);
    window.tovraWatchNotice = text;
    if (window.tovraShell && tovraShell.say && tovraShell.stop) {
      tovraShell.say(text);
      tovraShell.stop(text);
      return;
    }
    const el = document.createElement('div');
    el.setAttribute('role', 'alert');
    el.style.cssText = 'position:absolute;left:0;right:0;top:45%;padding:0 12px;text-align:center;color:#fff;' +
      'font:16px sans-serif;overflow-wrap:anywhere;';
    el.textContent = text;
    document.body.appendChild(el);
  };
  function input(canvas) {
    let down = false;
    const point = (kind, x, y) => {
      const r = canvas.getBoundingClientRect();
      Module._tovra_pointer(kind, (x - r.left) / r.width, (y - r.top) / r.height);
    };
    canvas.addEventListener('pointerdown', (e) => {
      e.preventDefault(); down = true;
      canvas.setPointerCapture(e.pointerId); point(0, e.clientX, e.clientY);
    });
    canvas.addEventListener('pointermove', (e) => { if (down) { e.preventDefault(); point(2, e.clientX, e.clientY); } });
    const up = (e) => { if (!down) return; e.preventDefault(); down = false; point(1, e.clientX, e.clientY); };
    canvas.addEventListener('pointerup', up);
    canvas.addEventListener('pointercancel', up);
    for (const t of ['touchstart', 'touchmove', 'gesturestart', 'dblclick', 'contextmenu'])
      document.addEventListener(t, (e) => e.preventDefault(), { passive: false });
    const names = { ' ': 'Space', ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up', ArrowDown: 'Down' };
    const keyName = (e) => names[e.key] || (e.key.length === 1 ? e.key.toUpperCase() : e.key);
    const key = (isDown) => (e) => {
      if (e.ctrlKey || e.metaKey || e.altKey) return;
      e.preventDefault();
      const name = keyName(e);
      const n = lengthBytesUTF8(name) + 1, p = Module._malloc(n);
      stringToUTF8(name, p, n);
      Module._tovra_key(isDown ? 1 : 0, p, e.repeat ? 1 : 0);
      Module._free(p);
    };
    addEventListener('keydown', key(true));
    addEventListener('keyup', key(false));
  }
  Module.onRuntimeInitialized = async function () {
    const url = params.get('watch');
    if (!url) { notice('tovra: ?watch= names no replay'); return; }
    try {
      const font = await fetch('font.ttf');
      if (font.ok) FS.writeFile('/font.ttf', new Uint8Array(await font.arrayBuffer()));
    } catch (e) {
      console.error('tovra: ' + e);
    }
    input(Module.canvas);
    const a = ['--watch', url];
    if (params.get('lang')) a.push('--lang', params.get('lang'));
    let code = 0;
    try { code = callMain(a); } catch (e) { code = 1; console.error('tovra: ' + e); }
    if (code && !window.tovraWatchNotice) notice('tovra: the replay viewer could not start (' + code + ')');
  };
})();

// The page's sound worker: runs tovra-sounds (the synthesizer alone) and answers each
// sound name the game posts with {name, pcm}, the samples moved, not copied. Names wait
// in order while the program loads; {ready: true} tells the page it has loaded.
'use strict';
const waiting = [];
let ready = false;

function make(name) {
  const n = lengthBytesUTF8(name) + 1, s = Module._malloc(n), count = Module._malloc(4);
  stringToUTF8(name, s, n);
  const at = Module._tovra_synth(s, count);
  const len = HEAP32[count >> 2];
  const pcm = HEAP16.slice(at >> 1, (at >> 1) + len);
  Module._free(s);
  Module._free(count);
  postMessage({ name: name, pcm: pcm }, [pcm.buffer]);
}

self.Module = {
  onRuntimeInitialized: () => {
    ready = true;
    postMessage({ ready: true });
    while (waiting.length) make(waiting.shift());
  },
};
self.onmessage = (e) => {
  if (ready) make(String(e.data));
  else waiting.push(String(e.data));
};
importScripts('tovra-sounds.js');

// Decodes a tovra save (the newest whole slot of the two-slot primary file) with the npm
// "cbor" package and compares it with the typed description written next to it.
// Usage: node outside_check.js SAVE EXPECTED.json
'use strict';
const fs = require('fs');
const cbor = require('cbor');

const [savePath, expectedPath] = process.argv.slice(2);
const file = fs.readFileSync(savePath);
const expected = JSON.parse(fs.readFileSync(expectedPath, 'utf8'));
const failures = [];
const fail = (where, what) => failures.push(`${where}: ${what}`);

// CRC-32 (IEEE), written here independently of the game's.
function crc32(buf) {
  let c = ~0 >>> 0;
  for (const b of buf) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c & 1) ? (0xEDB88320 ^ (c >>> 1)) >>> 0 : c >>> 1;
  }
  return (~c) >>> 0;
}

// The primary is two slots of S bytes each; the newest whole slot is the save.
const slotSize = file.length / 2;
if (!Number.isInteger(slotSize) || slotSize === 0 || slotSize % 4096 !== 0) fail('file', `size ${file.length}`);
function readSlot(index) {
  const slot = file.subarray(index * slotSize, (index + 1) * slotSize);
  if (slot.subarray(0, 4).toString('latin1') !== 'TVRS') return { why: 'magic' };
  if (slot.readUInt16BE(4) !== 2) return { why: 'version ' + slot.readUInt16BE(4) };
  if (slot.readUInt16BE(6) !== 0) return { why: 'flags' };
  const len = slot.readUInt32BE(8);
  if (24 + len > slot.length) return { why: `length ${len}` };
  if (crc32(slot.subarray(0, 20 + len)) !== slot.readUInt32BE(20 + len)) return { why: 'checksum' };
  return { sequence: slot.readBigUInt64BE(12), payload: slot.subarray(20, 20 + len) };
}
const slots = [readSlot(0), readSlot(1)];
slots.forEach((s, i) => { if (s.why) fail(`slot ${i}`, s.why); });  // the sample's two writes are both whole
const whole = slots.filter((s) => !s.why);
if (!whole.length) fail('file', 'no whole slot');
const payload = whole.length ? whole.reduce((a, b) => (b.sequence > a.sequence ? b : a)).payload : Buffer.alloc(0);

function compare(where, got, want) {
  switch (want.t) {
    case 'undefined':
      if (got !== undefined) fail(where, `undefined expected, got ${String(got)}`);
      break;
    case 'null':
      if (got !== null) fail(where, `null expected, got ${String(got)}`);
      break;
    case 'bool':
      if (got !== want.v) fail(where, `${want.v} expected, got ${String(got)}`);
      break;
    case 'int': {
      const ok = typeof got === 'bigint' ? got === BigInt(want.v)
        : typeof got === 'number' && Number.isInteger(got) && BigInt(got) === BigInt(want.v);
      if (!ok) fail(where, `integer ${want.v} expected, got ${String(got)}`);
      break;
    }
    case 'real': {
      const w = want.v === 'NaN' ? NaN : want.v === 'Infinity' ? Infinity : want.v === '-Infinity' ? -Infinity
        : want.v === '-0' ? -0 : Number(want.v);
      if (typeof got !== 'number' || !Object.is(got, w)) fail(where, `real ${want.v} expected, got ${String(got)}`);
      break;
    }
    case 'text':
      if (got !== want.v) fail(where, `text ${JSON.stringify(want.v)} expected, got ${JSON.stringify(got)}`);
      break;
    case 'picture':
      if (!(got instanceof cbor.Tagged) || got.tag !== 1953919585 || !Buffer.isBuffer(got.value) ||
          got.value.toString('hex') !== want.v) fail(where, 'picture expected');
      break;
    case 'array':
      if (!Array.isArray(got) || got.length !== want.v.length) { fail(where, 'array of ' + want.v.length); break; }
      want.v.forEach((w, i) => compare(`${where}[${i}]`, got[i], w));
      break;
    case 'object': {
      const isMap = got instanceof Map;
      const keys = isMap ? [...got.keys()] : (got && typeof got === 'object' ? Object.keys(got) : null);
      if (!keys) { fail(where, 'object expected'); break; }
      const wantKeys = Object.keys(want.v);
      if (keys.length !== wantKeys.length) fail(where, `${wantKeys.length} keys expected, got ${keys.length}`);
      for (const k of wantKeys) compare(`${where}.${k}`, isMap ? got.get(k) : got[k], want.v[k]);
      break;
    }
    default:
      fail(where, 'unknown expectation ' + want.t);
  }
}

(async () => {
  if (failures.length) {
    console.error(failures.join('\n'));
    process.exit(1);
  }
  let value;
  try {
    value = cbor.decodeFirstSync(payload);
  } catch (e) {
    fail('decode', e.message);
  }
  if (value !== undefined) compare('record', value, expected);
  // Integers and reals must stay apart: the diagnostic notation marks a float64 with _3.
  const diag = await cbor.diagnose(payload);
  for (const [k, w] of Object.entries(expected.v)) {
    if (w.t !== 'int' && w.t !== 'real') continue;
    const at = diag.indexOf(JSON.stringify(k) + ': ');
    if (at < 0) { fail(k, 'missing from the diagnostic notation'); continue; }
    const token = diag.slice(at + JSON.stringify(k).length + 2).split(/[,}]/)[0].trim();
    if ((w.t === 'real') !== token.endsWith('_3')) fail(k, `${w.t} written as ${token}`);
  }
  if (failures.length) {
    console.error(failures.join('\n'));
    process.exit(1);
  }
  console.log(`outside check: ${Object.keys(expected.v).length} keys decoded by cbor ${require('cbor/package.json').version} as written`);
})();

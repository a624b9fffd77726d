// The phone's own check of a number draw of phone sign-ins: SHA-256 and the winner rule of the program,
// in plain JavaScript (crypto.subtle is not there on plain http). HallCheck.verify(state, listText, mine)
// gives {ok, text}: the seed against its commitment, the published list against its commitment, the
// guest's own receipt at its place, and every winner drawn again from the seed and the list's size.
var HallCheck = (function () {
  'use strict';
  var K = new Uint32Array([
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2]);
  var W = new Uint32Array(64);

  function sha256(bytes) {
    var length = bytes.length, total = ((length + 9 + 63) >> 6) << 6;
    var m = new Uint8Array(total);
    m.set(bytes);
    m[length] = 0x80;
    var bits = length * 8;
    for (var i = 0; i < 8; i++) {
      m[total - 1 - i] = bits & 0xff;
      bits = Math.floor(bits / 256);
    }
    var h0 = 0x6a09e667, h1 = 0xbb67ae85, h2 = 0x3c6ef372, h3 = 0xa54ff53a;
    var h4 = 0x510e527f, h5 = 0x9b05688c, h6 = 0x1f83d9ab, h7 = 0x5be0cd19;
    for (var off = 0; off < total; off += 64) {
      for (var t = 0; t < 16; t++) {
        var j = off + t * 4;
        W[t] = (m[j] << 24) | (m[j + 1] << 16) | (m[j + 2] << 8) | m[j + 3];
      }
      for (t = 16; t < 64; t++) {
        var x = W[t - 15], y = W[t - 2];
        var s0 = ((x >>> 7) | (x << 25)) ^ ((x >>> 18) | (x << 14)) ^ (x >>> 3);
        var s1 = ((y >>> 17) | (y << 15)) ^ ((y >>> 19) | (y << 13)) ^ (y >>> 10);
        W[t] = (W[t - 16] + s0 + W[t - 7] + s1) | 0;
      }
      var a = h0, b = h1, c = h2, d = h3, e = h4, f = h5, g = h6, h = h7;
      for (t = 0; t < 64; t++) {
        var S1 = ((e >>> 6) | (e << 26)) ^ ((e >>> 11) | (e << 21)) ^ ((e >>> 25) | (e << 7));
        var ch = (e & f) ^ (~e & g);
        var t1 = (h + S1 + ch + K[t] + W[t]) | 0;
        var S0 = ((a >>> 2) | (a << 30)) ^ ((a >>> 13) | (a << 19)) ^ ((a >>> 22) | (a << 10));
        var maj = (a & b) ^ (a & c) ^ (b & c);
        var t2 = (S0 + maj) | 0;
        h = g; g = f; f = e; e = (d + t1) | 0; d = c; c = b; b = a; a = (t1 + t2) | 0;
      }
      h0 = (h0 + a) | 0; h1 = (h1 + b) | 0; h2 = (h2 + c) | 0; h3 = (h3 + d) | 0;
      h4 = (h4 + e) | 0; h5 = (h5 + f) | 0; h6 = (h6 + g) | 0; h7 = (h7 + h) | 0;
    }
    var out = new Uint8Array(32), hs = [h0, h1, h2, h3, h4, h5, h6, h7];
    for (i = 0; i < 8; i++) {
      out[i * 4] = hs[i] >>> 24; out[i * 4 + 1] = (hs[i] >>> 16) & 0xff;
      out[i * 4 + 2] = (hs[i] >>> 8) & 0xff; out[i * 4 + 3] = hs[i] & 0xff;
    }
    return out;
  }

  function hex(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i++) s += (bytes[i] < 16 ? '0' : '') + bytes[i].toString(16);
    return s;
  }
  function fromHex(text) {
    if (typeof text !== 'string' || !/^([0-9a-f]{2})*$/.test(text)) return null;
    var out = new Uint8Array(text.length / 2);
    for (var i = 0; i < out.length; i++) out[i] = parseInt(text.substr(i * 2, 2), 16);
    return out;
  }
  function utf8(text) { return new TextEncoder().encode(text); }
  function sha256Hex(text) { return hex(sha256(typeof text === 'string' ? utf8(text) : text)); }

  function put32(bytes, at, v) {
    bytes[at] = (v >>> 24) & 0xff; bytes[at + 1] = (v >>> 16) & 0xff;
    bytes[at + 2] = (v >>> 8) & 0xff; bytes[at + 3] = v & 0xff;
  }

  var TWO64 = BigInt(1) << BigInt(64);
  // Choice (winner w, attempt a) among n: 1..n, as the program's DrawChance makes it. SHA-256 of
  // seed ‖ w ‖ a ‖ block (four bytes each, big-endian) read as four 64-bit big-endian words; the first word
  // below the largest multiple of n under 2^64 gives word mod n.
  function index(seed, w, a, n) {
    if (n <= 1) return 1;
    var range = BigInt(n), skipped = (TWO64 - range) % range, limit = TWO64 - skipped;
    var input = new Uint8Array(seed.length + 12);
    input.set(seed);
    put32(input, seed.length, w);
    put32(input, seed.length + 4, a);
    for (var block = 0; ; block++) {
      put32(input, seed.length + 8, block);
      var d = sha256(input);
      for (var word = 0; word < 4; word++) {
        var v = BigInt(0);
        for (var i = 0; i < 8; i++) v = (v << BigInt(8)) | BigInt(d[word * 8 + i]);
        if (skipped === BigInt(0) || v < limit) return Number(v % range) + 1;
      }
    }
  }

  // Winner k among n places, `taken` marking the places that have won: 64 tries, then the pick among the
  // places still free in their order. 0 when none is free.
  function pick(seed, k, n, taken) {
    if (n < 1) return 0;
    for (var a = 0; a < 64; a++) {
      var i = index(seed, k, a, n);
      if (!taken[i]) return i;
    }
    var free = [];
    for (i = 1; i <= n; i++) if (!taken[i]) free.push(i);
    if (!free.length) return 0;
    return free[index(seed, k, 64, free.length) - 1];
  }

  // The winners' places of a draw: counts[s] winners for step s in turn, at most `most` winners; the
  // list ends early (ranOut) when no place is left.
  function draw(seed, n, counts, most) {
    var taken = new Uint8Array(n + 1), out = [], k = 0;
    out.ranOut = false;
    for (var s = 0; s < counts.length; s++) {
      for (var j = 0; j < counts[s]; j++) {
        if (k >= most) return out;
        var place = pick(seed, ++k, n, taken);
        if (!place) { out.ranOut = true; return out; }
        taken[place] = 1;
        out.push({k: k, step: s, place: place});
      }
    }
    return out;
  }

  function verify(state, listText, mine) {
    var T = state.texts || {};
    function no(text) { return {ok: false, text: '✗ ' + text}; }
    var seed = fromHex(state.seed);
    if (!seed || !seed.length) return no(T.noSeed || 'no seed');
    if (sha256Hex(seed) !== state.seedSha256) return no(T.seedDiffers || 'seed');
    if (mine && mine.seedSha256 && mine.seedSha256 !== state.seedSha256) return no(T.commitmentChanged || 'commitment');
    if (mine && mine.listSha256 && mine.listSha256 !== state.listSha256) return no(T.listCommitmentChanged || 'list commitment');
    if (sha256Hex(listText) !== state.listSha256) return no(T.listDiffers || 'list');
    var lines = listText.split('\r\n');
    if (lines.length && lines[lines.length - 1] === '') lines.pop();
    if (lines.length !== state.listSize) return no((T.listSize || 'size %1 %2').replace('%1', lines.length).replace('%2', state.listSize));
    if (mine && mine.place) {
      if (lines[mine.place - 1] !== mine.receipt) return no((T.receiptMissing || 'receipt %1').replace('%1', mine.place));
    }
    var counts = [], classes = [];
    for (var s = 0; s < state.prizes.length; s++) {
      counts.push(state.prizes[s].winners);
      classes.push(state.prizes[s]['class']);
    }
    // Earlier winners kept out: the draw picks among the other places, in the list's order.
    var i, out = {}, places = [];
    var excluded = state.excluded || [];
    for (i = 0; i < excluded.length; i++) out[excluded[i]] = true;
    for (i = 1; i <= lines.length; i++) if (!out[i]) places.push(i);
    var taken = new Uint8Array(places.length + 1), step = 0, given = 0, forfeits = 0;
    var winners = state.winners || [];
    for (var k = 1; k <= winners.length; k++) {
      var w = winners[k - 1];
      var at = pick(seed, k, places.length, taken);
      if (!at) return no((T.extraWinner || 'winner %1').replace('%1', k));
      taken[at] = 1;
      if (w.place !== places[at - 1])
        return no((T.winnerDiffers || 'winner %1 %2 %3').replace('%1', k).replace('%2', w.place).replace('%3', places[at - 1]));
      while (step < counts.length && given >= counts[step]) { step++; given = 0; }
      if (step >= counts.length) return no((T.extraWinner || 'winner %1').replace('%1', k));
      if (w['class'] !== classes[step])
        return no((T.prizeDiffers || 'prize %1 %2 %3').replace('%1', k).replace('%2', w['class']).replace('%3', classes[step]));
      // A forfeited winner stays out of the draw but leaves the prize to the next one.
      if (w.forfeited) forfeits++; else given++;
    }
    if (state.phase === 'complete') {
      var total = 0;
      for (s = 0; s < counts.length; s++) total += counts[s];
      total = Math.min(total, places.length - forfeits);
      if (winners.length - forfeits < total) return no((T.incomplete || 'incomplete %1 %2').replace('%1', winners.length - forfeits).replace('%2', total));
    }
    return {ok: true, text: '✓ ' + (T.ok || 'ok')};
  }

  return {sha256: sha256, sha256Hex: sha256Hex, hex: hex, fromHex: fromHex, index: index, draw: draw, verify: verify};
})();

// The results page's own script: reads the guest's receipt from the address's fragment (it never leaves
// the phone) or from the phone's storage, polls the draw's state (a 304 costs nothing while nothing
// changes), shows the winners, and checks the draw with HallCheck once the seed is out.
(function () {
  'use strict';
  var base = location.pathname.replace(/\/+$/, '');
  var key = 'prizedraw:' + base;
  var mine = {};
  try { mine = JSON.parse(localStorage.getItem(key) || '{}') || {}; } catch (e) { mine = {}; }
  var m = /[#&]p=(\d+)&h=([0-9a-f]{64})/.exec(location.hash);
  if (m) { mine.place = parseInt(m[1], 10); mine.receipt = m[2]; }
  function save() { try { localStorage.setItem(key, JSON.stringify(mine)); } catch (e) {} }
  save();
  var list = null, checkedFor = '', period = 3000, timer = 0;
  function $(id) { return document.getElementById(id); }
  function text(id, value) { var e = $(id); if (e && e.textContent !== value) e.textContent = value; }

  function render(state) {
    var T = state.texts || {};
    text('event', state.event || T.title || '');
    text('seed', state.seedSha256 || '');
    text('count', (T.count || '%1').replace('%1', state.count));
    text('listsize', state.listSha256 ? (T.listSize2 || '%1').replace('%1', state.listSize) : (T.notClosed || ''));
    text('list', state.listSha256 || '');
    $('listrow').hidden = !state.listSha256;
    // The photo draw's guests are not published: its page shows the winners only.
    $('checkcard').hidden = state.kind === 'photo';
    if (state.seedSha256 && !mine.seedSha256) { mine.seedSha256 = state.seedSha256; save(); }
    if (state.listSha256 && !mine.listSha256) { mine.listSha256 = state.listSha256; save(); }
    if (mine.place) {
      text('mine', (T.mine || '%1').replace('%1', mine.place) + ' ' + (mine.receipt || '').substr(0, 16) + '…');
    }
    var body = $('winners');
    var rows = state.winners || [];
    while (body.rows.length > rows.length) body.deleteRow(-1);
    var won = '';
    for (var i = 0; i < rows.length; i++) {
      var w = rows[i];
      if (mine.place && w.place === mine.place && !w.forfeited) won = w['class'];
      // A winner may be forfeited (and the forfeit undone) after the row was first shown.
      var tr = i < body.rows.length ? body.rows[i] : body.insertRow(-1);
      while (tr.cells.length < 4) tr.insertCell(-1);
      tr.cells[0].textContent = w['class'] + (w.forfeited ? ' · ' + (T.forfeited || 'forfeited') : '');
      tr.cells[1].textContent = w.number;
      tr.cells[2].textContent = w.name;
      tr.cells[3].textContent = '#' + w.place;
      tr.className = (mine.place && w.place === mine.place ? 'me' : '') + (w.forfeited ? ' forfeited' : '');
    }
    $('none').hidden = rows.length > 0;
    var banner = $('won');
    banner.hidden = !won;
    if (won) text('won', (T.won || '%1').replace('%1', won));
    text('phase', T[state.phase] || '');
    if (state.seed && checkedFor !== state.seed + state.listSha256) check(state);
    if (state.phase === 'complete' || state.phase === 'stopped') period = 10000;
    if (state.poll) period = Math.max(state.poll, state.phase === 'complete' || state.phase === 'stopped' ? 3 * state.poll : 0);
  }

  function check(state) {
    var out = $('verify');
    var run = function () {
      var v;
      try { v = HallCheck.verify(state, list, mine); } catch (e) { v = {ok: false, text: '✗ ' + e}; }
      out.textContent = v.text;
      out.className = v.ok ? 'ok' : 'bad';
      checkedFor = state.seed + state.listSha256;
      // When the page had its answer, since it began to load (the benchmarks read it).
      window.hallCheckedAt = performance.now();
    };
    if (list !== null) { run(); return; }
    out.textContent = (state.texts || {}).checking || '…';
    var x = new XMLHttpRequest();
    x.open('GET', base + '/list');
    x.onload = function () { if (x.status === 200) { list = x.responseText; run(); } };
    x.send();
  }

  function poll() {
    var x = new XMLHttpRequest();
    x.open('GET', base + '/state');
    x.onload = function () {
      if (x.status === 200) {
        try { render(JSON.parse(x.responseText)); } catch (e) {}
        $('offline').hidden = true;
      }
      timer = setTimeout(poll, period);
    };
    x.onerror = function () { $('offline').hidden = false; timer = setTimeout(poll, period); };
    x.send();
  }
  poll();
})();

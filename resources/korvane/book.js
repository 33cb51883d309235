'use strict';
// The book in the browser. Every text of the book is put on the page as
// text (textContent, canvas text), never as markup, and the server's
// object literals are read by the parser below, never evaluated.

// Reads the server's object-literal notation: bare or quoted keys,
// single- or double-quoted strings with backslash escapes, numbers,
// true/false/null, arrays and objects.
function readLiteral(text) {
  let at = 0;
  const fail = () => { throw new Error('bad reply at ' + at); };
  const space = () => { while (at < text.length && /\s/.test(text[at])) at++; };
  function string() {
    const quote = text[at++];
    let out = '';
    while (at < text.length && text[at] !== quote) {
      let c = text[at++];
      if (c === '\\') {
        const e = text[at++];
        if (e === 'n') c = '\n';
        else if (e === 'r') c = '\r';
        else if (e === 't') c = '\t';
        else if (e === 'x') { c = String.fromCharCode(parseInt(text.substr(at, 2), 16)); at += 2; }
        else if (e === 'u') { c = String.fromCharCode(parseInt(text.substr(at, 4), 16)); at += 4; }
        else c = e;
      }
      out += c;
    }
    if (text[at++] !== quote) fail();
    return out;
  }
  function value() {
    space();
    const c = text[at];
    if (c === '{') {
      at++;
      const out = {};
      for (space(); text[at] !== '}'; space()) {
        let key;
        if (text[at] === "'" || text[at] === '"') key = string();
        else { const m = /^[A-Za-z_$][\w$]*/.exec(text.slice(at)); if (!m) fail(); key = m[0]; at += key.length; }
        space();
        if (text[at++] !== ':') fail();
        out[key] = value();
        space();
        if (text[at] === ',') at++;
      }
      at++;
      return out;
    }
    if (c === '[') {
      at++;
      const out = [];
      for (space(); text[at] !== ']'; space()) {
        out.push(value());
        space();
        if (text[at] === ',') at++;
      }
      at++;
      return out;
    }
    if (c === "'" || c === '"') return string();
    const m = /^(true|false|null|-?[\d.]+(e[+-]?\d+)?)/.exec(text.slice(at));
    if (!m) fail();
    at += m[0].length;
    return m[0] === 'true' ? true : m[0] === 'false' ? false : m[0] === 'null' ? null : Number(m[0]);
  }
  const out = value();
  return out;
}

const $ = (id) => document.getElementById(id);
const state = { init: null, rows: [] };

async function call(path, form) {
  const options = { credentials: 'same-origin' };
  if (form !== undefined) {
    options.method = 'POST';
    options.headers = { 'Content-Type': 'application/x-www-form-urlencoded' };
    options.body = form;
  }
  const reply = await fetch('/quentaBook/' + path, options);
  return { status: reply.status, text: await reply.text() };
}

function encodeForm(fields) {
  return Object.keys(fields).map((k) => encodeURIComponent(k) + '=' + encodeURIComponent(fields[k])).join('&');
}

function option(select, value, label) {
  const o = document.createElement('option');
  o.value = value;
  o.textContent = label;
  select.appendChild(o);
}

function showStatus(text) { $('status').textContent = text; }

async function start() {
  const reply = await call('getInitData');
  if (reply.status === 401) {
    $('book').hidden = true;
    $('login').hidden = false;
    return;
  }
  const init = readLiteral(reply.text);
  state.init = init;
  $('login').hidden = true;
  $('book').hidden = false;
  $('bookName').textContent = init.initData.mbName;
  $('startDate').value = init.initData.initStartDate;
  $('endDate').value = init.initData.initEndDate;
  $('mbDate').value = init.initData.initStartDate;
  $('assetId').textContent = '';
  for (const p of init.payType) option($('assetId'), p.ptid, p.ptname);
  fillCategories();
  await load();
}

function fillCategories() {
  const list = $('inOutCode').value === '0' ? state.init.category_0 : state.init.category_1;
  $('mcid').textContent = '';
  for (const c of list) option($('mcid'), c.mcid, c.mcname);
}

function period() {
  return 'startDate=' + encodeURIComponent($('startDate').value) + '&endDate=' + encodeURIComponent($('endDate').value);
}

async function load() {
  const list = await call('getDataByPeriod?' + period());
  const xml = new DOMParser().parseFromString(list.status === 200 ? list.text : '<dataset/>', 'application/xml');
  const body = $('records').tBodies[0];
  body.textContent = '';
  state.rows = [];
  for (const row of xml.getElementsByTagName('row')) {
    const get = (name) => { const e = row.getElementsByTagName(name)[0]; return e ? e.textContent : ''; };
    const r = { id: get('id'), mbDate: get('mbDate'), inOutCode: get('inOutCode'), assetId: get('assetId'),
      payType: get('payType'), inOutType: get('inOutType'), mcid: get('mcid'), mbCategory: get('mbCategory'),
      mbContent: get('mbContent'), mbCash: get('mbCash') };
    state.rows.push(r);
    const tr = body.insertRow();
    tr.dataset.id = r.id;
    for (const text of [r.mbDate, r.inOutType, r.payType, r.mbCategory, r.mbContent]) tr.insertCell().textContent = text;
    const cash = tr.insertCell();
    cash.className = 'amount';
    cash.textContent = Number(r.mbCash).toFixed(2);
    const actions = tr.insertCell();
    if (r.inOutCode === '0' || r.inOutCode === '1') {
      const edit = document.createElement('button');
      edit.textContent = 'Edit';
      edit.className = 'edit';
      edit.addEventListener('click', () => editRecord(r));
      actions.appendChild(edit);
    }
    const del = document.createElement('button');
    del.textContent = 'Delete';
    del.className = 'delete';
    del.addEventListener('click', () => deleteRecord(r.id));
    actions.appendChild(del);
  }
  await loadSummary();
}

async function loadSummary() {
  const reply = await call('getSummaryDataByPeriod?' + period());
  if (reply.status !== 200) return;
  const data = readLiteral(reply.text);
  $('sumIncome').textContent = data.summary.income;
  $('sumOutcome').textContent = data.summary.outcome;
  $('sumTotal').textContent = data.summary.sum;
  drawChart(data.outcome);
}

// Expense by category as bars; names are drawn as canvas text.
function drawChart(items) {
  const canvas = $('chart');
  const g = canvas.getContext('2d');
  g.clearRect(0, 0, canvas.width, canvas.height);
  const most = Math.max(1, ...items.map((i) => Number(i.mcSum)));
  const width = canvas.width / Math.max(1, items.length);
  items.forEach((item, i) => {
    const h = (canvas.height - 30) * Number(item.mcSum) / most;
    g.fillStyle = '#4169e1';
    g.fillRect(i * width + 8, canvas.height - 20 - h, width - 16, h);
    g.fillStyle = '#222';
    g.fillText(item.mcname, i * width + 8, canvas.height - 6, width - 16);
  });
  canvas.dataset.bars = String(items.length);
}

function editRecord(r) {
  $('recordId').value = r.id;
  $('mbDate').value = r.mbDate;
  $('inOutCode').value = r.inOutCode;
  fillCategories();
  $('assetId').value = r.assetId;
  $('mcid').value = r.mcid;
  $('mbContent').value = r.mbContent;
  $('mbCash').value = Math.abs(Number(r.mbCash));
  $('save').textContent = 'Save';
  $('cancel').hidden = false;
}

function resetForm() {
  $('recordId').value = '';
  $('mbContent').value = '';
  $('mbCash').value = '';
  $('save').textContent = 'Add';
  $('cancel').hidden = true;
}

async function saveRecord(event) {
  event.preventDefault();
  const id = $('recordId').value;
  const fields = { mbDate: $('mbDate').value, inOutCode: $('inOutCode').value, assetId: $('assetId').value,
    mcid: $('mcid').value, mcscid: '', mbContent: $('mbContent').value, mbDetailContent: '(null)',
    mbCash: $('mbCash').value };
  if (id) fields.id = id;
  const reply = await call(id ? 'update' : 'create', encodeForm(fields));
  showStatus(reply.text.indexOf('success:true') >= 0 ? 'Saved.' : 'Not saved.');
  resetForm();
  await load();
}

async function deleteRecord(id) {
  const reply = await call('delete', 'ids=:' + encodeURIComponent(id));
  showStatus(reply.text.indexOf('success:true') >= 0 ? 'Deleted.' : 'Not deleted.');
  await load();
}

async function logIn(event) {
  event.preventDefault();
  const reply = await call('login', 'pwd=' + encodeURIComponent($('code').value));
  if (reply.text.indexOf('success:true') < 0) {
    $('loginError').hidden = false;
    return;
  }
  $('loginError').hidden = true;
  await start();
}

document.addEventListener('DOMContentLoaded', () => {
  $('loginForm').addEventListener('submit', logIn);
  $('periodForm').addEventListener('submit', (e) => { e.preventDefault(); load(); });
  $('recordForm').addEventListener('submit', saveRecord);
  $('cancel').addEventListener('click', resetForm);
  $('inOutCode').addEventListener('change', fillCategories);
  start();
});

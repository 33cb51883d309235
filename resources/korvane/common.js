'use strict';
// What the book's pages share: reading the server's replies and asking it.
// Every text of the book is put on a page as text (textContent, canvas
// text), never as markup, and the server's object literals are read by the
// parser below, never evaluated.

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

// Asks the server: a GET, or a POST of the url-encoded fields (or FormData).
async function call(path, fields) {
  const options = { credentials: 'same-origin' };
  if (fields !== undefined) {
    options.method = 'POST';
    if (fields instanceof FormData) {
      options.body = fields;
    } else {
      options.headers = { 'Content-Type': 'application/x-www-form-urlencoded' };
      options.body = new URLSearchParams(fields).toString();
    }
  }
  try {
    const reply = await fetch('/quentaBook/' + path, options);
    return { status: reply.status, text: await reply.text() };
  } catch (e) {
    return { status: 0, text: '' };  // no answer: the caller says what failed
  }
}

const succeeded = (reply) => reply.status === 200 && reply.text.indexOf('success:true') >= 0;

// The rows of a record list reply.
function recordRows(reply) {
  const xml = new DOMParser().parseFromString(reply.status === 200 ? reply.text : '<dataset/>',
    'application/xml');
  const rows = [];
  for (const row of xml.getElementsByTagName('row')) {
    const get = (name) => { const e = row.getElementsByTagName(name)[0]; return e ? e.textContent : ''; };
    rows.push({ id: get('id'), mbDate: get('mbDate'), inOutCode: get('inOutCode'),
      assetId: get('assetId'), toAssetId: get('toAssetId'), payType: get('payType'),
      inOutType: get('inOutType'), mcid: get('mcid'), mbCategory: get('mbCategory'),
      mcscid: get('mcscid'), subCategory: get('subCategory'), mbContent: get('mbContent'),
      mbDetailContent: get('mbDetailContent'), mbCash: get('mbCash') });
  }
  return rows;
}

// The category text of a row: the main category and its sub-category.
function categoryText(r) {
  return r.subCategory ? r.mbCategory + ' › ' + r.subCategory : r.mbCategory;
}

function cell(tr, text, className) {
  const td = tr.insertCell();
  td.textContent = text;
  if (className) td.className = className;
  return td;
}

// Draws at the size the canvas is shown at, so its text stays sharp.
function fitCanvas(canvas) {
  if (canvas.clientWidth > 0) canvas.width = canvas.clientWidth;
}

// A line of values over labels on a canvas; the points drawn go to
// data-points.
function drawLine(canvas, labels, values) {
  fitCanvas(canvas);
  const g = canvas.getContext('2d');
  const w = canvas.width, h = canvas.height, pad = 28;
  g.clearRect(0, 0, w, h);
  canvas.dataset.points = String(values.length);
  if (!values.length) return;
  const most = Math.max(...values), least = Math.min(0, ...values);
  const span = most - least || 1;
  const x = (i) => pad + (w - 2 * pad) * (values.length === 1 ? 0.5 : i / (values.length - 1));
  const y = (v) => h - pad - (h - 2 * pad) * (v - least) / span;
  g.strokeStyle = '#ccc';
  g.beginPath(); g.moveTo(pad, y(0)); g.lineTo(w - pad, y(0)); g.stroke();
  g.strokeStyle = '#4169e1';
  g.lineWidth = 2;
  g.beginPath();
  values.forEach((v, i) => (i ? g.lineTo(x(i), y(v)) : g.moveTo(x(i), y(v))));
  g.stroke();
  g.fillStyle = '#222';
  g.font = '11px sans-serif';
  const every = Math.ceil(labels.length / 6);
  labels.forEach((label, i) => { if (i % every === 0) g.fillText(label, x(i) - 20, h - 8); });
}

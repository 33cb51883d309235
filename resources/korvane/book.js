'use strict';
// The book's main page: the log-in, a period's records with the summary, the
// record form of every kind, the accounts and cards, the dashboard, the
// files (spreadsheet, store download and upload) and the print page.

const state = { init: null, rows: [] };
const INCOME = '0', EXPENSE = '1', TRANSFER_OUT = '3', TRANSFER_IN = '4';

function option(select, value, label) {
  const o = document.createElement('option');
  o.value = value;
  o.textContent = label;
  select.appendChild(o);
}

function showStatus(text) { $('status').textContent = text; }

// A question answered in the page: true for yes.
function ask(text) {
  return new Promise((resolve) => {
    const dialog = $('ask');
    $('askText').textContent = text;
    dialog.addEventListener('close', () => resolve(dialog.returnValue === 'yes'), { once: true });
    dialog.showModal();
  });
}

function showTab(id) {
  for (const tab of document.querySelectorAll('.tab')) tab.hidden = tab.id !== id;
  for (const b of document.querySelectorAll('.tabs button')) b.classList.toggle('on', b.dataset.tab === id);
  if (id === 'accountsTab') loadAccounts();
  if (id === 'dashboardTab') loadDashboard();
}

// ---- start and log-in

async function start() {
  const reply = await call('getInitData');
  $('lockedNote').hidden = reply.status !== 423;
  if (reply.status === 401 || reply.status === 423) {
    $('book').hidden = true;
    $('login').hidden = reply.status !== 401;
    return;
  }
  await takeInit(reply);
  $('login').hidden = true;
  $('book').hidden = false;
  $('startDate').value = state.init.initData.initStartDate;
  $('endDate').value = state.init.initData.initEndDate;
  $('mbDate').value = state.init.initData.initStartDate;
  await load();
  // "#tab=accountsTab" opens that tab (a link to it).
  const tab = new URLSearchParams(location.hash.slice(1)).get('tab');
  if (tab && $(tab) && $(tab).classList.contains('tab')) showTab(tab);
}

// The pick lists from the start data.
async function takeInit(reply) {
  const init = readLiteral(reply.text);
  state.init = init;
  $('bookName').textContent = init.initData.mbName;
  document.title = init.initData.mbName;
  for (const id of ['assetId', 'toAssetId', 'linkAssetId']) {
    const select = $(id);
    const was = select.value;
    select.textContent = '';
    if (id === 'linkAssetId') option(select, '', '—');
    for (const p of init.payType) option(select, p.ptid, p.ptname);
    if (was) select.value = was;
  }
  $('assetGroupId').textContent = '';
  for (const g of init.assetGroups) option($('assetGroupId'), g.assetGroupId, g.assetName);
  fillCategories();
}

async function reloadInit() {
  const reply = await call('getInitData');
  if (reply.status === 200) await takeInit(reply);
}

async function logIn(event) {
  event.preventDefault();
  const reply = await call('login', { pwd: $('code').value });
  if (!succeeded(reply)) {
    $('loginError').hidden = false;
    return;
  }
  $('loginError').hidden = true;
  $('code').value = '';
  await start();
}

// ---- records of a period

function period() {
  return { startDate: $('startDate').value, endDate: $('endDate').value };
}

async function load() {
  const list = await call('getDataByPeriod?' + new URLSearchParams(period()));
  state.rows = recordRows(list);
  showRows();
  await loadSummary();
  $('printLink').href = '/print.html?' + new URLSearchParams(Object.assign(period(), { lang: pageLanguage() }));
}

function matches(r, words) {
  const text = [r.mbContent, r.mbDetailContent, r.mbCategory, r.subCategory, r.payType, r.inOutType]
    .join(' ').toLowerCase();
  return words.every((w) => text.indexOf(w) >= 0);
}

function showRows() {
  const words = $('search').value.toLowerCase().split(/\s+/).filter((w) => w);
  const body = $('records').tBodies[0];
  body.textContent = '';
  let count = 0;
  for (const r of state.rows) {
    if (!matches(r, words)) continue;
    count++;
    const tr = body.insertRow();
    tr.dataset.id = r.id;
    tr.dataset.code = r.inOutCode;
    cell(tr, r.mbDate, 'date');
    cell(tr, r.inOutType);
    cell(tr, r.payType);
    cell(tr, categoryText(r));
    cell(tr, r.mbContent);
    cell(tr, r.mbDetailContent, 'memo');
    cell(tr, money(r.mbCash), 'amount');
    const actions = tr.insertCell();
    actions.className = 'actions';
    const editable = [INCOME, EXPENSE, TRANSFER_OUT, TRANSFER_IN].indexOf(r.inOutCode) >= 0;
    if (editable) actions.appendChild(button(t('edit'), 'edit', () => editRecord(r)));
    actions.appendChild(button(t('del'), 'delete', () => deleteRecord(r.id)));
  }
  $('recordCount').textContent = String(count);
}

function button(text, className, action) {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = text;
  b.className = className;
  b.addEventListener('click', action);
  return b;
}

async function loadSummary() {
  const reply = await call('getSummaryDataByPeriod?' + new URLSearchParams(period()));
  if (reply.status !== 200) return;
  const data = readLiteral(reply.text);
  $('sumIncome').textContent = money(data.summary.income);
  $('sumOutcome').textContent = money(data.summary.outcome);
  $('sumCash').textContent = money(data.summary.cash);
  $('sumCard').textContent = money(data.summary.card);
  $('sumTotal').textContent = money(data.summary.sum);
  drawBars(data.outcome);
  const body = $('categorySums').tBodies[0];
  body.textContent = '';
  for (const item of data.outcome) {
    const tr = body.insertRow();
    cell(tr, item.mcname);
    cell(tr, money(item.mcSum), 'amount');
    cell(tr, Number(item.budget) ? money(item.budget) : '', 'amount');
  }
}

// Expense by category as bars; names are drawn as canvas text.
function drawBars(items) {
  const canvas = $('chart');
  fitCanvas(canvas);
  const g = canvas.getContext('2d');
  g.clearRect(0, 0, canvas.width, canvas.height);
  g.font = '12px sans-serif';
  const most = Math.max(1, ...items.map((i) => Number(i.mcSum)));
  const width = Math.min(120, canvas.width / Math.max(1, items.length));
  items.forEach((item, i) => {
    const h = (canvas.height - 46) * Number(item.mcSum) / most;
    g.fillStyle = '#4169e1';
    g.fillRect(i * width + 12, canvas.height - 24 - h, width - 24, h);
    g.fillStyle = '#222';
    g.fillText(money(item.mcSum), i * width + 12, canvas.height - 28 - h, width - 16);
    g.fillText(item.mcname, i * width + 12, canvas.height - 8, width - 16);
  });
  canvas.dataset.bars = String(items.length);
}

// ---- the record form

function isTransfer() { return $('inOutCode').value === TRANSFER_OUT; }

function fillCategories() {
  const transfer = isTransfer();
  for (const e of document.querySelectorAll('.transferOnly')) e.hidden = !transfer;
  for (const e of document.querySelectorAll('.categoryOnly')) e.hidden = transfer;
  $('assetLabel').textContent = t(transfer ? 'fromAccount' : 'account');
  if (transfer || !state.init) return;
  const list = $('inOutCode').value === INCOME ? state.init.category_0 : state.init.category_1;
  const was = $('mcid').value;
  $('mcid').textContent = '';
  for (const c of list) option($('mcid'), c.mcid, c.mcname);
  if (was) $('mcid').value = was;
  fillSubCategories();
}

function fillSubCategories() {
  const list = $('inOutCode').value === INCOME ? state.init.category_0 : state.init.category_1;
  const main = list.find((c) => c.mcid === $('mcid').value);
  $('mcscid').textContent = '';
  option($('mcscid'), '', t('noSubCategory'));
  for (const s of (main ? main.mcsc : [])) option($('mcscid'), s.mcscid, s.mcscname);
}

function editRecord(r) {
  const transfer = r.inOutCode === TRANSFER_OUT || r.inOutCode === TRANSFER_IN;
  $('recordId').value = r.id;
  $('recordCode').value = r.inOutCode;
  $('mbDate').value = r.mbDate;
  $('inOutCode').value = transfer ? TRANSFER_OUT : r.inOutCode;
  fillCategories();
  if (transfer) {
    // The incoming leg names the accounts the other way round.
    const out = r.inOutCode === TRANSFER_OUT;
    $('assetId').value = out ? r.assetId : r.toAssetId;
    $('toAssetId').value = out ? r.toAssetId : r.assetId;
    $('moveFee').value = '';
  } else {
    $('assetId').value = r.assetId;
    $('mcid').value = r.mcid;
    fillSubCategories();
    $('mcscid').value = r.mcscid !== r.mcid ? r.mcscid : '';
  }
  $('mbContent').value = r.mbContent;
  $('mbDetailContent').value = r.mbDetailContent;
  $('mbCash').value = Math.abs(Number(r.mbCash));
  $('save').textContent = t('save');
  $('cancel').hidden = false;
  $('recordForm').scrollIntoView({ block: 'nearest' });
}

function resetForm() {
  $('recordId').value = '';
  $('recordCode').value = '';
  $('mbContent').value = '';
  $('mbDetailContent').value = '';
  $('mbCash').value = '';
  $('moveFee').value = '';
  $('save').textContent = t('add');
  $('cancel').hidden = true;
}

async function saveRecord(event) {
  event.preventDefault();
  const id = $('recordId').value;
  let reply;
  if (isTransfer()) {
    const fields = { moveDate: $('mbDate').value, fromAssetId: $('assetId').value,
      toAssetId: $('toAssetId').value, moveMoney: $('mbCash').value,
      moneyContent: $('mbContent').value, mbDetailContent: $('mbDetailContent').value };
    if ($('moveFee').value !== '') fields.moveFee = $('moveFee').value;
    if (id) fields.id = id;
    reply = await call(id ? 'modifyMoveAsset' : 'moveAsset', fields);
  } else {
    const fields = { mbDate: $('mbDate').value, inOutCode: $('inOutCode').value,
      assetId: $('assetId').value, mcid: $('mcid').value, mcscid: $('mcscid').value,
      mbContent: $('mbContent').value, mbDetailContent: $('mbDetailContent').value,
      mbCash: $('mbCash').value };
    if (id) fields.id = id;
    reply = await call(id ? 'update' : 'create', fields);
  }
  showStatus(succeeded(reply) ? t('saved') : t('notSaved'));
  if (succeeded(reply)) resetForm();
  await load();
}

async function deleteRecord(id) {
  if (!(await ask(t('confirmDelete')))) return;
  const reply = await call('delete', { ids: ':' + id });
  showStatus(succeeded(reply) ? t('deleted') : t('notDeleted'));
  await load();
}

// ---- files

function fillExcelForm() {
  const form = $('excelForm');
  form.elements.startDate.value = $('startDate').value;
  form.elements.endDate.value = $('endDate').value;
  form.elements.assetId.value = '';
}

async function uploadStore(event) {
  event.preventDefault();
  const file = $('uploadFile').files[0];
  if (!file) {
    showStatus(t('chooseFile'));
    return;
  }
  if (!(await ask(t('uploadAsk')))) return;
  const form = new FormData();
  form.append('file', file, file.name);
  const reply = await call('uploadSqlFile', form);
  showStatus(succeeded(reply) ? t('uploaded') : t('uploadFailed'));
  $('uploadFile').value = '';
  await reloadInit();
  await load();
}

// ---- accounts and cards

async function loadAccounts() {
  const tree = await call('getAssetData');
  const list = $('accountTree');
  list.textContent = '';
  for (const group of tree.status === 200 ? readLiteral(tree.text) : []) {
    const li = groupItem(list, group.assetName, group.assetMoney);
    const items = document.createElement('ul');
    li.appendChild(items);
    for (const a of group.children) {
      const item = leafItem(items, a.assetName, a.assetMoney, a.color);
      item.dataset.id = a.assetId;
      item.appendChild(button(t('chart'), 'chart', () => showAccount(a.assetId, a.assetName)));
      item.appendChild(button(t('edit'), 'edit',
        () => editAccount(a.assetId, group.assetGroupId, a.assetName, a.assetMoney)));
      item.appendChild(button(t('del'), 'delete', () => removeAccount(a.assetId)));
    }
  }
  const cards = await call('getCardData');
  const cardList = $('cardTree');
  cardList.textContent = '';
  for (const group of cards.status === 200 ? readLiteral(cards.text) : []) {
    const li = groupItem(cardList, group.assetName, group.notPayMoney);
    const items = document.createElement('ul');
    li.appendChild(items);
    for (const c of group.children) {
      const item = leafItem(items, c.assetName, c.notPayMoney, c.color);
      item.dataset.id = c.assetId;
      const detail = document.createElement('small');
      detail.textContent = t('billed') + ' ' + money(c.assetMoney) + ' · ' + t('paymentDay') + ' ' +
        c.paymentDay + ' · ' + t('settlementDay') + ' ' + c.jungsanDay +
        (c.linkAssetId !== '-1' ? ' · ' + c.linkAssetName : '');
      item.appendChild(detail);
      item.appendChild(button(t('chart'), 'chart', () => showAccount(c.assetId, c.assetName)));
      item.appendChild(button(t('edit'), 'edit', () => editCard(c)));
      item.appendChild(button(t('del'), 'delete', () => removeAccount(c.assetId)));
    }
  }
}

function groupItem(list, name, amount) {
  const li = document.createElement('li');
  li.className = 'group';
  const head = document.createElement('div');
  const title = document.createElement('b');
  title.textContent = name;
  const sum = document.createElement('span');
  sum.className = 'amount';
  sum.textContent = money(amount);
  head.append(title, sum);
  li.appendChild(head);
  list.appendChild(li);
  return li;
}

function leafItem(list, name, amount, color) {
  const li = document.createElement('li');
  li.className = 'item';
  const title = document.createElement('span');
  title.className = 'name';
  title.textContent = name;
  const sum = document.createElement('span');
  sum.className = 'amount';
  sum.textContent = money(amount);
  if (/^#[0-9a-f]{6}$/i.test(color)) sum.style.color = color;
  li.append(title, sum);
  list.appendChild(li);
  return li;
}

function editAccount(id, groupId, name, amount) {
  $('accountId').value = id;
  $('assetGroupId').value = groupId;
  $('assetName').value = name;
  $('assetMoney').value = Number(amount);
  $('accountFormTitle').textContent = t('edit') + ': ' + name;
  $('accountSave').textContent = t('save');
  $('accountCancel').hidden = false;
}

function resetAccountForm() {
  $('accountId').value = '';
  $('assetName').value = '';
  $('assetMoney').value = '';
  $('accountFormTitle').textContent = t('newAccount');
  $('accountSave').textContent = t('add');
  $('accountCancel').hidden = true;
}

async function saveAccount(event) {
  event.preventDefault();
  const id = $('accountId').value;
  const fields = { assetGroupId: $('assetGroupId').value, assetName: $('assetName').value,
    assetMoney: $('assetMoney').value || '0', linkAssetId: '' };
  if (id) fields.assetId = id;
  const reply = await call(id ? 'assetModify' : 'assetAdd', fields);
  showStatus(succeeded(reply) ? t('saved') : t('notSaved'));
  if (succeeded(reply)) resetAccountForm();
  await afterAccountChange();
}

function editCard(c) {
  $('cardId').value = c.assetId;
  $('cardName').value = c.assetName;
  $('paymentDay').value = c.paymentDay;
  $('jungsanDay').value = c.jungsanDay;
  $('linkAssetId').value = c.linkAssetId !== '-1' ? c.linkAssetId : '';
  for (const e of document.querySelectorAll('.newOnly')) e.hidden = true;
  $('cardFormTitle').textContent = t('edit') + ': ' + c.assetName;
  $('cardSave').textContent = t('save');
  $('cardCancel').hidden = false;
}

function resetCardForm() {
  $('cardId').value = '';
  $('cardName').value = '';
  $('notPayMoney').value = '';
  for (const e of document.querySelectorAll('.newOnly')) e.hidden = false;
  $('cardFormTitle').textContent = t('newCard');
  $('cardSave').textContent = t('add');
  $('cardCancel').hidden = true;
}

async function saveCard(event) {
  event.preventDefault();
  const id = $('cardId').value;
  const fields = { cardName: $('cardName').value, paymentDay: $('paymentDay').value,
    jungsanDay: $('jungsanDay').value, linkAssetId: $('linkAssetId').value };
  if (id) fields.assetId = id;
  else fields.notPayMoney = $('notPayMoney').value || '0';
  const reply = await call(id ? 'modifyCard' : 'addAssetCard', fields);
  showStatus(succeeded(reply) ? t('saved') : t('notSaved'));
  if (succeeded(reply)) resetCardForm();
  await afterAccountChange();
}

async function removeAccount(id) {
  if (!(await ask(t('confirmDelete')))) return;
  const reply = await call('removeAsset', { assetId: id });
  showStatus(succeeded(reply) ? t('deleted') : t('notDeleted'));
  await afterAccountChange();
}

async function afterAccountChange() {
  await reloadInit();
  await loadAccounts();
}

// One account: its 20-week balance line and its records of the period.
async function showAccount(id, name) {
  $('accountDetail').hidden = false;
  $('accountDetailName').textContent = name;
  const chart = await call('getEachAssetChartData', { assetId: id });
  const points = chart.status === 200 ? readLiteral(chart.text).assetChartData : [];
  $('accountChartNone').hidden = points.length > 0;
  drawLine($('accountChart'), points.map((p) => p.month.slice(5)), points.map((p) => Number(p.assetMoney)));
  const list = await call('getDataByPeriod?' + new URLSearchParams(Object.assign(period(), { assetId: id })));
  const body = $('accountRecords').tBodies[0];
  body.textContent = '';
  for (const r of recordRows(list)) {
    const tr = body.insertRow();
    cell(tr, r.mbDate, 'date');
    cell(tr, r.inOutType);
    cell(tr, categoryText(r));
    cell(tr, r.mbContent);
    cell(tr, money(r.mbCash), 'amount');
  }
  $('accountDetail').dataset.rows = String(body.rows.length);
  $('accountDetail').scrollIntoView({ block: 'nearest' });
}

// ---- dashboard

async function loadDashboard() {
  const reply = await call('getDashBoardData');
  if (reply.status !== 200) return;
  const data = readLiteral(reply.text);
  drawLine($('dashChart'), data.assetLine.map((p) => p.month), data.assetLine.map((p) => Number(p.total)));
  $('dashTotal').textContent = money(data.assetSummary.totalAsset);
  $('dashAsset').textContent = money(data.assetSummary.asset);
  $('dashDebt').textContent = money(data.assetSummary.debt);
  for (const [id, list] of [['assetRatio', data.assetRatio], ['debtRatio', data.debtRatio]]) {
    const body = $(id).tBodies[0];
    body.textContent = '';
    for (const a of list) {
      const tr = body.insertRow();
      cell(tr, a.assetName);
      cell(tr, money(a.assetMoney), 'amount');
    }
  }
}

document.addEventListener('DOMContentLoaded', () => {
  applyTexts(document);
  $('language').value = pageLanguage();
  $('language').addEventListener('change', () => {
    const query = new URLSearchParams(location.search);
    query.set('lang', $('language').value);
    location.search = query.toString();
  });
  $('loginForm').addEventListener('submit', logIn);
  $('periodForm').addEventListener('submit', (e) => { e.preventDefault(); load(); });
  $('search').addEventListener('input', showRows);
  $('recordForm').addEventListener('submit', saveRecord);
  $('cancel').addEventListener('click', resetForm);
  $('inOutCode').addEventListener('change', fillCategories);
  $('mcid').addEventListener('change', fillSubCategories);
  $('excelForm').addEventListener('submit', fillExcelForm);
  $('uploadForm').addEventListener('submit', uploadStore);
  $('accountForm').addEventListener('submit', saveAccount);
  $('accountCancel').addEventListener('click', resetAccountForm);
  $('cardForm').addEventListener('submit', saveCard);
  $('cardCancel').addEventListener('click', resetCardForm);
  for (const b of document.querySelectorAll('.tabs button'))
    b.addEventListener('click', () => showTab(b.dataset.tab));
  start();
});

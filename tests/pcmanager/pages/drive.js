'use strict';
// Drives the book's pages as a person would and writes what it saw into
// #result. The URL's hash holds the code ("#code=…") and the run:
// "&run=desktop" uses every function of the main page; "&run=phone" logs in
// and adds a record in a phone-sized window. On the print page the hash
// holds the number of records the main page listed ("#listed=…").
(function () {
  const $ = (id) => document.getElementById(id);
  const hash = new URLSearchParams(location.hash.slice(1));
  const steps = [];
  const wait = (ms) => new Promise((r) => setTimeout(r, ms));
  async function until(test, what) {
    for (let i = 0; i < 200; i++) { if (test()) return; await wait(50); }
    throw new Error('never: ' + what);
  }
  const rows = () => Array.from($('records').tBodies[0].rows);
  const texts = () => rows().map((r) => Array.from(r.cells).slice(0, 7).map((c) => c.textContent).join('|'));
  const rowWith = (text) => rows().find((r) => r.textContent.indexOf(text) >= 0);
  async function answerYes() {
    await until(() => $('ask').open, 'the question');
    $('askYes').click();
  }
  async function submit(formId, done, what) {
    $(formId).requestSubmit();
    await until(done, what);
  }
  function fill(fields) {
    for (const [id, value] of Object.entries(fields)) {
      const e = $(id);
      e.value = value;
      e.dispatchEvent(new Event('change'));
    }
  }
  async function bytesOf(reply) {
    const bytes = new Uint8Array(await reply.arrayBuffer());
    return { size: bytes.length, text: new TextDecoder('latin1').decode(bytes) };
  }

  async function logIn() {
    await until(() => !$('login').hidden || !$('book').hidden, 'a page');
    steps.push('login shown ' + !$('login').hidden);
    steps.push('login button ' + document.querySelector('#loginForm button').textContent);
    $('code').value = hash.get('code');
    $('loginForm').requestSubmit();
    await until(() => !$('book').hidden && rows().length > 0, 'the month');
    steps.push('listed ' + rows().length);
  }

  async function records() {
    const before = rows().length;
    fill({ inOutCode: '1', mbDate: $('startDate').value, mcid: 'C-FOOD' });
    fill({ mcscid: 'C-LUNCH', mbContent: '<b>Lunch</b>', mbDetailContent: 'with Ann', mbCash: '12.5' });
    await submit('recordForm', () => rows().length === before + 1, 'the added row');
    steps.push('added ' + texts().find((t) => t.indexOf('<b>Lunch</b>') >= 0));
    steps.push('markup shown as text ' + (document.querySelectorAll('#records b').length === 0));
    rowWith('<b>Lunch</b>').querySelector('button.edit').click();
    steps.push('edit form sub-category ' + $('mcscid').value + ' memo ' + $('mbDetailContent').value);
    fill({ mbCash: '20', mbContent: 'Dinner' });
    await submit('recordForm', () => !!rowWith('Dinner'), 'the edited row');
    steps.push('edited ' + texts().find((t) => t.indexOf('Dinner') >= 0));
    fill({ inOutCode: '0', mcid: 'C-SALARY', mbContent: 'Bonus', mbCash: '300' });
    await submit('recordForm', () => !!rowWith('Bonus'), 'the income row');
    steps.push('income ' + texts().find((t) => t.indexOf('Bonus') >= 0));
    steps.push('summary ' + $('sumIncome').textContent + ' / ' + $('sumOutcome').textContent +
      ' bars ' + $('chart').dataset.bars);

    // A transfer with a fee: its outgoing leg and the fee are listed.
    const withoutTransfer = rows().length;
    fill({ inOutCode: '3', assetId: 'A-BANK', toAssetId: 'A-CASH', mbContent: 'To wallet', mbCash: '50', moveFee: '2' });
    steps.push('transfer form shows fee ' + !$('moveFee').closest('label').hidden +
      ' hides category ' + $('mcid').closest('label').hidden);
    await submit('recordForm', () => rows().length === withoutTransfer + 2, 'the transfer and its fee');
    steps.push('transfer ' + texts().find((t) => t.indexOf('To wallet') >= 0));
    steps.push('fee ' + texts().filter((t) => t.indexOf('|2.00') >= 0).length);
    rowWith('To wallet').querySelector('button.edit').click();
    steps.push('transfer edit from ' + $('assetId').value + ' to ' + $('toAssetId').value);
    fill({ mbCash: '60' });
    await submit('recordForm', () => (rowWith('To wallet') || { textContent: '' }).textContent.indexOf('-60.00') >= 0,
      'the edited transfer');
    steps.push('transfer edited ' + texts().find((t) => t.indexOf('To wallet') >= 0) +
      ' fee kept ' + texts().filter((t) => t.indexOf('|2.00') >= 0).length);

    $('search').value = 'dinner';
    $('search').dispatchEvent(new Event('input'));
    steps.push('search dinner ' + rows().length + ' count ' + $('recordCount').textContent);
    $('search').value = '';
    $('search').dispatchEvent(new Event('input'));

    const all = rows().length;
    rowWith('Dinner').querySelector('button.delete').click();
    await answerYes();
    await until(() => rows().length === all - 1, 'the deleted row');
    steps.push('deleted ' + (rowWith('Dinner') ? 'no' : 'yes'));
  }

  async function accounts() {
    document.querySelector('[data-tab=accountsTab]').click();
    await until(() => $('accountTree').querySelectorAll('li.item').length > 0, 'the account tree');
    steps.push('accounts ' + $('accountTree').querySelectorAll('li.group').length + ' groups ' +
      $('accountTree').querySelectorAll('li.item').length + ' items');
    steps.push('cards ' + Array.from($('cardTree').querySelectorAll('li.item .name')).map((e) => e.textContent).join(','));
    const wallet = () => $('accountTree').querySelector('li.item[data-id="A-CASH"]');
    wallet().querySelector('button.edit').click();
    fill({ assetName: 'Purse', assetMoney: '1000' });
    await submit('accountForm', () => wallet() && wallet().textContent.indexOf('Purse') >= 0, 'the changed account');
    steps.push('account changed ' + wallet().querySelector('.name').textContent + ' ' +
      wallet().querySelector('.amount').textContent);
    fill({ assetGroupId: 'G-BANK', assetName: 'Pocket', assetMoney: '25' });
    await submit('accountForm', () => $('accountTree').textContent.indexOf('Pocket') >= 0, 'the new account');
    steps.push('account added ' + ($('accountTree').textContent.indexOf('25.00') >= 0));
    fill({ cardName: 'Travel', paymentDay: '10', jungsanDay: '25', linkAssetId: 'A-BANK', notPayMoney: '-40' });
    await submit('cardForm', () => $('cardTree').textContent.indexOf('Travel') >= 0, 'the new card');
    const visa = Array.from($('cardTree').querySelectorAll('li.item')).find((e) => e.textContent.indexOf('Travel') >= 0);
    steps.push('card added ' + visa.querySelector('small').textContent);
    visa.querySelector('button.edit').click();
    fill({ cardName: 'Travel Gold' });
    await submit('cardForm', () => $('cardTree').textContent.indexOf('Travel Gold') >= 0, 'the changed card');
    steps.push('card changed');
    steps.push('payment lists know ' + Array.from($('assetId').options).some((o) => o.textContent === 'Purse'));
    wallet().querySelector('button.chart').click();
    await until(() => $('accountChart').dataset.points !== undefined && $('accountDetail').dataset.rows, 'the account chart');
    steps.push('account chart ' + $('accountChart').dataset.points + ' points, ' + $('accountDetail').dataset.rows + ' rows');

    document.querySelector('[data-tab=dashboardTab]').click();
    await until(() => $('dashChart').dataset.points !== undefined, 'the dashboard');
    steps.push('dashboard ' + $('dashChart').dataset.points + ' points, assets ' +
      $('assetRatio').tBodies[0].rows.length + ', debts ' + $('debtRatio').tBodies[0].rows.length +
      ', total ' + $('dashTotal').textContent);
    document.querySelector('[data-tab=recordsTab]').click();
  }

  async function files() {
    // The spreadsheet as the page's form asks for it.
    const form = $('excelForm');
    form.dispatchEvent(new Event('submit', { cancelable: true }));
    const fields = new URLSearchParams(new FormData(form));
    const sheet = await fetch(form.action, { method: 'POST', body: fields, credentials: 'same-origin' });
    const sheetBytes = await bytesOf(sheet);
    steps.push('spreadsheet ' + sheet.headers.get('Content-Disposition') + ' zip ' +
      sheetBytes.text.startsWith('PK') + ' sheet ' + (sheetBytes.text.indexOf('xl/worksheets/') >= 0));
    const store = await fetch($('storeLink').href, { credentials: 'same-origin' });
    const storeBlob = await store.blob();
    const storeBytes = await bytesOf(new Response(storeBlob));
    steps.push('store ' + store.headers.get('Content-Disposition') + ' sqlite ' +
      storeBytes.text.startsWith('SQLite format 3'));

    // A record made after the download is gone once the download is put back.
    fill({ inOutCode: '1', mcid: 'C-FOOD', mbDate: $('startDate').value, mbContent: 'After download', mbCash: '1' });
    await submit('recordForm', () => !!rowWith('After download'), 'the record after the download');
    const picked = new DataTransfer();
    picked.items.add(new File([storeBlob], 'my book.sqlite'));
    $('uploadFile').files = picked.files;
    $('uploadForm').requestSubmit();
    await answerYes();
    await until(() => $('status').textContent && !rowWith('After download'), 'the uploaded book');
    steps.push('uploaded ' + $('status').textContent + ' transfer still ' + !!rowWith('To wallet'));
  }

  async function print() {
    steps.push('print link ' + $('printLink').getAttribute('href'));
    steps.push('listed for print ' + rows().length);
  }

  async function printPage() {
    await until(() => document.body.dataset.ready === 'true', 'the print page');
    steps.push('print page ' + $('records').tBodies[0].rows.length + ' of ' + hash.get('listed') +
      ' button ' + $('printNow').textContent + ' sums ' + $('sumOutcome').textContent);
  }

  async function phone() {
    await logIn();
    const before = rows().length;
    fill({ inOutCode: '1', mbDate: $('startDate').value, mcid: 'C-FOOD', mbContent: '점심', mbCash: '9' });
    await submit('recordForm', () => rows().length === before + 1, 'the added row');
    steps.push('added ' + texts().find((t) => t.indexOf('점심') >= 0));
    steps.push('fits ' + (document.documentElement.scrollWidth <= window.innerWidth + 1) + ' width ' + window.innerWidth);
    steps.push('rows as cards ' + (getComputedStyle(rows()[0]).display === 'grid'));
    steps.push('tabs ' + Array.from(document.querySelectorAll('.tabs button')).map((b) => b.textContent).join(','));
  }

  async function run() {
    if (location.pathname === '/print.html') return printPage();
    if (hash.get('run') === 'phone') return phone();
    await logIn();
    await records();
    await accounts();
    await files();
    await print();
  }
  function report() {
    const p = document.createElement('pre');
    p.id = 'result';
    p.textContent = steps.join('\n');
    document.body.appendChild(p);
  }
  // Pages opened for pictures are left alone.
  const driven = location.pathname === '/print.html' ? hash.has('listed') : hash.has('code');
  if (!driven) return;
  window.addEventListener('load', () => {
    run().then(() => { steps.push('DONE'); report(); }, (e) => {
      steps.push('FAILED ' + e.message + ' (status: ' + ($('status') ? $('status').textContent : '') + ')');
      report();
    });
  });
})();

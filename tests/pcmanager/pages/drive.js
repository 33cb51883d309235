'use strict';
// Drives the book page as a person would and writes what it saw into
// #result: log in with the code of the URL's hash, list the month, add,
// edit and delete a record, read the summary and the chart.
(function () {
  const $ = (id) => document.getElementById(id);
  const steps = [];
  const wait = (ms) => new Promise((r) => setTimeout(r, ms));
  async function until(test, what) {
    for (let i = 0; i < 100; i++) { if (test()) return; await wait(50); }
    throw new Error('never: ' + what);
  }
  const rows = () => Array.from($('records').tBodies[0].rows);
  const texts = () => rows().map((r) => Array.from(r.cells).slice(0, 6).map((c) => c.textContent).join('|'));
  async function run() {
    await until(() => !$('login').hidden || !$('book').hidden, 'a page');
    steps.push('login shown ' + !$('login').hidden);
    $('code').value = decodeURIComponent(location.hash.slice(6));
    $('loginForm').requestSubmit();
    await until(() => !$('book').hidden && rows().length > 0, 'the month');
    steps.push('listed ' + rows().length);
    const before = rows().length;
    $('mbDate').value = $('startDate').value;
    $('inOutCode').value = '1';
    $('mbContent').value = '<b>Lunch</b>';
    $('mbCash').value = '12.5';
    $('recordForm').requestSubmit();
    await until(() => rows().length === before + 1, 'the added row');
    const added = texts().find((t) => t.indexOf('<b>Lunch</b>') >= 0);
    steps.push('added ' + added);
    steps.push('markup shown as text ' + (document.getElementsByTagName('b').length === 3));
    const row = rows().find((r) => r.textContent.indexOf('<b>Lunch</b>') >= 0);
    row.querySelector('button.edit').click();
    $('mbCash').value = '20';
    $('mbContent').value = 'Dinner';
    $('recordForm').requestSubmit();
    await until(() => texts().some((t) => t.indexOf('Dinner') >= 0), 'the edited row');
    steps.push('edited ' + texts().find((t) => t.indexOf('Dinner') >= 0));
    steps.push('summary ' + $('sumOutcome').textContent + ' bars ' + $('chart').dataset.bars);
    rows().find((r) => r.textContent.indexOf('Dinner') >= 0).querySelector('button.delete').click();
    await until(() => rows().length === before, 'the deleted row');
    steps.push('deleted ' + rows().length);
  }
  run().then(() => steps.push('DONE'), (e) => steps.push('FAILED ' + e.message))
    .then(() => { const p = document.createElement('pre'); p.id = 'result'; p.textContent = steps.join('\n'); document.body.appendChild(p); });
})();

'use strict';
// The print page: the records and the sums of the period in its address
// ("?startDate=&endDate="), laid out for paper.

async function showPeriod() {
  const query = new URLSearchParams(location.search);
  const period = { startDate: query.get('startDate') || '', endDate: query.get('endDate') || '' };
  $('printPeriod').textContent = period.startDate + ' ~ ' + period.endDate;
  const init = await call('getInitData');
  if (init.status !== 200) {
    $('loginNote').hidden = false;
    return;
  }
  const name = readLiteral(init.text).initData.mbName;
  $('bookName').textContent = name;
  document.title = name;
  const list = await call('getDataByPeriod?' + new URLSearchParams(period));
  const body = $('records').tBodies[0];
  for (const r of recordRows(list)) {
    const tr = body.insertRow();
    cell(tr, r.mbDate, 'date');
    cell(tr, r.inOutType);
    cell(tr, r.payType);
    cell(tr, categoryText(r));
    cell(tr, r.mbContent);
    cell(tr, r.mbDetailContent);
    cell(tr, money(r.mbCash), 'amount');
  }
  const summary = await call('getSummaryDataByPeriod?' + new URLSearchParams(period));
  if (summary.status === 200) {
    const s = readLiteral(summary.text).summary;
    $('sumIncome').textContent = money(s.income);
    $('sumOutcome').textContent = money(s.outcome);
    $('sumTotal').textContent = money(s.sum);
  }
  document.body.dataset.ready = 'true';
}

document.addEventListener('DOMContentLoaded', () => {
  applyTexts(document);
  $('printNow').addEventListener('click', () => window.print());
  showPeriod();
});

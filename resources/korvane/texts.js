'use strict';
// The pages' texts in English and Korean. The configuration script that
// follows sets Korvane.lang to the program's language; "?lang=" overrides it.
window.Korvane = window.Korvane || {};
window.PAGE_TEXTS = {
  en: {
    code: 'Code',
    codeHelp: 'Type the code the PC manager screen shows.',
    logIn: 'Log in',
    codeWrong: 'The code did not match. After five wrong codes, wait a minute.',
    locked: 'The book is locked on the computer running it. Unlock it there and reload this page.',
    tabRecords: 'Records',
    tabAccounts: 'Accounts',
    tabDashboard: 'Dashboard',
    from: 'From',
    to: 'To',
    show: 'Show',
    search: 'Search',
    searchHint: 'Content, memo, category or account',
    income: 'Income',
    expense: 'Expense',
    transfer: 'Transfer',
    sum: 'Sum',
    cash: 'Cash',
    card: 'Card',
    date: 'Date',
    kind: 'Kind',
    account: 'Account',
    fromAccount: 'From account',
    toAccount: 'To account',
    category: 'Category',
    subCategory: 'Sub-category',
    noSubCategory: '(none)',
    content: 'Content',
    memo: 'Memo',
    amount: 'Amount',
    fee: 'Fee',
    budget: 'Budget',
    add: 'Add',
    save: 'Save',
    cancel: 'Cancel',
    edit: 'Edit',
    del: 'Delete',
    chart: 'Chart',
    saved: 'Saved.',
    notSaved: 'Not saved.',
    deleted: 'Deleted.',
    notDeleted: 'Not deleted.',
    records: 'records',
    downloads: 'Files',
    spreadsheet: 'Spreadsheet of the period',
    store: 'Whole book (store file)',
    upload: 'Replace the book with a store file',
    uploadButton: 'Upload',
    uploadAsk: 'Replace the whole book with this file? The book as it is now is kept as a safety copy.',
    uploadYes: 'Replace the book',
    uploaded: 'The book was replaced.',
    uploadFailed: 'The file was not taken; the book is as it was.',
    chooseFile: 'Choose a store file first.',
    print: 'Print page',
    printNow: 'Print',
    accountTree: 'Accounts',
    cards: 'Cards',
    newAccount: 'New account',
    group: 'Group',
    name: 'Name',
    balance: 'Balance',
    newCard: 'New card',
    cardName: 'Card name',
    paymentDay: 'Payment day',
    settlementDay: 'Settlement day',
    unpaid: 'Unpaid',
    billed: 'Billed',
    linkedAccount: 'Paid from',
    accountChart: 'Balance of the last 20 weeks',
    noData: 'Nothing to show.',
    assetLine: 'Net worth by month',
    assets: 'Assets',
    debts: 'Debts',
    total: 'Total',
    language: 'Language',
    confirmDelete: 'Delete this?',
    yes: 'Yes',
    no: 'No'
  },
  ko: {
    code: '코드',
    codeHelp: 'PC 매니저 화면에 보이는 코드를 입력하세요.',
    logIn: '로그인',
    codeWrong: '코드가 맞지 않습니다. 다섯 번 틀리면 1분 뒤에 다시 하세요.',
    locked: '가계부를 실행 중인 기기에서 잠겨 있습니다. 그곳에서 잠금을 풀고 이 페이지를 다시 불러오세요.',
    tabRecords: '내역',
    tabAccounts: '자산',
    tabDashboard: '대시보드',
    from: '시작',
    to: '끝',
    show: '보기',
    search: '검색',
    searchHint: '내용, 메모, 분류, 자산',
    income: '수입',
    expense: '지출',
    transfer: '이체',
    sum: '합계',
    cash: '현금',
    card: '카드',
    date: '날짜',
    kind: '구분',
    account: '자산',
    fromAccount: '보내는 자산',
    toAccount: '받는 자산',
    category: '분류',
    subCategory: '소분류',
    noSubCategory: '(없음)',
    content: '내용',
    memo: '메모',
    amount: '금액',
    fee: '수수료',
    budget: '예산',
    add: '추가',
    save: '저장',
    cancel: '취소',
    edit: '수정',
    del: '삭제',
    chart: '차트',
    saved: '저장했습니다.',
    notSaved: '저장하지 못했습니다.',
    deleted: '삭제했습니다.',
    notDeleted: '삭제하지 못했습니다.',
    records: '건',
    downloads: '파일',
    spreadsheet: '기간의 엑셀 파일',
    store: '가계부 전체 (저장 파일)',
    upload: '저장 파일로 가계부 바꾸기',
    uploadButton: '올리기',
    uploadAsk: '가계부 전체를 이 파일로 바꿀까요? 지금의 가계부는 안전 사본으로 남습니다.',
    uploadYes: '가계부 바꾸기',
    uploaded: '가계부를 바꿨습니다.',
    uploadFailed: '파일을 받지 않았습니다. 가계부는 그대로입니다.',
    chooseFile: '먼저 저장 파일을 고르세요.',
    print: '인쇄 페이지',
    printNow: '인쇄',
    accountTree: '자산',
    cards: '카드',
    newAccount: '새 자산',
    group: '그룹',
    name: '이름',
    balance: '잔액',
    newCard: '새 카드',
    cardName: '카드 이름',
    paymentDay: '결제일',
    settlementDay: '정산일',
    unpaid: '미결제',
    billed: '청구',
    linkedAccount: '결제 계좌',
    accountChart: '최근 20주 잔액',
    noData: '보여줄 내용이 없습니다.',
    assetLine: '월별 순자산',
    assets: '자산',
    debts: '부채',
    total: '합계',
    language: '언어',
    confirmDelete: '삭제할까요?',
    yes: '예',
    no: '아니요'
  }
};

// The language of the page: "?lang=en|ko", else the program's, else English.
function pageLanguage() {
  const asked = new URLSearchParams(location.search).get('lang');
  const lang = asked || window.Korvane.lang || 'en';
  return lang === 'ko' ? 'ko' : 'en';
}

function t(key) {
  const table = window.PAGE_TEXTS[pageLanguage()];
  return key in table ? table[key] : window.PAGE_TEXTS.en[key];
}

// Every element with data-t gets its text, with data-tp its placeholder.
function applyTexts(root) {
  document.documentElement.lang = pageLanguage();
  for (const e of root.querySelectorAll('[data-t]')) e.textContent = t(e.dataset.t);
  for (const e of root.querySelectorAll('[data-tp]')) e.placeholder = t(e.dataset.tp);
}

// Amounts as the book writes them: with two decimals when the main currency
// has them.
function money(value) {
  const decimals = window.Korvane.moneyFormat === '0,000' ? 0 : 2;
  const n = Number(value);
  return (isFinite(n) ? n : 0).toLocaleString(pageLanguage() === 'ko' ? 'ko-KR' : 'en-US',
    { minimumFractionDigits: decimals, maximumFractionDigits: decimals });
}

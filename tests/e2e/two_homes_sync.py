#!/usr/bin/env python3
"""Two data homes keep one book in step through the local cloud.

A person signs up on home A (the verification link from the cloud's
output), enters records of every kind and syncs; signs in on home B and
syncs; edits and deletes on B, adds on A, and both books agree. Then rounds
of a kill -9 of A at a random moment of its sync, a restart and a sync of
both: the books agree, nothing lost, nothing doubled. Every fifth round the
cloud itself restarts and must lose nothing it answered.

With --kill-set-up only the sign-up on A (on a small screen, where its
restarts play no launch animation) and the sign-in on B run, and both
programs and the cloud end, leaving their folders in --work. With
--kill-rounds --set-up DIR the kill rounds run on a copy of such folders,
numbered from --first-round. Without either, everything before the kill
rounds runs, with --rounds N rounds after it.

usage: two_homes_sync.py --mirabook PATH --cloud PATH --work DIR [--rounds N]
                         [--kill-set-up | --kill-rounds --set-up DIR [--first-round K]] [--seed S]
"""

import argparse
import os
import random
import re
import shutil
import sqlite3
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from homes import POLL, SMALL_KOREAN_DEVICE, STILL, Failure, Home, LocalCloud  # noqa: E402

START = time.time()
EMAIL, PASSWORD = "ann@example.com", "Secret123!"
SYNC_BUTTON, SYNC_TIME, SYNC_DONE = "#777777", "tag=555555", "동기화가 끝났습니다."
# The loading overlay a sync (and the terms' and the sign-up's loading) shows
# until it is through.
LOADING = "tag=987123"
SEARCH = 'placeholder="검색"'
# A first start names its categories with an emoji or, one start in ten,
# without one.
SALARY, FOOD = ("💰 월급", "월급"), ("🍚 식비", "식비")
# The entry form's button that saves and keeps the form open (the form is
# in), and the OK key of its keypad (the keypad is up).
FORM, KEYPAD = 'title="계속"', 'title="확인"'
# 50 ms after a kind's tap (수입, 이체) the form opens its first empty
# field: keys typed before that fill the amount, and the rest meet the
# category picker. A wait on the program's clock a little longer than that
# runs the form's turn before the keys.
KIND_SWITCHED = "wait 0.06"


def sign_up(home, cloud):
    home.run("tab 3", "tap #564565")
    home.wait_for('"회원가입"')
    home.run("tap 회원가입")
    home.wait_for('"이메일로 가입하기"')
    home.run("tap 이메일로 가입하기")
    # The terms' versions come from the cloud under the loading overlay.
    home.wait_until(lambda screen: "개인정보 처리방침" in screen and LOADING not in screen, "the terms")
    home.run("tap 전체 동의", "tap 다음")
    # Terms agreed to before their versions came from the cloud are refused:
    # agree again, as a person would after the message.
    for _ in range(5):
        home.wait_until(lambda screen: "필수 약관에 동의해야" in screen or "정보를 입력해 주세요" in screen,
                        "the form or the terms' refusal")
        if not home.shows("필수 약관에 동의해야"):
            break
        home.run("tap 확인", "wait 1", "tap 전체 동의", "tap 전체 동의", "tap 다음")
    home.run(STILL, "tap 이메일", "type " + EMAIL, "tap #1", "type " + PASSWORD, "tap #2", "type ann01", "tap 다음")
    home.wait_for("메일 다시 보내기")
    cloud.open(cloud.verification_link(EMAIL))
    home.run(STILL, "tap 다음")
    # The last page syncs the new book to the cloud; its button waits for that.
    home.wait_for("가입이 완료")
    home.wait_until(lambda screen: 'title="다음" disabled' not in screen and LOADING not in screen,
                    "the sign-up's first sync")
    home.run("tap 다음")
    home.wait_until(lambda screen: "가입이 완료" not in screen and SYNC_TIME in screen, "the signed-in settings")
    home.run(STILL)


def sign_in(home):
    home.run("tab 3", "tap #564565")
    home.wait_for('"이메일"')
    home.run("tap 이메일", "type " + EMAIL, "tap #1", "type " + PASSWORD, "return")
    home.wait_for(SYNC_TIME, timeout=60)


def keys(amount, settle=True):
    """The keypad keys of an amount (blank-separated) and OK, typed in one go
    as a person does (the keypad moves on when the typing pauses); without
    settle for a caller that waits for where it moves on to."""
    return ["\n".join(["tap " + k for k in amount.split()] + ["tap 확인"])] + (["wait 0.3"] if settle else [])


def choose(home, row, items, timeout=30):
    """Taps the item in the picker the form opened by itself, or opens the
    picker of the row when it has not shown after a while (a busy machine
    opens it late, and a tap on the row while it opens closes it again),
    and waits until the form's row shows the choice. `items` is one name or
    the names it may go by."""
    names = (items,) if isinstance(items, str) else items
    deadline = time.time() + timeout
    last_tap = time.time()
    screen = home.screen()
    while time.time() < deadline:
        for item in names:
            # A picker's item, not the form's row that may show the same name.
            if re.search(r'HButton \([^)]*\) title="%s"' % re.escape(item), screen):
                chosen = re.compile(r'title="%s"( tag=\d+)? label="%s"' % (re.escape(item), re.escape(row)))
                # The tap's own screen may show the choice already.
                screen = home.look("tap " + item)
                while not chosen.search(screen):
                    if time.time() > deadline:
                        raise Failure("%s: '%s' chosen, but the row '%s' never showed it\n%s" %
                                      (home.name, item, row, screen))
                    screen = home.look(POLL)
                return
        if time.time() - last_tap > 4:
            home.run("tap " + row, check=False)
            last_tap = time.time()
        screen = home.look(POLL)
    raise Failure("%s: the picker of '%s' never showed %s\n%s" % (home.name, row, names, screen))


def add_income(home, amount, content, memo=None):
    home.run("tab 0", "tap 일별", "tap 추가")
    home.wait_for(KEYPAD)
    # The picker the keypad moves on to is waited for by choose.
    home.run("tap 수입", KIND_SWITCHED, *keys(amount, settle=False))
    choose(home, "분류", SALARY)
    choose(home, "자산", "현금")
    home.run("tap 내용", "type " + content)
    if memo:
        home.run("tap 메모", "type " + memo)
    home.run("tap 저장")
    home.wait_while(FORM, timeout=30)


def add_expense(home, amount, content, account="현금", instalment=None, photo=None):
    home.run("tab 0", "tap 일별", "tap 추가")
    home.wait_for(KEYPAD)
    home.run(*keys(amount, settle=False))
    choose(home, "분류", FOOD)
    choose(home, "자산", account)
    home.run("tap 내용", "type " + content)
    if instalment:
        home.run("tap 반복", STILL, "tap 할부")
        # The months field takes the typing once it is focused (editing).
        home.wait_until(lambda screen: re.search(r' editing.* label="할부 개월 수', screen), "the months field")
        home.run("type %d" % instalment, check=False)  # the field writes its own "N 개월"
        home.run("tap 저장", STILL)
    if photo:
        home.run("tap 카메라", STILL, "tap 앨범")
        home.wait_for("JPEG 또는 PNG 파일 경로")
        home.run(STILL, "tap JPEG 또는 PNG 파일 경로", "type " + photo, "tap 확인")
        # The photo is attached once the picker has gone.
        home.wait_for('label="사진 1"')
    home.run("tap 저장")
    home.wait_while(FORM, timeout=30)


def add_transfer(home, amount, fee):
    home.run("tab 0", "tap 일별", "tap 추가")
    home.wait_for(KEYPAD)
    home.run("tap 이체", KIND_SWITCHED, *keys(amount, settle=False))
    choose(home, "출금", "현금")
    choose(home, "입금", "은행 계좌")
    home.run("tap 이체 수수료", STILL, "tap #678",
             STILL, *keys(fee), "tap 내용", "type to the bank", "tap 저장")
    home.wait_while(FORM, timeout=30)


def add_memo(home, title, text):
    home.run("tab 0", "tap 메모", STILL, "tap 메모 쓰기", STILL, "tap 제목", "type " + title,
             "tap #999", "type " + text, "back", STILL, "tap 일별", STILL)


def tag_record(home, search, row):
    """Finds records by text and tags the one showing `row` (a card record)
    as left out of the card's spending, through the long press's menu."""
    home.run("tab 0", "tap 검색", STILL, "type " + search, "return", STILL, "press " + row, STILL,
             "tap \uf142", STILL, "tap 실적제외")
    # The list shows the tag, and the search field has ended its editing.
    home.wait_until(lambda screen: "실적제외\"" in screen and SEARCH + " editing" not in screen, "the tag")
    home.run("back")
    home.wait_while(SEARCH)
    home.run(STILL)


def edit_amount(home, content, amount):
    """Opens the record showing `content` and gives it a new amount."""
    home.run("tab 0", "tap 일별", STILL, "tap " + content, STILL, "tap 금액", STILL,
             *["tap 삭제"] * 8, *keys(amount), "tap 저장", STILL)


def delete_record(home, content):
    home.run("tab 0", "tap 일별", STILL, "tap " + content, STILL, "tap 삭제", STILL, "tap 예",
             STILL)


def sync(home, timeout=60):
    """Taps the sync button and waits for the toast that says the sync is through."""
    began = time.time()
    before = home.look("tab 3")
    # A tap while a sync the program started by itself (after a save or at
    # the start) is still running starts none and says nothing, and that
    # sync ends without a toast: tap again after a few seconds, as a person
    # would. A tap during a sync that does answer is harmless.
    attempts = 20
    for attempt in range(attempts):
        # The tap puts up the loading overlay at once and the sync takes it
        # down when it is through: the toast with no overlay is this sync's,
        # even while an earlier sync's toast is still up. On loopback a
        # busy program's turn may hold the whole sync, so the tap's own
        # screen shows its end: a toast where neither a toast nor the
        # overlay was before the tap. After a tap whose screen shows
        # neither, an earlier toast must go and the tap is made again.
        tapped = home.look("tap " + SYNC_BUTTON)
        ended = SYNC_DONE in tapped and SYNC_DONE not in before and LOADING not in before
        if LOADING not in tapped and not ended:
            home.wait_while(SYNC_DONE)
            home.run("tap " + SYNC_BUTTON)
        try:
            home.wait_until(lambda screen: SYNC_DONE in screen and LOADING not in screen, "'%s'" % SYNC_DONE,
                            timeout / attempts)
            break
        except Failure:
            if attempt == attempts - 1:
                raise
            before = home.screen()
    if os.environ.get("TWO_HOMES_TIMES"):
        print("  %s synced in %.1f s" % (home.name, time.time() - began), flush=True)


def book(home):
    """What both books must agree on, read from the store with sqlite3."""
    db = sqlite3.connect("file:%s?mode=ro" % home.store, uri=True, timeout=10)
    try:
        q = lambda sql: sorted(tuple(r) for r in db.execute(sql))  # noqa: E731
        # A missing text (and a fee record's missing deletion mark) is stored
        # as NULL by one path and "" (0) by another; both read alike.
        records = q("SELECT ZUID, ZDO_TYPE, ZAMOUNT, ZTXDATESTR, COALESCE(ZASSETUID, ''), "
                    "COALESCE(ZTOASSETUID, ''), COALESCE(ZCATEGORYUID, ''), COALESCE(ZCONTENT, ''), "
                    "COALESCE(ZMEMO, ''), COALESCE(ZTXUIDFEE, ''), COALESCE(ZCARDDIVIDEMONTHSTR, '') "
                    "FROM ZINOUTCOME WHERE COALESCE(ZISDEL, 0) = 0")
        tags = q("SELECT ZTXUID, ZTAGUID FROM ZTXTAG WHERE COALESCE(ZISDEL, 0) = 0")
        # The photos a person sees: those of live records.
        photos = q("SELECT P.ZTXUID, P.ZFILENAME FROM ZPHOTO P JOIN ZINOUTCOME R ON R.ZUID = P.ZTXUID "
                   "WHERE COALESCE(P.ZISDEL, 0) = 0 AND COALESCE(R.ZISDEL, 0) = 0")
        memos = q("SELECT ZUID, ZTITLE, ZCONTENT FROM ZMEMO WHERE COALESCE(ZISDEL, 0) = 0")
        uids = [r[0] for r in db.execute("SELECT ZUID FROM ZINOUTCOME WHERE COALESCE(ZISDEL, 0) = 0")]
    finally:
        db.close()
    if len(uids) != len(set(uids)):
        raise Failure("%s: a record is doubled" % home.name)
    return {"records": records, "tags": tags, "photos": photos, "memos": memos}


def agree(a, b, what):
    left, right = book(a), book(b)
    if left != right:
        lines = [what + ": the books differ"]
        for key in left:
            lines += ["  %s only on A: %s" % (key, r) for r in sorted(set(left[key]) - set(right[key]))]
            lines += ["  %s only on B: %s" % (key, r) for r in sorted(set(right[key]) - set(left[key]))]
        raise Failure("\n".join(lines))
    return left


def kill_rounds(a, b, cloud, rounds, rng, first=1):
    """Each round A adds a record and is killed at a random moment of its
    sync; after a restart both sync and must hold the same book, with every
    record A saved once. Every fifth round the cloud restarts too. Rounds
    are numbered from `first`."""
    for n in range(first, first + rounds):
        content = "round%d" % n
        add_income(a, "1 %d" % (n % 10), content)
        # A tap while the last sync's toast is still up starts a sync too.
        a.run("tab 3")
        a.send("tap " + SYNC_BUTTON)
        time.sleep(rng.uniform(0.0, 0.6))
        a.kill()
        if n % 5 == 0:
            cloud.restart()
        a.start()
        sync(a)
        sync(b)
        now = agree(a, b, "round %d" % n)
        saved = [r for r in now["records"] if r[7].startswith("round")]
        missing = {"round%d" % k for k in range(first, n + 1)} - {r[7] for r in saved}
        if missing or len(saved) != n - first + 1:
            raise Failure("round %d: %d round records, missing %s" % (n, len(saved), sorted(missing)))
        print("round %d: books agree (%d records, %.0f s)" % (n, len(now["records"]), time.time() - START), flush=True)


def write_png(path):
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes([200, 100, 50]) * 16 for _ in range(16))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mirabook", required=True)
    ap.add_argument("--cloud", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--rounds", type=int, default=30)
    ap.add_argument("--kill-set-up", action="store_true")
    ap.add_argument("--kill-rounds", action="store_true")
    ap.add_argument("--set-up", help="the folder a --kill-set-up run left")
    ap.add_argument("--first-round", type=int, default=1)
    ap.add_argument("--seed", type=int, default=int(time.time()))
    args = ap.parse_args()
    if args.kill_rounds and not args.set_up:
        ap.error("--kill-rounds needs --set-up")
    rng = random.Random(args.seed)
    print("seed", args.seed, flush=True)
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    photo = os.path.join(args.work, "receipt.png")
    write_png(photo)

    if args.kill_rounds:
        # The cloud and both homes as the set-up left them, each part on a
        # copy of its own.
        for folder in ("cloud", "A", "B"):
            shutil.copytree(os.path.join(args.set_up, folder), os.path.join(args.work, folder), symlinks=True)
    cloud = LocalCloud(args.cloud, os.path.join(args.work, "cloud"))
    if args.kill_rounds or args.kill_set_up:
        a = Home(args.mirabook, os.path.join(args.work, "A"), cloud, "A", device=SMALL_KOREAN_DEVICE)
    else:
        a = Home(args.mirabook, os.path.join(args.work, "A"), cloud, "A")
    b = Home(args.mirabook, os.path.join(args.work, "B"), cloud, "B")
    try:
        if args.kill_rounds:
            agree(a, b, "the set-up's books")
            a.start()
            b.start()
            kill_rounds(a, b, cloud, args.rounds, rng, args.first_round)
            return
        # B's program starts beside A's and is first used for the sign-in.
        a.start()
        b.start()
        sign_up(a, cloud)
        if args.kill_set_up:
            sign_in(b)
            sync(b)
            agree(a, b, "after B's first sync")
            # Both end side by side, and each must end cleanly.
            a.leave()
            b.leave()
            a.quit()
            b.quit()
            return
        add_income(a, "5 0 0 0", "salary", memo="first memo")
        add_expense(a, "1 2 0 0 0", "lunch", account="신용카드", instalment=3)
        add_transfer(a, "5 0 0 0 0", "3 0 0")
        add_expense(a, "7 0 0 0", "receipt", photo=photo)
        add_memo(a, "shopping", "milk and eggs")
        tag_record(a, "lunch", "lunch (1/3)")
        sync(a)
        print("A signed up and synced", flush=True)

        sign_in(b)
        sync(b)
        first = agree(a, b, "after B's first sync")
        if not first["tags"] or not first["photos"] or not first["memos"]:
            raise Failure("a kind of record did not arrive: %s" % {k: len(v) for k, v in first.items()})
        print("B holds A's book:", {k: len(v) for k, v in first.items()}, flush=True)

        edit_amount(b, "salary", "6 0 0 0")
        delete_record(b, "receipt")
        add_income(a, "8 0 0", "refund")
        for _ in range(2):
            sync(b)
            sync(a)
        second = agree(a, b, "after edits on B and an addition on A")
        contents = [r[7] for r in second["records"]]
        if "receipt" in contents or "refund" not in contents or \
                not any(r[7] == "salary" and r[2] == 6000 for r in second["records"]):
            raise Failure("the edit, the deletion or the addition did not arrive: %s" % second["records"])
        print("edits on B and an addition on A agree", flush=True)

        kill_rounds(a, b, cloud, args.rounds, rng)
    finally:
        for home in (a, b):
            if home.process:
                home.kill()
        cloud.stop()


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("FAILED:", failure, file=sys.stderr)
        sys.exit(1)

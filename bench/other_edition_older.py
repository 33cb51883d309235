#!/usr/bin/env python3
"""Writes a backup of the other edition of an older generation (schema
VERSION) with RECORDS records, for bench/other_edition_main_loop.sh: the
tables with every generation's columns (each generation's import reads its
own), AUTOINCREMENT keys, `PRAGMA user_version` set to VERSION. The records
mix what the older generations' conversions work on: ids in place of uids,
records under a sub-category, under a category of the other kind or none,
balance records of both codes and transfer legs tied by ids.

Usage: bench/other_edition_older.py OUT VERSION RECORDS
"""
import datetime
import sqlite3
import sys

# The tables the import reads, with the columns of every generation, and the
# generation each table appeared in.
TABLES = {
    "INOUTCOME": (0, "AID ASSET_GROUP ASSET_ID ASSET_NIC ASSET_NAME CARDDIVIDID CARDDIVIDMONTH "
                     "CATEGORY_ID CATEGORY_NAME ZCONTENT WDATE DO_TYPE OPPOSITEAID ZDATA ZDATA1 "
                     "ZDATA2 IN_ZMONEY ZMONEY ZDATE FEE_ID SMS_ORIGIN SMS_PARSE_CONTENT CURRENCY_ID "
                     "AMOUNT_ACCOUNT TX_UID CARD_DIVIDE_MONTH_STR uid assetUid categoryUid "
                     "txUidTrans cardDivideUid txUidFee currencyUid syncTime syncVersion ctgUid "
                     "toAssetUid UTIME mark lat lng gstd wtime paid SMS_RDATE IS_DEL"),
    "ASSETS": (0, "ID CARD_ACCOUNT_ID CARD_ACCOUNT_NAME CARD_DAY_FIN CARD_DAY_PAY GROUP_ID NIC_NAME "
                  "ORDERSEQ TYPE ZDATA ZDATA1 ZDATA2 A_UTIME CARD_USAGE_HURDLE_TYPE "
                  "CARD_USAGE_HURDLE_AMOUNT CURRENCY_ID uid groupUid cardAssetUid currencyUid "
                  "IS_TRANS_EXPENSE syncTime syncVersion SMS_STRING SMS_TEL APP_PACKAGE APP_NAME"),
    "ASSETGROUP": (0, "DEVICE_ID CLOUD_ID AG_UID SYNC_CHECK IS_DEL USETIME ACC_GROUP_NAME CONTENT "
                      "TYPE ORDERSEQ uid syncTime syncVersion"),
    "ZCATEGORY": (0, "ID NAME ORDERSEQ TYPE STATUS PID C_IS_DEL C_UTIME C_UID uid pUid syncTime "
                     "syncVersion"),
    "CURRENCY": (13, "ID NAME ISO MAIN_ISO IS_DEL ORDER_SEQ RATE SYMBOL INSERT_TYPE SYMBOL_POSITION "
                     "IS_MAIN_CURRENCY IS_SHOW MODIFY_DATE DECIMAL_POINT uid syncTime syncVersion"),
    "ZETC": (0, "Z_PK ZDATATYPE ZDATA ZZDATA ZZDATA1 ZZDATA2 dataTypeKey uid syncTime syncVersion "
                "isDel E_UTIME"),
    "REPEATTRANSACTION": (0, "DEVICE_ID CLOUD_ID RTX_UID SYNC_CHECK IS_DEL USETIME MARK END_DATE "
                             "NEXT_DATE DO_TYPE REPEAT_TYPE ACCOUNT_ID TO_ACCOUNT_ID CATEGORY_ID "
                             "SUBCATEGORY_ID AMOUNT_SUB CURRENCY_SUB MEMO PAYEE TZ_NAME TZ_OFFSET "
                             "CURRENCY_ID uid assetUid toAssetUid categoryUid currencyUid syncTime "
                             "syncVersion ctgUid"),
    "FAVTRANSACTION": (0, "DEVICE_ID CLOUD_ID FAV_UID SYNC_CHECK IS_DEL USETIME MARK DO_TYPE "
                          "ACCOUNT_ID TO_ACCOUNT_ID CATEGORY_ID SUBCATEGORY_ID AMOUNT_SUB "
                          "CURRENCY_SUB MEMO PAYEE ORDERSEQ CURRENCY_ID uid assetUid toAssetUid "
                          "categoryUid currencyUid syncTime syncVersion ctgUid"),
    "PHOTO": (0, "DEVICE_ID FILE_NAME CLOUD_ID INOUT_ID USETIME IS_DEL FILE_SIZE FILE_PATH "
                 "SYNC_CHECK ORG_FILE_PATH ORG_FILE_NAME uid txUid syncTime syncVersion"),
    "SMS_RAW_READ": (0, "ID uid RDATE ZDATE TEL ZDATA MACROTYPE assetUid toAssetUid NOTIFY_TYPE "
                        "AMOUNT TEXT_PARSING_TIME ASSETNAME TYPE MMSID APP_PACKAGE APP_NAME "
                        "SENDER_NAME IS_DEL utime"),
    "BUDGET": (13, "ID B_UID CATEGORY_ID TO_ACCOUNT_ID DO_TYPE PERIOD_TYPE IS_TOTAL IS_DEL "
                   "TRANSFER_TYPE ORDER_SEQ MODIFY_DATE uid targetUid syncTime syncVersion"),
    "BUDGET_AMOUNT": (13, "ID UID BUDGET_ID IS_DEL AMOUNT BUDGET_PERIOD MODIFY_DATE budgetUid "
                          "syncTime syncVersion"),
    "MEMO": (15, "id uid title content memoTime memoDate pinned pinnedTime orderSeq color isDel "
                 "utime syncTime syncVersion"),
}

# 2019-03-01 09:30 UTC in milliseconds, and a day.
MARCH_1 = 1551432600000
DAY = 86400000


def create(db, version):
    for table, (since, columns) in TABLES.items():
        if version < since:
            continue
        names = columns.split()
        rest = "".join(f', "{c}"' for c in names[1:])
        db.execute(f'CREATE TABLE {table} ("{names[0]}" INTEGER PRIMARY KEY AUTOINCREMENT{rest})')


def insert(db, table, row):
    names = ", ".join(f'"{c}"' for c in row)
    marks = ", ".join("?" for _ in row)
    db.execute(f"INSERT INTO {table} ({names}) VALUES ({marks})", list(row.values()))


def book(db, version, records):
    # Food and its sub-category Lunch are expense categories; Salary, a
    # second Food and Others are income ones.
    for cid, name, kind, status, parent in [(1, "Food", 1, 0, 0), (2, "Lunch", 1, 2, 1),
                                            (3, "Salary", 0, 0, 0), (4, "Food", 0, 0, 0),
                                            (5, "Others", 0, 0, 0)]:
        insert(db, "ZCATEGORY", {"ID": cid, "NAME": name, "ORDERSEQ": cid, "TYPE": kind,
                                 "STATUS": status, "PID": parent, "C_IS_DEL": 0, "uid": f"C{cid}",
                                 "pUid": f"C{parent}" if parent else ""})
    insert(db, "ASSETGROUP", {"DEVICE_ID": 1, "ACC_GROUP_NAME": "Cash", "TYPE": 0, "IS_DEL": 0,
                              "uid": "G1"})
    for aid, name in [(1, "Wallet"), (2, "Bank")]:
        insert(db, "ASSETS", {"ID": aid, "NIC_NAME": name, "GROUP_ID": 1, "ZDATA": "0",
                              "CURRENCY_ID": 1, "uid": f"A{aid}", "groupUid": "G1",
                              "currencyUid": "KRW"})
    if version >= 13:
        insert(db, "CURRENCY", {"ID": 1, "NAME": "Won", "ISO": "KRW", "MAIN_ISO": "KRW",
                                "IS_DEL": "0", "RATE": "1", "SYMBOL": "₩", "IS_MAIN_CURRENCY": "1",
                                "IS_SHOW": "1", "MODIFY_DATE": 1000, "DECIMAL_POINT": 0,
                                "uid": "KRW"})
    insert(db, "ZETC", {"ZDATATYPE": 30121401, "ZDATA": "₩", "uid": "E1"})
    # (kind, account, category, sub-category), a cycle of eight.
    cycle = [("1", 1, 1, ""), ("1", 1, 1, "2"), ("0", 2, 1, ""), ("0", 2, 0, ""),
             ("6", 1, 0, ""), ("7", 1, 0, ""), ("3", 2, 1, ""), ("4", 1, 2, "")]
    for aid in range(1, records + 1):
        kind, asset, category, sub = cycle[(aid - 1) % len(cycle)]
        day = (aid // 8) % 700
        amount = str(1000 + aid % 97 * 10)
        leg = kind in ("3", "4")
        opposite = aid + 1 if kind == "3" else aid - 1 if kind == "4" else 0
        when = MARCH_1 + day * DAY
        insert(db, "INOUTCOME", {
            "AID": aid, "ASSET_ID": asset, "ASSET_NIC": "Wallet" if asset == 1 else "Bank",
            "CATEGORY_ID": category, "DO_TYPE": kind, "ZDATA2": sub,
            "WDATE": datetime.datetime.fromtimestamp(when / 1000, datetime.timezone.utc).strftime("%Y-%m-%d"),
            "ZDATE": when, "IN_ZMONEY": amount, "ZMONEY": amount,
            "AMOUNT_ACCOUNT": amount, "CURRENCY_ID": 1, "OPPOSITEAID": opposite,
            "ZCONTENT": "lunch", "uid": f"T{aid}", "assetUid": f"A{asset}",
            "categoryUid": f"C{category}" if category else "", "currencyUid": "KRW",
            "txUidTrans": f"X{aid - 1 if kind == '4' else aid}" if leg else "", "IS_DEL": 0})


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    out, version, records = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    db = sqlite3.connect(out)
    db.execute(f"PRAGMA user_version = {version}")
    create(db, version)
    book(db, version, records)
    db.commit()
    db.close()


if __name__ == "__main__":
    main()

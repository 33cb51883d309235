// Synthetic messages (no real person's data) through the Russian,
// Belarusian, Armenian, Chinese and Vietnamese parsers and the generic
// reader, each table under two device locales with opposite separators.
#include "ParserFixture.h"

namespace parsertest {

namespace {

const Expect kRussia[] = {
    // Blank grouping and a decimal comma; the balance goes first.
    {"Pokupka 1 234,56 RUR ATB MARKET 07/03 Ostatok 10 000,00 RUR", "1234.56", "20240307", kNow,
     "1", "0", "ATBMARKET"},
    // Belarusian roubles at the built-in rate into a rouble book.
    {"Oplata 12.50 BYN Kafe Lido 15.03.2024", "396.54", "20240315", kNow, "1", "0", "KafeLido"},
    {"Zachislenie 50 000,00 RUB zarplaty 2024-03-05", "50000.00", "20240305", kNow, "0", "0",
     "zarplaty"},
    // Two dates: the first decides.
    {"Pokupka 100.00 RUB SHOP 15.03.2024 16.03.2024", "100.00", "20240315", kNow, "1", "0", "SHOP"},
    {"Покупка 1 500 руб. МАГНИТ 15/03 Карта *1234.", "1500.00", "20240315", kNow, "1", "0",
     "МАГНИТ"},
    // A lone bracket leaves the payee.
    {"Oplata 10.00 RUB (SHOP", "10.00", "20240310", kNow, "1", "0", "SHOP"},
};

const Expect kBelarus[] = {
    {"OPLATA 25.00 BYN KARTA 4*1234 SOSEDI 05/03/2024 Ostatok 300.00 BYN", "25.00", "20240305",
     kNow, "1", "0", "SOSEDI"},
    // Dollars at the built-in rate into a Belarusian-rouble book.
    {"Oplata 10.00 USD AMAZON", "24.63", "20240310", kNow, "1", "0", "AMAZON"},
    {"Oplata 5.00 BYN KOFE Mar05", "5.00", "20240305", kNow, "1", "0", "KOFE"},
    // Two dates: the later decides.
    {"Oplata 5.00 BYN KOFE 01.03.2024 02.03.2024", "5.00", "20240302", kNow, "1", "0", "KOFE"},
};

const Expect kArmenia[] = {
    {"E-POS GNUM: 5,000.00 AMD ZOVQ SUPERMARKET 05/03/2024 14:22 MNACORD: 100,000.00 AMD",
     "5000.00", "20240305", "14:22", "1", "0", "ZOVQSUPERMARKET"},
    // The built-in dollar rate is worth won: a dram book takes dollars as they are.
    {"MUTQ HASHVIN: USD 20.00 NETFLIX.COM 05/03/2024", "20.00", "20240305", kNow, "1", "0",
     "NETFLIX"},
    {"USD 20.00 취소 NETFLIX", "-20.00", "20240310", kNow, "1", "0", "NETFLIX"},
};

const Expect kChina[] = {
    // The balance is removed before the amount is read.
    {"【工商银行】您尾号1234的信用卡3月5日 12:30 支出 128.50元，余额1,234.00元。", "128.50",
     "20240305", "12:30", "1", "0", "支出"},
    {"中国银行：余额1,234.00元。您消费50.00元 星巴克", "50.00", "20240310", kNow, "1", "0",
     "：您消费星巴克"},
    // Income; brackets around the whole payee leave it.
    {"建设银行 转账转入(+) 2,000.00元 2024年3月1日", "2000.00", "20240301", kNow, "0", "0", "+"},
    {"邮储银行 24年3月5日 消费 88元", "88.00", "20240305", kNow, "1", "0", "消费"},
    // The merchant or counterpart between its introducer and the word after it.
    {"【招商银行】您账户1234于03月08日14:22在【星巴克咖啡】快捷支付128.50元，余额1,000.00元。",
     "128.50", "20240308", "14:22", "1", "0", "星巴克咖啡"},
    {"【工商银行】您尾号5678卡3月9日10:05网上银行支出(消费)35.00元，商户：美团外卖。", "35.00",
     "20240309", "10:05", "1", "0", "美团外卖"},
    {"【建设银行】您尾号9012的账户3月7日向张*明转账1,000.00元。", "1000.00", "20240307", kNow, "1",
     "0", "张*明"},
    {"【中国银行】您的卡2024年3月6日通过支付宝于滴滴出行支付人民币26.00元", "26.00", "20240306",
     kNow, "1", "0", "滴滴出行"},
    {"【农业银行】您尾号3456账户03月05日收到李*华转账2,000.00元", "2000.00", "20240305", kNow, "0",
     "0", "李*华"},
    // Without 元 the amount after 人民币.
    {"工商银行 消费 人民币 88.00", "88.00", "20240310", kNow, "1", "0", "消费"},
};

const Expect kVietnam[] = {
    // Dong are whole on every device; the written year counts.
    {"TK 0123456789: -1.500.000 VND luc 05/03/2024 14:22. ND: THANH TOAN GRAB. So "
     "du:10.000.000VND",
     "1500000", "20240305", "14:22", "1", "0", "GRAB"},
    // A transfer to an account.
    {"TK 0123456789 +2.000.000VND CK cho TK 9876543210 15-03-2024", "2000000", "20240315", kNow,
     "2", "0", "TKCKchoTK"},
    {"THANH TOAN 250,000VND tai CIRCLE K 15.03.24", "250000", "20240315", kNow, "1", "0",
     "CIRCLEK"},
    {"THANH TOAN 1500000 VND tai CIRCLE K", "1500000", "20240310", kNow, "1", "0", "CIRCLEK"},
    // A day that does not exist keeps today.
    {"THANH TOAN 50.000 VND 31/02/2024", "50000", "20240310", kNow, "1", "0", "THANHTOAN"},
    // Month first at the end of the text.
    {"THANH TOAN 50.000 VND 12/25", "50000", "20241225", kNow, "1", "0", "THANHTOAN"},
};

const Expect kGenericShortReader[] = {
    // Hundredths; a day-first date.
    {"SAR 12.50 on 05/03/2024 at SHOP", "1250.00", "20240305", kNow, "1", "", "atSHOP"},
    // A dotted date before any amount is taken as the amount.
    {"05.03.24 SHOP", "503.00", kPast, kNow, "1", "", "24SHOP"},
};

// The word-led reader leaves the direction to the caller.
const Expect kGenericChinese[] = {
    {"支出128.5元 3月31日 12时30分 超市", "12850", "20240331", "12时30分", "", "", "支出   超市"},
    {"支出200元 超市", "20000", kPast, "", "", "", "支出 超市"},
};

const Expect kGenericOther[] = {
    {"12/05/24, SHOP, 99$", "9900", "20240512", "", "", "", " SHOP $"},
};

const Expect kGenericReal[] = {
    {"R$ 1.234,56 em LOJA", "123456", kPast, "", "", "", "R$ 1.23456 em LOJA"},
};

}  // namespace

const Table kEasternParsersTables[] = {
    {"SmsParsingRussia", "RUB", 2, kRussia},
    {"SmsParsingBelarus", "BYN", 2, kBelarus},
    {"SmsParsingArmenia", "AMD", 2, kArmenia},
    {"SmsParsingChina", "CNY", 2, kChina},
    {"SmsParsingVi", "VND", 0, kVietnam},
    {"SmsParsingAno parsing:titleArr:", "SAR", 2, kGenericShortReader},
    {"SmsParsingAno parsingFoVi zh_CN", "SAR", 2, kGenericChinese},
    {"SmsParsingAno parsingFoVi other", "SAR", 2, kGenericOther},
    {"SmsParsingAno parsingFoVi R$", "SAR", 2, kGenericReal},
};

std::span<const Table> easternTables() {
    return kEasternParsersTables;
}

namespace {

class EasternParsers : public ParserTest {};

TEST_F(EasternParsers, Russia) {
    checkTable(tableOf("SmsParsingRussia"));
}

TEST_F(EasternParsers, Belarus) {
    checkTable(tableOf("SmsParsingBelarus"));
}

TEST_F(EasternParsers, Armenia) {
    checkTable(tableOf("SmsParsingArmenia"));
}

TEST_F(EasternParsers, China) {
    checkTable(tableOf("SmsParsingChina"));
}

TEST_F(EasternParsers, Vietnam) {
    checkTable(tableOf("SmsParsingVi"));
}

TEST_F(EasternParsers, GenericReader) {
    for (const char* entry : {"SmsParsingAno parsing:titleArr:", "SmsParsingAno parsingFoVi zh_CN",
                              "SmsParsingAno parsingFoVi other", "SmsParsingAno parsingFoVi R$"})
        checkTable(tableOf(entry));
}

}  // namespace

}  // namespace parsertest

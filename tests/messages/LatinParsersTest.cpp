// Synthetic messages (no real person's data) through the parsers of
// Portuguese, Spanish, Italian and Turkish alerts, each table under two
// device locales with opposite separators.
#include "ParserFixture.h"

namespace parsertest {

namespace {

const Expect kBrazil[] = {
    {"COMPRA APROVADA NO CARTAO FINAL 1234 VALOR DE R$ 1.234,56 em 07/03 14:22 LOJAS "
     "RENNER",
     "1234.56", "20240307", "14:22", "1", "0", "LOJASRENNER"},
    // Four digits without a separator are read whole.
    {"Compra aprovada R$ 1234,56 em LOJA", "1234.56", "20240310", kNow, "1", "0", "LOJA"},
    // A whole amount without decimals is not an amount.
    {"Compra aprovada R$ 42 em PADARIA", "0", "20240310", kNow, "1", "0", "PADARIA"},
    // Year first; the fixed words leave nothing of this payee.
    {"Compra aprovada R$ 15,90 CAFE BRAS 2018.12.08", "15.90", "20181208", kNow, "1", "0", ""},
    // Two dates: both leave, the first decides.
    {"Compra aprovada R$ 10,00 MERCADO 07/03 e 09/03", "10.00", "20240307", kNow, "1", "0",
     "MERCADOe"},
    {"Compra aprovada R$ 10,00 MERCADO 08-12-2018", "10.00", "20181208", kNow, "1", "0", "MERCADO"},
    // A day that does not exist leaves the fallback date.
    {"Compra aprovada R$ 10,00 MERCADO 31/02", "10.00", kPast, kNow, "1", "0", "MERCADO"},
};

const Expect kPortugal[] = {
    {"compra crédito aprovada  no valor  no cartao final 1234 RS 1.234,56 Local: PADARIA "
     "REAL",
     "1234.56", "20240310", kNow, "1", "0", "PADARIAREAL"},
    // Day first with a four-digit year.
    {"Compra aprovada no CARTAO VISA final 5678 R$ 50 em SUPERMERCADO 10/02/2020", "50.00",
     "20200210", kNow, "1", "0", "SUPERMERCADO"},
    // Without a year: day first, as Portuguese banks write it.
    {"RS 20,00 em FARMACIA 10/02", "20.00", "20240210", kNow, "1", "0", "FARMACIA"},
    {"RS 20,00 FARMACIA Utilizado 45% do limite", "20.00", "20240310", kNow, "1", "0", "FARMACIA"},
};

const Expect kColombia[] = {
    // Colombian separators on every device.
    {"Bancolombia le informa Compra por $1.234.567 en EXITO CALLE 80 12/05/2023", "1234567.00",
     "20230512", kNow, "1", "0", "EXITOCALLE"},
    // A decimal comma, and a cancellation makes it negative.
    {"Bancolombia le informa Pago por $50.000,50 a CLARO. 취소", "-50000.50", "20240310", kNow, "1",
     "0", "aCLARO"},
    {"Compra por $50000 en TIENDA D1", "50000.00", "20240310", kNow, "1", "0", "TIENDAD1"},
};

const Expect kDominican[] = {
    {"Estimad@ Cliente Su tarjeta terminada en 1234 presenta el siguiente consumo: Nombre "
     "del Comercio: SUPERMERCADO NACIONAL Monto: RD$1,500.00 Fecha y Hora: 15/06/2023 14:30 "
     "Respuesta Transacción: Aprobada Número de aprobación: 123456 Si desconoce esta "
     "transaccion escriba a servicio@bancoprogreso.com.do",
     "1500.00", "20230615", "14:30", "1", "0", "SUPERMERCADONACIONAL"},
    // A whole amount after RD (four digits too).
    {"Estimad@ Cliente Monto: RD 2500 FARMACIA CAROL 01/03/2024", "2500.00", "20240301", kNow, "1",
     "0", "FARMACIACAROL"},
    {"Monto: RD 500 FARMACIA 15 jun, 2023", "500.00", "20230615", kNow, "1", "0", "FARMACIA"},
    // A day that does not exist keeps today.
    {"Monto: RD 500 FARMACIA 31/02/2024", "500.00", "20240310", kNow, "1", "0", "FARMACIA"},
};

const Expect kItaly[] = {
    {"Autorizzato pagamento di 1.234,50 Euro con Carta n.: *1234 presso ESSELUNGA Data "
     "05/03/2024 Ora 18:22",
     "1234.50", "20240305", "18:22", "1", "0", "ESSELUNGA"},
    // The sign alone is not enough: the text must name "Euro".
    {"Pagamento € 25,00 BAR SPORT", "0", "20240310", kNow, "1", "0", "Pagamento€2500BARSPORT"},
    {"€ 1.234,50 presso IKEA (Euro)", "1234.50", "20240310", kNow, "1", "0", "IKEA"},
    {"Pagamento 1234,50 Euro presso IKEA", "1234.50", "20240310", kNow, "1", "0",
     "IKEA"},
};

const Expect kTurkey[] = {
    {"#Degerli Musterimiz, 1234 ile biten kartinizla 12.05.2024 tarihinde MIGROS "
     "firmasindan 1.234,56 TL islem yapilmistir.",
     "1234.56", "20240512", kNow, "1", "0", "MIGROS"},
    // English separators are read as English separators.
    {"Harcama: 1,234.56 TL MEDIAMARKT 2024.05.12", "1234.56", "20240512", kNow, "1", "0",
     "HarcamaMEDIAMARKT"},
    {"Odeme 25.50 TL STARBUCKS", "25.50", "20240310", kNow, "1", "0", "OdemeSTARBUCKS"},
    {"Deposit 250,00 TL MAAS 2024-03-01", "250.00", "20240301", kNow, "0", "0", "DepositMAAS"},
    // The remaining limit goes before the amount is read.
    {"Kullanilabilir limit : 5.000,00 TL. Harcama 100,00 TL KAHVE", "100.00", "20240310", kNow, "1",
     "0", "HarcamaKAHVE"},
    // A month glued to its day.
    {"Harcama 10,00 TL KAHVE Jan05", "10.00", "20240105", kNow, "1", "0", "HarcamaKAHVE"},
};

}  // namespace

const Table kLatinParsersTables[] = {
    {"SmsParsingBrazil", "BRL", 2, kBrazil},     {"SmsParsingPortugal", "BRL", 2, kPortugal},
    {"SmsParsingColombia", "COP", 2, kColombia}, {"SmsParsingDominican", "DOP", 2, kDominican},
    {"SmsParsingItaly", "EUR", 2, kItaly},       {"SmsParsingTR", "TRY", 2, kTurkey},
};

std::span<const Table> latinTables() {
    return kLatinParsersTables;
}

namespace {

class LatinParsers : public ParserTest {};

TEST_F(LatinParsers, Brazil) {
    checkTable(tableOf("SmsParsingBrazil"));
}

TEST_F(LatinParsers, Portugal) {
    checkTable(tableOf("SmsParsingPortugal"));
}

TEST_F(LatinParsers, Colombia) {
    checkTable(tableOf("SmsParsingColombia"));
}

TEST_F(LatinParsers, Dominican) {
    checkTable(tableOf("SmsParsingDominican"));
}

TEST_F(LatinParsers, Italy) {
    checkTable(tableOf("SmsParsingItaly"));
}

TEST_F(LatinParsers, Turkey) {
    checkTable(tableOf("SmsParsingTR"));
}

}  // namespace

}  // namespace parsertest

/*
 * Checks, from tables of sample results, which heading and sentence a failed API call gives the
 * user, which results ask for a new login, and which codes end a session at once. A data slot
 * fills the rows, Qt Test runs the matching slot once per row, and the JSON tables are parsed into
 * an ApiResult before the call. Heading and sentence are computed separately from the same result,
 * so one row can take its heading from the status and its sentence from the code. Rows share
 * nothing but the expected texts below.
 */
#include "cli/apiCli/apiErrorTexts.h"
#include "cli/apiCli/sessionCodes.h"
#include "support/testEntry.h"

#include <QtTest>

namespace tst_apierrortexts {

using namespace korvane;

namespace {

// The sentences the user sees; they are part of the product's wording.
const QString kNetworkSentence = QStringLiteral(
    "İnternet bağlantısı veya Korvane sunucusuna erişim kurulamadı. Bağlantınızı kontrol edip tekrar deneyin.");
const QString kTimeoutSentence =
    QStringLiteral("Korvane sunucusundan zamanında yanıt alınamadı. Bağlantınızı kontrol edip tekrar deneyin.");
// Expected only for the exact code SERVER_ERROR. A 503 with an unlisted code gets the same heading
// but keeps the server's own message.
const QString kServerSentence =
    QStringLiteral("Korvane servisinde geçici bir sorun oluştu. Birkaç saniye sonra tekrar deneyin.");
const QString kInProgressSentence = QStringLiteral(
    "Bu işlem sunucuda hâlâ tamamlanıyor. Korvane kısa süre sonra otomatik olarak tekrar kontrol edecek.");
// Expected for OFFLINE_SYNC_CONFLICT only; RECORD_VERSION_CONFLICT shares the heading but shows
// the message the server sent.
const QString kConflictSentence =
    QStringLiteral("Bu kayıt siz çevrimdışıyken başka bir kullanıcı veya cihaz tarafından değiştirilmiş. Sunucudaki "
                   "veri otomatik olarak ezilmedi; Senkronizasyon Merkezi üzerinden işlemi kontrol edin.");
const QString kNeedsOnlineSentence =
    QStringLiteral("Bu işlem canlı dış servis, ödeme, güvenlik veya sunucu altyapısı gerektirdiği için çevrimdışı "
                   "yapılamaz. İnternet bağlantısı geldiğinde tekrar deneyin.");
// Shared by SESSION_REVOKED and REFRESH_TOKEN_REUSE_DETECTED, so the user can't tell the two apart
// by the text.
const QString kRevokedSentence =
    QStringLiteral("Oturumunuz güvenlik nedeniyle sonlandırıldı. Devam etmek için tekrar giriş yapın.");
const QString kExpiredSentence = QStringLiteral("Oturum süreniz sona erdi. Devam etmek için tekrar giriş yapın.");
const QString kNotActiveSentence =
    QStringLiteral("Kullanıcı hesabınız aktif değil. Firma yöneticinizle iletişime geçin.");
const QString kNotAvailableSentence = QStringLiteral("Kullanıcı hesabınıza ulaşılamadı. Lütfen tekrar giriş yapın.");
const QString kCompanyAccessSentence = QStringLiteral("Bu firma veya işlem için erişim yetkiniz bulunmuyor.");
const QString kPeriodClosedSentence = QStringLiteral("Bu muhasebe dönemi kapalı olduğu için işlem yapılamıyor.");
// The form without a number, for when providerStatus is null, or details is missing or not an
// object.
const QString kRejectedShortSentence =
    QStringLiteral("MYS AltYapı Sağlayıcı referans servisi isteği reddetti. Sağlayıcı hesap yetkilerini kontrol edin.");
// The number in this text comes from details.providerStatus of the result, not from its
// statusCode, which is 502 in the rows that expect it.
const QString kRejected403Sentence =
    QStringLiteral("MYS AltYapı Sağlayıcı referans servisi isteği reddetti (HTTP 403). Test/partner hesabının Genel "
                   "Kart referans yetkilerini kontrol edin.");
const QString kReferenceUnavailableSentence =
    QStringLiteral("MYS AltYapı Sağlayıcı referans verileri şu anda alınamıyor. Biraz sonra tekrar deneyin veya "
                   "sağlayıcı erişim yetkilerini kontrol edin.");
const QString kActivationSentence = QStringLiteral("MYS AltYapı Sağlayıcı / GİB aktivasyonu henüz hazır değil. "
                                                   "Aktivasyon tamamlanmadan tekrar gönderim yapılmamalıdır.");
const QString kCorsSentence =
    QStringLiteral("Bu web adresi güvenlik ayarları nedeniyle kullanılamıyor. Sistem yöneticinizle iletişime geçin.");
const QString kRateLimitSentence =
    QStringLiteral("Çok kısa sürede fazla işlem yapıldı. Birkaç saniye bekleyip tekrar deneyin.");
const QString kAccessSentence = QStringLiteral("Bu işlem için erişim yetkiniz bulunmuyor.");
const QString kProviderSentence = QStringLiteral(
    "MYS AltYapı Sağlayıcı veya ilgili dış servis işlemi tamamlayamadı. Ayrıntıyı kontrol edip tekrar deneyin.");
const QString kValidationSentence = QStringLiteral("Girilen bilgileri kontrol edip tekrar deneyin.");
// Last resort when a result has neither a code with a sentence nor a message; an empty message
// does not lead here.
const QString kDefaultSentence = QStringLiteral("İşlem şu anda tamamlanamadı. Lütfen tekrar deneyin.");

const QString kTitleLogin = QStringLiteral("Oturum Sona Erdi");
const QString kTitleNetwork = QStringLiteral("Bağlantı Kurulamadı");
const QString kTitleTimeout = QStringLiteral("Korvane Sunucusu Yanıt Vermedi");
const QString kTitleConflict = QStringLiteral("Senkronizasyon Çakışması");
const QString kTitleNeedsOnline = QStringLiteral("İnternet Bağlantısı Gerekli");
const QString kTitleRateLimit = QStringLiteral("Biraz Bekleyin");
const QString kTitleProvider = QStringLiteral("Altyapı Sağlayıcı Sorunu");
const QString kTitleServer = QStringLiteral("Korvane Sunucusuna Ulaşılamıyor");
const QString kTitleAccess = QStringLiteral("Erişim Yetkiniz Yok");
const QString kTitlePeriodClosed = QStringLiteral("Muhasebe Dönemi Kapalı");
const QString kTitleValidation = QStringLiteral("Bilgileri Kontrol Edin");
// Heading for results that no rule claims, and also for a request still in progress, which has a
// sentence of its own but no heading.
const QString kTitleDefault = QStringLiteral("Korvane");

// Keeps the JSON types as written, so a row can tell the number 429 from the text "429", or a null
// message from a missing one.
ApiResult resultFrom(const QByteArray &json) { return ApiResult(Json::parse(json.toStdString())); }

// Reads the text as UTF-8, which the Turkish letters in the expected sentences depend on.
QString q(const std::string &text) { return QString::fromStdString(text); }

} // namespace

// Qt Test pairs a slot with the one of the same name plus "_data". Rename both together, or the
// test runs without its rows and QFETCH finds no data.
class TestApiErrorTexts : public QObject
{
    Q_OBJECT

private slots:
    void titleAndSentence_data();
    void titleAndSentence();
    void userVisibleText_data();
    void userVisibleText();
    void requiresLoginFor_data();
    void requiresLoginFor();
    void sessionMustEndImmediately_data();
    void sessionMustEndImmediately();
    void withRequiresLoginKeepsOtherKeys_data();
    void withRequiresLoginKeepsOtherKeys();
};

// The message "x" is a marker: a row carrying it expects a sentence chosen by code or status, so
// an "x" in the output means the server's message slipped through. Rows that expect the server's
// message carry a readable text instead.
void TestApiErrorTexts::titleAndSentence_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("sentence");

    // The explicit QByteArray matches the type of the "result" column. Streaming the bare const
    // char* would store a QString, and Qt Test refuses a value whose type differs from its column.
    auto row = [](const char *name, const char *json, const QString &title, const QString &sentence) {
        QTest::newRow(name) << QByteArray(json) << title << sentence;
    };

    // Codes with their own sentence.
    row("network error", R"({"success":false,"statusCode":0,"message":"connect refused","code":"NETWORK_ERROR"})",
        kTitleNetwork, kNetworkSentence);
    // Same statusCode 0 as the network error above, so only the code separates the two.
    row("timeout", R"({"statusCode":0,"message":"x","code":"TIMEOUT"})", kTitleTimeout, kTimeoutSentence);
    row("server error code", R"({"statusCode":500,"message":"x","code":"SERVER_ERROR"})", kTitleServer,
        kServerSentence);
    // A 409 alone does not make a conflict: this one keeps the default heading, while the next
    // row, also 409, gets the conflict heading through its code.
    row("request still in progress", R"({"statusCode":409,"message":"x","code":"IDEMPOTENCY_REQUEST_IN_PROGRESS"})",
        kTitleDefault, kInProgressSentence);
    row("offline sync conflict", R"({"statusCode":409,"message":"x","code":"OFFLINE_SYNC_CONFLICT"})", kTitleConflict,
        kConflictSentence);
    // The server's own version check: the same conflict, in the server's words.
    row("record version conflict", R"({"statusCode":409,"message":"Kayıt değişmiş.","code":"RECORD_VERSION_CONFLICT"})",
        kTitleConflict, QStringLiteral("Kayıt değişmiş."));
    // There is no message here, and the code alone is enough to pick the sentence.
    row("offline action needs connection", R"({"statusCode":0,"code":"OFFLINE_ACTION_REQUIRES_ONLINE"})",
        kTitleNeedsOnline, kNeedsOnlineSentence);
    row("session revoked", R"({"statusCode":401,"message":"revoked","code":"SESSION_REVOKED"})", kTitleLogin,
        kRevokedSentence);
    row("refresh token reused", R"({"statusCode":401,"code":"REFRESH_TOKEN_REUSE_DETECTED"})", kTitleLogin,
        kRevokedSentence);
    row("access token invalid", R"({"statusCode":401,"code":"INVALID_ACCESS_TOKEN"})", kTitleLogin, kExpiredSentence);
    row("authorization header missing", R"({"statusCode":401,"code":"AUTHORIZATION_HEADER_MISSING"})", kTitleLogin,
        kExpiredSentence);
    // The status is 403, yet the heading is the login one: a code that asks for a new login is
    // looked at before the access rule.
    row("user not active", R"({"statusCode":403,"code":"USER_NOT_ACTIVE"})", kTitleLogin, kNotActiveSentence);
    row("user not available", R"({"statusCode":401,"code":"USER_NOT_AVAILABLE"})", kTitleLogin, kNotAvailableSentence);
    // The code also contains ACCESS_DENIED, which has a general sentence; the code's own sentence
    // has to be looked up first.
    row("company access denied", R"({"statusCode":403,"code":"COMPANY_ACCESS_DENIED"})", kTitleAccess,
        kCompanyAccessSentence);
    row("period closed", R"({"statusCode":409,"code":"ACCOUNTING_PERIOD_CLOSED"})", kTitlePeriodClosed,
        kPeriodClosedSentence);
    // With 409 in the row above, the same code gets its own heading. Here 403 claims the heading
    // first, while the sentence lookup still starts from the code.
    row("period closed under 403: title follows status, sentence follows code",
        R"({"statusCode":403,"code":"ACCOUNTING_PERIOD_CLOSED"})", kTitleAccess, kPeriodClosedSentence);
    row("cors origin denied", R"({"statusCode":403,"code":"CORS_ORIGIN_DENIED"})", kTitleAccess, kCorsSentence);
    row("reference unavailable", R"({"statusCode":502,"code":"MYSOFT_REFERENCE_UNAVAILABLE"})", kTitleProvider,
        kReferenceUnavailableSentence);
    row("reference lookup failed", R"({"statusCode":502,"code":"MYSOFT_REFERENCE_LOOKUP_FAILED"})", kTitleProvider,
        kReferenceUnavailableSentence);
    // The provider prefix decides the heading even under 409, a status that other rows pair with
    // the conflict and closed period headings.
    row("activation not ready", R"({"statusCode":409,"code":"MYSOFT_REQUIRED_ACTIVATION_NOT_READY"})", kTitleProvider,
        kActivationSentence);

    // The rejected reference call quotes the provider's HTTP status when it is known.
    row("provider rejected with status number",
        R"({"statusCode":502,"code":"MYSOFT_REFERENCE_PROVIDER_REJECTED","details":{"providerStatus":403}})",
        kTitleProvider, kRejected403Sentence);
    // The status may arrive as text: "403" and 403 must give the same sentence.
    row("provider rejected with status text",
        R"({"statusCode":502,"code":"MYSOFT_REFERENCE_PROVIDER_REJECTED","details":{"providerStatus":"403"}})",
        kTitleProvider, kRejected403Sentence);
    // A null status counts as unknown, so the sentence without a number is used rather than one
    // with an empty or "null" status in it.
    row("provider rejected with null status",
        R"({"statusCode":502,"code":"MYSOFT_REFERENCE_PROVIDER_REJECTED","details":{"providerStatus":null}})",
        kTitleProvider, kRejectedShortSentence);
    row("provider rejected without details", R"({"statusCode":502,"code":"MYSOFT_REFERENCE_PROVIDER_REJECTED"})",
        kTitleProvider, kRejectedShortSentence);
    // The 403 sits in an array, not under a providerStatus key, so it must not be picked up, and
    // the lookup has to cope with details that isn't an object.
    row("provider rejected with details not an object",
        R"({"statusCode":502,"code":"MYSOFT_REFERENCE_PROVIDER_REJECTED","details":[403]})", kTitleProvider,
        kRejectedShortSentence);

    // A login flag outranks every other heading, but not the sentence.
    row("requiresLogin flag with validation error",
        R"({"statusCode":422,"message":"x","code":"VALIDATION_ERROR","requiresLogin":true})", kTitleLogin,
        kValidationSentence);
    // Session codes match only in their exact case, and 401 by itself does not ask for a login. So
    // neither rule applies, and the default heading goes with the server's message.
    row("session code is matched case-sensitively",
        R"({"statusCode":401,"message":"Oturum kapandı.","code":"session_revoked"})", kTitleDefault,
        QStringLiteral("Oturum kapandı."));

    // Status and kinds of code.
    row("permission in the middle of the code",
        R"({"statusCode":400,"message":"x","code":"INVOICE_PERMISSION_MISSING"})", kTitleAccess, kAccessSentence);
    // Unlike session codes, the words that mark an access problem are found in any case.
    row("lower-case forbidden code", R"({"statusCode":400,"message":"x","code":"report_forbidden"})", kTitleAccess,
        kAccessSentence);
    row("access denied inside another code", R"({"statusCode":400,"message":"x","code":"BRANCH_ACCESS_DENIED"})",
        kTitleAccess, kAccessSentence);
    // With no code at all, the status alone gives both heading and sentence.
    row("status 403 without code", R"({"statusCode":403,"message":"x"})", kTitleAccess, kAccessSentence);
    row("code beginning with GIB_", R"({"statusCode":502,"message":"x","code":"GIB_ENVELOPE_REJECTED"})",
        kTitleProvider, kProviderSentence);
    row("lower-case gib_ prefix", R"({"statusCode":400,"message":"x","code":"gib_timeout"})", kTitleProvider,
        kProviderSentence);
    // GIB_ counts only as a prefix. Found in the middle, as here, it changes nothing, and the 400
    // falls through to the default heading and the server's message.
    row("GIB_ not at the start is not a provider code",
        R"({"statusCode":400,"message":"Sunucu mesajı","code":"EINVOICE_GIB_ERROR"})", kTitleDefault,
        QStringLiteral("Sunucu mesajı"));
    row("unlisted provider code", R"({"statusCode":400,"message":"x","code":"PROVIDER_TIMEOUT"})", kTitleProvider,
        kProviderSentence);
    // The two lookups use a different order. The heading tests for a provider code before 403, the
    // sentence tests 403 before the provider code; merging them into one order would break this
    // row.
    row("provider code under 403: provider title, access sentence",
        R"({"statusCode":403,"message":"x","code":"PROVIDER_ACCOUNT_LOCKED"})", kTitleProvider, kAccessSentence);
    // Here both lookups agree: the provider code comes before the 422 validation rule.
    row("provider code under 422", R"({"statusCode":422,"message":"x","code":"MYSOFT_FIELD_INVALID"})", kTitleProvider,
        kProviderSentence);
    // 429 comes before the provider rule in heading and sentence alike, although the code has the
    // provider prefix.
    row("429 with unlisted provider code", R"({"statusCode":429,"message":"x","code":"PROVIDER_RATE_LIMITED"})",
        kTitleRateLimit, kRateLimitSentence);
    row("429 outranks a forbidden code", R"({"statusCode":429,"message":"x","code":"FORBIDDEN"})", kTitleRateLimit,
        kRateLimitSentence);
    // A numeric text is read as a number: "429" acts like 429, and the unlisted code adds nothing.
    row("statusCode given as text", R"({"statusCode":"429","message":"x","code":"SOMETHING"})", kTitleRateLimit,
        kRateLimitSentence);
    // Text that can't be read as a number must neither fail nor match a status rule; the message
    // is still shown.
    row("statusCode text that is not a number", R"({"statusCode":"abc","message":"Sunucu mesajı"})", kTitleDefault,
        QStringLiteral("Sunucu mesajı"));
    // The status gives the heading, but the general server sentence belongs to the code
    // SERVER_ERROR, so the more exact message survives.
    row("503 with unlisted code keeps the server's message",
        R"({"statusCode":503,"message":"Veritabanı bakımda.","code":"DATABASE_UNAVAILABLE"})", kTitleServer,
        QStringLiteral("Veritabanı bakımda."));
    row("lower-case validation error", R"({"statusCode":400,"message":"x","code":"validation_error"})",
        kTitleValidation, kValidationSentence);
    row("status 422 without code", R"({"statusCode":422,"message":"x"})", kTitleValidation, kValidationSentence);

    // The server's own message, then the general sentence.
    row("unknown code with server message",
        R"({"success":false,"statusCode":400,"message":"Vergi numarası geçersiz.","code":"TAX_NUMBER_INVALID"})",
        kTitleDefault, QStringLiteral("Vergi numarası geçersiz."));
    // With no status, code or message, each lookup has to reach its default without failing.
    row("nothing at all", R"({})", kTitleDefault, kDefaultSentence);
    row("null message", R"({"statusCode":400,"message":null,"code":"X"})", kTitleDefault, kDefaultSentence);
    // Only a missing or null message is replaced by the general sentence. An empty string counts
    // as a message and comes out unchanged.
    row("empty message stays empty", R"({"statusCode":400,"message":"","code":"X"})", kTitleDefault, QString(""));
    // A message of another JSON type is turned into text: the number 42 is shown as "42".
    row("message that is a number", R"({"statusCode":400,"message":42})", kTitleDefault, QStringLiteral("42"));
    // The server's message goes through the same word replacement as userVisibleText before it is
    // shown; both words are replaced here, whatever their case.
    row("server message naming the vendor and provider",
        R"({"statusCode":400,"message":"Mysoft PROVIDER hatası","code":"X"})", kTitleDefault,
        QStringLiteral("MYS AltYapı Sağlayıcı altyapı sağlayıcı hatası"));
    // The heading ignores the case of this code, but the sentence list needs the exact
    // NETWORK_ERROR, so the server's message is used.
    row("lower-case network_error with message",
        R"({"statusCode":0,"message":"Sunucuya ulaşılamadı.","code":"network_error"})", kTitleNetwork,
        QStringLiteral("Sunucuya ulaşılamadı."));
    // Same split without a message: the heading still names the connection, while the sentence
    // drops to the general one, not to the network sentence.
    row("lower-case network_error without message", R"({"statusCode":0,"code":"network_error"})", kTitleNetwork,
        kDefaultSentence);
}

// QCOMPARE leaves the slot on the first mismatch, so a wrong heading hides the result of the
// sentence check for that row.
void TestApiErrorTexts::titleAndSentence()
{
    QFETCH(QByteArray, result);
    QFETCH(QString, title);
    QFETCH(QString, sentence);

    const ApiResult r = resultFrom(result);
    QCOMPARE(q(errorTitle(r)), title);
    QCOMPARE(q(userMessage(r)), sentence);
}

void TestApiErrorTexts::userVisibleText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // The null QString comes back as an empty one after the trip through std::string; QString
    // treats the two as equal, so the row holds.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("nothing to replace") << QStringLiteral("Fatura kaydedildi.") << QStringLiteral("Fatura kaydedildi.");
    QTest::newRow("vendor name in any case")
        << QStringLiteral("MySoft mysoft MYSOFT")
        << QStringLiteral("MYS AltYapı Sağlayıcı MYS AltYapı Sağlayıcı MYS AltYapı Sağlayıcı");
    QTest::newRow("provider in any case") << QStringLiteral("Provider PROVIDER pRoViDeR")
                                          << QStringLiteral("altyapı sağlayıcı altyapı sağlayıcı altyapı sağlayıcı");
    // Replacement ignores word boundaries: "serviceProviders" becomes "service", the replacement,
    // then "s".
    QTest::newRow("inside longer words") << QStringLiteral("mysoftService serviceProviders")
                                         << QStringLiteral("MYS AltYapı SağlayıcıService servicealtyapı sağlayıcıs");
    // The search goes on right behind a match, so the second word is found with no gap between
    // them.
    QTest::newRow("back to back") << QStringLiteral("providerprovider")
                                  << QStringLiteral("altyapı sağlayıcıaltyapı sağlayıcı");
    // A failed partial match must not swallow the start of a real one. In "ppprovider" the first
    // two letters are kept and the match begins at the third.
    QTest::newRow("match after a false start")
        << QStringLiteral("mmysoft ppprovider") << QStringLiteral("mMYS AltYapı Sağlayıcı ppaltyapı sağlayıcı");
    QTest::newRow("cut-off words stay") << QStringLiteral("mysof provide") << QStringLiteral("mysof provide");
    // These letters take more than one byte in UTF-8. They must come through whole, so case
    // folding may touch only the text being compared, not the output.
    QTest::newRow("Turkish letters untouched")
        << QStringLiteral("Sağlayıcı İŞLEM ığüşöç ĞÜŞİÖÇ") << QStringLiteral("Sağlayıcı İŞLEM ığüşöç ĞÜŞİÖÇ");
    // The bytes next to a match belong to other letters and must stay: the ı after the first match
    // follows the ı that ends the replacement.
    QTest::newRow("Turkish letters around a match")
        << QStringLiteral("şMYSOFTı İprovider") << QStringLiteral("şMYS AltYapı Sağlayıcıı İaltyapı sağlayıcı");
    QTest::newRow("dotted capital İ is not an i")
        << QStringLiteral("PROVİDER MYSOFT") << QStringLiteral("PROVİDER MYS AltYapı Sağlayıcı");
}

// The korvane:: prefix is needed because this slot has the same name as the function under test;
// without it the name would mean the slot, which takes no arguments.
void TestApiErrorTexts::userVisibleText()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);

    QCOMPARE(q(korvane::userVisibleText(input.toStdString())), expected);
}

void TestApiErrorTexts::requiresLoginFor_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<bool>("expected");

    // The codes that ask for a new login on their own, without the requiresLogin flag. A code
    // added to the rule needs an entry here to be covered.
    const char *const loginCodes[] = {
        "AUTHORIZATION_HEADER_MISSING",
        "INVALID_AUTHORIZATION_HEADER",
        "INVALID_ACCESS_TOKEN",
        "USER_NOT_AVAILABLE",
        "USER_NOT_ACTIVE",
        "SESSION_REVOKED",
        "INVALID_REFRESH_TOKEN",
        "REFRESH_TOKEN_REUSE_DETECTED",
        "REFRESH_TOKEN_EXPIRED",
    };
    // Each code gives two rows. SESSION_REVOKED becomes
    // {"statusCode":401,"code":"SESSION_REVOKED"} and expects true; the same JSON with
    // session_revoked expects false, so letter case is the only difference.
    for (const char *code : loginCodes) {
        const QByteArray json = QByteArray(R"({"statusCode":401,"code":")") + code + R"("})";
        QTest::addRow("%s", code) << json << true;
        QTest::addRow("%s in lower case", code)
            << QByteArray(R"({"statusCode":401,"code":")") + QByteArray(code).toLower() + R"("})" << false;
    }

    // Codes are compared without trimming, so one space on either side is enough to miss the list.
    QTest::newRow("code with surrounding space") << QByteArray(R"({"code":" SESSION_REVOKED"})") << false;
    QTest::newRow("unrelated code") << QByteArray(R"({"statusCode":401,"code":"INVALID_CREDENTIALS"})") << false;
    // 401 alone is not enough: either a listed code or the flag is needed.
    QTest::newRow("bare 401 status") << QByteArray(R"({"statusCode":401})") << false;
    // The flag is enough by itself, even with a status of 400 and an unlisted code.
    QTest::newRow("requiresLogin flag true")
        << QByteArray(R"({"statusCode":400,"code":"X","requiresLogin":true})") << true;
    QTest::newRow("requiresLogin flag false") << QByteArray(R"({"requiresLogin":false})") << false;
    // Only the JSON boolean true counts as the flag, not the text "true".
    QTest::newRow("requiresLogin as text is not the flag") << QByteArray(R"({"requiresLogin":"true"})") << false;
    // Flag and code are alternatives: a false flag does not cancel a listed code.
    QTest::newRow("flag false but login code")
        << QByteArray(R"({"code":"SESSION_REVOKED","requiresLogin":false})") << true;
    QTest::newRow("empty result") << QByteArray("{}") << false;
}

void TestApiErrorTexts::requiresLoginFor()
{
    QFETCH(QByteArray, result);
    QFETCH(bool, expected);

    QCOMPARE(requiresLogin(resultFrom(result)), expected);
}

// A narrower rule than requiresLogin: the expired refresh token, invalid access token and token
// reuse codes ask for a login there, yet expect false here.
void TestApiErrorTexts::sessionMustEndImmediately_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("expected");

    QTest::newRow("user not available") << QStringLiteral("USER_NOT_AVAILABLE") << true;
    QTest::newRow("user not active") << QStringLiteral("USER_NOT_ACTIVE") << true;
    QTest::newRow("session revoked") << QStringLiteral("SESSION_REVOKED") << true;
    QTest::newRow("expired refresh token can still be retried") << QStringLiteral("REFRESH_TOKEN_EXPIRED") << false;
    QTest::newRow("invalid access token can still be refreshed") << QStringLiteral("INVALID_ACCESS_TOKEN") << false;
    // The user reads the same sentence as for a revoked session, but this code does not end the
    // session immediately.
    QTest::newRow("token reuse") << QStringLiteral("REFRESH_TOKEN_REUSE_DETECTED") << false;
    QTest::newRow("lower case") << QStringLiteral("session_revoked") << false;
    QTest::newRow("empty") << QString() << false;
}

// Takes the bare code instead of a whole result, so neither status nor flag can play a part. The
// korvane:: prefix again avoids the slot of the same name.
void TestApiErrorTexts::sessionMustEndImmediately()
{
    QFETCH(QString, code);
    QFETCH(bool, expected);

    QCOMPARE(korvane::sessionMustEndImmediately(code.toStdString()), expected);
}

// The expected values are whole JSON texts, so the order of keys and the type of each value count
// as much as the content.
void TestApiErrorTexts::withRequiresLoginKeepsOtherKeys_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // The flag is overwritten where it stands: "offline" still follows it, and nothing is moved to
    // the end.
    QTest::newRow("flag false in the middle stays in place")
        << QByteArray(
               R"({"success":false,"statusCode":401,"message":"m","code":"SESSION_REVOKED","requestId":"r1","details":null,"data":null,"requiresLogin":false,"offline":false})")
        << QByteArray(
               R"({"success":false,"statusCode":401,"message":"m","code":"SESSION_REVOKED","requestId":"r1","details":null,"data":null,"requiresLogin":true,"offline":false})");
    // Besides the added flag nothing may change: statusCode stays the text "401", and "b" stays
    // before "a" in details, which sorted keys would break.
    QTest::newRow("missing flag is added at the end")
        << QByteArray(R"({"statusCode":"401","code":"X","details":{"b":1,"a":2}})")
        << QByteArray(R"({"statusCode":"401","code":"X","details":{"b":1,"a":2},"requiresLogin":true})");
    QTest::newRow("flag already true") << QByteArray(R"({"requiresLogin":true,"code":"X"})")
                                       << QByteArray(R"({"requiresLogin":true,"code":"X"})");
    // A value that isn't a boolean is overwritten, not kept beside a second flag, and the key
    // keeps its first place.
    QTest::newRow("flag of another type is replaced")
        << QByteArray(R"({"requiresLogin":"yes","code":"X"})") << QByteArray(R"({"requiresLogin":true,"code":"X"})");
}

// Marks a copy, compares its dump byte by byte, then asks requiresLogin about it, so the flag
// written here is shown to be one the reading side accepts.
void TestApiErrorTexts::withRequiresLoginKeepsOtherKeys()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);

    const ApiResult original = resultFrom(input);
    const ApiResult marked = withRequiresLogin(original);
    QCOMPARE(QByteArray::fromStdString(marked.dump()), expected);
    QVERIFY(requiresLogin(marked));
    // The source result is left as it was.
    QCOMPARE(QByteArray::fromStdString(original.dump()),
             QByteArray::fromStdString(Json::parse(input.toStdString()).dump()));
}

// The class with Q_OBJECT lives in this source file, so its moc output has to be included below,
// after the class. Without it the meta-object through which Qt Test finds the slots would be
// missing.
KORVANE_TEST_GUILESS_MAIN(TestApiErrorTexts)

} // namespace tst_apierrortexts
#include "tst_apierrortexts.moc"

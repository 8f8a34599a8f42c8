/*
 * Turns the result of a failed API call into the Turkish text the user sees: a sentence, a
 * heading, and a notice for an ended session. The sentence is found in steps: exact codes first,
 * then status and code families, then the server's own message, then a general fallback. The
 * heading runs through its own ordered list of checks, where the first hit wins, so moving a check
 * changes what overlapping cases show. Sentences pass through a last replacement step that swaps
 * infrastructure names for the ones users know; headings skip it, being fixed texts. Nothing here
 * keeps state between calls.
 */
#include "cli/apiCli/apiErrorTexts.h"

#include "cli/apiCli/sessionCodes.h"

#include <optional>
#include <string_view>

namespace korvane {

namespace {

// Folds by arithmetic on the ASCII range, so the locale has no say: 'i' (105) becomes 105 - 97 +
// 65 = 73, 'I', even under Turkish casing rules. Bytes of multi-byte characters fall outside the
// range and come back unchanged.
char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string asciiUpper(std::string text)
{
    for (char &c : text)
        c = asciiUpper(c);
    return text;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Codes from the e-document infrastructure (vendor, its provider services, GİB steps).
bool isProviderCode(std::string_view upperCode)
{
    // Expects a code already in capitals, since the comparison is exact. The first two words may
    // stand anywhere in the code, but "GIB_" counts only at the start, so those three letters
    // inside another code do not match.
    return contains(upperCode, "PROVIDER") || contains(upperCode, "MYSOFT") || upperCode.starts_with("GIB_");
}

bool isAccessCode(std::string_view upperCode)
{
    return contains(upperCode, "PERMISSION") || contains(upperCode, "FORBIDDEN")
           || contains(upperCode, "ACCESS_DENIED");
}

// Replaces every occurrence of `lowerNeedle` (ASCII, lower case) in `text`, comparing
// ASCII letters without regard to case. Bytes of multi-byte UTF-8 characters are all
// >= 0x80 and are compared as they are, so they never match an ASCII needle. The scan
// continues after each inserted replacement, never inside it.
std::string replaceIgnoringAsciiCase(const std::string &text, std::string_view lowerNeedle,
                                     std::string_view replacement)
{
    // The needle must not be empty: a match of length 0 would leave `i` where it is and the loop
    // would never end.
    std::string out;
    out.reserve(text.size());
    const std::size_t n = lowerNeedle.size();
    std::size_t i = 0;
    while (i < text.size()) {
        // The bounds check comes first and guards the indexing below. With "my provider" (11
        // bytes) and an 8-byte needle, i = 3 still fits because 3 + 8 = 11; from i = 4 on, no
        // comparison is tried.
        bool match = i + n <= text.size();
        for (std::size_t k = 0; match && k < n; ++k)
            match = asciiLower(text[i + k]) == lowerNeedle[k];
        if (match) {
            out.append(replacement);
            i += n;
        } else {
            out.push_back(text[i]);
            ++i;
        }
    }
    return out;
}

// Sentences for codes the user meets often enough to deserve their own wording.
// Codes are compared exactly.
std::optional<std::string> sentenceForCode(const std::string &code, const ApiResult &result)
{
    if (code == "NETWORK_ERROR")
        return "İnternet bağlantısı veya Korvane sunucusuna erişim kurulamadı. Bağlantınızı kontrol edip tekrar "
               "deneyin.";
    if (code == "TIMEOUT")
        return "Korvane sunucusundan zamanında yanıt alınamadı. Bağlantınızı kontrol edip tekrar deneyin.";
    if (code == "SERVER_ERROR")
        return "Korvane servisinde geçici bir sorun oluştu. Birkaç saniye sonra tekrar deneyin.";
    if (code == "IDEMPOTENCY_REQUEST_IN_PROGRESS")
        return "Bu işlem sunucuda hâlâ tamamlanıyor. Korvane kısa süre sonra otomatik olarak tekrar kontrol edecek.";
    if (code == "OFFLINE_SYNC_CONFLICT")
        return "Bu kayıt siz çevrimdışıyken başka bir kullanıcı veya cihaz tarafından değiştirilmiş. Sunucudaki veri "
               "otomatik olarak ezilmedi; Senkronizasyon Merkezi üzerinden işlemi kontrol edin.";
    if (code == "OFFLINE_ACTION_REQUIRES_ONLINE")
        return "Bu işlem canlı dış servis, ödeme, güvenlik veya sunucu altyapısı gerektirdiği için çevrimdışı "
               "yapılamaz. İnternet bağlantısı geldiğinde tekrar deneyin.";
    if (code == "SESSION_REVOKED" || code == "REFRESH_TOKEN_REUSE_DETECTED")
        return "Oturumunuz güvenlik nedeniyle sonlandırıldı. Devam etmek için tekrar giriş yapın.";
    if (code == "REFRESH_TOKEN_EXPIRED" || code == "INVALID_REFRESH_TOKEN" || code == "INVALID_ACCESS_TOKEN"
        || code == "AUTHORIZATION_HEADER_MISSING" || code == "INVALID_AUTHORIZATION_HEADER")
        return "Oturum süreniz sona erdi. Devam etmek için tekrar giriş yapın.";
    if (code == "USER_NOT_ACTIVE")
        return "Kullanıcı hesabınız aktif değil. Firma yöneticinizle iletişime geçin.";
    if (code == "USER_NOT_AVAILABLE")
        return "Kullanıcı hesabınıza ulaşılamadı. Lütfen tekrar giriş yapın.";
    if (code == "COMPANY_ACCESS_DENIED")
        return "Bu firma veya işlem için erişim yetkiniz bulunmuyor.";
    if (code == "ACCOUNTING_PERIOD_CLOSED")
        return "Bu muhasebe dönemi kapalı olduğu için işlem yapılamıyor.";
    if (code == "MYSOFT_REFERENCE_PROVIDER_REJECTED") {
        // The provider's status is named only when the answer's details carry it; otherwise the
        // sentence below without a number is used.
        const std::optional<std::string> providerStatus =
            jsonTextOrNone(jsonMember(result.details(), "providerStatus"));
        if (providerStatus)
            return "MYS AltYapı Sağlayıcı referans servisi isteği reddetti (HTTP " + *providerStatus
                   + "). Test/partner hesabının Genel Kart referans yetkilerini kontrol edin.";
        return "MYS AltYapı Sağlayıcı referans servisi isteği reddetti. Sağlayıcı hesap yetkilerini kontrol edin.";
    }
    if (code == "MYSOFT_REFERENCE_UNAVAILABLE" || code == "MYSOFT_REFERENCE_LOOKUP_FAILED")
        return "MYS AltYapı Sağlayıcı referans verileri şu anda alınamıyor. Biraz sonra tekrar deneyin veya sağlayıcı "
               "erişim yetkilerini kontrol edin.";
    if (code == "MYSOFT_REQUIRED_ACTIVATION_NOT_READY")
        return "MYS AltYapı Sağlayıcı / GİB aktivasyonu henüz hazır değil. Aktivasyon tamamlanmadan tekrar gönderim "
               "yapılmamalıdır.";
    if (code == "CORS_ORIGIN_DENIED")
        return "Bu web adresi güvenlik ayarları nedeniyle kullanılamıyor. Sistem yöneticinizle iletişime geçin.";
    // No sentence of its own: `chooseMessage` goes on with the status and the kind of code.
    return std::nullopt;
}

std::string chooseMessage(const ApiResult &result)
{
    const std::string code = result.codeText();
    const int status = result.statusCode();

    // Ahead of the general checks, because many of these codes also fall under them:
    // COMPANY_ACCESS_DENIED would otherwise get the plain access sentence, and the MYSOFT_ codes
    // the plain provider one.
    if (std::optional<std::string> sentence = sentenceForCode(code, result))
        return *sentence;

    const std::string upper = asciiUpper(code);
    if (status == 429)
        return "Çok kısa sürede fazla işlem yapıldı. Birkaç saniye bekleyip tekrar deneyin.";
    // Access is checked before provider, so a code holding both "PROVIDER" and "ACCESS_DENIED" is
    // told as missing permission.
    if (status == 403 || isAccessCode(upper))
        return "Bu işlem için erişim yetkiniz bulunmuyor.";
    if (isProviderCode(upper))
        return "MYS AltYapı Sağlayıcı veya ilgili dış servis işlemi tamamlayamadı. Ayrıntıyı kontrol edip tekrar "
               "deneyin.";
    if (upper == "VALIDATION_ERROR" || status == 422)
        return "Girilen bilgileri kontrol edip tekrar deneyin.";
    // Reached by codes without a fixed sentence or family. RECORD_VERSION_CONFLICT with status
    // 409, for example, shows the server's message here, although its heading is fixed.
    if (std::optional<std::string> own = jsonTextOrNone(result.value("message")))
        return *own;
    return "İşlem şu anda tamamlanamadı. Lütfen tekrar deneyin.";
}

} // namespace

std::string userMessage(const ApiResult &result) { return userVisibleText(chooseMessage(result)); }

std::string signInNoticeText(const ApiResult &result)
{
    // A kept change shows the result's own message, since `userMessage` could put a fixed sentence
    // for the code in its place and the user would not learn that the change was kept.
    if (result.value(kKeptForSignInKey) == Json(true))
        return userVisibleText(result.message());
    return userMessage(result);
}

std::string errorTitle(const ApiResult &result)
{
    const std::string code = asciiUpper(result.codeText());
    const int status = result.statusCode();

    // A needed sign-in outranks every other heading, whatever code or status came with it.
    if (requiresLogin(result))
        return "Oturum Sona Erdi";
    if (code == "NETWORK_ERROR")
        return "Bağlantı Kurulamadı";
    if (code == "TIMEOUT")
        return "Korvane Sunucusu Yanıt Vermedi";
    if (isRecordChangedConflict(result))
        return "Senkronizasyon Çakışması";
    if (code == "OFFLINE_ACTION_REQUIRES_ONLINE")
        return "İnternet Bağlantısı Gerekli";
    if (code == "OFFLINE_CHANGE_WAITING")
        return "Önce Bekleyen Değişiklik Gönderilmeli";
    if (code == "OFFLINE_STORE_UNAVAILABLE")
        return "İşlem Kaydedilemedi";
    if (code == "SEARCH_TEXT_TOO_LONG")
        return "Arama Metni Çok Uzun";
    if (code == "SERVER_ANSWER_UNREADABLE")
        return "Sunucu Yanıtı Okunamadı";
    if (status == 429)
        return "Biraz Bekleyin";
    // Before the 5xx check, so a provider code arriving with status 502 is put down to the
    // provider and not to Korvane's server.
    if (isProviderCode(code))
        return "Altyapı Sağlayıcı Sorunu";
    if (code == "SERVER_ERROR" || status >= 500)
        return "Korvane Sunucusuna Ulaşılamıyor";
    if (code == "COMPANY_ACCESS_DENIED" || status == 403 || isAccessCode(code))
        return "Erişim Yetkiniz Yok";
    if (code == "ACCOUNTING_PERIOD_CLOSED")
        return "Muhasebe Dönemi Kapalı";
    if (code == "VALIDATION_ERROR" || status == 422)
        return "Bilgileri Kontrol Edin";
    return "Korvane";
}

bool isRecordChangedConflict(const ApiResult &result)
{
    // Only the code decides, in any mix of capitals; the HTTP status is not looked at.
    const std::string code = asciiUpper(result.codeText());
    return code == "OFFLINE_SYNC_CONFLICT" || code == "RECORD_VERSION_CONFLICT";
}

std::string userVisibleText(const std::string &text)
{
    // Neither inserted name contains a searched word, so the second pass leaves the first one's
    // result alone, and running a text through here twice changes nothing more.
    const std::string named = replaceIgnoringAsciiCase(text, "mysoft", "MYS AltYapı Sağlayıcı");
    return replaceIgnoringAsciiCase(named, "provider", "altyapı sağlayıcı");
}

} // namespace korvane

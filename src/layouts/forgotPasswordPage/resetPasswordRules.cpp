/*
 * Turns the state of a password reset into the Turkish texts shown to the user. The page calls the
 * check before the request, then one of the two answer functions with the result of the request;
 * nothing here keeps state.
 */
#include "layouts/forgotPasswordPage/resetPasswordRules.h"

#include "cli/apiCli/apiErrorTexts.h"

namespace korvane {

std::optional<FormProblem> resetPasswordProblem(const QString &token, const QString &password,
                                                const QString &repetition)
{
    // Trimming only detects a blank token; the page sends the token untrimmed.
    if (token.trimmed().isEmpty())
        return FormProblem{QStringLiteral("Geçersiz Bağlantı"), QStringLiteral("Şifre sıfırlama tokenı bulunamadı.")};
    // size() counts UTF-16 units, so a character outside the basic plane counts as two.
    if (password.size() < LoginRegisterController::kMinimumPasswordLength)
        return FormProblem{QStringLiteral("Şifre Çok Kısa"),
                           QStringLiteral("Yeni şifreniz en az 12 karakter olmalıdır.")};
    if (repetition != password)
        return FormProblem{QStringLiteral("Şifreler Eşleşmiyor"), QStringLiteral("İki şifre alanı aynı olmalıdır.")};
    return std::nullopt;
}

FormProblem resetPasswordFailure(const ApiResult &answer)
{
    // This code is tested before the general texts, which serve every other failure.
    if (answer.codeText() == "PASSWORD_RESET_TOKEN_INVALID")
        return {QStringLiteral("Bağlantı Geçersiz"),
                QStringLiteral("Şifre sıfırlama bağlantısı geçersiz veya süresi dolmuş. Yeni bağlantı isteyin.")};
    return {toQString(errorTitle(answer)), toQString(userMessage(answer))};
}

FormProblem resetPasswordSuccess(const ApiResult &answer)
{
    // The REST client writes its own success sentence when the body had no "message" key, so
    // the page's sentence stands in for an empty one.
    const QString message = toQString(answer.message());
    return {QStringLiteral("Şifre Güncellendi"),
            message.isEmpty() ? QStringLiteral("Yeni şifreniz kaydedildi. Şimdi giriş yapabilirsiniz.") : message};
}

QString resetButtonText(bool busy)
{
    return busy ? QStringLiteral("Şifre Güncelleniyor...") : QStringLiteral("Şifremi Güncelle →");
}

} // namespace korvane

/*
 * Holds the decisions of the account dialogs as functions without state or widgets.
 * profileFormFor() turns the workspace profile into the text the fields show, profileChanges()
 * turns the typed form into the request body, and the two problem functions give the first reason
 * to refuse a save, or nothing.
 */
#include "layouts/panelPage/profileDialogs/profileDialogRules.h"

namespace korvane {

namespace {
// The message in profileProblem() spells this number out, so the two have to change together.
constexpr int kMinimumNameLength = 2;
} // namespace

// A profile that is not an object, such as null, gives an empty object, so the callers get an
// object to look keys up in.
Json profileUserRecord(const Json &profile)
{
    const Json &user = jsonMember(profile, "user");
    if (user.is_object())
        return user;
    return profile.is_object() ? profile : Json::object();
}

// A value of three spaces gives the fallback, while " Ali " comes back with its spaces.
QString profileText(const Json &user, std::string_view key, const QString &fallback)
{
    const Json &value = jsonMember(user, key);
    if (value.is_null())
        return fallback;
    const QString text = toQString(jsonText(value));
    return text.trimmed().isEmpty() ? fallback : text;
}

ProfileForm profileFormFor(const Json &profile)
{
    const Json user = profileUserRecord(profile);
    // Filled by position: the order has to match the members of ProfileForm. They are all strings,
    // so a swapped pair would still compile.
    return {profileText(user, "firstName", {}), profileText(user, "lastName", {}), profileText(user, "username", {}),
            profileText(user, "phone", {}), profileText(user, "email", QStringLiteral("-"))};
}

// The length counts after trimming, so " A " has one character and is refused.
std::optional<FormProblem> profileProblem(const QString &firstName, const QString &lastName)
{
    if (firstName.trimmed().size() < kMinimumNameLength || lastName.trimmed().size() < kMinimumNameLength)
        return FormProblem{QStringLiteral("Ad Soyad"), QStringLiteral("Ad ve soyad en az 2 karakter olmalıdır.")};
    return std::nullopt;
}

Json profileChanges(const ProfileForm &typed, const ProfileForm &opened)
{
    Json changes = Json::object();
    changes["firstName"] = typed.firstName.trimmed().toStdString();
    changes["lastName"] = typed.lastName.trimmed().toStdString();
    // With "ali" at opening, a field now blank sends null and " veli " sends "veli". A field blank
    // both times adds no key.
    const auto optional = [&changes](const char *key, const QString &now, const QString &before) {
        if (!now.trimmed().isEmpty())
            changes[key] = now.trimmed().toStdString();
        else if (!before.trimmed().isEmpty())
            changes[key] = nullptr;
    };
    optional("username", typed.username, opened.username);
    optional("phone", typed.phone, opened.phone);
    return changes;
}

std::optional<FormProblem> passwordChangeProblem(const QString &current, const QString &next, const QString &repetition)
{
    if (current.isEmpty())
        return FormProblem{QStringLiteral("Mevcut Şifre"), QStringLiteral("Mevcut şifrenizi girin.")};
    // The message spells out 12 while the test uses the controller's constant, so a change to one
    // needs the other.
    if (next.size() < LoginRegisterController::kMinimumPasswordLength)
        return FormProblem{QStringLiteral("Yeni Şifre"), QStringLiteral("Yeni şifre en az 12 karakter olmalıdır.")};
    if (repetition != next)
        return FormProblem{QStringLiteral("Şifreler Eşleşmiyor"),
                           QStringLiteral("Yeni şifre ve tekrar alanı aynı olmalıdır.")};
    // Comes after the repetition test, so two different new entries are reported as a mismatch
    // first.
    if (next == current)
        return FormProblem{QStringLiteral("Yeni Şifre"),
                           QStringLiteral("Yeni şifre mevcut şifrenizden farklı olmalıdır.")};
    return std::nullopt;
}

// The limit itself counts as wide enough: 480 gives one row, 479 stacks the names.
bool profileNamesSideBySide(int availableWidth) { return availableWidth >= 480; }

QString profileSaveButtonText(bool saving)
{
    return saving ? QStringLiteral("Kaydediliyor...") : QStringLiteral("Profili Kaydet");
}

QString passwordSaveButtonText(bool busy)
{
    return busy ? QStringLiteral("Değiştiriliyor...") : QStringLiteral("Şifreyi Değiştir");
}

QString passwordEyeTooltip(bool hidden)
{
    return hidden ? QStringLiteral("Şifreyi Göster") : QStringLiteral("Şifreyi Gizle");
}

} // namespace korvane

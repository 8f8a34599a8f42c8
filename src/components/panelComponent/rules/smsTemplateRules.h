#pragma once

// SMS template variables. The server stores a template with its placeholders between double
// braces ("{{ad}}", the stored form) and fills them when it sends; users write and read them as
// mentions ("@ad", the friendly form). Only the eight known variables are written back to the
// stored form, so "@" in ordinary text (an e-mail address, a price "@5") is never taken for one.
// A word character is ASCII only: a Turkish letter after a key ends the mention ("@adı").

#include "core/json.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace korvane {

struct SmsTemplateVariableDefinition
{
    QString key;
    QString label;
    QString description;
    QString sample; // the preview's stand-in and the hint of the variable's input

    QString friendlyToken() const { return u'@' + key; }
    bool operator==(const SmsTemplateVariableDefinition &) const = default;
};

// The eight known variables, in the order every pass and every list uses.
const std::vector<SmsTemplateVariableDefinition> &smsTemplateVariableDefinitions();

// An ASCII letter, an ASCII digit or "_".
bool smsIsWordChar(QChar c);

// Values by key, in the order they were given (the send dialog's inputs).
using SmsVariableValues = std::vector<std::pair<QString, QString>>;
// The value under `key`; none when the key is not there.
std::optional<QString> smsVariableValue(const SmsVariableValues &values, const QString &key);

// "@ad" → "{{ad}}" for the known keys, one pass a key in table order, each pass over the text
// as the earlier ones left it (so "@ad@soyad" → "{{ad}}{{soyad}}", "@soyad@ad" → "{{soyad}}@ad").
QString smsTemplateToBackend(const QString &text);
// "{{ key }}" → "@key" for every key of letters, digits, "_", "." and "-"; other braces stay.
QString smsTemplateToFriendly(const QString &text);
std::optional<SmsTemplateVariableDefinition> smsTemplateVariableByKey(const QString &key);
// Every key the template uses, once, in the order of first use (unknown keys too).
QStringList smsTemplateVariableKeys(const QString &text);
// Each variable as its value when not blank, else its sample (known keys, `useSamples`), else
// its mention.
QString smsTemplateRenderPreview(const QString &text, const SmsVariableValues &values, bool useSamples = true);
// The variables whose key or label holds the trimmed query (plain lower case); all for none.
std::vector<SmsTemplateVariableDefinition> smsTemplateVariableSuggestions(const QString &query);
// The word characters after the "@" that ends right at `cursor`; none when no mention is being
// typed there or the cursor lies outside the text.
std::optional<QString> smsTemplateActiveMentionQuery(const QString &text, int cursor);

// "04.03.2026", the form of the `tarih` sample.
QString smsDateText(const QDate &date);

// ---- Values from a current account ----

// `cariUnvan` (its display name unless "-") and `telefon` (`telephone`, or `phone` only when
// `telephone` is missing; trimmed, not when blank) of the account.
SmsVariableValues smsAccountVariables(const Json &account);
// `bakiye` from the balance read's `data`: "Alacak 8450,50 TRY", "Borç 120,00 USD",
// "Kapalı 15,00 TRY" by `balanceSide` alone, "0,00 TRY" for nothing owed; the company's currency
// when the answer names none. None when `data` is not a map.
std::optional<QString> smsBalanceVariableText(const Json &data, const QString &companyCurrency);

} // namespace korvane

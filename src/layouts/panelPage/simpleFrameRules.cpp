/*
 * Holds the simple frame's decisions as functions of their arguments: header sizes, button and
 * menu texts, company choices, which page the body shows, and widths and paddings. Nothing here
 * touches a widget or keeps state between calls, so callers pass in the current window size,
 * module key or memberships and ask again after a change. The dashboard key is the special case
 * that runs through many of them. Company data goes through one helper, so id and name come from
 * the same record.
 */
#include "layouts/panelPage/simpleFrameRules.h"

#include "layouts/panelPage/panelModuleIdentity.h"

namespace korvane::simple {

namespace {

const QString kDashboard = QStringLiteral("dashboard");

// Accepts a membership with a nested "company" object as well as one that is the company record
// itself. The result is a reference, so the membership must outlive it.
const Json &companyRecord(const Json &membership)
{
    const Json &nested = jsonMember(membership, "company");
    return nested.is_object() ? nested : membership;
}

// A blank name counts as none, so the next name in line is used.
QString nameOf(const Json &record, std::string_view key)
{
    return toQString(jsonText(jsonMember(record, key))).trimmed();
}

} // namespace

// Height, padding and gap take this result instead of the width, so they change together: 759 is
// narrow, 760 is wide.
bool headerIsWide(int windowWidth) { return windowWidth >= 760; }
int headerHeight(bool wide) { return wide ? 74 : 66; }
int headerPadding(bool wide) { return wide ? 18 : 10; }
int headerGap(bool wide) { return wide ? 18 : 8; }
// A separate, higher limit: from 760 to 1119 the header is wide but the mode switch has no label.
bool modeSwitchLabelled(int windowWidth) { return windowWidth >= 1120; }

// The module key decides what the button says and the header width how long it says it. The
// accessible name ignores the width, so the short label loses nothing for a screen reader.
MainButtonLook mainButtonLook(const QString &activeKey, bool wideHeader)
{
    MainButtonLook look;
    look.start = activeKey == kDashboard;
    if (look.start) {
        look.label = wideHeader ? QStringLiteral("BAŞLA — Ben seni yönlendireceğim") : QStringLiteral("BAŞLA");
        look.accessibleName = QStringLiteral("Başla. Korvane size ne yapmak istediğinizi soracak.");
    } else {
        look.label = wideHeader ? QStringLiteral("BAŞKA BİR İŞ YAP") : QStringLiteral("BAŞKA İŞ");
        look.accessibleName = QStringLiteral("Başka bir işlem yap");
    }
    look.horizontalPadding = wideHeader ? 20 : 12;
    look.fontSize = wideHeader ? 16 : 14;
    return look;
}

std::vector<MenuEntry> menuEntries(bool wideHeader, int membershipCount, bool dark, const QString &companyName)
{
    std::vector<MenuEntry> entries;
    entries.push_back({QStringLiteral("home"), QStringLiteral("Ana sayfa"), {}});
    // With fewer than two memberships there is nothing to switch to.
    if (membershipCount >= 2)
        entries.push_back({QStringLiteral("company"), QStringLiteral("Firma değiştir"), companyName});
    entries.push_back({QStringLiteral("sync"), QStringLiteral("Kayıt durumu"), {}});
    entries.push_back({QStringLiteral("profile"), QStringLiteral("Hesabım"), {}});
    entries.push_back({QStringLiteral("help"), QStringLiteral("Yardım"), {}});
    // The label names the look the entry leads to, not the present one: in dark mode it offers the
    // light view.
    entries.push_back(
        {QStringLiteral("theme"), dark ? QStringLiteral("Açık görünüm") : QStringLiteral("Koyu görünüm"), {}});
    // The narrow header has no mode switch of its own.
    if (!wideHeader)
        entries.push_back({QStringLiteral("ui_mode"), QStringLiteral("Profesyonel görünüme geç"), {}});
    entries.push_back({QStringLiteral("password"), QStringLiteral("Şifremi değiştir"), {}});
    entries.push_back({QStringLiteral("shortcuts"), QStringLiteral("Klavye kısayolları"), {}});
    entries.push_back({QStringLiteral("-"), {}, {}});
    entries.push_back({QStringLiteral("logout_all"), QStringLiteral("Tüm cihazlardan çık"), {}});
    entries.push_back({QStringLiteral("logout"), QStringLiteral("Çıkış yap"), {}});
    return entries;
}

QString membershipCompanyId(const Json &membership)
{
    return toQString(jsonText(jsonMember(companyRecord(membership), "id")));
}

// The result is never empty: shortName, then legalName, then the word "Firma". A shortName of
// spaces is trimmed to nothing and passed over.
QString membershipCompanyName(const Json &membership)
{
    const Json &record = companyRecord(membership);
    for (const std::string_view key : {std::string_view("shortName"), std::string_view("legalName")}) {
        const QString name = nameOf(record, key);
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("Firma");
}

std::vector<CompanyChoice> companyChoices(const std::vector<Json> &memberships, const QString &currentCompanyId,
                                          bool moduleLoading)
{
    std::vector<CompanyChoice> choices;
    choices.reserve(memberships.size());
    // Memberships without an id are kept, only disabled. CompanyChooserDialog::rebuild() pairs
    // choices and memberships by index, so skipping one here would make later buttons switch to
    // the wrong company.
    for (const Json &membership : memberships) {
        CompanyChoice choice;
        choice.id = membershipCompanyId(membership);
        choice.name = membershipCompanyName(membership);
        // Without the first test, a membership lacking an id would count as current while no
        // company is selected, as both ids are empty.
        choice.current = !choice.id.isEmpty() && choice.id == currentCompanyId;
        choice.enabled = !moduleLoading && !choice.id.isEmpty();
        choices.push_back(std::move(choice));
    }
    return choices;
}

BodyCase bodyCase(const QString &currentCompanyId, const QString &activeKey, bool moduleLoading)
{
    // Tested before loading: with no company and a module that needs one, the home is shown even
    // while moduleLoading is true.
    if (currentCompanyId.isEmpty() && !panelModuleOpensWithoutCompany(activeKey))
        return BodyCase::home;
    // The dashboard never gives way to the loading page; it stays in the column while data load.
    if (moduleLoading && activeKey != kDashboard)
        return BodyCase::loading;
    return BodyCase::column;
}

bool showsBackButton(const QString &activeKey) { return activeKey != kDashboard; }

bool showsResultBanner(const QString &title, const QString &operationModule, const QString &activeKey)
{
    // A result is shown only in the module it belongs to, and an empty title means there is none.
    return !title.isEmpty() && operationModule == activeKey;
}

int contentMaxWidth(const QString &activeKey) { return activeKey == kDashboard ? 1040 : 1540; }
int contentPadding(int windowWidth) { return windowWidth >= 700 ? 18 : 12; }

// Low windows give up padding first: 28 at a height of 720, 8 at 719.
int homeVerticalPadding(int windowHeight) { return windowHeight >= 720 ? 28 : 8; }
int homeHeadlineSize(int windowWidth) { return windowWidth >= 620 ? 38 : 30; }

QString homeGreeting(const QString &userName)
{
    const QString name = userName.trimmed();
    // A blank name gives an empty string, so no "Merhaba" is left without a name after it.
    return name.isEmpty() ? QString() : QStringLiteral("Merhaba ") + name;
}

} // namespace korvane::simple

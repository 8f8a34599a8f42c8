// A company switch empties every field of every family. The fields are found by the observable
// census, not by a list of names, so a field added to a family and left out of its reset list
// makes this test fail. The few fields a family deliberately keeps across companies are named
// here, each with its reason.

#include "panelTestSupport.h"

#include "cli/panelCli/moduleDescription.h"
#include "core/observable.h"
#include "support/testEntry.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace tst_workspacecompanyreset {

using namespace korvane;
using namespace korvane::test;

namespace {

// A field's value as it stands, for the types the families use. None: a type this test cannot
// handle yet (it then fails instead of passing over the field).
std::optional<QString> valueText(const ObservableBase *field)
{
    if (auto *f = dynamic_cast<const Observable<bool> *>(field))
        return f->get() ? QStringLiteral("true") : QStringLiteral("false");
    if (auto *f = dynamic_cast<const Observable<int> *>(field))
        return QString::number(f->get());
    if (auto *f = dynamic_cast<const Observable<QString> *>(field))
        return QStringLiteral("\"%1\"").arg(f->get());
    if (auto *f = dynamic_cast<const Observable<Json> *>(field))
        return QString::fromStdString(f->get().dump());
    if (auto *f = dynamic_cast<const ObservableList<Json> *>(field)) {
        QStringList rows;
        for (const Json &row : f->get())
            rows.append(QString::fromStdString(row.dump()));
        return u'[' + rows.join(u',') + u']';
    }
    if (auto *f = dynamic_cast<const ObservableList<QString> *>(field))
        return u'[' + QStringList(f->get().begin(), f->get().end()).join(u',') + u']';
    if (auto *f = dynamic_cast<const Observable<FinancialReportRange> *>(field))
        return f->get().from + u'~' + f->get().to;
    return std::nullopt;
}

// Gives the field a value other than the one it was made with.
void disturb(ObservableBase *field)
{
    if (auto *f = dynamic_cast<Observable<bool> *>(field))
        f->set(!f->get());
    else if (auto *f = dynamic_cast<Observable<int> *>(field))
        f->set(f->get() + 7);
    else if (auto *f = dynamic_cast<Observable<QString> *>(field))
        f->set(f->get() + QStringLiteral("-eski-firma"));
    else if (auto *f = dynamic_cast<Observable<Json> *>(field))
        f->set(Json{{"eskiFirma", true}});
    else if (auto *f = dynamic_cast<ObservableList<Json> *>(field))
        f->append(Json{{"id", "eski-firma"}});
    else if (auto *f = dynamic_cast<ObservableList<QString> *>(field))
        f->append(QStringLiteral("eski-firma"));
    else if (auto *f = dynamic_cast<Observable<FinancialReportRange> *>(field))
        f->set({QStringLiteral("2020-01-01"), QStringLiteral("2020-12-31")});
}

// The census must see the families made, so it lives before the fixture.
struct CountedWorkspace
{
    ObservableCensus census;
    PanelFixture f;
};

} // namespace

class TestWorkspaceCompanyReset : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyFamilyFieldIsResetOnCompanySwitch_data();
    void everyFamilyFieldIsResetOnCompanySwitch();
};

void TestWorkspaceCompanyReset::everyFamilyFieldIsResetOnCompanySwitch_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("finance") << QStringLiteral("finance");
    QTest::newRow("sales") << QStringLiteral("sales");
    QTest::newRow("stock") << QStringLiteral("stock");
    QTest::newRow("people") << QStringLiteral("people");
}

void TestWorkspaceCompanyReset::everyFamilyFieldIsResetOnCompanySwitch()
{
    QFETCH(QString, family);
    auto workspace = std::make_unique<CountedWorkspace>();
    PanelFixture &f = workspace->f;

    const void *object = nullptr;
    const WorkspaceFamily *owner = nullptr;
    std::size_t size = 0;
    std::set<const ObservableBase *> kept;
    if (family == QLatin1String("finance")) {
        object = owner = &f.finance();
        size = sizeof(FinanceFamily);
    } else if (family == QLatin1String("sales")) {
        SalesFamily &sales = f.sales();
        object = owner = &sales;
        size = sizeof(SalesFamily);
        // The reference catalogues and the taxpayer register are the same for every company.
        kept = {&sales.referenceCountries,      &sales.referenceCurrencies,     &sales.referenceUnits,
                &sales.referenceTaxOffices,     &sales.referenceCities,         &sales.referenceCatalogsLoading,
                &sales.referenceDataError,      &sales.providerTaxpayerProfile, &sales.taxpayerProfileLoading,
                &sales.providerReadinessLoading};
        // Flags of requests still on their way: their own end clears them.
        kept.insert(
            {&sales.selfServiceCompanyCreating, &sales.providerOnboardingBusy, &sales.marketplaceConversionsRunning});
    } else if (family == QLatin1String("stock")) {
        StockFamily &stock = f.stock();
        object = owner = &stock;
        size = sizeof(StockFamily);
        // The tab the user chose; checked against the new company's rights when the screen loads.
        kept = {&stock.stockTab};
    } else {
        object = owner = &f.people();
        size = sizeof(PeopleFamily);
    }

    std::vector<ObservableBase *> fields = workspace->census.within(object, size);
    // The fields a module keeps apart from its family's (ModuleState) go with the family's.
    for (ModuleState *state : moduleStates(*owner)) {
        const std::vector<ObservableBase *> own = workspace->census.within(state, state->footprint());
        fields.insert(fields.end(), own.begin(), own.end());
    }
    QVERIFY2(fields.size() > 10, qPrintable(QStringLiteral("only %1 fields found").arg(fields.size())));

    std::vector<QString> initial;
    for (ObservableBase *field : fields) {
        const std::optional<QString> value = valueText(field);
        QVERIFY2(value,
                 qPrintable(QStringLiteral("a field of a type this test does not know, at byte %1")
                                .arg(reinterpret_cast<const char *>(field) - static_cast<const char *>(object))));
        initial.push_back(*value);
        disturb(field);
        QVERIFY2(valueText(field) != value, "a field kept its value when disturbed");
    }

    f.core().clearCompanyData();

    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString now = *valueText(fields[i]);
        const auto offset = reinterpret_cast<const char *>(fields[i]) - static_cast<const char *>(object);
        if (kept.count(fields[i]))
            QVERIFY2(now != initial[i], qPrintable(QStringLiteral("the kept field at byte %1 was reset").arg(offset)));
        else
            QVERIFY2(now == initial[i], qPrintable(QStringLiteral("the field at byte %1 of the %2 family still holds "
                                                                  "the old company's value %3")
                                                       .arg(offset)
                                                       .arg(family, now)));
    }
}

KORVANE_TEST_MAIN(TestWorkspaceCompanyReset)

} // namespace tst_workspacecompanyreset
#include "tst_workspacecompanyreset.moc"

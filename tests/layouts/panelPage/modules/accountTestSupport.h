#pragma once

// A signed-in workspace on the test server with company "c1", the given rights, a window to
// open the current account screens on, and readers for what they show.

#include "cli/panelCli/panelChangesSupport.h"
#include "cli/registry/controllerRegistry.h"
#include "colors/themeApplier.h"
#include "support/testPictures.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrlQuery>
#include <QWidget>

namespace korvane::test {

inline const QString kRead = QStringLiteral("crm.account.read");
inline const QString kCreateRight = QStringLiteral("crm.account.create");
inline const QString kUpdateRight = QStringLiteral("crm.account.update");
inline const QString kLedgerRight = QStringLiteral("crm.account.ledger");
inline const QStringList kAllAccountRights = {kRead, kCreateRight, kUpdateRight, kLedgerRight};

inline const QString kAccountsRoute = QStringLiteral("/companies/c1/accounts");

struct AccountScreenFixture : ChangesFixture
{
    explicit AccountScreenFixture(const QStringList &rights = kAllAccountRights)
    {
        server.clearRoutes();
        setRights(rights);
        panel->profile.set(Json{{"user", {{"id", "u1"}}}});
        ControllerRegistry::instance().putUnowned<PanelController>(*panel);
        window.resize(1400, 900);
    }
    ~AccountScreenFixture() { ControllerRegistry::instance().clear(); }

    void setRights(const QStringList &rights)
    {
        panel->permissions.assign(std::vector<QString>(rights.cbegin(), rights.cend()));
    }

    void showWindow()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // The decoded query of the n-th request to a route, "key=value" in order.
    QStringList queryOf(const QString &route, int index = 0) const
    {
        const QList<RecordedRequest> requests = server.requestsTo("GET", apiRoute(route));
        if (index >= requests.size())
            return {QStringLiteral("<no request>")};
        QStringList items;
        const QUrlQuery query(QString::fromLatin1(requests[index].rawQuery));
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
            items.append(key + u'=' + value);
        return items;
    }

    int readsOf(const QString &route) const { return server.countTo("GET", apiRoute(route)); }

    QWidget window;
};

// A shown widget's picture, written with the test pictures so a person can look at it; the
// file's path, or an empty one when it could not be written.
inline QString saveShot(QWidget *widget, const QString &name)
{
    QApplication::processEvents();
    if (!saveTestPicture(widget, name))
        return {};
    return testPicturePath(name);
}

inline Json accountRow(const char *id, const char *name, const char *code, Json balance = nullptr,
                       const char *type = "CUSTOMER")
{
    Json row = Json::object();
    row["id"] = id;
    row["accountName"] = name;
    row["accountCode"] = code;
    row["accountType"] = type;
    if (!balance.is_null())
        row["balance"] = std::move(balance);
    row["updatedAt"] = "2026-03-01T09:00:00.000Z";
    return row;
}

// The texts of every visible label under `root` whose object name is `name`.
inline QStringList labelTexts(const QWidget *root, const QString &name)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>(name))
        if (label->isVisibleTo(root))
            texts.append(label->text());
    return texts;
}

} // namespace korvane::test

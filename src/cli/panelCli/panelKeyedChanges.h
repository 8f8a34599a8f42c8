#pragma once

// Workspace changes made under the keys of one user action. The dialog or form that holds the key
// keeps it across the attempts of that action, so a retry after a lost answer is the same request
// to the server, and each answer settles it (a new press after a settled one is a new action).
// The controller's operations of the same names are these under a new key for every call.

#include "core/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace korvane {

class PanelController;
class RetrySafeActionKey;

// ---- Work orders (panelProduction.cpp) ----
QCoro::Task<bool> transitionWorkOrder(PanelController &p, QString workOrderId, QString transition,
                                      std::shared_ptr<RetrySafeActionKey> key);
QCoro::Task<bool> workOrderOperation(PanelController &p, QString workOrderId, QString operationId, QString action,
                                     std::shared_ptr<RetrySafeActionKey> key);
// The posting's `postingKey` is the action key of `key`: only a retry of the same posting carries
// it again.
QCoro::Task<bool> postWorkOrderProduction(PanelController &p, QString workOrderId, Json body,
                                          std::shared_ptr<RetrySafeActionKey> key);

// ---- Purchase documents and journals (panelPurchases.cpp, panelAccountingCentre.cpp) ----
QCoro::Task<bool> postAccountingPurchase(PanelController &p, QString purchaseId, std::shared_ptr<RetrySafeActionKey> key);
QCoro::Task<bool> reverseAccountingPurchase(PanelController &p, QString purchaseId, QString reason,
                                            std::shared_ptr<RetrySafeActionKey> key);
QCoro::Task<bool> reverseAccountingJournal(PanelController &p, QString journalId, QString reason,
                                           std::shared_ptr<RetrySafeActionKey> key);

// ---- Self-service company (panelSession.cpp) ----
// "/companies" is never kept in the outbox: without the key a press after a lost answer would
// open a second company.
QCoro::Task<std::optional<Json>> createSelfServiceCompany(PanelController &p, Json form,
                                                          std::shared_ptr<RetrySafeActionKey> key);

} // namespace korvane

/*
 * Describes two HR screens as data and leaves their behaviour to HrStepsScreen. Each spec holds
 * the screen's texts and glyph and two tabs, and each tab points at an observable list in
 * PeopleFamily, carries a function that loads that list, and names its finance kind if it has one.
 * The constructors build the spec from the same PeopleFamily they pass to the base, so list,
 * loader and screen all work on one object.
 */
#include "layouts/panelPage/modules/people/hrFinanceModule.h"

#include "cli/panelCli/moduleDescription.h"
#include "cli/panelCli/workspaceCore.h"
#include "cli/panelCli/panelPeopleFamily.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"

namespace korvane {

namespace {

// The tabs stand in the order of HrFinanceModule::Tab, advances at 0 and expenses at 1; change
// both together. The list pointers and the loaders' captured pointer refer into people, so it must
// outlive the screen.
HrScreenSpec financeSpec(PeopleFamily &people)
{
    const QString empty = QStringLiteral("Yeni bir kayıt oluşturduğunuzda burada görünecektir.");
    // The values are matched to the spec's fields by position. Many neighbours are plain strings,
    // so two swapped ones would still compile and show up only on screen.
    return {QStringLiteral("avans"),
            QStringLiteral("hrFinanceModule"),
            QStringLiteral("Avans & Masraf Yönetimi"),
            QStringLiteral("Personel avanslarını ve şirket adına yapılan masrafları onay, ödeme ve geri alma "
                           "adımlarıyla kayıt altına alın."),
            WorkspaceGlyph::Payments,
            QStringLiteral("hr.finance.manage"),
            QStringLiteral("İK finans kayıtları yükleniyor"),
            QStringLiteral("Avans ve masraf süreçleri hazırlanıyor."),
            {{QStringLiteral("advance"), QStringLiteral("Avanslar"), QStringLiteral("Yeni Avans"),
              QStringLiteral("hrAdvanceCreate"), QStringLiteral("hrAdvanceList"),
              QStringLiteral("Avans kaydı bulunamadı"), empty, &people.hrAdvances,
              [family = &people] { family->loadHrAdvances(); }, HrFinanceKind::Advance},
             {QStringLiteral("expense"), QStringLiteral("Masraflar"), QStringLiteral("Yeni Masraf"),
              QStringLiteral("hrExpenseCreate"), QStringLiteral("hrExpenseList"),
              QStringLiteral("Masraf kaydı bulunamadı"), empty, &people.hrExpenses,
              [family = &people] { family->loadHrExpenses(); }, HrFinanceKind::Expense}}};
}

// The tabs follow HrCommissionModule::Tab, commissions at 0 and performance at 1. Unlike the
// finance screen, each tab has its own text for the empty list.
HrScreenSpec commissionSpec(PeopleFamily &people)
{
    // The scores are no money: their tab has no kind, and so its own cards, form and steps.
    return {QStringLiteral("prim"),
            QStringLiteral("hrCommissionModule"),
            QStringLiteral("Prim, Komisyon & Performans"),
            QStringLiteral("Personel prim/komisyon tahakkuklarını ve dönemsel performans puanlarını ayrı ama "
                           "ilişkili süreçler olarak yönetin."),
            WorkspaceGlyph::Chart,
            QStringLiteral("hr.commission.manage"),
            QStringLiteral("İK performans kayıtları yükleniyor"),
            QStringLiteral("Prim, komisyon ve performans verileri hazırlanıyor."),
            {{QStringLiteral("commission"), QStringLiteral("Prim & Komisyon"), QStringLiteral("Yeni Prim / Komisyon"),
              QStringLiteral("hrCommissionCreate"), QStringLiteral("hrCommissionList"),
              QStringLiteral("Prim / komisyon kaydı bulunamadı"),
              QStringLiteral("İlk tahakkuk kaydınızı oluşturabilirsiniz."), &people.hrCommissions,
              [family = &people] { family->loadHrCommissions(); }, HrFinanceKind::Commission},
             {QStringLiteral("performance"), QStringLiteral("Performans"), QStringLiteral("Yeni Performans Kaydı"),
              QStringLiteral("hrPerformanceCreate"), QStringLiteral("hrPerformanceList"),
              QStringLiteral("Performans kaydı bulunamadı"),
              QStringLiteral("Dönemsel performans puanı oluşturabilirsiniz."), &people.hrPerformance,
              [family = &people] { family->loadHrPerformance(); }, std::nullopt}}};
}

} // namespace

// The spec is evaluated before the base class is constructed, so financeSpec must work from people
// alone and cannot touch this object.
HrFinanceModule::HrFinanceModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent)
    : HrStepsScreen(core, people, financeSpec(people), parent)
{}

// Same arrangement as HrFinanceModule; only the spec differs.
HrCommissionModule::HrCommissionModule(WorkspaceCore &core, PeopleFamily &people, QWidget *parent)
    : HrStepsScreen(core, people, commissionSpec(people), parent)
{}

KORVANE_MODULE_SCREEN(HrFinanceModule, PeopleFamily)
KORVANE_MODULE_SCREEN(HrCommissionModule, PeopleFamily)

} // namespace korvane

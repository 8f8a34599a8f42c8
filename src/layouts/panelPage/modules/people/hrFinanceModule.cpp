#include "layouts/panelPage/modules/people/hrFinanceModule.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/workspaceGlyphs.h"

namespace korvane {

namespace {

HrScreenSpec financeSpec(PanelController &c)
{
    const QString empty = QStringLiteral("Yeni bir kayıt oluşturduğunuzda burada görünecektir.");
    return {QStringLiteral("avans"), QStringLiteral("hrFinanceModule"), QStringLiteral("Avans & Masraf Yönetimi"),
            QStringLiteral("Personel avanslarını ve şirket adına yapılan masrafları onay, ödeme ve geri alma "
                           "adımlarıyla kayıt altına alın."),
            WorkspaceGlyph::Payments, QStringLiteral("hr.finance.manage"),
            QStringLiteral("İK finans kayıtları yükleniyor"), QStringLiteral("Avans ve masraf süreçleri hazırlanıyor."),
            {{QStringLiteral("advance"), QStringLiteral("Avanslar"), QStringLiteral("Yeni Avans"),
              QStringLiteral("hrAdvanceCreate"), QStringLiteral("hrAdvanceList"),
              QStringLiteral("Avans kaydı bulunamadı"), empty, &c.hrAdvances, [&c] { c.loadHrAdvances(); },
              HrFinanceKind::Advance},
             {QStringLiteral("expense"), QStringLiteral("Masraflar"), QStringLiteral("Yeni Masraf"),
              QStringLiteral("hrExpenseCreate"), QStringLiteral("hrExpenseList"),
              QStringLiteral("Masraf kaydı bulunamadı"), empty, &c.hrExpenses, [&c] { c.loadHrExpenses(); },
              HrFinanceKind::Expense}}};
}

HrScreenSpec commissionSpec(PanelController &c)
{
    // The scores are no money: their tab has no kind, and so its own cards, form and steps.
    return {QStringLiteral("prim"), QStringLiteral("hrCommissionModule"), QStringLiteral("Prim, Komisyon & Performans"),
            QStringLiteral("Personel prim/komisyon tahakkuklarını ve dönemsel performans puanlarını ayrı ama "
                           "ilişkili süreçler olarak yönetin."),
            WorkspaceGlyph::Chart, QStringLiteral("hr.commission.manage"),
            QStringLiteral("İK performans kayıtları yükleniyor"),
            QStringLiteral("Prim, komisyon ve performans verileri hazırlanıyor."),
            {{QStringLiteral("commission"), QStringLiteral("Prim & Komisyon"), QStringLiteral("Yeni Prim / Komisyon"),
              QStringLiteral("hrCommissionCreate"), QStringLiteral("hrCommissionList"),
              QStringLiteral("Prim / komisyon kaydı bulunamadı"),
              QStringLiteral("İlk tahakkuk kaydınızı oluşturabilirsiniz."), &c.hrCommissions, [&c] { c.loadHrCommissions(); }, HrFinanceKind::Commission},
             {QStringLiteral("performance"), QStringLiteral("Performans"), QStringLiteral("Yeni Performans Kaydı"),
              QStringLiteral("hrPerformanceCreate"), QStringLiteral("hrPerformanceList"),
              QStringLiteral("Performans kaydı bulunamadı"),
              QStringLiteral("Dönemsel performans puanı oluşturabilirsiniz."), &c.hrPerformance, [&c] { c.loadHrPerformance(); }, std::nullopt}}};
}

} // namespace

HrFinanceModule::HrFinanceModule(PanelController &controller, QWidget *parent)
    : HrStepsScreen(controller, financeSpec(controller), parent)
{
}

HrCommissionModule::HrCommissionModule(PanelController &controller, QWidget *parent)
    : HrStepsScreen(controller, commissionSpec(controller), parent)
{
}

} // namespace korvane

#include "layouts/panelPage/modules/people/hrFinanceModule.h"

#include "cli/panelCli/panelController.h"
#include "components/panelComponent/workspaceGlyphs.h"
#include "layouts/panelPage/modules/people/hrFinanceDialogs.h"

namespace korvane {

namespace {

HrFinanceKind financeKind(int tab) { return tab == HrFinanceModule::Expenses ? HrFinanceKind::Expense : HrFinanceKind::Advance; }

HrCardContent financeContent(HrFinanceKind kind, const Json &record, bool manage)
{
    const HrFinanceCardTexts texts = hrFinanceCardTexts(kind, record);
    HrCardContent content{texts.heading, texts.badge, texts.amount, {texts.dateLine, texts.note}, {}};
    if (manage)
        content.steps = hrFinanceSteps(kind, record);
    return content;
}

template <typename Dialog, typename... Args>
QWidget *openForm(PanelController &controller, QWidget *context, Args... args)
{
    auto *dialog = new Dialog(controller, args..., context);
    dialog->open();
    return dialog;
}

HrScreenSpec financeSpec(PanelController &c)
{
    HrScreenSpec spec;
    spec.moduleKey = QStringLiteral("avans");
    spec.objectName = QStringLiteral("hrFinanceModule");
    spec.title = QStringLiteral("Avans & Masraf Yönetimi");
    spec.text = QStringLiteral("Personel avanslarını ve şirket adına yapılan masrafları onay, ödeme ve geri alma "
                               "adımlarıyla kayıt altına alın.");
    spec.glyph = WorkspaceGlyph::Payments;
    spec.manageRight = QStringLiteral("hr.finance.manage");
    spec.loadingTitle = QStringLiteral("İK finans kayıtları yükleniyor");
    spec.loadingMessage = QStringLiteral("Avans ve masraf süreçleri hazırlanıyor.");
    const QString empty = QStringLiteral("Yeni bir kayıt oluşturduğunuzda burada görünecektir.");
    spec.tabs = {
        {QStringLiteral("advance"), QStringLiteral("Avanslar"), QStringLiteral("Yeni Avans"),
         QStringLiteral("hrAdvanceCreate"), QStringLiteral("hrAdvanceList"), QStringLiteral("Avans kaydı bulunamadı"),
         empty, &c.hrAdvances, [&c] { c.loadHrAdvances(); }},
        {QStringLiteral("expense"), QStringLiteral("Masraflar"), QStringLiteral("Yeni Masraf"),
         QStringLiteral("hrExpenseCreate"), QStringLiteral("hrExpenseList"), QStringLiteral("Masraf kaydı bulunamadı"),
         empty, &c.hrExpenses, [&c] { c.loadHrExpenses(); }},
    };
    return spec;
}

HrScreenSpec commissionSpec(PanelController &c)
{
    HrScreenSpec spec;
    spec.moduleKey = QStringLiteral("prim");
    spec.objectName = QStringLiteral("hrCommissionModule");
    spec.title = QStringLiteral("Prim, Komisyon & Performans");
    spec.text = QStringLiteral("Personel prim/komisyon tahakkuklarını ve dönemsel performans puanlarını ayrı ama "
                               "ilişkili süreçler olarak yönetin.");
    spec.glyph = WorkspaceGlyph::Chart;
    spec.manageRight = QStringLiteral("hr.commission.manage");
    spec.loadingTitle = QStringLiteral("İK performans kayıtları yükleniyor");
    spec.loadingMessage = QStringLiteral("Prim, komisyon ve performans verileri hazırlanıyor.");
    spec.tabs = {
        {QStringLiteral("commission"), QStringLiteral("Prim & Komisyon"), QStringLiteral("Yeni Prim / Komisyon"),
         QStringLiteral("hrCommissionCreate"), QStringLiteral("hrCommissionList"),
         QStringLiteral("Prim / komisyon kaydı bulunamadı"), QStringLiteral("İlk tahakkuk kaydınızı oluşturabilirsiniz."),
         &c.hrCommissions, [&c] { c.loadHrCommissions(); }},
        {QStringLiteral("performance"), QStringLiteral("Performans"), QStringLiteral("Yeni Performans Kaydı"),
         QStringLiteral("hrPerformanceCreate"), QStringLiteral("hrPerformanceList"),
         QStringLiteral("Performans kaydı bulunamadı"), QStringLiteral("Dönemsel performans puanı oluşturabilirsiniz."),
         &c.hrPerformance, [&c] { c.loadHrPerformance(); }},
    };
    return spec;
}

} // namespace

// ---- Advances and expenses ----

HrFinanceModule::HrFinanceModule(PanelController &controller, QWidget *parent)
    : HrStepsScreen(controller, financeSpec(controller), parent)
{
    start();
}

HrCardContent HrFinanceModule::cardContent(int tab, const Json &record) const
{
    return financeContent(financeKind(tab), record, canManage());
}

QWidget *HrFinanceModule::openCreateFor(int tab)
{
    return openForm<HrFinanceCreateDialog>(controller(), this, financeKind(tab));
}

HrPaymentQuestion HrFinanceModule::paymentQuestion(int tab) const { return hrPaymentQuestion(financeKind(tab)); }

QCoro::Task<bool> HrFinanceModule::sendStep(int tab, QString id, QString step, QString method, QString reason)
{
    PanelController &panel = controller();
    co_return co_await panel.hrFinanceAction(financeKind(tab), std::move(id), std::move(step), std::move(method),
                                             std::move(reason));
}

// ---- Commissions and performance ----

HrCommissionModule::HrCommissionModule(PanelController &controller, QWidget *parent)
    : HrStepsScreen(controller, commissionSpec(controller), parent)
{
    start();
}

HrCardContent HrCommissionModule::cardContent(int tab, const Json &record) const
{
    if (tab == Commissions)
        return financeContent(HrFinanceKind::Commission, record, canManage());
    const HrPerformanceCardTexts texts = hrPerformanceCardTexts(record);
    HrCardContent content{texts.heading, texts.badge, QString(), {texts.line, texts.note}, {}};
    if (canManage())
        content.steps = hrPerformanceSteps(record);
    return content;
}

QWidget *HrCommissionModule::openCreateFor(int tab)
{
    if (tab == Commissions)
        return openForm<HrFinanceCreateDialog>(controller(), this, HrFinanceKind::Commission);
    return openForm<HrPerformanceDialog>(controller(), this);
}

HrPaymentQuestion HrCommissionModule::paymentQuestion(int) const { return hrPaymentQuestion(HrFinanceKind::Commission); }

QCoro::Task<bool> HrCommissionModule::sendStep(int tab, QString id, QString step, QString method, QString reason)
{
    PanelController &panel = controller();
    if (tab == Performance)
        co_return co_await panel.hrPerformanceAction(std::move(id), std::move(step));
    co_return co_await panel.hrFinanceAction(HrFinanceKind::Commission, std::move(id), std::move(step),
                                             std::move(method), std::move(reason));
}

} // namespace korvane

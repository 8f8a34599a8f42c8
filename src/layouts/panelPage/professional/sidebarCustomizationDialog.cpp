#include "layouts/panelPage/professional/sidebarCustomizationDialog.h"

#include "cli/panelCli/panelController.h"
#include "core/confirmer.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

QStringList listOf(const std::vector<QString> &items) { return QStringList(items.cbegin(), items.cend()); }

QStringList visibleKeys(const PanelController &controller)
{
    QStringList keys;
    for (const Json &module : controller.visibleModules()) {
        const QString key = toQString(jsonText(jsonMember(module, "key")));
        if (!key.isEmpty())
            keys << key;
    }
    return keys;
}

} // namespace

SidebarCustomizationDialog::SidebarCustomizationDialog(PanelController &controller, Confirmer &confirmer,
                                                       QWidget *parent)
    : QDialog(parent), m_controller(controller), m_confirmer(confirmer),
      m_draft(visibleKeys(controller), listOf(controller.sidebarOrder()), listOf(controller.sidebarHidden()),
              listOf(controller.sidebarFavorites()))
{
    setObjectName(QStringLiteral("sidebarCustomizationDialog"));
    setWindowTitle(QStringLiteral("Sol Menüyü Özelleştir"));
    setMaximumSize(780, 720);
    auto *column = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Sol Menüyü Özelleştir"), this);
    title->setStyleSheet(QStringLiteral("font-weight:800;font-size:15px;"));
    head->addWidget(title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("sidebarCustomizationClose"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Kapat"));
    connect(close, &QToolButton::clicked, this, [this] { confirmClose(); });
    head->addWidget(close);
    column->addLayout(head);
    auto *intro = new QLabel(QStringLiteral("Sıralama, görünürlük ve favoriler yalnız sizin cihaz profilinizde saklanır. "
                                            "Modülü sürükleyebilir veya oklarla taşıyabilirsiniz. Yetkiniz olmayan bir "
                                            "modül bu ayarla açılamaz."),
                             this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *rows = new QWidget;
    m_rows = new QVBoxLayout(rows);
    scroll->setWidget(rows);
    column->addWidget(scroll, 1);
    auto *foot = new QHBoxLayout;
    auto *reset = new QPushButton(QStringLiteral("Varsayılana Dön"), this);
    auto *cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    auto *saveButton = new QPushButton(QStringLiteral("Kaydet"), this);
    reset->setObjectName(QStringLiteral("sidebarCustomizationReset"));
    cancel->setObjectName(QStringLiteral("sidebarCustomizationCancel"));
    saveButton->setObjectName(QStringLiteral("sidebarCustomizationSave"));
    connect(reset, &QPushButton::clicked, this, [this] { resetToDefaults(); });
    connect(cancel, &QPushButton::clicked, this, [this] { confirmClose(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    foot->addWidget(reset);
    foot->addStretch(1);
    foot->addWidget(cancel);
    foot->addWidget(saveButton);
    column->addLayout(foot);
    rebuildRows();
}

void SidebarCustomizationDialog::reject() { confirmClose(); }

QCoro::Task<void> SidebarCustomizationDialog::confirmClose()
{
    const QPointer<SidebarCustomizationDialog> self(this);
    if (!m_draft.hasChanges()) {
        done(QDialog::Rejected);
        co_return;
    }
    ConfirmRequest request;
    request.title = QStringLiteral("Kaydedilmemiş Değişiklikler");
    request.message = QStringLiteral("Sol menü düzenindeki değişiklikleri kaydetmeden çıkmak istiyor musunuz?");
    request.cancelText = QStringLiteral("Düzenlemeye Devam Et");
    request.confirmText = QStringLiteral("Kaydetmeden Çık");
    const bool leave = co_await m_confirmer.confirm(std::move(request));
    if (self && leave)
        self->done(QDialog::Rejected);
}

QCoro::Task<void> SidebarCustomizationDialog::save()
{
    const QPointer<SidebarCustomizationDialog> self(this);
    PanelController &controller = m_controller;
    professional::SidebarDraft::Saved lists =
        m_draft.saved(visibleKeys(controller), listOf(controller.sidebarOrder()), listOf(controller.sidebarHidden()),
                      listOf(controller.sidebarFavorites()));
    co_await controller.saveSidebarPreferences(std::move(lists.favorites), std::move(lists.hidden),
                                               std::move(lists.order));
    if (self && self->isVisible())
        self->done(QDialog::Accepted);
}

QCoro::Task<void> SidebarCustomizationDialog::resetToDefaults()
{
    const QPointer<SidebarCustomizationDialog> self(this);
    co_await m_controller.resetSidebarPreferences();
    if (self)
        self->done(QDialog::Accepted);
}

void SidebarCustomizationDialog::moveUp(int index)
{
    m_draft.moveUp(index);
    rebuildRows();
}

void SidebarCustomizationDialog::moveDown(int index)
{
    m_draft.moveDown(index);
    rebuildRows();
}

void SidebarCustomizationDialog::setShown(const QString &key, bool shown)
{
    m_draft.setShown(key, shown);
    rebuildRows();
}

void SidebarCustomizationDialog::toggleFavorite(const QString &key)
{
    m_draft.toggleFavorite(key);
    rebuildRows();
}

void SidebarCustomizationDialog::rebuildRows()
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    std::map<QString, Json> modules;
    for (const Json &module : m_controller.visibleModules())
        modules[toQString(jsonText(jsonMember(module, "key")))] = module;
    const QStringList &keys = m_draft.orderedKeys();
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = keys[i];
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("sidebarCustomizationRow"));
        row->setProperty("moduleKey", key);
        const auto found = modules.find(key);
        if (found == modules.end()) { // a module out of reach gives an empty row
            m_rows->addWidget(row);
            continue;
        }
        auto *line = new QHBoxLayout(row);
        auto *up = new QToolButton(row);
        up->setText(QStringLiteral("↑"));
        up->setToolTip(QStringLiteral("Yukarı taşı"));
        up->setEnabled(i > 0);
        connect(up, &QToolButton::clicked, this, [this, i] { moveUp(i); });
        auto *down = new QToolButton(row);
        down->setText(QStringLiteral("↓"));
        down->setToolTip(QStringLiteral("Aşağı taşı"));
        down->setEnabled(i < keys.size() - 1);
        connect(down, &QToolButton::clicked, this, [this, i] { moveDown(i); });
        line->addWidget(up);
        line->addWidget(down);
        auto *text = new QLabel(toQString(jsonText(jsonMember(found->second, "title"))) + u'\n'
                                    + toQString(jsonText(jsonMember(found->second, "category"))),
                                row);
        line->addWidget(text, 1);
        const bool hidden = m_draft.hidden(key);
        auto *star = new QToolButton(row);
        star->setObjectName(QStringLiteral("sidebarCustomizationStar"));
        const bool favorite = m_draft.favorite(key);
        star->setText(favorite ? QStringLiteral("★") : QStringLiteral("☆"));
        star->setToolTip(favorite ? QStringLiteral("Favorilerden çıkar") : QStringLiteral("Favorilere ekle"));
        star->setEnabled(!hidden);
        connect(star, &QToolButton::clicked, this, [this, key] { toggleFavorite(key); });
        line->addWidget(star);
        auto *shown = new QCheckBox(row);
        shown->setObjectName(QStringLiteral("sidebarCustomizationShown"));
        shown->setChecked(!hidden);
        shown->setEnabled(key != QLatin1String("dashboard"));
        connect(shown, &QCheckBox::toggled, this, [this, key](bool on) { setShown(key, on); });
        line->addWidget(shown);
        m_rows->addWidget(row);
    }
    m_rows->addStretch(1);
}

} // namespace korvane

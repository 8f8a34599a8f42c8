#include "layouts/panelPage/modules/kit/lists/filterFlow.h"

#include "components/panelComponent/widgets/flowLayout.h"
#include "components/panelComponent/widgets/panelCard.h"
#include "components/panelComponent/widgets/workspaceGlyphs.h"
#include "layouts/panelPage/modules/kit/lists/moduleListScreen.h"
#include "layouts/panelPage/modules/kit/pieces/moduleWidgets.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

FlowLayout *filterFlow(PanelCard *card, QWidget *host, int spacing)
{
    cardColumn(card)->addWidget(host);
    auto *flow = new FlowLayout(host, spacing);
    flow->setContentsMargins(0, 0, 0, 0);
    return flow;
}

QPushButton *addFilterApply(QWidget *host, FlowLayout *flow, const QString &name, int fieldHeight,
                            std::function<void()> onApply, int iconSize)
{
    auto *buttonBox = new QWidget(host);
    auto *buttonColumn = new QVBoxLayout(buttonBox);
    buttonColumn->setContentsMargins(0, 0, 0, 0);
    buttonColumn->addStretch(1);
    QPushButton *apply = moduleFilterButton(workspaceGlyph(WorkspaceGlyph::Filter, Qt::white), name, buttonBox);
    apply->setCursor(Qt::PointingHandCursor);
    if (iconSize > 0)
        apply->setIconSize(QSize(iconSize, iconSize));
    QObject::connect(apply, &QPushButton::clicked, apply, [onApply = std::move(onApply)] { onApply(); });
    buttonColumn->addWidget(apply);
    buttonBox->setFixedHeight(fieldHeight);
    flow->addWidget(buttonBox);
    return apply;
}

} // namespace korvane

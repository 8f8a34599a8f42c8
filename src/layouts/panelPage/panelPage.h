#pragma once

#include "layouts/appContext.h"

#include <QWidget>

namespace korvane {

// The workspace page.
class PanelPage : public QWidget
{
    Q_OBJECT
public:
    explicit PanelPage(AppContext context, QWidget *parent = nullptr);
};

} // namespace korvane

#pragma once

#include "components/panelComponent/widgets/panelCard.h"

#include <QIcon>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace korvane {

// Empty state of a list or section, with an optional action.
class PanelEmpty : public PanelCard
{
    Q_OBJECT
public:
    // The action button is there only when both a label and a callback are given.
    PanelEmpty(const QIcon &icon, const QString &title, const QString &message, const QString &actionLabel = {},
               std::function<void()> onAction = {}, QWidget *parent = nullptr);

    QPushButton *actionButton() const { return m_action; } // null when there is none

private:
    QPushButton *m_action = nullptr;
};

// A list or page being loaded: spinner, skeleton bars, title and message.
class PanelLoadingState : public PanelCard
{
    Q_OBJECT
public:
    PanelLoadingState(const QString &title, const QString &message, QWidget *parent = nullptr);
};

// A load that failed, with a retry button.
class PanelErrorState : public PanelCard
{
    Q_OBJECT
public:
    PanelErrorState(const QString &title, const QString &message, std::function<void()> onRetry, const QIcon &icon = {},
                    const QString &retryLabel = QStringLiteral("Tekrar Dene"), QWidget *parent = nullptr);

    QPushButton *retryButton() const { return m_retry; }

private:
    QPushButton *m_retry = nullptr;
};

// The last successful operation, shown above the active module until closed.
class PanelOperationResultBanner : public QWidget
{
    Q_OBJECT
public:
    PanelOperationResultBanner(const QString &title, const QString &message, std::function<void()> onClose,
                               QWidget *parent = nullptr);

    QToolButton *closeButton() const { return m_close; }

private:
    QToolButton *m_close = nullptr;
};

QLabel *panelLabel(const QString &text, const char *role, QWidget *parent = nullptr);

} // namespace korvane

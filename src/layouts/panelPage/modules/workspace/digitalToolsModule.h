#pragma once

#include "layouts/panelPage/modules/workspace/workspaceAreaGuard.h"

#include "core/json.h"
#include "layouts/panelPage/modules/kit/pieces/moduleEntryAware.h"
#include "layouts/panelPage/modules/kit/pieces/screenForward.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace korvane {

class WindowSizeWatch;

// Where a tool's page would be shown. This client cannot show web content: it says so and
// reports a load error after the first frame it is shown in, and again after the first frame
// that follows a change of its address or reload count.
class KorvaneEmbeddedWebTool : public QWidget
{
    Q_OBJECT
public:
    KorvaneEmbeddedWebTool(const QString &title, const QString &url, int reloadCount, std::function<void()> onError,
                           QWidget *parent = nullptr);

    void setTool(const QString &title, const QString &url, int reloadCount);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyLook();

    QString m_url;
    int m_reloadCount = 0;
    bool m_reportDue = true;
    std::function<void()> m_onError;
};

// The screen of "subcheck", "subqr" and "subspeed": the tool's header, then either the refusal
// of an address that is not a trusted tool address, or the tool card with its toolbar, the
// error banner and the tool area. The tool opens in the browser through the workspace;
// the screen stays in place when the key moves to another tool.
class DigitalToolModule : public QWidget, public PanelModuleEntryAware
{
    Q_OBJECT
public:
    DigitalToolModule(WorkspaceCore &core, const Json &module, QWidget *parent = nullptr);

    void setModuleEntry(const Json &entry) override;
    void reloadTool();
    void markError();

    int reloadCount() const { return m_reloadCount; }
    bool loading() const { return m_loading; }
    bool hasError() const { return m_hasError; }
    bool trusted() const { return m_card != nullptr; }
    bool compact() const { return m_compact; }

    PanelModuleHeader *header() const { return m_header; }
    QToolButton *reloadButton() const { return m_reload; }
    QToolButton *openButton() const { return m_open; }
    QLabel *hostLabel() const { return m_host; }
    QWidget *errorBanner() const { return m_banner; }
    QWidget *loadingCover() const { return m_cover; }
    QWidget *toolArea() const { return m_area; }
    KorvaneEmbeddedWebTool *embeddedTool() const { return m_tool; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    void refreshState();
    void arrange();
    void applyToolbarLook();
    void applyCardLook();

    WorkspaceCore &m_core;
    Json m_module;
    int m_reloadCount = 0;
    bool m_loading = true;
    bool m_hasError = false;
    bool m_compact = false;
    int m_windowHeight = 0;

    QVBoxLayout *m_column = nullptr;
    PanelModuleHeader *m_header = nullptr;
    QWidget *m_card = nullptr;
    QWidget *m_toolbar = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_host = nullptr;
    QWidget *m_dot = nullptr;
    QToolButton *m_reload = nullptr;
    QToolButton *m_open = nullptr;
    QWidget *m_banner = nullptr;
    QWidget *m_area = nullptr;
    QWidget *m_cover = nullptr;
    QLabel *m_bannerText = nullptr;
    QLabel *m_waiting = nullptr;
    KorvaneEmbeddedWebTool *m_tool = nullptr;
    WindowSizeWatch *m_windowWatch = nullptr;
};

} // namespace korvane

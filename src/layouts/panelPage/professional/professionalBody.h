#pragma once

#include "components/panelComponent/widgets/panelStates.h"
#include "components/panelComponent/widgets/widthBoundWidget.h"
#include "layouts/panelPage/panelBodyPages.h"

#include <QFrame>
#include <QPointer>
#include <QSet>

#include <functional>
#include <vector>

class QGraphicsOpacityEffect;
class QGridLayout;
class QLabel;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;

namespace korvane {

class PanelShell;

namespace professional {

// "Bu ekran ne işe yarar?": what the active module is for and, for modules whose actions
// change balances, stock or the books, what they change, with "Açıkla" for the longer help.
// Built for one module; the body makes a new one when the module changes.
class PanelContextHelpBanner : public QFrame
{
    Q_OBJECT
public:
    // `folded`: read before, shown as its heading line with "Göster" (the rest folds away).
    explicit PanelContextHelpBanner(WorkspaceCore &core, bool folded = false, QWidget *parent = nullptr);

    // Whether "Açıkla" stands beside the text (from 620 wide) or under it.
    bool sideBySide() const { return m_sideBySide == 1; }
    bool folded() const { return m_folded; }
    void setFolded(bool folded);

Q_SIGNALS:
    // The user folded or unfolded it with "Gizle" / "Göster".
    void foldChanged(bool folded);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int width);

    QGridLayout *m_grid = nullptr;
    QWidget *m_info = nullptr;
    QWidget *m_details = nullptr;
    QWidget *m_impactBlock = nullptr; // the heading and one line an impact
    QLabel *m_impactInline = nullptr; // the same in one run, in a short window
    QWidget *m_buttons = nullptr;
    QToolButton *m_explain = nullptr;
    QToolButton *m_fold = nullptr;
    bool m_folded = false;
    int m_sideBySide = -1; // unknown until the first width
};

// The last operation's banner. A banner with other texts takes the place of the shown one with
// a 220 ms fade and grow (the old one fades and shrinks), both held at their top edge; the
// first banner and the removal are not animated.
class ResultBannerSwitcher : public WidthBoundWidget
{
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 220;

    explicit ResultBannerSwitcher(QWidget *parent = nullptr);
    ~ResultBannerSwitcher() override;

    // Shows the banner of title and text; the same pair again changes nothing.
    void showBanner(const QString &title, const QString &text, std::function<void()> onClose);
    // Removes every banner at once.
    void clearBanners();

    PanelOperationResultBanner *banner() const; // the current one, or null
    int bannerCount() const { return int(m_items.size()); }
    bool animating() const;

    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Item
    {
        QWidget *clip = nullptr;
        PanelOperationResultBanner *banner = nullptr;
        QGraphicsOpacityEffect *fade = nullptr;
        qreal reveal = 1.0;
    };

    int fullHeight(const Item &item, int width) const;
    void place();
    void finishAnimation();

    std::vector<Item> m_items; // the last one is the current banner
    QString m_identity;
    QPointer<QVariantAnimation> m_animation;
};

// The professional frame's content: the dashboard alone while no company is selected and the
// key needs one, the loading state while a module loads, else one scrolling column with the
// context banner, the result banner and the module switch. The switch stays alive behind the
// other pages, so a screen shared by two keys keeps its state across the load between them.
class PanelBody : public PanelBodyPages
{
    Q_OBJECT
public:
    PanelBody(PanelController &workspace, const PanelShell &shell, QWidget *parent = nullptr);

    QScrollArea *guardPage() const { return m_guardPage; }
    QWidget *guardScreen() const { return m_guardScreen; } // the dashboard shown by the guard
    PanelContextHelpBanner *contextBanner() const { return m_contextBanner; }
    ResultBannerSwitcher *resultBanners() const { return m_banners; }

private:
    void refresh();
    void refreshContextBanner();

    PanelController &m_workspace;
    const PanelShell &m_shell;
    void queueBannerRefresh();
    void refreshBanner();

    QScrollArea *m_guardPage = nullptr;
    QPointer<QWidget> m_guardScreen;
    QVBoxLayout *m_column = nullptr;
    QPointer<PanelContextHelpBanner> m_contextBanner;
    QString m_contextKey;
    QSet<QString> m_readBanners; // modules whose banner was shown before: folded from then on
    ResultBannerSwitcher *m_banners = nullptr;
    bool m_bannerQueued = false;
};

} // namespace professional
} // namespace korvane

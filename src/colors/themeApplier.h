#pragma once

#include "colors/themaColor.h"
#include "core/observable.h"

#include <QObject>
#include <QPalette>
#include <QString>

class QApplication;

namespace korvane {

// The palette for a theme. Also for a section that must be drawn under the other theme:
// give that widget this palette and ThemaColor answers with that theme's colours there.
QPalette themePalette(const ThemeData &theme);

// The one application stylesheet. Hooks other code can use:
//   objectName "panelCard" or property panelCard=true  -> card (use a QFrame, or a QWidget
//                                                          with Qt::WA_StyledBackground)
//   QFrame HLine/VLine, or property divider=true        -> divider line
//   property appBar=true                                -> app bar
//   QPushButton with property primary=true              -> primary button
QString themeStyleSheet(const ThemeData &theme);

// Sets the app palette and stylesheet. Only app-wide state changes, so open windows,
// dialogs and page stacks stay as they are and simply redraw.
void applyTheme(QApplication &app, const ThemeData &theme);

// The theme that matches the dark/light choice.
ThemeData themeFor(bool dark);

// Keeps the application's theme in step with a dark/light choice (the dark/light controller's
// `isDark`, which outlives the binder).
class ThemeBinder : public QObject
{
    Q_OBJECT
public:
    // Applies the current choice at once, then again on every change.
    ThemeBinder(QApplication &app, const Observable<bool> &isDark, QObject *parent = nullptr);

    void apply();

private:
    QApplication &m_app;
    const Observable<bool> &m_isDark;
};

} // namespace korvane
